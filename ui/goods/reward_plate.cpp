/*
 * Shows a reward as a glyph with an amount and lets the plate launch the goods' flight itself.
 * ApplyDrop marks the reward with the plate's hash; when a prepared effect is announced in the
 * manage context, OnAnyFxReadyOrigin keeps it if the hash matches, and AnimateDrop later builds
 * and plays it. The plate hears announcements only while enabled, through a listener entity made
 * in OnEnable and destroyed in OnDisable. So the plate has to be enabled and ApplyDrop called
 * before the effect is announced, and AnimateDrop comes after.
 */
#include "ui/goods/reward_plate.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "economy/goods/profile_goods.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/goods_counters.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace qb::engine;

namespace {
constexpr const char* kTag = "RewardPlate";

// Changes only the alpha and keeps the label's colour. Null is accepted, so callers can pass the
// result of a handle directly.
void Alpha(Text* t, float a) {
    if (!t) return;
    Color c = t->color();
    c.a = a;
    t->color(c);
}
}  // namespace

// The type and amount are stored even when the icon or label is gone, and a null type is logged as
// a missing picture.
void GoodsItemController::SetGoodsItem(ecs::Type type, int amount) {
    _type = type;
    _amount = amount;
    const std::string glyph = GoodsGlyph(type);
    if (glyph.empty()) Log::Error(kTag, std::string("no picture for the goods ") + (type ? type->name() : "(none)"));
    if (Text* icon = _icon.get()) icon->text(glyph);
    LabelBehaviour* label = _label.get();
    if (!label) return;
    // Immortality is recognised by its component name. Without a localisation service its label
    // falls back to the bare number.
    if (type && std::string(type->name()) == "ImmortalityComponent") {
        l10n::Localization* strings = ui::Strings();
        label->SetValue(strings ? strings->Get("goods", "UI_IMMORTALITY_TIME", l10n::Args{l10n::Value(amount)})
                                : std::to_string(amount));
    } else {
        label->SetValue(amount);
    }
}

void GoodsItemController::RemapReferences(const CloneMap& map) {
    map.Remap(_icon);
    map.Remap(_label);
}

Transform* GoodsItemController::IconTransform() const {
    Text* icon = _icon.get();
    return icon ? icon->transform() : nullptr;
}

// Gives each plate its own number, the first being 0x5eee. The copy constructor leaves _hash to
// its default initialiser, so a cloned plate draws a new number too and does not claim the
// original's flights.
int RewardPlate::NextHash() {
    static int next = 0x5eed;
    return ++next;
}

RewardPlate::~RewardPlate() = default;

bool RewardPlate::SetReward(const ProfileEntity& reward) {
    // Takes the first goods component in the order of the indices; further goods on the same
    // entity are not shown.
    for (int index : reward.GetComponentIndices()) {
        const IGoodsItem* goods = AsGoodsItem(reward.FindComponent(index));
        if (!goods) continue;
        SetGoodsItem(goods->Type(), goods->Amount());
        return true;
    }
    Log::Error(kTag, "a reward without goods cannot be shown on a plate");
    return false;
}

// The owner hash is written even when the icon is gone, so the flight is still handed to this
// plate.
void RewardPlate::ApplyDrop(ProfileEntity& reward) {
    if (Transform* icon = IconTransform()) reward.ReplaceTransform(SceneObjectRef(icon));
    reward.ReplaceFxGoodsItemOwner(_hash);
}

void RewardPlate::OnEnable() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    // Enabling twice must not leave two listeners. The context is asked as well, because the
    // stored pointer may name an entity it no longer holds.
    if (_originListener && manage.HasEntity(_originListener)) return;
    _originListener = manage.CreateEntity();
    _originListener->AddAnyFxReadyOriginListener(this);
}

void RewardPlate::OnDisable() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    // The context is asked before the entity is touched, since it may have dropped the entity
    // already.
    if (_originListener && manage.HasEntity(_originListener) && _originListener->isEnabled()) _originListener->Destroy();
    _originListener = nullptr;
}

void RewardPlate::OnDestroy() {
    tween::Tweens::Kill(this);
    // A flight taken but never played still reports its goods as arrived.
    if (_dropEffect && !_dropEffect->built()) _dropEffect->Cancel();
}

// Each enabled plate hears every announcement, so the hash picks out its own. All checks come
// before anything is changed, which leaves another plate's effect and callback alone.
void RewardPlate::OnAnyFxReadyOrigin(ManageEntity* entity) {
    if (!entity || !entity->isEnabled() || !entity->hasFxGoodsItemEffect() || !entity->hasFxGoodsItemOwner()) return;
    if (entity->fxGoodsItemOwner().hashCode != _hash) return;
    // The pointer form of any_cast gives null for another stored type instead of throwing.
    auto* effect = std::any_cast<std::shared_ptr<DropEffect>>(&entity->fxGoodsItemEffect().effect);
    if (!effect || !*effect) return;
    _dropEffect = *effect;
    // Taken: the end-of-frame cancel is no longer ours to fear.
    if (entity->hasCallback()) entity->RemoveCallback();
}

// Falls back to 0 once AnimateDrop has taken the effect, so read it before that call.
float RewardPlate::EmitTime() const { return _dropEffect ? _dropEffect->EmitTime() : 0.f; }

// With a pause of 0.3, an emit of 0.5 and a flight of 0.8 seconds, the effect plays at 0.3, icon
// and label begin to fade at 0.8, and the count reaches 0 at 1.6.
float RewardPlate::AnimateDrop(float pause, Transform* insertAfterTransform) {
    if (!_dropEffect) return 0.f;
    // The effect leaves the plate here, so a second call returns 0 and OnDestroy no longer sees
    // it. The sequence's callback keeps it alive until it plays.
    std::shared_ptr<DropEffect> effect = std::move(_dropEffect);
    _dropEffect.reset();
    // Built now, while the plate stands where the goods leave from; played after the pause.
    effect->Build(nullptr, insertAfterTransform);
    const float emit = effect->EmitTime();
    const float flight = effect->ParticleTime();
    const int value = effect->Value();
    Handle<RewardPlate> self(this);
    // Ends an earlier run on this plate, so that two sequences do not write the same label.
    tween::Tweens::Kill(this);
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendInterval(pause);
    seq->AppendCallback([effect] { effect->Play(); });
    seq->AppendInterval(emit);
    seq->AppendCallback([self] {
        RewardPlate* p = self.get();
        if (!p) return;
        // The fade holds its own handles to the two labels and does not need the plate to reach
        // them.
        Handle<Text> icon = p->_icon;
        Handle<Text> label = p->_label.get() ? p->_label->textLabel : Handle<Text>();
        auto fade = tween::Tweens::To<float>([] { return 1.f; },
                                             [icon, label](const float& a) {
                                                 Alpha(icon.get(), a);
                                                 Alpha(label.get(), a);
                                             },
                                             0.f, 0.1f);
        fade->SetTarget(p);
    });
    seq->AppendInterval(flight);
    // The sequence stores this callback; a shared pointer to itself inside it would be a cycle and
    // keep it alive for good.
    std::weak_ptr<tween::Sequence> weak = seq;
    const float total = pause + emit + flight;
    seq->OnUpdate([self, weak, value, total] {
        RewardPlate* p = self.get();
        auto s = weak.lock();
        if (!p || !s || !p->_label.get()) return;
        // Elapsed time runs from the start of the sequence, pause included. For 10 goods, halfway
        // gives k = 0.5 and shows 5; a total of zero goes straight to 0.
        const float k = total > 0.f ? std::clamp(s->Elapsed() / total, 0.f, 1.f) : 1.f;
        p->_label->SetValue(static_cast<std::int32_t>(std::floor(static_cast<float>(value) * (1.f - k))));
    });
    return effect->EffectTime() + pause;
}

void RewardPlate::SetCollected(bool collected) {
    if (Text* icon = _icon.get()) icon->gameObject()->SetActive(!collected);
    if (LabelBehaviour* label = _label.get()) label->gameObject()->SetActive(!collected);
}

// Makes a plate usable again after AnimateDrop, whose fade leaves icon and label at alpha 0. The
// amount's text is not restored here; SetReward or SetGoodsItem writes it.
void RewardPlate::Clear() {
    Alpha(_icon.get(), 1.f);
    if (_label.get()) Alpha(_label->textLabel.get(), 1.f);
    SetCollected(false);
}

RewardPlate* MakeRewardPlate(Transform* parent, Vector2 size) {
    RectTransform* rect = ui::AnchoredRect("RewardPlate", parent, {0.5f, 0.5f}, {0.f, 0.f}, size);
    ui::AddImage(rect, Color(1.f, 1.f, 1.f, 0.12f), false);
    // Heights, offsets and font sizes are drawn for a plate 210 high and scale with it: at 105, k
    // is 0.5 and the icon's font 48. Widths follow size.x on their own.
    const float k = size.y / 210.f;
    RectTransform* iconRect = ui::AnchoredRect("Icon", rect, {0.5f, 0.5f}, {0.f, 30.f * k}, {size.x * 0.76f, 120.f * k});
    Text* icon = ui::AddLabel(iconRect, "", 96.f * k);
    RectTransform* labelRect = ui::AnchoredRect("Amount", rect, {0.5f, 0.f}, {0.f, 40.f * k}, {size.x, 60.f * k});
    ui::AddLabel(labelRect, "{0}", 46.f * k);
    auto* label = labelRect->gameObject()->AddComponent<LabelBehaviour>();
    auto* plate = rect->gameObject()->AddComponent<RewardPlate>();
    plate->_icon = icon;
    plate->_label = label;
    return plate;
}

}  // namespace qb
