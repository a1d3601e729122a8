#pragma once
// "WheelOfFortunePopup": an eight-slot wheel with one free spin, then one spin for a rewarded
// ad; after the second spin (or the close button, offered only with the ad spin) it goes. Each
// spin draws its slot by weight, turns the wheel four to six seconds so that it stops on that
// slot, blinks the bulbs and pays the slot through the reward road ("wheel_of_fortune"). The
// next spin is offered once the reward road has answered the reward's callback. Opened after a
// building, the wheel flies in first; the spin button takes a press once it has landed. The
// moving parts (reel, slots, flapper, bulbs) are the components of wheel_reel.h; the top panel
// stays shown while the wheel is up, and the tutorial panel points at the spin button.
//
//   RegisterWheelOfFortuneScreens(ScreenFactoryRegistry::Default());
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_game/popups/wheel_reel.h"
#include "economy/wheel/wheel_rules.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class RectTransform;
class Text;
class Image;
}  // namespace qb::engine

namespace qb {

class LockAndWaitWidget;
class PanelsMemento;
class ProfileEntity;
class ScreenFactoryRegistry;

class UIFortuneWheelProperties : public PanelProperties {
public:
    /// Over the map's own panels.
    UIFortuneWheelProperties() : PanelProperties(PanelPriority::Prioritary) {}
    /// Tables of the free and the ad spin; none: the settings asset's.
    std::optional<WofSettingsSO> firstSpin;
    std::optional<WofSettingsSO> secondSpin;
    /// Told each reward entity the wheel makes (already complete).
    std::function<void(ProfileEntity*)> OnReward;
    bool PlayAppearAnim = false;
};

class UIWheelOfFortuneController : public PanelController<UIFortuneWheelProperties> {
public:
    enum class State : int { Init = 0, FreeWait = 1, FreeSpining = 2, AdWait = 3, AdRequest = 4, AdSpining = 5, End = 6 };
    static constexpr const char* kAdPlacement = "rewardedWof";
    /// Once the pointer hint was accepted, it comes back this long after the wheel is ready.
    static constexpr float kHintAgainSeconds = 5.f;
    static constexpr int kHintPins = 3;
    static constexpr float kControlFade = 0.2f;
    static constexpr const char* kItemsTextId = "wof-items-text";
    static constexpr const char* kLightsId = "wof-lights";

    UIWheelOfFortuneController();
    ~UIWheelOfFortuneController() override;

    /// The free spin in FreeWait, the ad and then the spin in AdWait; nothing otherwise.
    void UI_Roll();
    /// Hides the panel (the button is offered only with the ad spin).
    void UI_Close();

    State state() const { return _state; }
    Wof_Reel_Behaviour* reel() const { return _reel.get(); }
    /// The reel's angle without jumps: slot k stands under the pointer at k sectors.
    float reelAngle() const;
    int CurrentIndex() const;
    /// The slot drawn for the running or the last spin (-1 before the first).
    int drawn() const { return _drawn; }
    /// The bulbs as lit now.
    std::vector<bool> bulbs() const;
    const WofSettingsSO& currentItems() const { return _currentItems; }
    /// The fly-in is running: the spin waits for the landing.
    bool flying() const { return _flying; }
    /// The flapper's deflection, degrees.
    float flapperAngle() const;
    /// Pin clicks since the panel was made.
    int clicks() const;
    /// The tutorial panel points at the spin button for this wheel.
    bool hintShown() const;
    /// The raised print of a slot's icon while the slot has no prize; null otherwise.
    engine::GameObject* embossCopy(int slot) const;
    /// How far the prizes' texts are faded now (0: shown).
    float slotTextHidden() const;
    /// The ad-spin button waits under its lock for an ad to load.
    bool adSpinWaiting() const;
    std::string TypeName() const override { return "UIWheelOfFortuneController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void Update() override;

private:
    void PrepareNextSpin();
    void StartSpin();
    void ShowResult();
    void EmitReward();
    /// The won slot goes dark once its reward has been paid.
    void PaidSlotHides();
    void ShowControls();
    void HideControls();
    void FadeControl(const char* path, float to, float duration, bool deactivate);
    void Lights(wheel::LightPattern pattern, float cycle);
    void SlotTextFade(float hideDelay, float showDelay, float fadeTime);
    void RefreshAdButton();
    /// The ad spin's placement is on offer and an ad is loaded.
    static bool AdSpinOffered();
    /// The ad spin's placement is on offer and its ad is still loading.
    static bool AdSpinLoading();
    /// Hides the panel through its frame.
    void HideSelf();
    void TutorialCheck();
    void ShowHint();
    void CancelHint();
    void Play(const char* clip, float pitch = 1.f);

    State _state = State::Init;
    WofSettingsSO _currentItems;
    int _drawn = -1;
    int _generation = 0;
    bool _flying = false;
    bool _granted = false;
    bool _tutorialPassed = false;
    bool _hintOpen = false;
    engine::Handle<Wof_Reel_Behaviour> _reel;
    ProfileEntity* _paying = nullptr;
    int _payingIndex = -1;
    engine::Handle<Wof_Slot_Behaviour> _payingSlot;
    engine::Handle<LockAndWaitWidget> _adLock;
    tween::TweenPtr _settle;
    tween::TweenPtr _hintDelay;
    std::unique_ptr<PanelsMemento> _panelsMemento;
};

/// "WheelOfFortunePopup".
void RegisterWheelOfFortuneScreens(ScreenFactoryRegistry& registry);

/// The wheel's settings asset as read once (built-in tables when it is missing or broken).
const WheelOfFortuneSettings& WheelSettings();

}  // namespace qb

#include <memory>

#include "foundation/ecs/reactive_system.h"
#include "model/profile/ProfileEntity.h"

namespace qb {

class Contexts;

/// Opens the wheel (with its fly-in) once a bought building has been built: the map flags the
/// building for its animation when the purchase has landed.
class WheelAfterBuildingSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit WheelAfterBuildingSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts& _contexts;
};

}  // namespace qb
