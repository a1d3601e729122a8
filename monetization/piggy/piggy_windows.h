#pragma once
// The piggy bank on screen: the fill window "PiggyWindow" (the win's diamonds fly into the
// piggy, a tooltip says how many went in, then the fill is sent), the full window
// "PiggyFullWindow" (the diamonds bounce off), the buy popup "PiggyBuyPopup" (breaks the piggy
// through the store), the piggy widget with its bar, and the piggy label for other screens.
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "model/profile/ProfileEntity.h"
#include "monetization/offers/offer_views.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class RewardPlate;
class ScreenFactoryRegistry;
class SmoothSlider;

/// How a burst of `add` diamonds is thrown: `count` throws of `per` diamonds (the last may be
/// smaller), one every `pause` seconds.
struct DiamondFlightPlan {
    int count = 0;
    int per = 1;
    float pause = 0.f;
};
DiamondFlightPlan PlanDiamondFlight(int add);

/// The piggy with its bar: the bar starts at a floor of 15 % of the limit, so an empty piggy
/// never looks empty and the bar ends with the value.
class Piggy final : public engine::Behaviour {
public:
    engine::Handle<SmoothSlider> _progress;
    engine::Handle<engine::Text> _label;
    engine::Handle<engine::CanvasGroup> _emptyImage, _fullImage;
    engine::Handle<engine::RectTransform> _emptyRect, _fullRect;
    /// Played when diamonds hit the full piggy, once until the next reset.
    std::string _deniedSound = "piggy_denied";

    int Value() const { return _progressVal - _min; }
    void Value(int value);
    int Max() const { return _progressMax; }
    /// The limit; the floor follows it and the value stays within it.
    void Max(int limit);
    bool IsFull() const { return Value() >= Max(); }
    /// Adds up to the limit; a change of fullness swaps the pictures.
    void Add(int amount);
    /// The piggy's answer to a landed diamond: a squash, or a shake (and the denied sound once)
    /// when full.
    void PunchMoneybox();
    void Reset();
    void SwapFilledImage(bool isFull, float duration);
    /// The slider's floor: limit × 15 / 100.
    int floor() const { return _min; }
    bool deniedPlayed() const { return _deniedPlayed; }
    std::string TypeName() const override { return "Piggy"; }
    void OnDestroy() override;

private:
    void Show();
    int _progressVal = 0;
    int _progressMax = 0;
    int _min = 0;
    bool _deniedPlayed = false;
    bool _punching = false;
};

/// One thrown diamond.
class FlyingDiamond final : public engine::Behaviour {
public:
    std::string _flySound = "piggy_fly";
    std::string _landingSound = "piggy_land";

    /// Fill window: a hop onto `end` (local to the parent). With `playSounds` it whooshes off and
    /// clinks (with a short buzz) where it lands.
    void JumpAnimation(engine::Vector3 end, float duration, float a, float height, float angle, bool playSounds,
                       std::function<void()> done);
    /// Full window: a fall onto `end`, growing in.
    void FallAnimation(engine::Vector3 end, float duration, float a, float angle, bool playSounds,
                       std::function<void()> done);
    /// Plays one of the diamond's sounds; it outlives the diamond, which is gone soon after.
    void PlaySound(const std::string& name);
    /// Bounced off: falls away to `end` and is destroyed.
    void StartAnimationFall(engine::Vector3 end, float duration, float dx, float dy, float angle,
                            std::function<void()> done);
    /// Dropped into the piggy at `destination` and destroyed.
    void StartAnimationInside(engine::Vector3 destination, float duration, std::function<void()> done);
    std::string TypeName() const override { return "FlyingDiamond"; }
    void OnDestroy() override;
};

class UIPiggyWindowPropertiesBase : public WindowPropertiesExt {
public:
    /// The diamonds of the win.
    int addDiamond = 0;
};

class UIPiggyWindowControllerBase : public WindowController<UIPiggyWindowPropertiesBase> {
public:
    enum class TossFunction { Jump, Fall };
    void Update() override;
    /// Diamonds thrown so far, and those still in the air.
    int thrown() const { return _thrown; }
    int diamondsFlown() const { return _flown; }
    int inFlight() const { return _inFlight; }
    /// Diamonds that hit a full piggy and fell away.
    int bounced() const { return _bounced; }
    bool isSpeedUp = false;

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;
    /// Throws the `addDiamond` diamonds at the widget, then calls `then` once all have landed.
    void FlyingDiamonds(Piggy* moneybox, TossFunction toss, float factor, std::function<void()> then);
    Piggy* Widget() const;
    int addDiamond() const;

private:
    void ThrowOne();
    void Land(engine::Handle<FlyingDiamond> diamond, int toAdd);
    bool _flying = false;
    TossFunction _toss = TossFunction::Jump;
    float _factor = 1.f;
    float _wait = 0.f;
    int _thrown = 0, _flown = 0, _inFlight = 0, _bounced = 0, _afterFrames = 0;
    DiamondFlightPlan _plan;
    std::function<void()> _then;
    std::mt19937 _rng{20240611u};
};

/// "PiggyWindow".
class UIPiggyWindowController final : public UIPiggyWindowControllerBase {
public:
    static constexpr const char* kId = "PiggyWindow";
    std::string TypeName() const override { return "UIPiggyWindowController"; }
    void StartTutorial();
    void CompleteTutorial();
    void StartDiamondAnimation();
    void ShowInstantOfferWindow(std::function<void()> onClose);
    /// A tap on the window during the fill.
    void UI_Tap();
    bool needTutorial() const { return _needTutorial; }
    bool allowToSkip() const { return _allowToSkip; }
    /// The tooltip's number, once shown.
    int tooltipAmount() const { return _tooltipAmount; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    bool _needTutorial = false;
    bool _allowToSkip = false;
    int _tooltipAmount = -1;
    int _showing = 0;
    void OnClosed();
    /// The record being shown: a window shown again after a window over it went on as it was.
    const void* _shownFor = nullptr;
    /// The queue's continuation, kept from the record: a hide under the tutorial's dialogue is
    /// no close, so it must not run then.
    std::function<void()> _onClose;
    bool _closing = false;
};

/// "PiggyFullWindow".
class UIPiggyFullWindowController final : public UIPiggyWindowControllerBase {
public:
    static constexpr const char* kId = "PiggyFullWindow";
    std::string TypeName() const override { return "UIPiggyFullWindowController"; }
    /// Opens the buy popup over this window.
    void UI_Buy();
    void UI_Bought() { UI_Close(); }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    int _showing = 0;
    bool _topPanelShown = false;
};

/// "PiggyBuyPopup": the collected diamonds for the current piggy product.
class UIPiggyBuyPopupController final : public WindowController<UIOfferFirstDealProperties> {
public:
    static constexpr const char* kId = "PiggyBuyPopup";
    std::string TypeName() const override { return "UIPiggyBuyPopupController"; }
    void UI_Buy();
    void Update() override;
    bool purchaseInProgress() const { return _purchaseInProgress; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void BindBuyButton(const ProductID& productId);
    void PayOut();
    OfferID _offer;
    ProfileEntity* _reward = nullptr;
    engine::Handle<RewardPlate> _diamondsReward;
    bool _purchaseInProgress = false;
    bool _closing = false;
    int _request = 0;
    float _closeIn = -1.f;
    int _shownSeconds = -1;
    bool _topPanelShown = false;
};

/// A label with the piggy's savings ("350 / 1000"), or that the piggy is not active; it follows
/// every change of the savings.
class PiggyLabelController final : public engine::Behaviour, public IAnyPiggyListener {
public:
    engine::Handle<engine::Text> _label;
    engine::Handle<Piggy> _piggy;
    void Start() override;
    void OnDestroy() override;
    void OnAnyPiggy(ProfileEntity* entity, int amount) override;
    std::string TypeName() const override { return "PiggyLabelController"; }

private:
    ProfileEntity* _listener = nullptr;
};

/// A small piggy entry for another screen (the shop): the piggy's glyph over its label; a
/// press opens the buy popup while the piggy offer runs.
engine::RectTransform* MakePiggyEntry(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 position);

void RegisterPiggyWindows(ScreenFactoryRegistry& registry);

}  // namespace qb
