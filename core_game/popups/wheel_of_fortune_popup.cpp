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
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/decorations.h"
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
constexpr float kBulbRadius = 362.f;
constexpr float kPunchSeconds = 1.2f;
constexpr float kSlotReveal = 1.f;  // the ad spin's slots come in one by one over this time
const Color kBulbOn = Color::FromHex(0xFFE45C);
const Color kBulbOff = Color::FromHex(0x7A5A2A);

std::string WheelText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("wheel", key) : key;
}

/// The game's generator when the game has seeded one, else a fresh one per draw.
float Uniform(float lo, float hi) {
    if (Rand::HasGlobal()) return Rand::global().Float(lo, hi);
    Rand fresh(Rand::NextSeed());
    return fresh.Float(lo, hi);
}

float InOutSine(float x) { return -(std::cos(std::numbers::pi_v<float> * x) - 1.f) / 2.f; }
float OutSine(float x) { return std::sin(x * std::numbers::pi_v<float> / 2.f); }
float InSine(float x) { return 1.f - std::cos(x * std::numbers::pi_v<float> / 2.f); }
/// The fly-in's scale curve: slow start, slow landing.
float SCurve(float x) { return x * x * (3.f - 2.f * x); }

CanvasGroup* GroupOf(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    if (!t) return nullptr;
    auto* g = t->gameObject()->GetComponent<CanvasGroup>();
    return g ? g : t->gameObject()->AddComponent<CanvasGroup>();
}

Transform* Child(GameObject* root, const std::string& path) { return root ? root->transform()->Find(path) : nullptr; }

}  // namespace

const WheelOfFortuneSettings& WheelSettings() {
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

UIWheelOfFortuneController::~UIWheelOfFortuneController() = default;

void UIWheelOfFortuneController::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/SpinButton", [](UIWheelOfFortuneController& c) { c.UI_Roll(); });
    Bind(this, "Frame/AdSpinButton", [](UIWheelOfFortuneController& c) { c.UI_Roll(); });
    Bind(this, "Frame/CloseButton", [](UIWheelOfFortuneController& c) { c.UI_Close(); });
}

void UIWheelOfFortuneController::OnPropertiesSet() {
    ++_generation;  // answers meant for an earlier opening are dropped
    _state = State::Init;
    _phase = Phase::Idle;
    _drawn = -1;
    _paid.assign(wheel::kSlots, true);  // every slot hidden at once
    _currentItems = WofSettingsSO{};
    _flyTime = -1.f;
    _hintIn = -1.f;
    PrepareNextSpin();
    SetActive(gameObject(), "Frame/TitleBand", false);
    if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(0.f);
    auto p = Props();
    if (p && p->PlayAppearAnim) {
        StartFlyIn();
        return;
    }
    SetActive(gameObject(), "Frame/TitleBand", true);
    if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(1.f);
    if (CanvasGroup* reel = GroupOf(gameObject(), "Frame/Wheel")) {
        reel->alpha(1.f);
        reel->ignoreParentGroups(false);
    }
    TutorialCheck();
}

void UIWheelOfFortuneController::StartFlyIn() {
    auto* reel = static_cast<RectTransform*>(Child(gameObject(), "Frame/Wheel"));
    if (!reel) return;
    if (CanvasGroup* g = GroupOf(gameObject(), "Frame/Wheel")) {
        g->ignoreParentGroups(true);
        g->alpha(0.f);
    }
    if (_flyTime < 0.f) _restY = reel->anchoredPosition().y;
    reel->localScale({0.15f, 0.15f, 1.f});
    _flyTime = 0.f;
    _halfTimeDone = false;
}

void UIWheelOfFortuneController::StepFlyIn(float dt) {
    if (_flyTime < 0.f) return;
    _flyTime += dt;
    auto* reel = static_cast<RectTransform*>(Child(gameObject(), "Frame/Wheel"));
    if (!reel) {
        _flyTime = -1.f;
        return;
    }
    const float x = std::min(_flyTime / kFlySeconds, 1.f);
    const float s = 0.15f + 0.85f * SCurve(x);
    reel->localScale({s, s, 1.f});
    const float third = kFlySeconds / 3.f;
    float hop = 0.f;
    if (_flyTime < third) hop = kFlyHop * InSine(_flyTime / third);
    else if (_flyTime < 2.f * third) hop = kFlyHop * (1.f - InOutSine((_flyTime - third) / third));
    reel->anchoredPosition({reel->anchoredPosition().x, _restY + hop});
    if (CanvasGroup* g = GroupOf(gameObject(), "Frame/Wheel")) g->alpha(OutSine(std::min(_flyTime / 0.5f, 1.f)));
    if (!_halfTimeDone && _flyTime >= 0.5f) {
        // Half way the title and the glow come in.
        _halfTimeDone = true;
        SetActive(gameObject(), "Frame/TitleBand", true);
        if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(1.f);
    }
    if (x < 1.f) return;
    _flyTime = -1.f;
    reel->localScale({1.f, 1.f, 1.f});
    reel->anchoredPosition({reel->anchoredPosition().x, _restY});
    if (CanvasGroup* g = GroupOf(gameObject(), "Frame/Wheel")) {
        g->alpha(1.f);
        g->ignoreParentGroups(false);
    }
    Play("wof_land");
    TutorialCheck();
}

void UIWheelOfFortuneController::TutorialCheck() {
    _hintIn = _state == State::FreeWait ? (_tutorialPassed ? kHintAgainSeconds : 0.f) : -1.f;
    _hintTime = 0.f;
}

bool UIWheelOfFortuneController::hintShown() const {
    Transform* t = Child(gameObject(), "Frame/SpinButton/Hint");
    return t && t->gameObject()->activeInHierarchy();
}

void UIWheelOfFortuneController::StepHint(float dt) {
    Transform* hint = Child(gameObject(), "Frame/SpinButton/Hint");
    if (!hint) return;
    const bool wanted = _hintIn >= 0.f && _state == State::FreeWait;
    if (wanted && _hintIn > 0.f) _hintIn = std::max(0.f, _hintIn - dt);
    const bool show = wanted && _hintIn <= 0.f;
    if (hint->gameObject()->activeSelf() != show) hint->gameObject()->SetActive(show);
    if (!show) return;
    // The finger taps at the button.
    _hintTime += dt;
    const float bob = 24.f * std::fabs(std::sin(_hintTime * 3.f));
    static_cast<RectTransform*>(hint)->anchoredPosition({150.f, -80.f - bob});
}

void UIWheelOfFortuneController::StepFlapper(float dt) {
    const float a = _tracker.Step(_angle, dt);
    _sinceBump += dt;
    if (std::optional<float> power = _flapper.Update(a, wheel::kSlots, _tracker.speed())) {
        ++_clicks;
        // A click at most every 30 ms: at full speed pins pass faster than they can be heard.
        if (_sinceBump >= 0.03f) {
            _sinceBump = 0.f;
            if (Transform* pointer = Child(gameObject(), "Frame/Pointer"))
                reward_fx::PlaySound(pointer->gameObject(), "wof_click", _flapper.Pitch(*power));
        }
    }
    if (Transform* pointer = Child(gameObject(), "Frame/Pointer")) pointer->localEulerAngles({0.f, 0.f, _flapper.angle});
}

void UIWheelOfFortuneController::Play(const char* clip, float pitch) { reward_fx::PlaySound(gameObject(), clip, pitch); }

void UIWheelOfFortuneController::WhileHiding() {
    ++_generation;
    _textFadeTime = -1.f;
    _hintIn = -1.f;
    _phase = Phase::Idle;
    _punchTime = -1.f;
}

void UIWheelOfFortuneController::PrepareNextSpin() {
    auto p = Props();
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
    const std::optional<WofSettingsSO>& own = p ? (free ? p->firstSpin : p->secondSpin) : std::nullopt;
    _currentItems = own ? *own : (free ? WheelSettings().firstSpin : WheelSettings().secondSpin);
    _revealDelay.assign(wheel::kSlots, -1.f);
    const int c = CurrentIndex();
    const float d = free ? 0.f : kSlotReveal;
    for (int i = 0; i < wheel::kSlots; ++i) {
        const int j = (wheel::kSlots + c + 1 + i) % wheel::kSlots;
        if (j < static_cast<int>(_currentItems._items.size())) _revealDelay[j] = d / wheel::kSlots * static_cast<float>(i);
    }
    _revealTime = 0.f;
    FillSlots();
    ShowControls();
}

void UIWheelOfFortuneController::UI_Roll() {
    // A wheel still flying in cannot be spun yet.
    if (flying()) return;
    if (_state == State::FreeWait) {
        _tutorialPassed = true;
        _hintIn = -1.f;
        HideControls();
        _state = State::FreeSpining;
        StartSpin();
        return;
    }
    if (_state != State::AdWait || !AdSpinOffered()) return;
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
    if (!asked && _state == State::AdRequest) {
        Log::Error(kTag, "Ошибка просмотра рекламы");
        _state = State::AdWait;
        RefreshAdButton();
    }
}

void UIWheelOfFortuneController::UI_Close() {
    if (!IsAnimated()) HideSelf();
}

void UIWheelOfFortuneController::HideSelf() {
    if (!IsVisible()) return;
    // Through the frame, so the panel layer hears it go as it heard it come.
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) {
        frame->HidePanel(ScreenId());
        return;
    }
    Hide(true);
}

void UIWheelOfFortuneController::StartSpin() {
    const std::optional<int> drawn = wheel::DrawSlot(_currentItems);
    if (!drawn) {
        // A table no slot can win pays nothing; the wheel moves on instead of stalling.
        Log::Error(kTag, "the spin table has no slot that can win; the spin is skipped");
        PrepareNextSpin();
        return;
    }
    const WheelOfFortuneSettings& s = WheelSettings();
    Rand engineRand(Rand::NextSeed());
    const float t = engineRand.Float(s.minTimeToWheel, s.maxTimeToWheel);
    _drawn = *drawn;
    // The prizes' texts fade out and turn to the hub while the reel races, then come back upright.
    _textFadeTime = 0.f;
    _textFadeSpin = t;
    Log::Info(kTag, "Rotate towards " + std::to_string(_drawn) + ", current " + std::to_string(CurrentIndex()));
    const float a = Uniform(0.3f, 0.6f);
    const bool overshoot = Uniform(0.f, 1.f) < 0.5f;
    const float o = overshoot ? Uniform(1.5f, 1.65f) : Uniform(-0.35f, 1.2f);
    _plan = wheel::PlanSpin(_drawn, wheel::kSlots, _angle, t, a, overshoot, o);
    _windUpFrom = _angle;
    _phase = Phase::WindUp;
    _phaseTime = 0.f;
    _resultShown = false;
    _granted = false;
    _punchTime = -1.f;
}

void UIWheelOfFortuneController::Update() {
    const float dt = Clock().unscaledDeltaTime();
    if (_state == State::AdWait) RefreshAdButton();
    _revealTime += dt;
    _lightTime += dt;
    if (_phase != Phase::Idle) {
        _phaseTime += dt;
        if (_phase == Phase::WindUp) {
            const float x = std::min(_phaseTime / wheel::kWindUpSeconds, 1.f);
            _angle = _windUpFrom + (_plan.windUpTo - _windUpFrom) * InOutSine(x);
            if (x >= 1.f) {
                _phase = Phase::Roll;
                _phaseTime = 0.f;
                _angle = _plan.rollFrom;
                Lights(wheel::LightPattern::Rolling, 0.5f);
                Play("wof_spin");
            }
        } else if (_phase == Phase::Roll) {
            const float x = _plan.rollSeconds > 0.f ? std::min(_phaseTime / _plan.rollSeconds, 1.f) : 1.f;
            _angle = _plan.rollFrom + (_plan.rollTo - _plan.rollFrom) * wheel::RollEase(x);
            if (x >= 1.f) {
                _phase = Phase::Settle;
                _phaseTime = 0.f;
            }
        } else {
            const float x = _plan.settleSeconds > 0.f ? std::min(_phaseTime / _plan.settleSeconds, 1.f) : 1.f;
            _angle = _plan.rollTo + _plan.settleBy * OutSine(x);
            if (!_resultShown && _phaseTime >= wheel::kResultDelay) ShowResult();
            if (x >= 1.f && _resultShown) _phase = Phase::Idle;
        }
    }
    if (_punchTime >= 0.f) {
        _punchTime += dt;
        if (_punchTime >= kPunchSeconds) {
            _punchTime = -1.f;
            EmitReward();
        }
    }
    if (_textFadeTime >= 0.f) _textFadeTime += dt;
    StepFlyIn(dt);
    StepFlapper(dt);
    StepHint(dt);
    PlaceSlots();
}

void UIWheelOfFortuneController::ShowResult() {
    _resultShown = true;
    Log::Info(kTag, "Result " + std::to_string(CurrentIndex()));
    if (CurrentIndex() != _drawn) Log::Error(kTag, "the wheel stopped off the drawn slot " + std::to_string(_drawn));
    Lights(wheel::LightPattern::Winning, 0.5f);
    const wheel::PrizeSound sound = wheel::PrizeFor(_currentItems, _drawn);
    Log::Info(kTag, std::string("win sound ") + (sound == wheel::PrizeSound::Prize3x   ? "3x"
                                                 : sound == wheel::PrizeSound::Prize2x ? "2x"
                                                                                      : "1x"));
    Play(sound == wheel::PrizeSound::Prize3x ? "wof_prize3x" : sound == wheel::PrizeSound::Prize2x ? "wof_prize2x" : "wof_prize1x");
    // The won goods leap out letter by letter.
    if (Text* t = FindText(gameObject(), "Frame/Wheel/Slot" + std::to_string(_drawn) + "/Goods"))
        if (auto* effect = t->gameObject()->GetComponent<TextEffect>()) effect->PlayAnimation();
    if (Transform* slot = Child(gameObject(), "Frame/Wheel/Slot" + std::to_string(_drawn)))
        reward_fx::SparkBurst(Child(gameObject(), "Frame"), static_cast<RectTransform*>(slot)->anchoredPosition() + Vector2{0.f, 90.f},
                              12, 260.f, 1.f);
    _punchTime = 0.f;
}

void UIWheelOfFortuneController::EmitReward() {
    if (_granted) return;
    _granted = true;
    const int slot = _drawn;
    if (slot < 0 || slot >= static_cast<int>(_currentItems._items.size())) return;
    Contexts& contexts = Contexts::sharedInstance();
    ProfileEntity* e = contexts.profile().CreateEntity();
    e->isReward(true);
    e->AddRewardSource(RewardSourceIds::WheelOfFortune);
    // The goods fly from the slot; the reward road answers the callback once they have landed.
    if (Transform* goods = Child(gameObject(), "Frame/Wheel/Slot" + std::to_string(slot) + "/Goods"))
        e->AddTransform(SceneObjectRef(Handle<Transform>(goods)));
    Handle<UIWheelOfFortuneController> self(this);
    const int generation = _generation;
    e->AddCallback([self, generation, slot] {
        UIWheelOfFortuneController* c = self.get();
        if (!c || c->_generation != generation) return;
        if (slot < static_cast<int>(c->_paid.size())) c->_paid[slot] = true;
        c->PrepareNextSpin();
    });
    _currentItems._items[slot].Reward().AddToEntity(*e);
    if (auto p = Props(); p && p->OnReward) p->OnReward(e);
}

void UIWheelOfFortuneController::Lights(wheel::LightPattern pattern, float cycle) {
    _pattern = pattern;
    _lightCycle = cycle;
    _lightTime = 0.f;
}

std::vector<bool> UIWheelOfFortuneController::bulbs() const {
    const int frames = wheel::Frames(_pattern);
    const int frame = static_cast<int>(std::floor(_lightTime / (_lightCycle / frames))) % frames;
    std::vector<bool> on(kBulbs);
    for (int i = 0; i < kBulbs; ++i) on[i] = wheel::BulbOn(_pattern, i, frame);
    return on;
}

void UIWheelOfFortuneController::FillSlots() {
    _paid.assign(wheel::kSlots, false);
    for (int i = 0; i < wheel::kSlots; ++i) {
        const bool has = i < static_cast<int>(_currentItems._items.size());
        if (Text* t = FindText(gameObject(), "Frame/Wheel/Slot" + std::to_string(i) + "/Goods"))
            t->text(has ? RewardGoodsCaption(_currentItems._items[i].Reward()) : std::string());
        if (!has) _paid[i] = true;
    }
}

void UIWheelOfFortuneController::PlaceSlots() {
    const float s = wheel::Sector(wheel::kSlots);
    for (int i = 0; i < wheel::kSlots; ++i) {
        Transform* t = Child(gameObject(), "Frame/Wheel/Slot" + std::to_string(i));
        if (!t) continue;
        const float phi = (static_cast<float>(i) * s - _angle) * std::numbers::pi_v<float> / 180.f;
        static_cast<RectTransform*>(t)->anchoredPosition({-std::sin(phi) * kSlotRadius, std::cos(phi) * kSlotRadius});
        const bool revealed = !_paid[i] && i < static_cast<int>(_revealDelay.size()) && _revealDelay[i] >= 0.f &&
                              _revealTime >= _revealDelay[i];
        if (Transform* goods = t->Find("Goods")) {
            goods->gameObject()->SetActive(revealed);
            const float k = slotTextHidden();
            float face = std::fmod(static_cast<float>(i) * s - _angle, 360.f);
            if (face > 180.f) face -= 360.f;
            if (face < -180.f) face += 360.f;
            // Upright on screen (turned toward the hub while hidden), whatever way its slot faces.
            goods->localEulerAngles({0.f, 0.f, face * k - t->localEulerAngles().z});
            if (auto* group = goods->gameObject()->GetComponent<CanvasGroup>()) group->alpha(1.f - k);
        }
        // A slot without its prize keeps the raised print of its icon.
        Emboss(i, !revealed);
        if (Transform* icon = t->Find("Icon")) icon->gameObject()->SetActive(revealed);
        float scale = 1.f;
        if (_punchTime >= 0.f && i == _drawn) {
            const float x = _punchTime / kPunchSeconds;
            scale += 0.5f * std::sin(x * 4.f * std::numbers::pi_v<float>) * (1.f - x);
        }
        t->localScale({scale, scale, 1.f});
    }
    const std::vector<bool> on = bulbs();
    for (int i = 0; i < kBulbs; ++i)
        if (Transform* b = Child(gameObject(), "Frame/Wheel/Bulb" + std::to_string(i)))
            if (auto* img = b->gameObject()->GetComponent<Image>()) img->color(on[i] ? kBulbOn : kBulbOff);
}

float UIWheelOfFortuneController::slotTextHidden() const {
    if (_textFadeTime < 0.f || _textFadeSpin <= 0.f) return 0.f;
    const float hideAt = 0.1f * _textFadeSpin, showAt = 0.25f * _textFadeSpin, fade = 0.05f * _textFadeSpin;
    const float e = _textFadeTime;
    if (e < hideAt) return 0.f;
    if (e < hideAt + fade) return (e - hideAt) / fade;
    if (e < showAt) return 1.f;
    if (e < showAt + fade) return 1.f - (e - showAt) / fade;
    return 0.f;
}

void UIWheelOfFortuneController::Emboss(int slot, bool on) {
    if (_embossCopies.size() < static_cast<std::size_t>(wheel::kSlots)) _embossCopies.resize(wheel::kSlots);
    Handle<GameObject>& copy = _embossCopies[static_cast<std::size_t>(slot)];
    if (!on) {
        if (GameObject* c = copy.get()) Object::Destroy(c);
        copy = Handle<GameObject>();
        return;
    }
    if (copy.get() != nullptr) return;
    Transform* icon = Child(gameObject(), "Frame/Wheel/Slot" + std::to_string(slot) + "/Icon");
    Image* image = icon ? icon->gameObject()->GetComponent<Image>() : nullptr;
    EmbossEffect* print = EmbossEffect::MakeImposter(image);
    if (print == nullptr) return;
    print->transform()->SetSiblingIndex(icon->GetSiblingIndex());
    print->sprite(image->sprite());
    copy = Handle<GameObject>(print->gameObject());
}

GameObject* UIWheelOfFortuneController::embossCopy(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_embossCopies.size()) ? _embossCopies[static_cast<std::size_t>(slot)].get() : nullptr;
}

void UIWheelOfFortuneController::ShowControls() {
    const std::pair<const char*, bool> controls[] = {{"Frame/SpinButton", _state == State::FreeWait},
                                                     {"Frame/AdSpinButton", _state == State::AdWait},
                                                     {"Frame/CloseButton", _state == State::AdWait}};
    for (const auto& [path, shown] : controls) {
        Transform* t = Child(gameObject(), path);
        const bool was = t && t->gameObject()->activeSelf();
        SetActive(gameObject(), path, shown);
        // A control coming in eases in over 0.2 s.
        if (!t || !shown || was) continue;
        CanvasGroup* group = GroupOf(gameObject(), path);
        group->alpha(0.f);
        Handle<CanvasGroup> g(group);
        tween::Tweens::To<float>([g] { return g ? g->alpha() : 1.f; },
                                 [g](const float& a) {
                                     if (CanvasGroup* c = g.get()) c->alpha(a);
                                 },
                                 1.f, 0.2f)
            ->SetTarget(this);
    }
    RefreshAdButton();
}

void UIWheelOfFortuneController::HideControls() {
    for (const char* path : {"Frame/SpinButton", "Frame/AdSpinButton", "Frame/CloseButton"}) SetActive(gameObject(), path, false);
}

bool UIWheelOfFortuneController::AdSpinOffered() {
    const CoreRewardedAdState ad = CoreRewardedAdStateOf(kAdPlacement);
    return HasCoreRewardedAds() && ad.offered && ad.ready && ad.pausedUntil <= DateTime::Now();
}

bool UIWheelOfFortuneController::AdSpinLoading() {
    const CoreRewardedAdState ad = CoreRewardedAdStateOf(kAdPlacement);
    return HasCoreRewardedAds() && ad.offered && !ad.ready && ad.pausedUntil <= DateTime::Now();
}

void UIWheelOfFortuneController::RefreshAdButton() {
    // Pressable only with an ad to show. While one loads the button waits under its lock,
    // which lifts itself when the ad is in; with no ad to come it is simply off.
    Button* b = FindButton(gameObject(), "Frame/AdSpinButton");
    if (!b) return;
    const bool on = _state == State::AdWait && AdSpinOffered();
    if (b->interactable() != on) b->interactable(on);
    LockAndWaitWidget* lock = _adLock.get();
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

void RegisterWheelOfFortuneScreens(ScreenFactoryRegistry& registry) {
    registry.Register("WheelOfFortunePopup", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {960.f, 1420.f}, WheelText("wheel.title"), true);
        RectTransform* glow = ui::AnchoredRect("Glow", frame, {0.5f, 0.5f}, {0.f, 90.f}, {900.f, 900.f});
        ui::AddImage(glow, Color(1.f, 0.9f, 0.5f, 0.35f), false)->sprite(ArtKit::Circle(900, Color::white()));
        RectTransform* wheel = ui::AnchoredRect("Wheel", frame, {0.5f, 0.5f}, {0.f, 90.f}, {800.f, 800.f});
        ui::AddImage(wheel, Color::white(), false)->sprite(ArtKit::Circle(800, Color::FromHex(0xB8860B)));
        RectTransform* disc = ui::AnchoredRect("Disc", wheel, {0.5f, 0.5f}, {0.f, 0.f}, {680.f, 680.f});
        ui::AddImage(disc, Color::white(), false)->sprite(ArtKit::Circle(680, Color::FromHex(0xFFF1C9)));
        // The slots stand out of the wheel as raised plates.
        const MaterialPtr raised = Material::Create("Emboss");
        for (int i = 0; i < wheel::kSlots; ++i) {
            RectTransform* slot = ui::AnchoredRect("Slot" + std::to_string(i), wheel, {0.5f, 0.5f}, {0.f, 0.f}, {190.f, 190.f});
            ui::AddImage(slot, Color::white(), false)
                ->sprite(ArtKit::Circle(190, Color::FromHex(i % 2 == 0 ? 0xF2A541 : 0x5DADE2)));
            // Each slot turns its top away from the hub as the wheel goes round.
            auto* look = slot->gameObject()->AddComponent<LookAtConstraint2D>();
            look->_target = wheel;
            look->_offset = {0.f, 0.f, 180.f};
            auto* emboss = slot->gameObject()->AddComponent<EmbossEffect>();
            emboss->_embossMaterial = raised;
            emboss->enabled(true);
            // The prize's medallion; its raised print stays while the slot has no prize.
            RectTransform* icon = ui::AnchoredRect("Icon", slot, {0.5f, 0.5f}, {0.f, 0.f}, {130.f, 130.f});
            ui::AddImage(icon, Color(0.f, 0.f, 0.f, 0.18f), false)->sprite(ArtKit::Circle(130, Color::white()));
            auto* print = icon->gameObject()->AddComponent<EmbossEffect>();
            print->_embossMaterial = raised;
            print->enabled(false);
            Text* goods = ui::AddLabel(ui::StretchRect("Goods", slot), "", 56.f, Color::white());
            goods->gameObject()->AddComponent<CanvasGroup>();
            goods->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("wheel_prize");
        }
        for (int i = 0; i < kBulbs; ++i) {
            const float phi = static_cast<float>(i) * 2.f * std::numbers::pi_v<float> / kBulbs;
            RectTransform* bulb = ui::AnchoredRect("Bulb" + std::to_string(i), wheel, {0.5f, 0.5f},
                                                   {-std::sin(phi) * kBulbRadius, std::cos(phi) * kBulbRadius}, {40.f, 40.f});
            ui::AddImage(bulb, Color::white(), false)->sprite(ArtKit::Circle(40, Color::white()));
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
        ui::AddLabel(ui::AnchoredRect("Pointer", frame, {0.5f, 0.5f}, {0.f, 510.f}, {140.f, 120.f}), "🔻", 100.f);
        Button* spin = Action(frame, "SpinButton", {0.f, 90.f}, {560.f, 150.f}, kGreen, WheelText("wheel.spin"));
        RectTransform* hint = ui::AnchoredRect("Hint", spin->transform(), {0.5f, 0.5f}, {150.f, -80.f}, {150.f, 150.f});
        ui::AddLabel(hint, "👆", 110.f)->raycastTarget(false);
        hint->gameObject()->SetActive(false);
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

bool WheelAfterBuildingSystem::Filter(ProfileEntity* entity) { return entity->isBuildingAnimation(); }

void WheelAfterBuildingSystem::Execute(std::vector<ProfileEntity*>& entities) {
    if (entities.empty()) return;
    ManageContext& manage = _contexts.manage();
    IUIFrame* ui = manage.hasUIService() && manage.uIService().instance ? manage.uIService().instance->ui() : nullptr;
    if (!ui) return;
    auto props = std::make_shared<UIFortuneWheelProperties>();
    props->PlayAppearAnim = true;
    // Once the wheel has gone, the map goes on as after a bonus level: its interstitial, then
    // the check for a finished map.
    Contexts* contexts = &_contexts;
    props->onClose = [contexts] {
        UITriggerQueueSystem::EmitActionAndContinue(*contexts, UITriggerActionComponent::Type::AfterMiniGameSkip, {},
                                                    "wheel of fortune closed");
    };
    // One wheel per frame, however many buildings were built in it.
    if (!ui->ShowPanel("WheelOfFortunePopup", props)) Log::Error("WheelOfFortune", "the wheel cannot be shown");
}

}  // namespace qb
