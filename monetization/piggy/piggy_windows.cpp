#include "monetization/piggy/piggy_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core/values/date_time.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/piggy/piggy_settings.h"
#include "monetization/piggy/piggy_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/vibration.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/triggers/trigger_rules.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/toggle_widget.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using tween::Ease;
using tween::Tweens;

namespace {

constexpr const char* kTag = "Piggy";

/// Shows the goods bar while the window is up; true when this window showed it.
bool ShowTopPanel(GameObject* window) {
    UIFrame* frame = window ? window->GetComponentInParent<UIFrame>(true) : nullptr;
    if (!frame || frame->IsPanelOpen("TopPanel", true)) return false;
    return frame->ShowPanel("TopPanel") != nullptr;
}

void HideTopPanel(GameObject* window, bool& shown) {
    if (!shown) return;
    shown = false;
    if (UIFrame* frame = window ? window->GetComponentInParent<UIFrame>(true) : nullptr) frame->HidePanel("TopPanel");
}
constexpr const char* kEmptyGlyph = "🐷";
constexpr const char* kFullGlyph = "💰";
constexpr const char* kDiamondGlyph = "💎";

std::string PiggyText(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !strings->GetRaw("piggy", key)) return {};
    return strings->Get("piggy", key, args);
}

UIFrame* FrameOf(GameObject* go) { return go ? go->GetComponentInParent<UIFrame>(true) : nullptr; }

/// A tween of a float from 0 to 1 on `target` that calls `apply` with the linear progress.
tween::TweenPtr Progress(const void* target, float duration, std::function<void(float)> apply) {
    auto t = Tweens::To<float>([] { return 0.f; }, [apply](const float& k) { apply(k); }, 1.f, duration);
    t->SetEase(Ease::Linear);
    t->SetTarget(target);
    return t;
}

tween::TweenPtr MoveLocal(Transform* t, Vector3 to, float duration, const void* target) {
    Handle<Transform> h(t);
    auto tw = Tweens::To<Vector3>([h] { return h.get() ? h->localPosition() : Vector3{}; },
                                  [h](const Vector3& v) { if (Transform* x = h.get()) x->localPosition(v); }, to, duration);
    tw->SetTarget(target);
    return tw;
}

tween::TweenPtr Fade(CanvasGroup* g, float to, float duration, const void* target) {
    Handle<CanvasGroup> h(g);
    auto tw = Tweens::To<float>([h] { return h.get() ? h->alpha() : 0.f; },
                                [h](const float& a) { if (CanvasGroup* x = h.get()) x->alpha(a); }, to, duration);
    tw->SetTarget(target);
    return tw;
}

CanvasGroup* GroupAt(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<CanvasGroup>() : nullptr;
}

Transform* At(GameObject* root, const std::string& path) { return root ? root->transform()->Find(path) : nullptr; }

/// The piggy: its two pictures, the bar with its floor, and the value over the bar.
Piggy* BuildPiggy(RectTransform* parent, Vector2 at) {
    RectTransform* rect = ui::AnchoredRect("Piggy", parent, {0.5f, 0.5f}, at, {520.f, 460.f});
    RectTransform* empty = ui::AnchoredRect("Empty", rect, {0.5f, 0.5f}, {0.f, 60.f}, {320.f, 300.f});
    ui::AddLabel(empty, kEmptyGlyph, 240.f);
    auto* emptyGroup = empty->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* full = ui::AnchoredRect("Full", rect, {0.5f, 0.5f}, {0.f, 60.f}, {320.f, 300.f});
    ui::AddLabel(full, kFullGlyph, 240.f);
    auto* fullGroup = full->gameObject()->AddComponent<CanvasGroup>();
    fullGroup->alpha(0.f);
    RectTransform* bar = ui::AnchoredRect("Bar", rect, {0.5f, 0.f}, {0.f, 50.f}, {480.f, 70.f});
    Image* track = ui::AddImage(bar, Color::white(), false);
    track->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x6B4A35), kBorder, 4));
    track->type(Image::Type::Sliced);
    RectTransform* fill = ui::StretchRect("Fill", bar);
    Image* fillImg = ui::AddImage(fill, Color::white(), false);
    fillImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x59C1F0), Color(0.f, 0.f, 0.f, 0.f), 0));
    fillImg->type(Image::Type::Sliced);
    auto* slider = bar->gameObject()->AddComponent<SmoothSlider>();
    slider->fillRect = fill;
    slider->interactable(false);
    RectTransform* label = ui::StretchRect("Label", bar);
    ui::AddLabel(label, " ", 44.f, Color::white());
    auto* piggy = rect->gameObject()->AddComponent<Piggy>();
    piggy->_progress = slider;
    piggy->_label = label->gameObject()->GetComponent<Text>();
    piggy->_emptyImage = emptyGroup;
    piggy->_fullImage = fullGroup;
    piggy->_emptyRect = empty;
    piggy->_fullRect = full;
    return piggy;
}

FlyingDiamond* MakeDiamond(Transform* parent, Vector3 worldAt) {
    RectTransform* rect = ui::AnchoredRect("Diamond", parent, {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f});
    ui::AddLabel(rect, kDiamondGlyph, 70.f);
    auto* group = rect->gameObject()->AddComponent<CanvasGroup>();
    group->alpha(0.f);  // a new diamond is transparent until it is thrown
    group->blocksRaycasts(false);
    rect->position(worldAt);
    return rect->gameObject()->AddComponent<FlyingDiamond>();
}

/// Height of a toss at progress k: up by `h` over the share f of the time, then down.
float TossY(float y0, float endY, float h, float k) {
    const float rise = endY + h - y0;
    if (rise <= 0.f) return y0 + (endY - y0) * tween::Evaluate(Ease::InQuad, k);
    const float f = rise / (rise + h);
    const float top = endY + h;
    if (k < f) return y0 + (top - y0) * tween::Evaluate(Ease::OutQuad, k / f);
    return top + (endY - top) * tween::Evaluate(Ease::InQuad, f >= 1.f ? 1.f : (k - f) / (1.f - f));
}

void ScaleRect(Transform* t, float s) {
    if (t) t->localScale({s, s, 1.f});
}

void Turn(Transform* t, float degrees) {
    if (t) t->localEulerAngles({0.f, 0.f, degrees});
}

// Screens.

RectTransform* DiamondStack(RectTransform* frame) {
    RectTransform* score = ui::AnchoredRect("ScorePanel", frame, {0.5f, 0.f}, {0.f, 170.f}, {560.f, 170.f});
    score->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* stack = ui::AnchoredRect("DiamondStack", score, {0.5f, 0.5f}, {-90.f, 0.f}, {150.f, 150.f});
    ui::AddLabel(stack, kDiamondGlyph, 110.f);
    Line(score, "Increment", 0.f, 120.f, " ", 80.f);
    if (Transform* inc = score->Find("Increment")) static_cast<RectTransform*>(inc)->anchoredPosition({90.f, 0.f});
    return score;
}

void Points(RectTransform* parent, Vector2 end, Vector2 inside, Vector2 fall) {
    ui::AnchoredRect("EndPoint", parent, {0.5f, 0.5f}, end, {10.f, 10.f});
    ui::AnchoredRect("InsidePoint", parent, {0.5f, 0.5f}, inside, {10.f, 10.f});
    ui::AnchoredRect("FallPoint", parent, {0.5f, 0.5f}, fall, {10.f, 10.f});
}

IUIScreenController* BuildFill(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.title"), false);
    RectTransform* slide = ui::StretchRect("Slide", frame);
    BuildPiggy(slide, {0.f, 90.f});
    // Left of the middle: the piggy steps right to make room for it.
    RectTransform* tooltip = ui::AnchoredRect("Tooltip", slide, {0.5f, 0.5f}, {-120.f, 300.f}, {600.f, 110.f});
    ui::AddLabel(tooltip, " ", 76.f, Color::FromHex(0x2F7FC0));
    tooltip->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
    Points(slide, {0.f, 150.f}, {0.f, 60.f}, {0.f, -700.f});
    DiamondStack(frame);
    // A tap anywhere during the fill stops the piggy's bouncing.
    RectTransform* tap = ui::StretchRect("TapArea", root);
    ui::AddButton(tap, Color(0.f, 0.f, 0.f, 0.f), "", 10.f);
    return Finish<UIPiggyWindowController>(root, s);
}

IUIScreenController* BuildFull(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.title"), true);
    BuildPiggy(frame, {0.f, 90.f});
    Points(frame, {0.f, 150.f}, {0.f, 60.f}, {0.f, -700.f});
    RectTransform* increment = DiamondStack(frame);
    increment->gameObject()->name("IncrementPanel");
    // Its button stands as high above the frame's bottom edge as the buy popup's.
    RectTransform* guide = ui::AnchoredRect("GuidePanel", frame, {0.5f, 0.f}, {0.f, 260.f}, {800.f, 300.f});
    guide->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
    Line(guide, "Text", 60.f, 110.f, PiggyText("piggy.full"), 46.f);
    static_cast<RectTransform*>(guide->Find("Text"))->sizeDelta({760.f, 110.f});
    Action(guide, "BuyButton", {0.f, 10.f}, {460.f, 140.f}, kGreen, PiggyText("piggy.break"));
    return Finish<UIPiggyFullWindowController>(root, s);
}

RewardPlate* MakePlate(RectTransform* parent, Vector2 at) {
    RectTransform* rect = ui::AnchoredRect("DiamondsReward", parent, {0.5f, 0.5f}, at, {260.f, 230.f});
    Image* bg = ui::AddImage(rect, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFE9B8), kBorder, 4));
    bg->type(Image::Type::Sliced);
    RectTransform* iconRect = ui::AnchoredRect("Icon", rect, {0.5f, 0.5f}, {0.f, 30.f}, {140.f, 130.f});
    Text* icon = ui::AddLabel(iconRect, "", 100.f);
    RectTransform* labelRect = ui::AnchoredRect("Amount", rect, {0.5f, 0.f}, {0.f, 40.f}, {240.f, 64.f});
    ui::AddLabel(labelRect, "{0}", 52.f, kInk);
    auto* label = labelRect->gameObject()->AddComponent<LabelBehaviour>();
    auto* plate = rect->gameObject()->AddComponent<RewardPlate>();
    plate->_icon = icon;
    plate->_label = label;
    return plate;
}

IUIScreenController* BuildBuy(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.buy.title"), true);
    Line(frame, "Picture", 290.f, 260.f, kFullGlyph, 200.f);
    Line(frame, "Text", 110.f, 100.f, PiggyText("piggy.buy.text"), 46.f);
    MakePlate(frame, {0.f, -80.f});
    Line(frame, "TimeLeft", -250.f, 80.f, "", 42.f, kGrey);
    Action(frame, "BuyButton", {0.f, 120.f}, {460.f, 160.f}, kGreen, " ");
    return Finish<UIPiggyBuyPopupController>(root, s);
}

void OpenBuyPopup(UIFrame* frame, std::function<void()> onClose) {
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = MoneyboxSettingsSO::MoneyboxOfferId();
    props->OnClose(std::move(onClose));
    if (!frame || !frame->OpenWindow(UIPiggyBuyPopupController::kId, props)) {
        Log::Warning(kTag, "no frame for the piggy's buy popup");
        if (props->OnClose()) {
            auto next = props->OnClose();
            props->OnClose(nullptr);
            next();
        }
    }
}

}  // namespace

DiamondFlightPlan PlanDiamondFlight(int add) {
    DiamondFlightPlan plan;
    if (add <= 0) return plan;
    const int head = std::min(add, 10);
    const int n = head + static_cast<int>(std::sqrt(static_cast<double>(add - head)));
    plan.per = n == 0 ? 1 : std::max(1, add / n);
    plan.count = (add + plan.per - 1) / plan.per;
    plan.pause = static_cast<float>(plan.per) * 0.3f / static_cast<float>(add);
    return plan;
}

// Piggy.

void Piggy::Show() {
    if (SmoothSlider* s = _progress.get()) {
        s->minValue(0.f);
        s->maxValue(static_cast<float>(std::max(1, _progressMax)));
        s->value(static_cast<float>(_progressVal));
    }
    if (Text* t = _label.get()) t->text(PiggyText("piggy.progress", {l10n::Value(Value()), l10n::Value(Max())}));
}

void Piggy::Value(int value) {
    _progressVal = value + _min;
    Show();
}

void Piggy::Max(int limit) {
    limit = std::max(0, limit);
    const int floor = limit * 15 / 100;
    _progressVal += floor - _min;
    _min = floor;
    _progressMax = limit;
    Value(std::clamp(Value(), 0, limit));
}

void Piggy::Add(int amount) {
    const bool wasFull = IsFull();
    Value(std::min(Value() + amount, Max()));
    if (IsFull() != wasFull) SwapFilledImage(IsFull(), 0.2f);
}

void Piggy::SwapFilledImage(bool isFull, float duration) {
    CanvasGroup* full = _fullImage.get();
    CanvasGroup* empty = _emptyImage.get();
    if (full) full->gameObject()->SetActive(true);
    if (empty) empty->gameObject()->SetActive(true);
    if (duration <= 0.f) {
        if (full) full->alpha(isFull ? 1.f : 0.f);
        if (empty) empty->alpha(isFull ? 0.f : 1.f);
        return;
    }
    if (full) Fade(full, isFull ? 1.f : 0.f, duration, this);
    if (empty) Fade(empty, isFull ? 0.f : 1.f, duration, this);
}

void Piggy::Reset() {
    _deniedPlayed = false;
    SwapFilledImage(IsFull(), 0.f);
}

void Piggy::PunchMoneybox() {
    // One punch at a time: a running one is finished before the next starts.
    if (_punching) Tweens::Kill(&_punching, true);
    Transform* t = IsFull() ? static_cast<Transform*>(_fullRect.get()) : static_cast<Transform*>(_emptyRect.get());
    if (!t) return;
    Handle<Transform> h(t);
    _punching = true;
    tween::TweenPtr punch;
    if (IsFull()) {
        _deniedPlayed = true;
        punch = Tweens::Punch<Vector3>([h] { return h.get() ? h->localPosition() : Vector3{}; },
                                       [h](const Vector3& v) { if (Transform* x = h.get()) x->localPosition(v); },
                                       Vector3{0.f, -10.f, 0.f}, 0.15f, 10, 0.5f);
    } else {
        punch = Tweens::Punch<Vector3>([h] { return h.get() ? h->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                       [h](const Vector3& v) { if (Transform* x = h.get()) x->localScale(v); },
                                       Vector3{0.04f, -0.04f, 0.f}, 0.15f, 0, 0.f);
    }
    Handle<Piggy> self(this);
    punch->SetTarget(&_punching);
    punch->OnKill([self] { if (Piggy* p = self.get()) p->_punching = false; });
}

void Piggy::OnDestroy() {
    Tweens::Kill(this);
    Tweens::Kill(&_punching);
}

// FlyingDiamond.

void FlyingDiamond::JumpAnimation(Vector3 end, float d, float a, float height, float angle, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, end, height, a, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition({from.x + (end.x - from.x) * k, TossY(from.y, end.y, height, k), end.z});
        const float ks = std::min(1.f, k / a);
        ScaleRect(x, 1.f + (a - 1.f) * ks);
        Turn(x, angle * tween::Evaluate(Ease::InCubic, ks));
        if (CanvasGroup* c = g.get()) c->alpha(std::min(1.f, k / 0.1f));
    });
    tw->OnComplete(std::move(done));
}

void FlyingDiamond::FallAnimation(Vector3 end, float d, float a, float angle, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    if (group) group->alpha(0.f);
    ScaleRect(t, 0.f);
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, end, a, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition({from.x + (end.x - from.x) * k, TossY(from.y, end.y, 0.f, k), end.z});
        ScaleRect(x, a * std::min(1.f, k / 0.14f));
        Turn(x, angle * tween::Evaluate(Ease::InCubic, k));
        if (CanvasGroup* c = g.get()) c->alpha(std::min(1.f, k / 0.7f));
    });
    tw->OnComplete(std::move(done));
}

void FlyingDiamond::StartAnimationFall(Vector3 end, float d, float dx, float dy, float angle, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    const Vector3 to{from.x - dx, from.y - dy, end.z};
    const float jump = (from.y - end.y) * 0.7f;
    const float scale0 = t->localScale().x;
    const float angle0 = t->localEulerAngles().z;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, to, jump, scale0, angle0, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        const float hop = 4.f * jump * k * (1.f - k);
        x->localPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k + hop, to.z});
        Turn(x, angle0 + angle * k);
        if (k > 0.2f) ScaleRect(x, scale0 + (0.3f - scale0) * tween::Evaluate(Ease::InCubic, (k - 0.2f) / 0.8f));
        if (CanvasGroup* c = g.get(); c && k > 0.75f) c->alpha(1.f - (k - 0.75f) / 0.25f);
    });
    Handle<FlyingDiamond> self(this);
    tw->OnComplete([self, done] {
        if (done) done();
        if (FlyingDiamond* f = self.get()) Object::Destroy(f->gameObject());
    });
}

void FlyingDiamond::StartAnimationInside(Vector3 destination, float d, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    const float scale0 = t->localScale().x;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, destination, scale0](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition(from + (destination - from) * k);
        const float half = std::min(1.f, k * 2.f);
        ScaleRect(x, scale0 + (0.3f - scale0) * half);
        if (CanvasGroup* c = g.get()) c->alpha(1.f - half);
    });
    Handle<FlyingDiamond> self(this);
    tw->OnComplete([self, done] {
        if (done) done();
        if (FlyingDiamond* f = self.get()) Object::Destroy(f->gameObject());
    });
}

void FlyingDiamond::OnDestroy() { Tweens::Kill(this); }

// The windows' shared part.

Piggy* UIPiggyWindowControllerBase::Widget() const {
    Transform* t = gameObject() ? gameObject()->transform()->Find("Frame/Slide/Piggy") : nullptr;
    if (!t && gameObject()) t = gameObject()->transform()->Find("Frame/Piggy");
    return t ? t->gameObject()->GetComponent<Piggy>() : nullptr;
}

int UIPiggyWindowControllerBase::addDiamond() const {
    auto props = Props();
    return props ? std::max(0, props->addDiamond) : 0;
}

void UIPiggyWindowControllerBase::OnPropertiesSet() {
    Tweens::Kill(this);
    isSpeedUp = false;
    _flying = false;
    _thrown = _flown = _inFlight = 0;
    SetActive(gameObject(), "Frame/ScorePanel/DiamondStack", true);
    SetActive(gameObject(), "Frame/IncrementPanel/DiamondStack", true);
    for (const char* path : {"Frame/ScorePanel/Increment", "Frame/IncrementPanel/Increment"})
        if (Text* t = FindText(gameObject(), path)) t->text(std::to_string(addDiamond()));
    Piggy* piggy = Widget();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* entity = PiggyOfferEntity(profile);
    const bool has = entity && entity->hasPiggy();
    if (piggy) {
        piggy->Max(has ? MoneyboxSettings()->currentMaxAmount(profile) : 0);
        piggy->Value(has ? entity->piggy().amount : 0);
        piggy->Reset();
    }
}

void UIPiggyWindowControllerBase::WhileHiding() { _flying = false; }

void UIPiggyWindowControllerBase::FlyingDiamonds(Piggy*, TossFunction toss, float factor, std::function<void()> then) {
    _plan = PlanDiamondFlight(addDiamond());
    _toss = toss;
    _factor = factor;
    _wait = 0.f;
    _thrown = _flown = _inFlight = _bounced = 0;
    _afterFrames = -1;
    _then = std::move(then);
    _flying = true;
}

void UIPiggyWindowControllerBase::ThrowOne() {
    const int add = addDiamond();
    const int toAdd = std::min(_plan.per, add - _thrown);
    _thrown += toAdd;
    ++_flown;
    for (const char* path : {"Frame/ScorePanel/Increment", "Frame/IncrementPanel/Increment"})
        if (Text* t = FindText(gameObject(), path)) t->text(std::to_string(add - _thrown));
    Transform* end = At(gameObject(), "Frame/Slide/EndPoint");
    if (!end) end = At(gameObject(), "Frame/EndPoint");
    Transform* stack = At(gameObject(), "Frame/ScorePanel/DiamondStack");
    if (!stack) stack = At(gameObject(), "Frame/IncrementPanel/DiamondStack");
    if (!end) return;
    FlyingDiamond* diamond = MakeDiamond(end, stack ? stack->position() : end->position());
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float d = (0.4f + 0.3f * unit(_rng)) * _factor;
    const float angle = -270.f + 540.f * unit(_rng);
    const bool sounds = (_flown - 1) % 4 == 0;
    Handle<FlyingDiamond> h(diamond);
    Handle<UIPiggyWindowControllerBase> self(this);
    auto landed = [self, h, toAdd, sounds] {
        if (sounds) sdk::Vibration::Vibrate(2);
        if (UIPiggyWindowControllerBase* w = self.get()) w->Land(h, toAdd);
    };
    ++_inFlight;
    if (_toss == TossFunction::Jump) {
        const float a = 0.5f + 0.5f * unit(_rng);
        diamond->JumpAnimation({0.f, 0.f, 0.f}, d, a, 50.f + 150.f * unit(_rng), angle, landed);
    } else {
        const float a = 0.2f + unit(_rng);
        diamond->FallAnimation({0.f, 0.f, 0.f}, (1.f + unit(_rng)) * d, a, angle, landed);
    }
    if (_thrown >= add) {
        SetActive(gameObject(), "Frame/ScorePanel/DiamondStack", false);
        SetActive(gameObject(), "Frame/IncrementPanel/DiamondStack", false);
    }
}

void UIPiggyWindowControllerBase::Land(Handle<FlyingDiamond> h, int toAdd) {
    FlyingDiamond* diamond = h.get();
    Piggy* piggy = Widget();
    if (!diamond) {
        --_inFlight;
        return;
    }
    Handle<UIPiggyWindowControllerBase> self(this);
    auto gone = [self] { if (UIPiggyWindowControllerBase* w = self.get()) --w->_inFlight; };
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    Transform* parent = diamond->transform()->parent();
    if (piggy && piggy->IsFull()) {
        ++_bounced;
        Transform* fall = At(gameObject(), "Frame/Slide/FallPoint");
        if (!fall) fall = At(gameObject(), "Frame/FallPoint");
        const Vector3 p = diamond->transform()->localPosition();
        const Vector3 e = fall && parent ? parent->InverseTransformPoint(fall->position()) : p;
        const float spanX = std::abs(p.x - e.x), spanY = p.y - e.y;
        diamond->StartAnimationFall(e, _factor, -spanX + 2.f * spanX * unit(_rng), spanY * (0.8f + 0.2f * unit(_rng)),
                                    -270.f + 540.f * unit(_rng), gone);
    } else {
        if (piggy) piggy->Add(toAdd);
        Transform* inside = At(gameObject(), "Frame/Slide/InsidePoint");
        if (!inside) inside = At(gameObject(), "Frame/InsidePoint");
        const Vector3 dest = inside && parent ? parent->InverseTransformPoint(inside->position())
                                              : diamond->transform()->localPosition();
        diamond->StartAnimationInside(dest, _factor * 0.3f, gone);
    }
    if (piggy && !isSpeedUp) piggy->PunchMoneybox();
}

void UIPiggyWindowControllerBase::Update() {
    if (!_flying) return;
    if (_thrown < addDiamond()) {
        _wait -= Clock().deltaTime();
        if (_wait <= 0.f) {
            ThrowOne();
            _wait = _plan.pause * _factor;
        }
        return;
    }
    if (_inFlight > 0) return;
    // Every diamond has landed: one more frame, then go on.
    if (_afterFrames < 0) {
        _afterFrames = 1;
        return;
    }
    _flying = false;
    if (auto then = std::move(_then)) then();
}

// "PiggyWindow".

void UIPiggyWindowController::AddListeners() {
    Bind(this, "TapArea", [](UIPiggyWindowController& w) { w.UI_Tap(); });
    Handle<UIPiggyWindowController> self(this);
    OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIPiggyWindowController* w = self.get()) w->OnClosed();
    });
}

void UIPiggyWindowController::OnPropertiesSet() {
    auto props = Props();
    // Shown again once the tutorial's dialogue has gone: everything goes on where it was.
    if (props && props.get() == _shownFor) return;
    _shownFor = props.get();
    UIPiggyWindowControllerBase::OnPropertiesSet();
    _onClose = props ? props->OnClose() : nullptr;
    if (props) props->OnClose(nullptr);
    _closing = false;
    _allowToSkip = false;
    _tooltipAmount = -1;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    _needTutorial = !ProfileFlags::IsSet(profile, ProfileFlags::TutorialPiggy());
    if (CanvasGroup* score = GroupAt(gameObject(), "Frame/ScorePanel")) score->alpha(1.f);
    if (Transform* piggy = At(gameObject(), "Frame/Slide/Piggy")) piggy->localPosition({0.f, piggy->localPosition().y, 0.f});
    if (CanvasGroup* tip = GroupAt(gameObject(), "Frame/Slide/Tooltip")) {
        tip->alpha(0.f);
        ScaleRect(tip->transform(), 1.f);
    }
    if (Transform* slide = At(gameObject(), "Frame/Slide")) slide->localPosition({0.f, _needTutorial ? 400.f : 0.f, 0.f});
    const int showing = ++_showing;
    Once(this, &IUIScreenController::InTransitionFinished, [showing](UIPiggyWindowController& w) {
        if (w._showing != showing) return;
        if (w._needTutorial) {
            w.StartTutorial();
        } else {
            w._allowToSkip = true;
            w.StartDiamondAnimation();
        }
    });
}

void UIPiggyWindowController::OnClosed() {
    if (!_closing) return;  // hidden under another window, not closed
    _closing = false;
    _shownFor = nullptr;
    std::function<void()> next = std::move(_onClose);
    _onClose = nullptr;
    Piggy* piggy = Widget();
    if (piggy && piggy->Max() > 0 && piggy->Value() >= piggy->Max()) {
        // The queue goes on once the buy popup closes.
        ShowInstantOfferWindow(std::move(next));
        return;
    }
    if (next) next();
}

void UIPiggyWindowController::StartTutorial() {
    ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
    Handle<UIPiggyWindowController> self(this);
    request->AddCallback([self] {
        if (UIPiggyWindowController* w = self.get()) w->CompleteTutorial();
    });
    request->AddStartDialogueIntent(DialogueID("tutorial-piggy"));
}

void UIPiggyWindowController::CompleteTutorial() {
    ProfileFlags::SetOnce(Contexts::sharedInstance().profile(), ProfileFlags::TutorialPiggy());
    _needTutorial = false;
    Handle<UIPiggyWindowController> self(this);
    auto move = MoveLocal(At(gameObject(), "Frame/Slide"), {0.f, 0.f, 0.f}, 0.3f, this);
    move->OnComplete([self] {
        if (UIPiggyWindowController* w = self.get()) {
            w->_allowToSkip = true;
            w->StartDiamondAnimation();
        }
    });
}

void UIPiggyWindowController::UI_Tap() {
    if (_allowToSkip) isSpeedUp = true;
}

void UIPiggyWindowController::StartDiamondAnimation() {
    Piggy* piggy = Widget();
    const int before = piggy ? piggy->Value() : 0;
    Handle<UIPiggyWindowController> self(this);
    FlyingDiamonds(piggy, TossFunction::Jump, 1.f, [self, before] {
        UIPiggyWindowController* w = self.get();
        if (!w) return;
        Piggy* p = w->Widget();
        const int now = p ? p->Value() : before;
        const int max = p ? p->Max() : 0;
        w->_tooltipAmount = std::min(now - before, std::max(0, max - before));
        if (CanvasGroup* score = GroupAt(w->gameObject(), "Frame/ScorePanel")) Fade(score, 0.f, 0.15f, w);
        // Aside for the tooltip, as far as the frame lets the piggy's bar go: 180 of the 900
        // wide frame leaves the 480 wide bar 30 inside its edge.
        if (Transform* t = At(w->gameObject(), "Frame/Slide/Piggy")) MoveLocal(t, {180.f, t->localPosition().y, 0.f}, 0.3f, w);
        CanvasGroup* tip = GroupAt(w->gameObject(), "Frame/Slide/Tooltip");
        if (Text* t = FindText(w->gameObject(), "Frame/Slide/Tooltip"))
            t->text(PiggyText("piggy.tooltip", {l10n::Value(w->_tooltipAmount)}));
        auto finish = [self] {
            UIPiggyWindowController* x = self.get();
            if (!x) return;
            Contexts::sharedInstance().manage().CreateEntity()->AddPiggyFillIntent(x->addDiamond());
            x->_closing = true;
            x->UI_Close();
        };
        if (!tip) {
            finish();
            return;
        }
        Transform* tt = tip->transform();
        const Vector3 home = tt->localPosition();
        auto seq = Tweens::NewSequence();
        seq->SetTarget(w);
        seq->Append(Fade(tip, 1.f, 0.3f, w));
        seq->Append(MoveLocal(tt, home + Vector3{0.f, 50.f, 0.f}, 1.f, w));
        Handle<Transform> th(tt);
        seq->Join(Progress(w, 0.5f, [th](float k) { ScaleRect(th.get(), 1.f + 0.1f * k); }));
        seq->Append(Fade(tip, 0.f, 0.15f, w));
        seq->OnComplete([th, home, finish] {
            if (Transform* x = th.get()) x->localPosition(home);
            finish();
        });
    });
}

void UIPiggyWindowController::ShowInstantOfferWindow(std::function<void()> onClose) {
    OpenBuyPopup(FrameOf(gameObject()), std::move(onClose));
}

// "PiggyFullWindow".

void UIPiggyFullWindowController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIPiggyFullWindowController& w) { w.UI_Close(); });
    Bind(this, "Frame/GuidePanel/BuyButton", [](UIPiggyFullWindowController& w) { w.UI_Buy(); });
}

void UIPiggyFullWindowController::OnPropertiesSet() {
    UIPiggyWindowControllerBase::OnPropertiesSet();
    if (CanvasGroup* inc = GroupAt(gameObject(), "Frame/IncrementPanel")) inc->alpha(1.f);
    if (CanvasGroup* guide = GroupAt(gameObject(), "Frame/GuidePanel")) guide->alpha(0.f);
    if (!_topPanelShown) _topPanelShown = ShowTopPanel(gameObject());
    const int showing = ++_showing;
    Once(this, &IUIScreenController::InTransitionFinished, [showing](UIPiggyFullWindowController& w) {
        if (w._showing != showing) return;
        Handle<UIPiggyFullWindowController> self(&w);
        w.FlyingDiamonds(w.Widget(), TossFunction::Fall, 0.6666667f, [self] {
            UIPiggyFullWindowController* x = self.get();
            if (!x) return;
            auto seq = Tweens::NewSequence();
            seq->SetTarget(x);
            if (CanvasGroup* guide = GroupAt(x->gameObject(), "Frame/GuidePanel")) seq->Append(Fade(guide, 1.f, 0.2f, x));
            seq->AppendInterval(0.15f);
            if (CanvasGroup* inc = GroupAt(x->gameObject(), "Frame/IncrementPanel")) seq->Append(Fade(inc, 0.f, 0.15f, x));
        });
    });
}

void UIPiggyFullWindowController::UI_Buy() {
    auto props = Props();
    if (!props || IsAnimated()) return;
    // The buy popup takes over the queue's continuation.
    std::function<void()> next = props->OnClose();
    props->OnClose(nullptr);
    UIFrame* frame = FrameOf(gameObject());
    UI_Bought();
    OpenBuyPopup(frame, std::move(next));
}

void UIPiggyFullWindowController::WhileHiding() {
    UIPiggyWindowControllerBase::WhileHiding();
    HideTopPanel(gameObject(), _topPanelShown);
}

// "PiggyBuyPopup".

void UIPiggyBuyPopupController::AddListeners() {
    Bind(this, "Frame/BuyButton", [](UIPiggyBuyPopupController& w) { w.UI_Buy(); });
    Bind(this, "Frame/CloseButton", [](UIPiggyBuyPopupController& w) { w.UI_Close(); });
}

void UIPiggyBuyPopupController::OnPropertiesSet() {
    _purchaseInProgress = false;
    _closing = false;
    _closeIn = -1.f;
    _shownSeconds = -1;
    auto props = Props();
    _offer = props ? props->offerId : OfferID();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    const int amount = MoneyboxSettings()->currentMaxAmount(profile);
    if (_reward && _reward->isEnabled() && !_reward->isReward()) _reward->Destroy();
    _reward = profile.CreateEntity();
    _reward->AddDiamonds(amount);
    Transform* plateAt = At(gameObject(), "Frame/DiamondsReward");
    _diamondsReward = plateAt ? plateAt->gameObject()->GetComponent<RewardPlate>() : nullptr;
    if (RewardPlate* plate = _diamondsReward.get()) {
        plate->Clear();
        plate->SetReward(*_reward);
        plate->ApplyDrop(*_reward);
    }
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(MoneyboxSettings()->currentProductId(profile)) : nullptr;
    if (Text* t = FindText(gameObject(), "Frame/BuyButton/Label"))
        t->text(product ? StorePriceText(*product) : PiggyText("piggy.buy.unavailable"));
    if (Button* b = FindButton(gameObject(), "Frame/BuyButton")) b->interactable(product != nullptr);
    if (!product) Log::Warning(kTag, "the piggy's product " + MoneyboxSettings()->currentProductId(profile).ToString() + " is not sold");
    ProfileEntity* offer = profile.GetEntityWithOffer(_offer);
    if (offer) RememberOfferShown(Contexts::sharedInstance(), _offer);
    // The goods bar shows where the diamonds go.
    if (!_topPanelShown) _topPanelShown = ShowTopPanel(gameObject());
    Update();
}

void UIPiggyBuyPopupController::Update() {
    if (_closeIn >= 0.f) {
        _closeIn = std::max(0.f, _closeIn - Clock().deltaTime());
        // A popup still coming back from under the store's dialog ignores a close: wait for it.
        if (_closeIn <= 0.f && !_closing && !IsAnimated() && IsVisible()) {
            _closing = true;
            UI_Close();
        }
        return;
    }
    if (_closeIn < -1.5f) {
        // The frame after the payment: the goods leave the plate.
        RewardPlate* plate = _diamondsReward.get();
        _closeIn = plate ? std::max(0.f, plate->AnimateDrop(0.f)) : 0.f;
        return;
    }
    if (_closing) return;
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    // The piggy's time ran out while shown: close, unless it is being bought.
    if (!_purchaseInProgress && (!offer || !offer->isActive())) {
        if (IsAnimated()) return;
        _closing = true;
        UI_Close();
        return;
    }
    if (!offer) return;
    const TimeSpan left = offer->hasEndTime() ? offer->endTime().value - DateTime::Now() : TimeSpan::Zero;
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = FindText(gameObject(), "Frame/TimeLeft"))
        t->text(offer->hasEndTime() ? PiggyText("piggy.buy.timeLeft", {l10n::Value(OfferClock(left))}) : std::string());
}

void UIPiggyBuyPopupController::UI_Buy() {
    if (_closing || _purchaseInProgress) return;
    StoreBillingService* billing = StoreBillingService::Started();
    if (!billing) return;
    Handle<UIPiggyBuyPopupController> self(this);
    StoreBillingService::Request request;
    request.productId = MoneyboxSettings()->currentProductId(Contexts::sharedInstance().profile());
    request.done = [self](bool ok) {
        if (UIPiggyBuyPopupController* w = self.get(); w && ok) w->_purchaseInProgress = true;
    };
    // The player gets exactly the diamonds shown, not the product's own payouts.
    request.tryOverride = [self](const ProductID&, const GoodsItemList&, bool success) {
        UIPiggyBuyPopupController* w = self.get();
        if (!w) return false;
        if (success) {
            w->_purchaseInProgress = true;
            w->PayOut();
        } else {
            w->_purchaseInProgress = false;
        }
        return true;
    };
    _request = billing->Buy(std::move(request));
}

void UIPiggyBuyPopupController::PayOut() {
    ProfileEntity* reward = _reward;
    _reward = nullptr;
    if (!reward || !reward->isEnabled()) return;
    reward->AddRewardSource(RewardSourceIds::Buy);
    reward->isReward(true);
    _closeIn = -2.f;  // the plate's drop starts next frame
}

void UIPiggyBuyPopupController::WhileHiding() {
    HideTopPanel(gameObject(), _topPanelShown);
    if (_reward && _reward->isEnabled() && !_reward->isReward()) _reward->Destroy();
    _reward = nullptr;
    if (StoreBillingService* billing = StoreBillingService::Started(); billing && !_purchaseInProgress) billing->DropOverride(_request);
    _request = 0;
}

// Label.

void PiggyLabelController::Start() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    _listener = profile.CreateEntity();
    _listener->AddAnyPiggyListener(static_cast<IAnyPiggyListener*>(this));
    ProfileEntity* piggy = PiggyOfferEntity(profile);
    if (piggy && piggy->hasPiggy()) OnAnyPiggy(piggy, piggy->piggy().amount);
    else if (Text* t = _label.get()) t->text(PiggyText("piggy.inactive"));
}

void PiggyLabelController::OnDestroy() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void PiggyLabelController::OnAnyPiggy(ProfileEntity*, int amount) {
    const int max = MoneyboxSettings()->currentMaxAmount(Contexts::sharedInstance().profile());
    if (Text* t = _label.get()) t->text(PiggyText("piggy.progress", {l10n::Value(amount), l10n::Value(max)}));
    if (Piggy* p = _piggy.get()) {
        p->Max(max);
        p->Value(amount);
    }
}

RectTransform* MakePiggyEntry(Transform* parent, Vector2 anchor, Vector2 position) {
    RectTransform* rect = ui::AnchoredRect("PiggyEntry", parent, anchor, position, {220.f, 200.f});
    Button* button = ui::AddButton(rect, Color(1.f, 1.f, 1.f, 0.f), "", 10.f);
    RectTransform* glyph = ui::AnchoredRect("Glyph", rect, {0.5f, 1.f}, {0.f, -70.f}, {140.f, 130.f});
    ui::AddLabel(glyph, kEmptyGlyph, 100.f);
    RectTransform* label = ui::AnchoredRect("Label", rect, {0.5f, 0.f}, {0.f, 30.f}, {220.f, 60.f});
    ui::AddLabel(label, " ", 34.f, kInk);
    auto* controller = rect->gameObject()->AddComponent<PiggyLabelController>();
    controller->_label = label->gameObject()->GetComponent<Text>();
    Handle<RectTransform> h(rect);
    button->onClick().AddListener([h] {
        RectTransform* r = h.get();
        ProfileEntity* offer = PiggyOfferEntity(Contexts::sharedInstance().profile());
        if (!r || !offer || !offer->isActive()) return;
        OpenBuyPopup(FrameOf(r->gameObject()), nullptr);
    });
    return rect;
}

void RegisterPiggyWindows(ScreenFactoryRegistry& registry) {
    registry.Register(UIPiggyWindowController::kId, [](const ScreenSpec& s, Transform* p) { return BuildFill(s, p); });
    registry.Register(UIPiggyFullWindowController::kId, [](const ScreenSpec& s, Transform* p) { return BuildFull(s, p); });
    registry.Register(UIPiggyBuyPopupController::kId, [](const ScreenSpec& s, Transform* p) { return BuildBuy(s, p); });
}

}  // namespace qb
