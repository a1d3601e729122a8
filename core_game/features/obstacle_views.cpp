#include "core_game/features/obstacle_views.h"

#include <algorithm>

#include "core_game/features/special_tile_views.h"
#include "core_game/field/field.h"
#include "levels/tiles/feature_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

constexpr const char* kFieldObject = "Field";
// Over the tile's own picture (order 1) inside the tile's sorting group.
constexpr int kFaceOrder = 2;
constexpr int kCounterOrder = 3;
const char* const kKeycaps[] = {"0️⃣", "1️⃣", "2️⃣", "3️⃣", "4️⃣", "5️⃣", "6️⃣", "7️⃣", "8️⃣", "9️⃣", "🔟"};

engine::SpriteRenderer* MakeSprite(const char* name, engine::Transform* parent, int order) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder(order);
    return sr;
}

bool IsTap(const ActivateReason* reason) { return ActivateReason::IsPlayerTap(reason); }

}  // namespace

// ---- the pawn -----------------------------------------------------------------------------

engine::Transform* ObstaclePawn::TileView() const {
    if (!field || !tile) return nullptr;
    const int index = field->IndexOf(tile);
    engine::Transform* parent = transform()->parent();
    return index >= 0 && parent ? parent->Find("Tile" + std::to_string(index)) : nullptr;
}

void ObstaclePawn::LateUpdate() {
    engine::Transform* view = TileView();
    if (!view) return;
    if (!face_) {
        face_ = MakeSprite("obstacle", view, kFaceOrder);
        counter_ = MakeSprite("obstacle_counter", view, kCounterOrder);
    }
    if (picture != shownPicture_) {
        shownPicture_ = picture;
        face_->sprite(engine::EmojiAtlas::Instance().Get(picture));
        face_->color(engine::Color(1.f, 1.f, 1.f, alpha));
    }
    const float s = small ? 0.45f : 0.95f;
    face_->transform()->localPosition(small ? engine::Vector3{-0.32f, 0.32f, -0.002f} : engine::Vector3{0.f, 0.04f, -0.002f});
    face_->transform()->localScale({s, s, 1.f});
    if (counter != shownCounter_) {
        shownCounter_ = counter;
        const int n = std::clamp(counter, 0, 10);
        counter_->sprite(counter >= 0 ? engine::EmojiAtlas::Instance().Get(kKeycaps[n]) : nullptr);
        counter_->transform()->localPosition({0.32f, -0.32f, -0.003f});
        counter_->transform()->localScale({0.4f, 0.4f, 1.f});
    }
    counter_->enabled(counter >= 0);
}

void ObstaclePawn::Disappear() {
    if (engine::Transform* view = TileView(); view && !picture.empty()) {
        const engine::Vector3 at = view->position();
        SpecialTileEffect::Spawn(picture, Vec3(at.x, at.y, at.z - 0.01f), view->lossyScale().x, transform()->parent());
    }
    if (face_) engine::Object::Destroy(face_->gameObject());
    if (counter_) engine::Object::Destroy(counter_->gameObject());
    face_ = counter_ = nullptr;
    field = nullptr;
    tile = nullptr;
    engine::Object::Destroy(gameObject());
}

ObstacleLook::~ObstacleLook() {
    // The tile goes with its obstacle still on: the pawn goes at once, without its removal.
    if (ObstaclePawn* p = pawn_.get()) {
        p->field = nullptr;
        p->tile = nullptr;
        if (p->face()) engine::Object::Destroy(p->face()->gameObject());
        if (p->counterFace()) engine::Object::Destroy(p->counterFace()->gameObject());
        engine::Object::Destroy(p->gameObject());
    }
}

void ObstacleLook::Spawn(IField* field, ITile* tile) {
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    if (!f || !t || pawn_) return;
    engine::GameObject* scene = engine::GameObject::Find(kFieldObject);
    if (!scene) return;
    auto* go = engine::GameObject::Create("ObstaclePawn", scene->transform());
    auto* pawn = go->AddComponent<ObstaclePawn>();
    pawn->field = f;
    pawn->tile = t;
    pawn->picture = picture_;
    pawn->alpha = alpha_;
    pawn->available = t->IsAvailable();
    pawn_ = pawn;
}

void ObstacleLook::Disappear() {
    ObstaclePawn* p = pawn_.get();
    pawn_ = nullptr;
    if (p) p->Disappear();
}

void ObstacleLook::Drop() {
    ObstaclePawn* p = pawn_.get();
    pawn_ = nullptr;
    if (!p) return;
    if (p->face()) engine::Object::Destroy(p->face()->gameObject());
    if (p->counterFace()) engine::Object::Destroy(p->counterFace()->gameObject());
    p->field = nullptr;
    p->tile = nullptr;
    engine::Object::Destroy(p->gameObject());
}

std::shared_ptr<TileStyle> ObstacleStyle(bool keepAnimation) {
    auto style = std::make_shared<TileStyle>();
    if (!keepAnimation) style->PicAnimType(PicAnim::Disabled);
    return style;
}

// ---- ice ----------------------------------------------------------------------------------

void IceFeature::StartLevelAction(float delay) {
    IceFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_.counter);
}

void IceFeature::Bind(IField* field, ITile* tile) {
    IceFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_.counter);
}

void IceFeature::ActivateAction(const ActivateReason* reason) {
    try {
        IceFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void IceFeature::OnAvailability(bool available) {
    IceFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void IceFeature::OnRemove() {
    if (!look_.pawn() && !tile_) return;
    IceFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

// ---- box ----------------------------------------------------------------------------------

void BoxFeature::StartLevelAction(float delay) {
    BoxFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_.counter);
}

void BoxFeature::Bind(IField* field, ITile* tile) {
    BoxFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_.counter);
}

void BoxFeature::ActivateAction(const ActivateReason* reason) {
    try {
        BoxFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void BoxFeature::OnRemove() {
    BoxFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

// ---- gift ---------------------------------------------------------------------------------

void GiftFeature::StartLevelAction(float delay) {
    GiftFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
}

void GiftFeature::Bind(IField* field, ITile* tile) {
    GiftFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
}

void GiftFeature::OnAvailability(bool available) {
    look_.SetAvailable(available);
    GiftFeatureModel::OnAvailability(available);
}

void GiftFeature::OnRemove() {
    // The algorithm has taken the gift off the tile already.
    RemoveStyle();
    look_.Disappear();
}

// ---- flycatcher ---------------------------------------------------------------------------

void FlycatcherFeature::StartLevelAction(float delay) {
    FlycatcherFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetSmall(memento_.opened);
}

void FlycatcherFeature::Bind(IField* field, ITile* tile) {
    FlycatcherFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetSmall(memento_.opened);
}

void FlycatcherFeature::ActivateAction(const ActivateReason* reason) {
    try {
        FlycatcherFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void FlycatcherFeature::OnAvailability(bool available) {
    FlycatcherFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void FlycatcherFeature::OnToggled(std::function<void()> finalize) {
    look_.SetSmall(memento_.opened);
    if (finalize) finalize();
}

void FlycatcherFeature::OnRemove() {
    FlycatcherFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

void FlycatcherFeature::CollectedWith(ITileCollector* collector) {
    FlycatcherFeatureModel::CollectedWith(collector);
    RemoveStyle();
    look_.Disappear();
}

// ---- curtain ------------------------------------------------------------------------------

void CurtainFeature::StartLevelAction(float delay) {
    CurtainFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetSmall(memento_.opened);
}

void CurtainFeature::Bind(IField* field, ITile* tile) {
    CurtainFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetSmall(memento_.opened);
}

void CurtainFeature::ActivateAction(const ActivateReason* reason) {
    try {
        CurtainFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void CurtainFeature::OnToggled(std::function<void()> finalize) {
    look_.SetSmall(memento_.opened);
    if (finalize) finalize();
}

void CurtainFeature::OnRemove() {
    CurtainFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

void CurtainFeature::CollectedWith(ITileCollector* collector) {
    CurtainFeatureModel::CollectedWith(collector);
    RemoveStyle();
    look_.Disappear();
}

// ---- rope ---------------------------------------------------------------------------------

void RopeFeature::Bind(IField* field, ITile* tile) {
    RopeFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_.counter);
}

void RopeFeature::StartLevelAction(float delay) {
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_.counter);
    RopeFeatureModel::StartLevelAction(delay);
}

void RopeFeature::ActivateAction(const ActivateReason* reason) {
    try {
        RopeFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void RopeFeature::OnAvailability(bool available) {
    RopeFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void RopeFeature::OnRemoveRope() {
    RopeFeatureModel::OnRemoveRope();
    RemoveStyle();
    look_.Disappear();
}

// ---- spider -------------------------------------------------------------------------------

void SpiderFeature::Bind(IField* field, ITile* tile) {
    SpiderFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_->counter);
}

void SpiderFeature::StartLevelAction(float delay) {
    SpiderFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_->counter);
}

std::shared_ptr<TileStyle> SpiderFeature::GetStyle() {
    auto style = ObstacleStyle();
    style->SortingLayerOrder(1);
    return style;
}

std::unique_ptr<SpiderFeatureModel> SpiderFeature::MakeOn(ITile* target) {
    auto view = std::make_unique<SpiderFeature>();
    view->Bind(field_, target);
    return view;
}

ISpiderFeature* SpiderFeature::Relocate(ITileModel* target) {
    ISpiderFeature* moved = SpiderFeatureModel::Relocate(target);
    RemoveStyle();
    look_.Drop();
    return moved;
}

void SpiderFeature::OnJump(std::function<void()> finalize) {
    look_.SetLocks(memento_->counter);
    if (finalize) finalize();
}

void SpiderFeature::OnRemove() {
    SpiderFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

// ---- generator and glued pair ------------------------------------------------------------

GeneratorFeature::GeneratorFeature() : look_(feature_kinds::Generator().typeName, kPicture, PicAnim::Disabled) {}

void GeneratorFeature::Bind(IField* field, ITile* tile) {
    GeneratorFeatureModel::Bind(field, tile);
    look_.Bind(field, tile);
    ApplyStyle();
}

GluedFeature::GluedFeature() : look_(feature_kinds::Glued().typeName, kPicture, PicAnim::Disabled) {}

void GluedFeature::Bind(IField* field, ITile* tile) {
    GluedFeatureModel::Bind(field, tile);
    look_.Bind(field, tile);
    ApplyStyle();
}

// ---- registration -------------------------------------------------------------------------

std::unique_ptr<ITileFeature> MakeObstacleView(const std::string& typeName) {
    if (typeName == feature_kinds::Ice().typeName) return std::make_unique<IceFeature>();
    if (typeName == feature_kinds::Box().typeName) return std::make_unique<BoxFeature>();
    if (typeName == feature_kinds::Gift().typeName) return std::make_unique<GiftFeature>();
    if (typeName == feature_kinds::Flycatcher().typeName) return std::make_unique<FlycatcherFeature>();
    if (typeName == feature_kinds::Curtain().typeName) return std::make_unique<CurtainFeature>();
    if (typeName == feature_kinds::Rope().typeName) return std::make_unique<RopeFeature>();
    if (typeName == feature_kinds::Spider().typeName) return std::make_unique<SpiderFeature>();
    if (typeName == feature_kinds::Generator().typeName) return std::make_unique<GeneratorFeature>();
    if (typeName == feature_kinds::Glued().typeName) return std::make_unique<GluedFeature>();
    return nullptr;
}

void RegisterObstacleViews() {
    for (const FeatureKind* kind : {&feature_kinds::Ice(), &feature_kinds::Box(), &feature_kinds::Gift(),
                                    &feature_kinds::Flycatcher(), &feature_kinds::Curtain(), &feature_kinds::Rope(),
                                    &feature_kinds::Spider(), &feature_kinds::Generator(), &feature_kinds::Glued()}) {
        const std::string name = kind->typeName;
        FeatureTypes::Register(name, [name](const FeatureContext& context) -> std::unique_ptr<ITileFeature> {
            std::unique_ptr<ITileFeature> view = MakeObstacleView(name);
            if (auto* bound = dynamic_cast<IFieldBoundFeature*>(view.get())) bound->Bind(context.field, context.tile);
            return view;
        });
    }
}

}  // namespace qb
