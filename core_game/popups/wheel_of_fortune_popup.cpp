/*
 * Runs a prize wheel popup with one free spin and then one for a rewarded ad, and builds its
 * object tree in code. PrepareNextSpin and UI_Roll move the state through FreeWait, FreeSpining,
 * AdWait, AdRequest and AdSpining to End, which hides the popup. A spin is a chain of tween
 * callbacks from StartSpin through ShowResult to EmitReward, whose payment callback calls
 * PrepareNextSpin again. _generation rises on opening and on hiding, so a late callback carrying
 * an older number does nothing. An ECS system at the end opens the popup after building
 * animations.
 */
#include "core_game/popups/wheel_of_fortune_popup.h"

#include <cmath>
#include <numbers>

#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/clock.h"
#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/reward_goods_caption.h"
#include "economy/goods/goods_ids.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "platform/engine/ui/canvas.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/reward_fx.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/tutorial_panel_properties.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/lock_and_wait_widget.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/text_effect.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "WheelOfFortune";
constexpr int kBulbs = 16;
constexpr float kSlotRadius = 250.f;
// Half of the 800 wide wheel is 400 and half of the 680 wide disc is 340, so a 40 wide bulb
// centred at 362 covers 342 to 382 and stays on the rim that doesn't turn.
constexpr float kBulbRadius = 362.f;
// Shared by the winning slot's scale punch and its glow, so that both end together.
constexpr float kPunchSeconds = 1.2f;
constexpr float kSlotReveal = 1.f;  // the ad spin's slots come in one by one over this time
const Color kBulbOn = Color::FromHex(0xFFE45C);
const Color kBulbOff = Color::FromHex(0x7A5A2A);

std::string WheelText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    // Without a localization the key itself is shown, which keeps the buttons and the title from
    // being blank.
    return strings ? strings->Get("wheel", key) : key;
}

/// The game's generator when the game has seeded one, else a fresh one per draw.
float Uniform(float lo, float hi) {
    // Calls that reach the global generator advance its sequence, so adding, removing or
    // reordering calls of Uniform changes the numbers that later draws get from the same seed.
    if (Rand::HasGlobal()) return Rand::global().Float(lo, hi);
    Rand fresh(Rand::NextSeed());
    return fresh.Float(lo, hi);
}

/// The fly-in's scale curve: slow start, slow landing.
float SCurve(float x) { return x * x * (3.f - 2.f * x); }

// Finds the fade group of the object at the path and adds one if it has none, so callers can fade
// objects that were built without a group. Null comes back when the root or the path does not
// exist.
CanvasGroup* GroupOf(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    if (!t) return nullptr;
    auto* g = t->gameObject()->GetComponent<CanvasGroup>();
    return g ? g : t->gameObject()->AddComponent<CanvasGroup>();
}

Transform* Child(GameObject* root, const std::string& path) { return root ? root->transform()->Find(path) : nullptr; }

}  // namespace

const WheelOfFortuneSettings& WheelSettings() {
    // The tables are loaded once, on first use, and live until the program ends, so callers may
    // keep the returned reference. An asset that can't be read reaches FromJson as null JSON after
    // the error is logged.
    static const WheelOfFortuneSettings settings = [] {
        std::optional<nlohmann::json> json = AssetStore::Current().LoadJson(WheelOfFortuneSettings::kAsset);
        if (!json) Log::Error(kTag, std::string(WheelOfFortuneSettings::kAsset) + " cannot be read; the built-in tables are used");
        return WheelOfFortuneSettings::FromJson(json ? *json : nlohmann::json(), WheelOfFortuneSettings::kAsset);
    }();
    return settings;
}

// ---- controller ------------------------------------------------------------------------------

// The top panel (the goods counters) shows while the wheel is up and goes back as it was after.
UIWheelOfFortuneController::UIWheelOfFortuneController()
    : _panelsMemento(std::make_unique<PanelsMemento>(true, std::vector<std::string>{"TopPanel"})) {}

UIWheelOfFortuneController::~UIWheelOfFortuneController() {
    // These two tweens are held by pointer and stopped here. The other delayed steps reach their
    // objects through handles, which give null once the object has gone.
    if (_settle) _settle->Kill();
    if (_hintDelay) _hintDelay->Kill();
}

void UIWheelOfFortuneController::AddListeners() {
    _panelsMemento->Observe(this);
    // Both spin buttons lead to the same method. The state, not the button pressed, decides
    // between a free spin and an ad request, so a press on a button that is still fading out can't
    // start the wrong kind of spin.
    Bind(this, "Frame/SpinButton", [](UIWheelOfFortuneController& c) { c.UI_Roll(); });
    Bind(this, "Frame/AdSpinButton", [](UIWheelOfFortuneController& c) { c.UI_Roll(); });
    Bind(this, "Frame/CloseButton", [](UIWheelOfFortuneController& c) { c.UI_Close(); });
    if (Transform* reel = Child(gameObject(), "Frame/Wheel")) {
        _reel = reel->gameObject()->GetComponent<Wof_Reel_Behaviour>();
        if (Wof_Reel_Behaviour* r = _reel.get()) r->_rotationEase = wheel::RollEase;
    }
    // The panel may have been left mid-transition: it comes back at its own size.
    Handle<UIWheelOfFortuneController> self(this);
    OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIWheelOfFortuneController* c = self.get()) c->transform()->localScale({1.f, 1.f, 1.f});
    });
}

float UIWheelOfFortuneController::reelAngle() const {
    Wof_Reel_Behaviour* r = _reel.get();
    // The unwrapped angle keeps counting past a full turn, so whole turns can be told apart.
    // Without a reel the answer is 0, as in the other readers below.
    return r ? r->unwrappedAngle() : 0.f;
}

int UIWheelOfFortuneController::CurrentIndex() const {
    Wof_Reel_Behaviour* r = _reel.get();
    return r ? r->CurrentIndex() : 0;
}

float UIWheelOfFortuneController::flapperAngle() const {
    Wof_Reel_Behaviour* r = _reel.get();
    Wof_Flapper_Behaviour* f = r ? r->_flapper.get() : nullptr;
    return f ? f->FlapperAngle() : 0.f;
}

int UIWheelOfFortuneController::clicks() const {
    Wof_Reel_Behaviour* r = _reel.get();
    Wof_Flapper_Behaviour* f = r ? r->_flapper.get() : nullptr;
    return f ? f->bumps() : 0;
}

void UIWheelOfFortuneController::OnPropertiesSet() {
    ++_generation;  // answers meant for an earlier opening are dropped
    auto p = Props();
    // The state has to be Init before PrepareNextSpin is called below. Init leads to FreeWait,
    // while a leftover FreeSpining would open on the ad spin and anything else would hide the
    // popup at once.
    _state = State::Init;
    _drawn = -1;
    _flying = false;
    CancelHint();
    Wof_Reel_Behaviour* reel = _reel.get();
    if (reel) {
        // A roll or fly-in left from an earlier opening would go on moving the reel under the new
        // items, so its tweens are killed before the items are hidden.
        tween::Tweens::Kill(reel);
        reel->HideItems(true);
    }
    PrepareNextSpin();
    SetActive(gameObject(), "Frame/TitleBand", false);
    CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow");
    if (glow) glow->alpha(0.f);
    if (p && p->PlayAppearAnim && reel) {
        // Set before the animation starts, because UI_Roll turns presses away while the wheel
        // flies. The first callback clears it and starts the tutorial check; the second brings in
        // the title and the glow. Both compare the generation, so a fly-in cut off by a closing
        // can't clear the flag of the next opening.
        _flying = true;
        Handle<UIWheelOfFortuneController> self(this);
        Handle<CanvasGroup> g(glow);
        const int generation = _generation;
        reel->PlayFlyAnimation(
            [self, generation] {
                UIWheelOfFortuneController* c = self.get();
                if (!c || c->_generation != generation) return;
                c->_flying = false;
                c->TutorialCheck();
            },
            [self, g, generation] {
                UIWheelOfFortuneController* c = self.get();
                if (!c || c->_generation != generation) return;
                // Half way the title and the glow come in.
                SetActive(c->gameObject(), "Frame/TitleBand", true);
                if (auto* title = c->gameObject()->transform()->Find("Frame/TitleBand"))
                    if (auto* effect = title->gameObject()->GetComponentInChildren<TextEffect>()) effect->PlayAnimation();
                if (CanvasGroup* group = g.get())
                    tween::Tweens::To<float>([g] { return g ? g->alpha() : 1.f; },
                                             [g](const float& a) {
                                                 if (CanvasGroup* x = g.get()) x->alpha(a);
                                             },
                                             1.f, 0.015f)
                        ->SetTarget(group);
            });
        return;
    }
    // Without the fly-in the top panel comes with the wheel's own in-transition.
    SetActive(gameObject(), "Frame/TitleBand", true);
    if (glow) glow->alpha(1.f);
    if (reel) {
        // The wheel's alpha is set to full here, whatever value an earlier fly-in left it at.
        if (CanvasGroup* g = GroupOf(gameObject(), "Frame/Wheel")) g->alpha(1.f);
        reel->ResetToDefault();
    }
    TutorialCheck();
}

void UIWheelOfFortuneController::TutorialCheck() {
    CancelHint();
    // The finger points only at a spin button on offer.
    if (_state != State::FreeWait) return;
    // The hint comes at once until the player has accepted it by tapping the finger; pressing the
    // spin button itself doesn't set the flag. From then on, an opening of this controller waits
    // kHintAgainSeconds and shows the hint only if the free spin is still on offer.
    if (!_tutorialPassed) {
        ShowHint();
        return;
    }
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    _hintDelay = tween::Tweens::Delay(kHintAgainSeconds, [self, generation] {
        UIWheelOfFortuneController* c = self.get();
        if (c && c->_generation == generation && c->_state == State::FreeWait) c->ShowHint();
    });
    _hintDelay->SetTarget(this);
}

void UIWheelOfFortuneController::ShowHint() {
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    Transform* spin = Child(gameObject(), "Frame/SpinButton");
    if (!frame || !spin) return;
    auto props = std::make_shared<UITutorialPanelProperties>();
    props->pinCount = kHintPins;
    Handle<Transform> target(spin);
    // The position is read anew on each call instead of being fixed here, so the finger can follow
    // the button while the layout moves. An empty result says that the button has gone.
    props->followUI = [target]() -> std::optional<Vec3> {
        Transform* t = target.get();
        if (!t) return std::nullopt;
        const Vector3 p = t->position();
        return Vec3{p.x, p.y, p.z};
    };
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    // A tap on the finger is a press of the button under it.
    props->accept = [self, generation] {
        UIWheelOfFortuneController* c = self.get();
        if (!c || c->_generation != generation) return;
        // The hint is taken down and marked as passed before the roll starts. UI_Roll then makes
        // its own checks, so a tap while the wheel can't be spun starts nothing.
        c->CancelHint();
        c->_tutorialPassed = true;
        c->UI_Roll();
    };
    props->discard = [self] {
        if (UIWheelOfFortuneController* c = self.get()) c->_hintOpen = false;
    };
    if (frame->ShowPanel(ScreenIds::TutorialPanel, props)) _hintOpen = true;
    else Log::Error(kTag, "the spin hint cannot be shown");
}

void UIWheelOfFortuneController::CancelHint() {
    if (_hintDelay) _hintDelay->Kill();
    _hintDelay.reset();
    if (!_hintOpen) return;
    // The flag is cleared before the panel is hidden, so if the hiding runs the discard callback,
    // that callback finds nothing left to change.
    _hintOpen = false;
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(ScreenIds::TutorialPanel);
}

bool UIWheelOfFortuneController::hintShown() const {
    // Two conditions are needed: _hintOpen tells that this popup asked for the panel, and the
    // frame tells whether the panel is still open.
    if (!_hintOpen) return false;
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    return frame && frame->IsPanelOpen(ScreenIds::TutorialPanel, true);
}

void UIWheelOfFortuneController::Play(const char* clip, float pitch) { reward_fx::PlaySound(gameObject(), clip, pitch); }

void UIWheelOfFortuneController::WhileHiding() {
    // Raising the number cuts the spin's chain of callbacks. A prize that has not yet reached
    // EmitReward is then not paid, and a payment that ends later doesn't prepare another spin. The
    // kills below stop the lights, the text fades and the reel, which would otherwise go on while
    // the popup hides.
    ++_generation;
    CancelHint();
    tween::Tweens::KillById(kLightsId);
    tween::Tweens::KillById(kItemsTextId);
    if (Wof_Reel_Behaviour* r = _reel.get()) tween::Tweens::Kill(r);
    if (_settle) _settle->Kill();
    _settle.reset();
}

void UIWheelOfFortuneController::PrepareNextSpin() {
    auto p = Props();
    // The move depends on the spin just finished: after the free one comes the ad offer, after the
    // ad spin the end. Calling this in a waiting state would also end in End and hide the popup,
    // so it belongs after a spin or right after the reset to Init.
    switch (_state) {
        case State::Init: _state = State::FreeWait; break;
        case State::FreeSpining: _state = State::AdWait; break;
        default: _state = State::End; break;
    }
    Lights(wheel::LightPattern::Idle, 1.f);
    if (_state == State::End) {
        HideSelf();
        return;
    }
    const bool free = _state == State::FreeWait;
    // The opener's own table wins over the one from the settings, separately for each spin. The
    // conditional yields a temporary optional, and binding it to a const reference keeps it alive
    // until the method returns.
    const std::optional<WofSettingsSO>& own = p ? (free ? p->firstSpin : p->secondSpin) : std::nullopt;
    _currentItems = own ? *own : (free ? WheelSettings().firstSpin : WheelSettings().secondSpin);
    // The free spin's items appear together, while those of the ad spin come in over kSlotReveal
    // seconds, since they replace the first table in full view.
    if (Wof_Reel_Behaviour* r = _reel.get()) r->SetItems(_currentItems, free ? 0.f : kSlotReveal);
    ShowControls();
}

void UIWheelOfFortuneController::UI_Roll() {
    // A wheel still flying in cannot be spun yet.
    if (flying()) return;
    if (_state == State::FreeWait) {
        // The controls go and the state changes before the spin starts, so a second press during
        // the fade finds FreeSpining and falls through to the return below.
        CancelHint();
        HideControls();
        _state = State::FreeSpining;
        StartSpin();
        return;
    }
    if (_state != State::AdWait || !AdSpinOffered()) return;
    // The state changes before the ad is asked for, because the answer may come while that call is
    // still running. It also blocks a second request: UI_Roll accepts an ad press only in AdWait.
    _state = State::AdRequest;
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    const bool asked = ShowCoreRewardedAd(kAdPlacement, [self, generation](bool completed) {
        UIWheelOfFortuneController* c = self.get();
        if (!c || c->_generation != generation || c->_state != State::AdRequest) return;
        if (completed) {
            Log::Info(kTag, "Просмотр рекламы успешный, одно вращение");
            c->HideControls();
            c->_state = State::AdSpining;
            c->StartSpin();
        } else {
            Log::Error(kTag, "Ошибка просмотра рекламы");
            c->_state = State::AdWait;
            c->RefreshAdButton();
        }
    });
    // A request that was turned down without an answer brings the offer back. The state check
    // leaves things alone if the callback has already run and moved the state on.
    if (!asked && _state == State::AdRequest) {
        Log::Error(kTag, "Ошибка просмотра рекламы");
        _state = State::AdWait;
        RefreshAdButton();
    }
}

void UIWheelOfFortuneController::UI_Close() {
    // A press during the popup's own transition is ignored, so a hiding can't start in the middle
    // of it.
    if (!IsAnimated()) HideSelf();
}

void UIWheelOfFortuneController::HideSelf() {
    // Both the close button and PrepareNextSpin end here, and a popup that is not visible is left
    // as it is.
    if (!IsVisible()) return;
    // Through the frame, so the panel layer hears it go as it heard it come.
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) {
        frame->HidePanel(ScreenId());
        return;
    }
    Hide(true);
}

void UIWheelOfFortuneController::StartSpin() {
    Wof_Reel_Behaviour* reel = _reel.get();
    const std::optional<int> drawn = wheel::DrawSlot(_currentItems);
    if (!drawn || !reel || reel->n() == 0) {
        // A table no slot can win pays nothing; the wheel moves on instead of stalling.
        Log::Error(kTag, "the spin table has no slot that can win; the spin is skipped");
        // The state is already FreeSpining or AdSpining, so a skipped free spin moves on to the ad
        // offer and a skipped ad spin closes the popup.
        PrepareNextSpin();
        return;
    }
    const WheelOfFortuneSettings& s = WheelSettings();
    // The spin's length comes from a generator of its own, so it takes nothing from the global
    // sequence that Uniform may be using.
    Rand engineRand(Rand::NextSeed());
    const float t = engineRand.Float(s.minTimeToWheel, s.maxTimeToWheel);
    _drawn = *drawn;
    _granted = false;
    Log::Info(kTag, "Rotate towards " + std::to_string(_drawn) + ", current " + std::to_string(reel->CurrentIndex()));
    const int n = static_cast<int>(_currentItems._items.size());
    // Half a slot in degrees, the unit for the offsets below: with eight slots h is 22.5, the
    // distance from a slot's centre to its edge. An offset of 1 is therefore the edge, and 2 is
    // the centre of the next slot.
    const float h = 180.f / static_cast<float>(reel->n());
    const float a = Uniform(0.3f, 0.6f);
    int target = _drawn;
    float o = 0.f;
    if (Uniform(0.f, 1.f) < 0.5f) {
        // Overshoot: stop past the slot before, already inside the drawn one, and creep on.
        o = Uniform(1.5f, 1.65f);
        // Adding n - 1 instead of subtracting 1 keeps the index from going negative: with n = 8,
        // slot 0 gives 7. The settle roll covers what is left to the drawn centre. With h = 22.5
        // and o = 1.6 the reel stops 36 degrees past the previous centre, 9 degrees short of the
        // drawn one, and creeps those 9 degrees in 0.6 seconds.
        target = (_drawn + n - 1) % n;
        _settle = reel->AddRoll((2.f - o) * h, std::fabs(o - 1.f), false);
    } else {
        // Near stop: stop short of the centre or just past it, and roll back.
        o = Uniform(-0.35f, 1.2f);
        // The settle roll undoes the offset exactly. With h = 22.5 and o = 1.2 the reel stops 27
        // degrees past the drawn centre, just over the slot's edge, and rolls back 27 degrees in
        // 2.4 seconds; with o = -0.2 it stops 4.5 degrees short and rolls forward in 0.4 seconds.
        _settle = reel->AddRoll(-o * h, 2.f * std::fabs(o), false);
    }
    _settle->SetEase(tween::Ease::OutSine);
    // Created now but held until the main roll has finished. Without the pause it would turn the
    // reel during the wind-up.
    _settle->Pause();
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    // The steps below go through this check, so closing or reopening the popup ends the chain at
    // its next link.
    auto alive = [self, generation]() -> UIWheelOfFortuneController* {
        UIWheelOfFortuneController* c = self.get();
        return c && c->_generation == generation ? c : nullptr;
    };
    // A short pull backwards by 0.3 to 0.6 of half a slot before the main roll.
    tween::TweenPtr windUp = reel->AddRoll(-a * h, wheel::kWindUpSeconds, true);
    windUp->OnStart([alive, t] {
        // The prizes' texts fade out and turn to the hub while the reel races, then come back.
        if (UIWheelOfFortuneController* c = alive()) c->SlotTextFade(0.1f * t, 0.25f * t, 0.05f * t);
    });
    windUp->OnComplete([alive, target, n, t, o, h] {
        UIWheelOfFortuneController* c = alive();
        Wof_Reel_Behaviour* r = c ? c->_reel.get() : nullptr;
        if (!r) return;
        // Two whole turns, three when the spin takes the full six seconds.
        const int turns = static_cast<int>(std::floor(t / 2.f));
        c->Lights(wheel::LightPattern::Rolling, 0.5f);
        // The target is an index that goes on past one turn: slot 3 of 8 with two turns is 3 + 16
        // = 19. The wind-up's time is taken off, so the wind-up and this roll together last t
        // seconds; the settle roll comes on top.
        r->RollTo(target + n * turns, t - wheel::kWindUpSeconds, o * h, false)->OnComplete([alive] {
            UIWheelOfFortuneController* k = alive();
            if (!k || !k->_settle) return;
            k->_settle->Play();
            tween::Tweens::Delay(wheel::kResultDelay, [alive] {
                if (UIWheelOfFortuneController* x = alive()) x->ShowResult();
            })->SetTarget(k);
        });
    });
}

void UIWheelOfFortuneController::SlotTextFade(float hideDelay, float showDelay, float fadeTime) {
    // An earlier fade sequence is stopped first, so two of them can't pull the texts in opposite
    // directions. StartSpin passes parts of the spin's time: for t = 5 the texts start to go after
    // 0.5 seconds and to return after 1.25, and each fade lasts 0.25.
    tween::Tweens::KillById(kItemsTextId);
    Handle<Wof_Reel_Behaviour> reel(_reel.get());
    auto seq = tween::Tweens::NewSequence();
    seq->SetId(kItemsTextId);
    seq->SetTarget(this);
    seq->InsertCallback(hideDelay, [reel, fadeTime] {
        if (Wof_Reel_Behaviour* r = reel.get()) {
            r->ShowText(false, fadeTime);
            r->AlignToCenter(true);
        }
    });
    seq->InsertCallback(showDelay, [reel, fadeTime] {
        if (Wof_Reel_Behaviour* r = reel.get()) {
            r->ShowText(true, fadeTime);
            r->AlignToCenter(false);
        }
    });
}

void UIWheelOfFortuneController::Update() {
    // Polled each frame, because an ad can become ready, or its pause can run out, while the
    // button is on screen.
    if (_state == State::AdWait) RefreshAdButton();
    // The reward entity counts as paid once it is disabled or its creation index has changed. The
    // index is needed because the same entity object can be taken into use again for something
    // else, and it would then look enabled.
    if (_paying && (!_paying->isEnabled() || _paying->creationIndex() != _payingIndex)) PaidSlotHides();
}

void UIWheelOfFortuneController::PaidSlotHides() {
    if (!_paying) return;
    // Cleared first, so that of the two callers, Update and the payment callback, the one that
    // comes second does nothing. A second hiding could otherwise darken a slot already filled from
    // the next table.
    _paying = nullptr;
    if (Wof_Slot_Behaviour* slot = _payingSlot.get()) slot->Hide(true);
}

void UIWheelOfFortuneController::ShowResult() {
    Wof_Reel_Behaviour* reel = _reel.get();
    if (!reel) return;
    Log::Info(kTag, "Result " + std::to_string(reel->CurrentIndex()));
    // A mismatch is logged but doesn't stop the show; the steps below work with the slot at the
    // pointer.
    if (reel->CurrentIndex() != _drawn) Log::Error(kTag, "the wheel stopped off the drawn slot " + std::to_string(_drawn));
    Wof_Slot_Behaviour* slot = reel->CurrentSlot();
    if (!slot) return;
    if (Image* glow = slot->IconGlow(); glow && slot->Icon()) {
        tween::Tweens::Kill(glow);
        Handle<Image> g(glow);
        // The pulse's progress is shared by the getter and the setter, which outlive this method.
        // It runs evenly from 0 to 1, and the sine makes the alpha out of it: 0 at the start, 1
        // after 0.6 seconds, and 0 again at 1.2.
        auto pulse = std::make_shared<float>(0.f);
        tween::Tweens::To<float>([pulse] { return *pulse; },
                                 [pulse, g](const float& x) {
                                     *pulse = x;
                                     if (Image* i = g.get()) {
                                         Color col = i->color();
                                         col.a = std::sin(std::numbers::pi_v<float> * x);
                                         i->color(col);
                                     }
                                 },
                                 1.f, kPunchSeconds)
            ->SetEase(tween::Ease::Linear)
            .SetTarget(glow);
    }
    Handle<UIWheelOfFortuneController> self(this);
    Handle<Transform> st(slot->transform());
    const int generation = _generation;
    // Besides shaking the slot's scale, this tween times the end of the spin: its start sets off
    // the lights, the sound and the sparks, and its completion emits the reward.
    auto punch = tween::Tweens::Punch<Vector3>([st] { return st ? st->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                               [st](const Vector3& v) {
                                                   if (Transform* t = st.get()) t->localScale(v);
                                               },
                                               Vector3{0.5f, 0.5f, 0.5f}, kPunchSeconds, 2, 1.f);
    punch->SetTarget(slot->transform());
    punch->OnStart([self, generation] {
        UIWheelOfFortuneController* c = self.get();
        if (!c || c->_generation != generation) return;
        c->Lights(wheel::LightPattern::Winning, 0.5f);
        const wheel::PrizeSound sound = wheel::PrizeFor(c->_currentItems, c->_drawn);
        Log::Info(kTag, std::string("win sound ") + (sound == wheel::PrizeSound::Prize3x   ? "3x"
                                                     : sound == wheel::PrizeSound::Prize2x ? "2x"
                                                                                          : "1x"));
        c->Play(sound == wheel::PrizeSound::Prize3x   ? "wof_prize3x"
                : sound == wheel::PrizeSound::Prize2x ? "wof_prize2x"
                                                      : "wof_prize1x");
        // The celebration: the won amount leaps out letter by letter, sparks burst from the slot.
        Wof_Reel_Behaviour* r = c->_reel.get();
        Wof_Slot_Behaviour* won = r ? r->CurrentSlot() : nullptr;
        if (!won) return;
        if (LabelBehaviour* label = won->_label.get())
            if (auto* effect = label->gameObject()->GetComponent<TextEffect>()) effect->PlayAnimation();
        if (Transform* frame = Child(c->gameObject(), "Frame")) {
            // The slot sits on the turned disc, so its world position is converted into the space
            // of Frame, where the sparks are placed.
            const Vector3 at = frame->InverseTransformPoint(won->transform()->position());
            reward_fx::SparkBurst(frame, {at.x, at.y}, 12, 260.f, 1.f);
        }
    });
    punch->OnComplete([self, generation] {
        UIWheelOfFortuneController* c = self.get();
        if (c && c->_generation == generation) c->EmitReward();
    });
}

void UIWheelOfFortuneController::EmitReward() {
    // One payment per spin: StartSpin clears the flag, and a repeated call here returns before
    // another entity is made.
    if (_granted) return;
    _granted = true;
    Wof_Reel_Behaviour* reel = _reel.get();
    Wof_Slot_Behaviour* slot = reel ? reel->CurrentSlot() : nullptr;
    // The prize is the item of the slot at the pointer when the wheel has stopped.
    if (!slot || !slot->item()) return;
    Contexts& contexts = Contexts::sharedInstance();
    ProfileEntity* e = contexts.profile().CreateEntity();
    e->isReward(true);
    e->AddRewardSource(RewardSourceIds::WheelOfFortune);
    // The goods fly from the slot's icon; the reward road answers the callback once they have landed.
    if (Transform* icon = slot->Icon()) e->AddTransform(SceneObjectRef(Handle<Transform>(icon)));
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    // The payment's callback drives the wheel on to the next table, or to its end, so the next
    // spin isn't offered before this prize has been paid. After a closing the generation differs
    // and the callback does nothing.
    e->AddCallback([self, generation] {
        UIWheelOfFortuneController* c = self.get();
        if (!c || c->_generation != generation) return;
        // Paid in this very frame (nothing flew): the slot goes dark before the next table comes.
        c->PaidSlotHides();
        c->PrepareNextSpin();
    });
    // Paid (the road destroys the entity): the slot goes dark at once, its print left behind.
    _paying = e;
    // The entity, its index and its slot are recorded before the goods are added below, so a
    // payment that finishes at once finds what PaidSlotHides needs.
    _payingIndex = e->creationIndex();
    _payingSlot = slot;
    slot->item()->AddToEntity(*e);
    // The opener's hook comes last, when the entity already carries its source, its callback and
    // its goods.
    if (auto p = Props(); p && p->OnReward) p->OnReward(e);
}

void UIWheelOfFortuneController::Lights(wheel::LightPattern pattern, float cycle) {
    // Only one light pattern may run, since two loops would switch the same bulbs against each
    // other. The shared id lets this call and WhileHiding stop the loop without keeping a pointer
    // to it.
    tween::Tweens::KillById(kLightsId);
    Wof_Reel_Behaviour* reel = _reel.get();
    if (!reel) return;
    const int frames = wheel::Frames(pattern);
    Handle<Wof_Reel_Behaviour> r(reel);
    auto seq = tween::Tweens::NewSequence();
    seq->SetId(kLightsId);
    seq->SetTarget(this);
    for (int j = 0; j < frames; ++j) {
        seq->AppendCallback([r, pattern, j] {
            Wof_Reel_Behaviour* x = r.get();
            if (!x) return;
            const auto& bulbs = x->Lightbulbs();
            for (std::size_t i = 0; i < bulbs.size(); ++i)
                if (Wof_Lightbulb_Behaviour* b = bulbs[i].get()) b->isOn(wheel::BulbOn(pattern, static_cast<int>(i), j));
        });
        // One cycle is split evenly between the pattern's frames: four frames in a cycle of 0.5
        // seconds would hold 0.125 seconds each.
        seq->AppendInterval(cycle / static_cast<float>(frames));
    }
    seq->SetLoops(-1);
}

std::vector<bool> UIWheelOfFortuneController::bulbs() const {
    std::vector<bool> on;
    // A bulb whose object has gone is reported as off instead of being left out, so positions in
    // the result match those of the reel's bulbs.
    if (Wof_Reel_Behaviour* r = _reel.get())
        for (const auto& b : r->Lightbulbs()) on.push_back(b.get() && b->isOn());
    return on;
}

float UIWheelOfFortuneController::slotTextHidden() const {
    Wof_Reel_Behaviour* r = _reel.get();
    if (!r) return 0.f;
    // Reports the most faded text: alphas of 1 and 0.25 give 0.75. Slots without a label or a
    // group are passed over, and 0 means that no text found is faded.
    float hidden = 0.f;
    for (const auto& s : r->_items) {
        LabelBehaviour* label = s.get() ? s->_label.get() : nullptr;
        auto* g = label ? label->gameObject()->GetComponent<CanvasGroup>() : nullptr;
        if (g) hidden = std::max(hidden, 1.f - g->alpha());
    }
    return hidden;
}

GameObject* UIWheelOfFortuneController::embossCopy(int slot) const {
    Wof_Reel_Behaviour* r = _reel.get();
    // The index is checked against the reel's slot count, so an index out of range gives null
    // instead of reading past the list.
    if (!r || slot < 0 || slot >= r->n()) return nullptr;
    Wof_Slot_Behaviour* s = r->_items[static_cast<std::size_t>(slot)].get();
    EmbossEffect* e = s ? s->emboss() : nullptr;
    return e ? e->gameObject() : nullptr;
}

void UIWheelOfFortuneController::FadeControl(const char* path, float to, float duration, bool deactivate) {
    Transform* t = Child(gameObject(), path);
    if (!t) return;
    CanvasGroup* group = GroupOf(gameObject(), path);
    // The control's earlier fade is stopped first, so a fade out still running can't work against
    // a new fade in.
    tween::Tweens::Kill(group);
    Handle<CanvasGroup> g(group);
    Handle<GameObject> go(t->gameObject());
    auto fade = tween::Tweens::To<float>([g] { return g ? g->alpha() : 1.f; },
                                         [g](const float& a) {
                                             if (CanvasGroup* c = g.get()) c->alpha(a);
                                         },
                                         to, duration);
    fade->SetTarget(group);
    if (deactivate)
        fade->OnComplete([go] {
            if (GameObject* o = go.get()) o->SetActive(false);
        });
    // The completion handler has to be attached before this line, because a fade without duration
    // is finished on the spot and its deactivation must run with it.
    if (duration <= 0.f) fade->Complete();
}

void UIWheelOfFortuneController::ShowControls() {
    // Controls belong to the two waiting states; in any other state nothing is brought back.
    if (_state != State::FreeWait && _state != State::AdWait) return;
    for (const char* path : {"Frame/SpinButton", "Frame/AdSpinButton", "Frame/CloseButton"}) {
        Transform* t = Child(gameObject(), path);
        // A control coming back starts from clear.
        if (t && !t->gameObject()->activeSelf()) GroupOf(gameObject(), path)->alpha(0.f);
        SetActive(gameObject(), path, true);
    }
    // All three controls were switched on above, so those not wanted in this state are faded out
    // and then switched off. On the free spin the close button gets a duration of 0, so it is gone
    // before it can be seen; it becomes available with the ad offer.
    if (_state == State::FreeWait) {
        FadeControl("Frame/SpinButton", 1.f, kControlFade, false);
        FadeControl("Frame/AdSpinButton", 0.f, kControlFade, true);
        FadeControl("Frame/CloseButton", 0.f, 0.f, true);
    } else {
        FadeControl("Frame/SpinButton", 0.f, kControlFade, true);
        FadeControl("Frame/AdSpinButton", 1.f, kControlFade, false);
        FadeControl("Frame/CloseButton", 1.f, kControlFade, false);
    }
    RefreshAdButton();
}

void UIWheelOfFortuneController::HideControls() {
    for (const char* path : {"Frame/SpinButton", "Frame/AdSpinButton", "Frame/CloseButton"}) {
        // A fade needs an active object to be seen, so each control is switched on first, even one
        // that was already off. The close button goes too and stays away while the wheel turns.
        SetActive(gameObject(), path, true);
        FadeControl(path, 0.f, kControlFade, true);
    }
}

bool UIWheelOfFortuneController::AdSpinOffered() {
    // The state is asked for on each call and not kept, so the answer follows the ad's readiness
    // and its pause. A pause that ends exactly now counts as over.
    const CoreRewardedAdState ad = CoreRewardedAdStateOf(kAdPlacement);
    return HasCoreRewardedAds() && ad.offered && ad.ready && ad.pausedUntil <= DateTime::Now();
}

bool UIWheelOfFortuneController::AdSpinLoading() {
    const CoreRewardedAdState ad = CoreRewardedAdStateOf(kAdPlacement);
    // Differs from AdSpinOffered only in the ready flag, so the two can't both be true for the
    // same ad state.
    return HasCoreRewardedAds() && ad.offered && !ad.ready && ad.pausedUntil <= DateTime::Now();
}

void UIWheelOfFortuneController::RefreshAdButton() {
    // Pressable only with an ad to show. While one loads the button waits under its lock,
    // which lifts itself when the ad is in; with no ad to come it is simply off.
    Button* b = FindButton(gameObject(), "Frame/AdSpinButton");
    if (!b) return;
    const bool on = _state == State::AdWait && AdSpinOffered();
    // Update calls this every frame while the ad is on offer, so the button is written only when
    // the value changes.
    if (b->interactable() != on) b->interactable(on);
    LockAndWaitWidget* lock = _adLock.get();
    // The handle is empty before the first lock and again once a lock has been destroyed, so there
    // is at most one lock at a time and a later wait can get a new one. A hidden button gets none.
    if (_state == State::AdWait && !on && AdSpinLoading() && b->gameObject()->activeInHierarchy() && !lock) {
        lock = LockAndWaitWidget::InstantiateFor(b->transform(), "On", "Off");
        if (lock) {
            lock->HideOnCondition([] { return AdSpinOffered(); });
            // The button's own switch refuses presses while it waits; a loaded ad is pressable at once.
            if (CanvasGroup* g = lock->_group.get()) g->blocksRaycasts(false);
        }
        _adLock = lock;
    }
}

bool UIWheelOfFortuneController::adSpinWaiting() const {
    const LockAndWaitWidget* lock = _adLock.get();
    return lock && lock->waiting();
}

// ---- registry --------------------------------------------------------------------------------

namespace {

/// One slot on the disc: a raised plate turned to face out from the hub, holding the prize
/// (glow, medallion, glyph, amount) that a constraint keeps upright.
Wof_Slot_Behaviour* BuildSlot(RectTransform* items, Transform* disc, Transform* upright, int i, const MaterialPtr& raised) {
    // Slot 0 sits at the top, under the pointer, and the numbers run to the left from there: an
    // angle of 90 degrees gives x = -250 and y = 0. The bulbs below follow the same direction.
    const float phi = static_cast<float>(i) * wheel::Sector(wheel::kSlots) * std::numbers::pi_v<float> / 180.f;
    RectTransform* slot = ui::AnchoredRect("Slot" + std::to_string(i), items, {0.5f, 0.5f},
                                           {-std::sin(phi) * kSlotRadius, std::cos(phi) * kSlotRadius}, {190.f, 190.f});
    ui::AddImage(slot, Color::white(), false)->sprite(ArtKit::Circle(190, Color::FromHex(i % 2 == 0 ? 0xF2A541 : 0x5DADE2)));
    auto* plate = slot->gameObject()->AddComponent<EmbossEffect>();
    plate->_embossMaterial = raised;
    plate->enabled(true);
    slot->gameObject()->AddComponent<CanvasGroup>();
    auto* look = slot->gameObject()->AddComponent<LookAtConstraint2D>();
    look->_target = disc;
    look->_offset = {0.f, 0.f, 180.f};
    RectTransform* prize = ui::StretchRect("Prize", slot);
    // The prize copies its rotation from the upright transform, which the caller sets to the
    // frame. The frame doesn't turn with the disc, so glyph and amount stay readable in every
    // position.
    auto* constraint = prize->gameObject()->AddComponent<RotationConstraint>();
    constraint->_sources.emplace_back(Handle<Transform>(upright), 1.f);
    RectTransform* glowRect = ui::AnchoredRect("Glow", prize, {0.5f, 0.5f}, {0.f, 10.f}, {170.f, 170.f});
    Image* glow = ui::AddImage(glowRect, Color(1.f, 0.98f, 0.75f, 0.f), false);
    glow->sprite(ArtKit::Circle(170, Color::white()));
    RectTransform* iconRect = ui::AnchoredRect("Icon", prize, {0.5f, 0.5f}, {0.f, 10.f}, {130.f, 130.f});
    Image* icon = ui::AddImage(iconRect, Color(0.f, 0.f, 0.f, 0.18f), false);
    icon->sprite(ArtKit::Circle(130, Color::white()));
    // Starts switched off, unlike the plate's effect above, so a fresh slot shows its prize
    // without the print.
    auto* print = iconRect->gameObject()->AddComponent<EmbossEffect>();
    print->_embossMaterial = raised;
    print->enabled(false);
    Text* glyph = ui::AddLabel(ui::AnchoredRect("Glyph", prize, {0.5f, 0.5f}, {0.f, 14.f}, {130.f, 110.f}), "", 78.f);
    RectTransform* amountRect = ui::AnchoredRect("Goods", prize, {0.5f, 0.5f}, {0.f, -62.f}, {190.f, 64.f});
    ui::AddLabel(amountRect, "{0}", 50.f, Color::white());
    // This group carries the amount's alpha during a spin, and slotTextHidden reads it to tell how
    // far the text has faded.
    amountRect->gameObject()->AddComponent<CanvasGroup>();
    amountRect->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("wheel_prize");
    auto* label = amountRect->gameObject()->AddComponent<LabelBehaviour>();
    auto* s = slot->gameObject()->AddComponent<Wof_Slot_Behaviour>();
    s->_icon = glyph;
    s->_label = label;
    s->_iconImage = icon;
    s->_iconGlow = glow;
    s->_upright = prize;
    return s;
}

}  // namespace

void RegisterWheelOfFortuneScreens(ScreenFactoryRegistry& registry) {
    registry.Register("WheelOfFortunePopup", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        // Children are found by path elsewhere, for example Frame/Wheel, Frame/Glow and
        // Frame/SpinButton. A renamed object is not reported: the lookup gives null and that part
        // quietly stops working.
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {960.f, 1420.f}, WheelText("wheel.title"), true);
        RectTransform* glow = ui::AnchoredRect("Glow", frame, {0.5f, 0.5f}, {0.f, 90.f}, {900.f, 900.f});
        ui::AddImage(glow, Color(1.f, 0.9f, 0.5f, 0.35f), false)->sprite(ArtKit::Circle(900, Color::white()));
        // The reel: its gold rim with the bulbs stays; the disc inside it turns.
        RectTransform* wheel = ui::AnchoredRect("Wheel", frame, {0.5f, 0.5f}, {0.f, 90.f}, {800.f, 800.f});
        ui::AddImage(wheel, Color::white(), false)->sprite(ArtKit::Circle(800, Color::FromHex(0xB8860B)));
        RectTransform* disc = ui::AnchoredRect("Disc", wheel, {0.5f, 0.5f}, {0.f, 0.f}, {680.f, 680.f});
        ui::AddImage(disc, Color::white(), false)->sprite(ArtKit::Circle(680, Color::FromHex(0xFFF1C9)));
        RectTransform* items = ui::StretchRect("Items", disc);
        // The slots stand out of the wheel as raised plates.
        const MaterialPtr raised = Material::Create("Emboss");
        for (int i = 0; i < wheel::kSlots; ++i) BuildSlot(items, disc, frame, i, raised);
        RectTransform* lights = ui::StretchRect("Lights", wheel);
        for (int i = 0; i < kBulbs; ++i) {
            // Sixteen bulbs stand 22.5 degrees apart, so bulb 0 is at the top and bulb 4 at the
            // far left, at x = -362.
            const float phi = static_cast<float>(i) * 2.f * std::numbers::pi_v<float> / kBulbs;
            RectTransform* bulb = ui::AnchoredRect("Bulb" + std::to_string(i), lights, {0.5f, 0.5f},
                                                   {-std::sin(phi) * kBulbRadius, std::cos(phi) * kBulbRadius}, {40.f, 40.f});
            ui::AddImage(bulb, kBulbOff, false)->sprite(ArtKit::Circle(40, Color::white()));
            // The lit look is a second image over the dark bulb and starts fully clear, so the
            // wheel is built with its lights out.
            RectTransform* lit = ui::StretchRect("On", bulb);
            Image* on = ui::AddImage(lit, Color(kBulbOn.r, kBulbOn.g, kBulbOn.b, 0.f), false);
            on->sprite(ArtKit::Circle(40, Color::white()));
            bulb->gameObject()->AddComponent<Wof_Lightbulb_Behaviour>()->_lightOn = on;
        }
        // The hub: a gold rim holding a red cap with its shine and the axle's bolt.
        RectTransform* hub = ui::AnchoredRect("Hub", wheel, {0.5f, 0.5f}, {0.f, 0.f}, {170.f, 170.f});
        ui::AddImage(hub, Color::white(), false)->sprite(ArtKit::Circle(170, Color::FromHex(0x8A5A12)));
        RectTransform* rim = ui::AnchoredRect("Rim", hub, {0.5f, 0.5f}, {0.f, 0.f}, {156.f, 156.f});
        ui::AddImage(rim, Color::white(), false)->sprite(ArtKit::Circle(156, Color::FromHex(0xF2C14E)));
        auto* raisedRim = rim->gameObject()->AddComponent<EmbossEffect>();
        raisedRim->_embossMaterial = raised;
        raisedRim->enabled(true);
        RectTransform* cap = ui::AnchoredRect("Cap", hub, {0.5f, 0.5f}, {0.f, 0.f}, {118.f, 118.f});
        ui::AddImage(cap, Color::white(), false)->sprite(ArtKit::Circle(118, Color::FromHex(0xC0392B)));
        RectTransform* shine = ui::AnchoredRect("Shine", cap, {0.5f, 0.5f}, {-20.f, 22.f}, {48.f, 36.f});
        ui::AddImage(shine, Color(1.f, 1.f, 1.f, 0.45f), false)->sprite(ArtKit::Circle(48, Color::white()));
        RectTransform* bolt = ui::AnchoredRect("Bolt", cap, {0.5f, 0.5f}, {0.f, 0.f}, {40.f, 40.f});
        ui::AddImage(bolt, Color::white(), false)->sprite(ArtKit::Circle(40, Color::FromHex(0xF7DC6F)));
        // The wheel's centre is at 90 and its radius is 400, so its top is at 490. The pointer
        // spans 450 to 570 and reaches over the rim.
        RectTransform* pointer = ui::AnchoredRect("Pointer", frame, {0.5f, 0.5f}, {0.f, 510.f}, {140.f, 120.f});
        ui::AddLabel(pointer, "🔻", 100.f);
        auto* flapper = pointer->gameObject()->AddComponent<Wof_Flapper_Behaviour>();
        // At full speed pins pass faster than they can be heard.
        flapper->_bumpCooldown = 0.03f;
        auto* reel = wheel->gameObject()->AddComponent<Wof_Reel_Behaviour>();
        reel->_wheel = disc;
        reel->_flapper = flapper;
        reel->_itemsContainer = items;
        reel->_lightbulbsContainer = lights;
        // The curve is slow at both ends: a quarter of the way in it gives about 0.16, and half
        // way exactly 0.5.
        reel->_sCurve = SCurve;
        Handle<Wof_Reel_Behaviour> reelHandle(reel);
        reel->_landing = [reelHandle] {
            if (Wof_Reel_Behaviour* r = reelHandle.get()) reward_fx::PlaySound(r->gameObject(), "wof_land");
        };
        // Called by hand and only now, so the disc, the flapper and both containers are already
        // set when it runs.
        reel->Awake();
        // Both spin buttons share one place; ShowControls fades one in while the other goes out.
        Action(frame, "SpinButton", {0.f, 90.f}, {560.f, 150.f}, kGreen, WheelText("wheel.spin"));
        Action(frame, "AdSpinButton", {0.f, 90.f}, {640.f, 150.f}, kBlue, "▶ " + WheelText("wheel.spinForAd"));
        return Finish<UIWheelOfFortuneController>(root, s);
    });
}

}  // namespace qb

// ---- opener ----------------------------------------------------------------------------------

#include "model/manage/ManageContext.h"
#include "model/profile/ProfileMatcher.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"
#include "ui/triggers/trigger_queue.h"

namespace qb {

WheelAfterBuildingSystem::WheelAfterBuildingSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> WheelAfterBuildingSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::BuildingAnimation());
}

// The collector remembers entities from the moment they were triggered, so the flag is checked
// again here in case it has been removed since.
bool WheelAfterBuildingSystem::Filter(ProfileEntity* entity) { return entity->isBuildingAnimation(); }

void WheelAfterBuildingSystem::Execute(std::vector<ProfileEntity*>& entities) {
    if (entities.empty()) return;
    ManageContext& manage = _contexts.manage();
    // The UI service can be absent or empty, and then the popup is skipped without an error.
    IUIFrame* ui = manage.hasUIService() && manage.uIService().instance ? manage.uIService().instance->ui() : nullptr;
    if (!ui) return;
    auto props = std::make_shared<UIFortuneWheelProperties>();
    props->PlayAppearAnim = true;
    // Once the wheel has gone, the map goes on as after a bonus level: its interstitial, then
    // the check for a finished map.
    Contexts* contexts = &_contexts;
    // The callback keeps a plain pointer to the contexts, so they have to outlive the open panel.
    props->onClose = [contexts] {
        UITriggerQueueSystem::EmitActionAndContinue(*contexts, UITriggerActionComponent::Type::AfterMiniGameSkip, {},
                                                    "wheel of fortune closed");
    };
    // One wheel per frame, however many buildings were built in it.
    if (!ui->ShowPanel("WheelOfFortunePopup", props)) Log::Error("WheelOfFortune", "the wheel cannot be shown");
}

}  // namespace qb
