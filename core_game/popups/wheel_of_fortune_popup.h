#pragma once
// "WheelOfFortunePopup": an eight-slot wheel with one free spin, then one spin for a rewarded
// ad; after the second spin (or the close button, offered only with the ad spin) it goes. Each
// spin draws its slot by weight, turns the wheel four to six seconds so that it stops on that
// slot, blinks the bulbs and pays the slot through the reward road ("wheel_of_fortune"). The
// next spin is offered once the reward road has answered the reward's callback. Opened after a
// building, the wheel flies in first; the spin button takes a press once it has landed. The
// pointer's flapper is pushed aside and clicks as the pins pass it; the top panel stays shown
// while the wheel is up.
//
//   RegisterWheelOfFortuneScreens(ScreenFactoryRegistry::Default());
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/wheel/wheel_rules.h"
#include "platform/engine/object.h"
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
    /// The fly-in: the reel grows from 0.15 of its size, hops up 300 and back, fading in.
    static constexpr float kFlySeconds = 1.f;
    static constexpr float kFlyHop = 300.f;
    /// Once the pointer hint was seen, it comes back this long after the wheel is ready.
    static constexpr float kHintAgainSeconds = 5.f;

    UIWheelOfFortuneController();
    ~UIWheelOfFortuneController() override;

    /// The free spin in FreeWait, the ad and then the spin in AdWait; nothing otherwise.
    void UI_Roll();
    /// Hides the panel (the button is offered only with the ad spin).
    void UI_Close();

    State state() const { return _state; }
    /// The reel's angle: slot k stands under the pointer at k sectors.
    float reelAngle() const { return _angle; }
    int CurrentIndex() const { return wheel::IndexFromAngle(_angle, wheel::kSlots); }
    /// The slot drawn for the running or the last spin (-1 before the first).
    int drawn() const { return _drawn; }
    /// The bulbs as lit now.
    std::vector<bool> bulbs() const;
    const WofSettingsSO& currentItems() const { return _currentItems; }
    /// The fly-in is running: the spin waits for the landing.
    bool flying() const { return _flyTime >= 0.f; }
    /// The flapper's deflection, degrees.
    float flapperAngle() const { return _flapper.angle; }
    /// Pin clicks since the panel was made.
    int clicks() const { return _clicks; }
    /// The finger pointing at the spin button is showing.
    bool hintShown() const;
    /// The raised print of a slot's icon while the slot has no prize; null otherwise.
    engine::GameObject* embossCopy(int slot) const;
    /// How far the prizes' texts are faded and turned to the hub now (0: shown upright).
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
    enum class Phase { Idle, WindUp, Roll, Settle };
    void PrepareNextSpin();
    void StartSpin();
    void ShowResult();
    void EmitReward();
    void ShowControls();
    void HideControls();
    void FillSlots();
    void PlaceSlots();
    /// On: the slot's icon leaves its embossed copy in its place (made once); off: the copy goes.
    void Emboss(int slot, bool on);
    void Lights(wheel::LightPattern pattern, float cycle);
    void RefreshAdButton();
    /// The ad spin's placement is on offer and an ad is loaded.
    static bool AdSpinOffered();
    /// The ad spin's placement is on offer and its ad is still loading.
    static bool AdSpinLoading();
    /// Hides the panel through its frame.
    void HideSelf();
    void StartFlyIn();
    void StepFlyIn(float dt);
    void StepFlapper(float dt);
    void StepHint(float dt);
    void TutorialCheck();
    void Play(const char* clip, float pitch = 1.f);

    State _state = State::Init;
    WofSettingsSO _currentItems;
    float _angle = 0.f;
    int _drawn = -1;
    Phase _phase = Phase::Idle;
    float _phaseTime = 0.f;
    float _windUpFrom = 0.f;
    wheel::SpinPlan _plan;
    bool _resultShown = false;
    float _punchTime = -1.f;
    bool _granted = false;
    wheel::LightPattern _pattern = wheel::LightPattern::Idle;
    float _lightCycle = 1.f;
    float _lightTime = 0.f;
    std::vector<bool> _paid;
    std::vector<engine::Handle<engine::GameObject>> _embossCopies;
    std::vector<float> _revealDelay;
    float _revealTime = 0.f;
    int _generation = 0;
    std::unique_ptr<PanelsMemento> _panelsMemento;
    float _flyTime = -1.f;
    float _restY = 0.f;
    bool _halfTimeDone = false;
    wheel::Flapper _flapper;
    wheel::ReelTracker _tracker;
    float _sinceBump = 1e9f;
    int _clicks = 0;
    // The spin-button finger: -1 off, else seconds until it shows (0: showing).
    float _hintIn = -1.f;
    float _hintTime = 0.f;
    bool _tutorialPassed = false;
    engine::Handle<LockAndWaitWidget> _adLock;
    // Since the spin started (-1: no fade), and that spin's length.
    float _textFadeTime = -1.f;
    float _textFadeSpin = 0.f;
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
