/*
 * Puts the special tiles on the screen: the face on a field tile, the pawn that flies when a bonus
 * is used, short picture effects, the automove tile's arrival and the flipper's turn in the tray.
 * A bonus feature's Bind hands its model the pawn factory inside its SpecialTileLook, sets the
 * pawn template and then binds the look; a pawn made by that factory steps itself in Update. Scene
 * components point back to features with raw pointers, so the owners' destructors clear these
 * before destroying the objects, and handles tell whether an object still lives.
 */
#include "core_game/features/special_tile_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <typeinfo>
#include <vector>

#include "board/tile/tile_style.h"
#include "board/tile/tile_view_constants.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "ui/effects/ripple_effect.h"
#include "core_game/field/field.h"
#include "core_game/scene/tile_impostor.h"
#include "platform/engine/render/camera.h"
#include "levels/tiles/feature_types.h"
#include "levels/tiles/tiles_definition.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/tween/ease.h"

namespace qb {
namespace {

constexpr const char* kTag = "SpecialTile";
constexpr float kTileArt = TileViewConstants::TilePositionConvert;  // a tile's side at scale 1, field units
// Above every field tile, below the score and the HUD.
constexpr int kPawnOrder = 30;
constexpr const char* kFieldObject = "Field";
constexpr int kSetOffVibration = 6;  // ms
constexpr int kEffectVibration = 8;  // ms, the landing effect and the shrinking's end

engine::GameObject* SceneField() { return engine::GameObject::Find(kFieldObject); }

// The result is used as a divisor, so a sprite of no width is raised to 1e-4 and a missing sprite
// counts as 1.
float SpriteWidth(const engine::SpriteRenderer* r) {
    return r && r->sprite() ? std::max(r->sprite()->size().x, 1e-4f) : 1.f;
}

// Turns the vector about the Z axis and leaves Z alone: (1, 0) turned by 90 degrees becomes (0,
// 1).
Vec3 RotateZ(Vec3 v, float degrees) {
    if (degrees == 0.f) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}

// The field's local coordinates (those of its tiles) to world units, as the field places tiles.
Vec3 FieldToWorld(const Field& field, Vec3 local) {
    const Vec3 s = field.scale();
    return field.position() + RotateZ(Vec3(local.X * s.X, local.Y * s.Y, local.Z * s.Z), field.rotation());
}

// Undoes FieldToWorld, so the steps run backwards: subtract the position, turn by the negative
// angle, then divide by the scale. With the field at (10, 0), unrotated and at scale 2, world (14,
// 6) gives local (2, 3). An axis with zero scale yields 0 instead of a division by zero.
Vec3 WorldToField(const Field& field, Vec3 world) {
    const Vec3 s = field.scale();
    const Vec3 v = RotateZ(world - field.position(), -field.rotation());
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return Vec3(div(v.X, s.X), div(v.Y, s.Y), div(v.Z, s.Z));
}

}  // namespace

// ---- the pawn -----------------------------------------------------------------------------

void SpecialTileBehaviour::Setup(Field* field, Tile* tile, const std::string& picture) {
    field_ = field;
    back_ = gameObject()->AddComponent<engine::SpriteRenderer>();
    back_->sprite(engine::ArtKit::TileBack(128));
    back_->sortingOrder(kPawnOrder);
    auto* pic = engine::GameObject::Create("tilepic", transform());
    pic->transform()->localPosition({0.f, 0.04f, -0.001f});
    pic_ = pic->AddComponent<engine::SpriteRenderer>();
    if (!picture.empty()) pic_->sprite(engine::EmojiAtlas::Instance().Get(picture));
    pic_->sortingOrder(kPawnOrder + 1);
    // The pose is copied, so the pawn keeps its place even if the tile later moves. The depth is
    // fixed here as well: Sync takes X and Y from the path but reuses worldZ_ for the whole
    // flight.
    if (tile) {
        attachedPos_ = tile->pose().position;
        attachedScale_ = tile->pose().scale.X;
        worldZ_ = field ? field->TileWorldPosition(*tile).Z - 1.f : 0.f;
    }
    Sync();
}

// Until SetOff the pawn stands at the copied tile position; from then on its flight path decides.
// Both are in field coordinates, and without a field they are returned unconverted.
Vec3 SpecialTileBehaviour::WorldPosition() const {
    const Vec3 local = begun_ ? pawn_.Position() : attachedPos_;
    return field_ ? FieldToWorld(*field_, local) : local;
}

// Switches the pawn from a fixed landing point to a tile in the tray. When the tile is in no
// collector, or its collector is not animated or has no transform for it, the result is false and
// the present target stays, so the caller has to choose another point.
bool SpecialTileBehaviour::TargetInCollector(ITileModel* tile) {
    ITileCollector* collector = field_ && tile ? field_->GetCollectorTileIn(tile) : nullptr;
    auto* animated = dynamic_cast<IAnimatedTileCollector*>(collector);
    if (!animated || !animated->GetTileTransform(tile)) {
        Log::Error(kTag, "Плитка не находится ни в одном известном коллекторе!");
        return false;
    }
    target_ = tile;
    targetCollector_ = animated;
    FollowTarget();
    return true;
}

// Repeated before each step because the tile may shift in the tray while the pawn is on its way.
// The collector reports world units, but the pawn flies in field coordinates, hence the
// conversion.
void SpecialTileBehaviour::FollowTarget() {
    if (!target_ || !field_ || !targetCollector_) return;
    const std::optional<TileTransform> shown = targetCollector_->GetTileTransform(target_);
    if (!shown) return;  // it left the tray: the flight ends where it last stood
    pawn_.TargetFieldPos(WorldToField(*field_, shown->position));
}

// The target is refreshed first so that the take-off and the step both see its current place. A
// pause is handed to the pawn's step and does not hold back SetOff. Sync is left out once the step
// has ended the flight.
void SpecialTileBehaviour::Update() {
    if (!field_ || pawn_.finished()) return;
    FollowTarget();
    if (!begun_) SetOff();
    pawn_.Update(Clock().deltaTime(), Field::Paused);
    if (!pawn_.finished()) Sync();
}

// The sideways deflection is drawn evenly from -force to force, before the whoosh is picked. Both
// draws come from the field's fxRandom, so changing their order or number changes what later
// effects get from it.
void SpecialTileBehaviour::SetOff() {
    begun_ = true;
    const float force = pawn_._deflectionForceInFlight;
    pawn_.Begin(attachedPos_, attachedScale_, field_->fxRandom().Float(-force, force));
    if (_whooshSpecialSounds.empty()) {
        Log::Error(kTag, "the pawn has no whoosh sounds");
    } else {
        // A single sound draws nothing, leaving the field's effect randoms as they were.
        const std::size_t n = _whooshSpecialSounds.size();
        const std::size_t pick = n == 1 ? 0 : static_cast<std::size_t>(field_->fxRandom().Int(0, static_cast<std::int32_t>(n)));
        field_->hooks().PlaySound(_whooshSpecialSounds[pick]);
    }
    field_->hooks().Vibrate(kSetOffVibration);
}

void SpecialTileBehaviour::Sync() {
    if (!back_) return;
    const Vec3 world = WorldPosition();
    // The model's depth offsets belong to a perspective tile container; here the pawn only
    // needs to stand in front of the tiles, which its sorting order already gives.
    transform()->position({world.X, world.Y, worldZ_});
    const float fieldScale = field_ ? field_->scale().X : 1.f;
    const float size = begun_ ? pawn_.Scale() : attachedScale_;
    // Dividing by the sprite's width makes the back's size independent of its artwork: at field
    // scale 1 and size 1 it is kTileArt wide whether the sprite measures 1 unit or 2. A negative
    // size is held at 0, which would otherwise mirror the sprite.
    const float s = kTileArt * fieldScale * std::max(size, 0.f) / SpriteWidth(back_);
    transform()->localScale({s, s, 1.f});
    const float turn = (begun_ ? pawn_.Rotation() : 0.f) + (field_ ? field_->rotation() : 0.f);
    transform()->localEulerAngles({0.f, 0.f, turn});
    if (pic_) {
        // The picture is a child of the back, so its scale is relative to it. With a back 1.28
        // wide and a picture 0.64 wide, p is 1.24 and the picture covers 0.7936, which is 0.62 of
        // the back.
        const float p = 0.62f * SpriteWidth(back_) / SpriteWidth(pic_);
        pic_->transform()->localScale({p, p, 1.f});
    }
}

// Has to run before the first Update, since SetOff reads the deflection force and the sounds. An
// empty sound list keeps the sounds already there, whereas an empty effect name is copied and
// switches that effect off.
void SpecialTileBehaviour::Apply(const SpecialTileTemplate& tpl) {
    pawn_._deflectionForceInFlight = tpl._deflectionForceInFlight;
    pawn_._flightSpeed = tpl._flightSpeed;
    pawn_._flightZoom = tpl._flightZoom;
    if (!tpl._whooshSpecialSounds.empty()) _whooshSpecialSounds = tpl._whooshSpecialSounds;
    _effectTemplate = tpl._effectTemplate;
    _effectIfNotUsed = tpl._effectIfNotUsed;
}

// Uses the scale the tile had when the pawn was made, so the zoom during the flight does not
// change the size of the effects.
float SpecialTileBehaviour::WorldSize() const {
    return kTileArt * (field_ ? field_->scale().X : 1.f) * attachedScale_;
}

// The effect is placed beside the field object, under the same parent, while the one in Dissolved
// goes under the field itself. The vibration comes even when no effect picture is set.
void SpecialTileBehaviour::SpawnEffect() {
    if (!field_) return;
    if (!_effectTemplate.empty()) {
        engine::GameObject* scene = SceneField();
        SpecialTileEffect::Spawn(_effectTemplate, WorldPosition(), WorldSize(),
                                 scene ? scene->transform()->parent() : nullptr);
    }
    field_->hooks().Vibrate(kEffectVibration);
}

// The target is in field coordinates and the ripple wants a viewport point, so it goes through
// world units on the way. Without a main camera or a ripple component nothing is shown.
void SpecialTileBehaviour::SpawnRipple(Vec3 target) {
    if (!field_) return;
    engine::Camera* camera = engine::Camera::main();
    RippleEffect* ripple = RippleEffect::OnMainCamera();
    if (!camera || !ripple) return;
    const Vec3 world = FieldToWorld(*field_, target);
    const engine::Vector3 v = camera->WorldToViewportPoint({world.X, world.Y, world.Z});
    ripple->AppendRipple(v.x, v.y);
}

void SpecialTileBehaviour::Landed() {
    if (field_) field_->FieldReaction("bulk2", 1.f);
}

void SpecialTileBehaviour::Dissolved() {
    // An unspent bonus tile still pays.
    if (!field_) return;
    // The picture appears where the tile stood, while the score below is placed at the pawn's
    // current position; the two can differ once the flight has begun.
    if (!_effectIfNotUsed.empty()) {
        engine::GameObject* scene = SceneField();
        SpecialTileEffect::Spawn(_effectIfNotUsed, FieldToWorld(*field_, attachedPos_), WorldSize(),
                                 scene ? scene->transform() : nullptr);
    }
    field_->hooks().Vibrate(kEffectVibration);
    field_->AddScore(100, WorldPosition(), -1);
}

void SpecialTileBehaviour::Collected() {
    if (field_) field_->hooks().Report("Field_SpecialTileCollected", "");
}

void SpecialTileBehaviour::Finished() { engine::Object::Destroy(gameObject()); }

// ---- the effects --------------------------------------------------------------------------

SpecialTileEffect* SpecialTileEffect::Spawn(const std::string& picture, Vec3 world, float size, engine::Transform* parent) {
    auto* go = engine::GameObject::Create("SpecialTileEffect", parent);
    go->transform()->position({world.X, world.Y, world.Z});
    auto* effect = go->AddComponent<SpecialTileEffect>();
    effect->picture_ = picture;
    effect->size_ = size;
    // sprite_ also marks the effect as active: Update returns when it is null, and End clears it.
    // renderer_ keeps the same component so that Restart can set sprite_ again without a search.
    effect->sprite_ = effect->renderer_ = go->AddComponent<engine::SpriteRenderer>();
    effect->sprite_->sprite(engine::EmojiAtlas::Instance().Get(picture));
    effect->sprite_->sortingOrder(kPawnOrder + 2);
    // Called by hand so that size and colour are right from the start; otherwise the sprite would
    // keep its own size until the next step.
    effect->Update();
    return effect;
}

// Reuses the first effect that is idle, not about to be destroyed and already under the wanted
// parent, since a restart does not move it to another one. If there is none, dead handles are
// dropped and a new effect joins the pool. Three overlapping taps under one parent thus grow the
// pool to three, and later taps share those.
SpecialTileEffect* SpecialTileEffect::Spawn(const std::string& picture, Vec3 world, float size, engine::Transform* parent,
                                            Pool& pool) {
    for (const engine::Handle<SpecialTileEffect>& h : pool) {
        SpecialTileEffect* e = h.get();
        if (!e || e->running() || e->gameObject()->destroyPending() || e->transform()->parent() != parent) continue;
        e->Restart(picture, world, size);
        return e;
    }
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const engine::Handle<SpecialTileEffect>& h) { return !h; }),
               pool.end());
    SpecialTileEffect* e = Spawn(picture, world, size, parent);
    e->pooled_ = true;
    pool.emplace_back(e);
    return e;
}

void SpecialTileEffect::Restart(const std::string& picture, Vec3 world, float size) {
    // As Spawn makes a new one: placed, its picture, its first look now.
    transform()->position({world.X, world.Y, world.Z});
    // Most taps show the picture the effect showed last: it is neither looked up nor copied again.
    if (picture != picture_) {
        picture_ = picture;
        renderer_->sprite(engine::EmojiAtlas::Instance().Get(picture));
    } else if (!renderer_->sprite()) {
        renderer_->sprite(engine::EmojiAtlas::Instance().Get(picture));
    }
    size_ = size;
    time_ = 0.f;
    // Must come before Update, which returns at once while sprite_ is null.
    sprite_ = renderer_;
    gameObject()->SetActive(true);
    // Runs before the skip is armed, so this call does set the first look. The armed skip then
    // swallows the engine's own step if it falls in the same frame; in a later frame the flag is
    // just cleared and the step goes on as usual.
    Update();
    // A new effect is not stepped by the frame that made it; a restarted one would be.
    skipArmed_ = true;
    restartFrame_ = Clock().frameCount();
}

// Clearing sprite_ first turns any further Update into a no-op, also while a destruction is still
// pending. A pooled effect is switched off and waits for the next Restart.
void SpecialTileEffect::End() {
    sprite_ = nullptr;
    if (pooled_) gameObject()->SetActive(false);
    else engine::Object::Destroy(gameObject());
}

void SpecialTileEffect::Update() {
    if (!sprite_) return;
    if (skipArmed_) {
        skipArmed_ = false;
        if (Clock().frameCount() == restartFrame_) return;
    }
    if (!Field::Paused) time_ += Clock().deltaTime();
    // A lifetime of zero or less gives t = 1, which ends the effect in its first Update.
    const float t = _lifetime > 0.f ? std::min(1.f, time_ / _lifetime) : 1.f;
    // The picture grows from 0.6 to 1.4 times size_ while it fades: at t = 0.5 it has exactly
    // size_ and half its opacity.
    const float s = size_ * (0.6f + 0.8f * t) / SpriteWidth(sprite_);
    transform()->localScale({s, s, 1.f});
    sprite_->color(engine::Color(1.f, 1.f, 1.f, 1.f - t));
    if (t >= 1.f) End();
}

// ---- the face -----------------------------------------------------------------------------

void SpecialTileFace::LateUpdate() {
    if (!field || !tile || picture.empty()) return;
    const int index = field->IndexOf(tile);
    engine::Transform* parent = transform()->parent();
    if (index < 0 || !parent) return;
    engine::SpriteRenderer* sr = found_.get();
    engine::Transform* view = sr ? sr->transform()->parent() : nullptr;
    // The renderer found last time is reused while the tile's index, the parent and both object
    // names still agree. Any mismatch means the views have changed, and the path is searched
    // again: index 7 looks for "Tile7/tilepic". A failed search leaves found_ empty, so the next
    // call tries once more.
    if (!sr || index != foundIndex_ || parent != foundParent_ || !view || view->parent() != parent ||
        view->name() != foundName_ || sr->name() != "tilepic") {
        foundName_ = "Tile" + std::to_string(index);
        engine::Transform* pic = parent->Find(foundName_ + "/tilepic");
        sr = pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        found_ = sr;
        foundIndex_ = index;
        foundParent_ = parent;
    }
    // A tile view without a face is the scene's view of a tile without a colour: ours.
    if (sr && !sr->sprite()) sr->sprite(engine::EmojiAtlas::Instance().Get(picture));
}

// ---- the pawn factory ---------------------------------------------------------------------

SpecialTilePawns::~SpecialTilePawns() {
    // Pawns still in the scene go with the factory; a handle whose pawn is already gone gives null
    // and is passed over.
    for (auto& handle : pawns_)
        if (SpecialTileBehaviour* pawn = handle.get()) {
            pawn->Detach();
            engine::Object::Destroy(pawn->gameObject());
        }
}

// Hides the tile and puts a pawn in its place. Null means there is no pawn to wait for, yet a
// TileModel has been hidden by then all the same. Setup comes before Apply and the target, and the
// flight itself starts in the pawn's first Update. The caller does not own the result: the pawn's
// scene object is destroyed when the pawn finishes or this factory goes.
IBonusPawn* SpecialTilePawns::TileToSpecialTile(ITile* tile, Vec3 target) {
    if (!tile) return nullptr;
    auto* fieldTile = dynamic_cast<Tile*>(tile);
    if (auto* model = dynamic_cast<TileModel*>(tile)) model->SetActive(false);
    engine::GameObject* scene = field_ ? SceneField() : nullptr;
    if (!scene || !fieldTile) return nullptr;  // nothing draws it: the bonus acts at once
    pawns_.erase(std::remove_if(pawns_.begin(), pawns_.end(), [](const auto& h) { return !h; }), pawns_.end());
    auto* go = engine::GameObject::Create("SpecialTile", scene->transform());
    auto* pawn = go->AddComponent<SpecialTileBehaviour>();
    pawn->Setup(field_, fieldTile, picture_);
    if (template_) pawn->Apply(*template_);
    go->AddComponent<BehaviourDescription>()->_description = "bonus tile pawn " + picture_;
    pawn->pawn().TargetFieldPos(target);
    pawns_.emplace_back(pawn);
    return &pawn->pawn();
}

std::vector<SpecialTileBehaviour*> SpecialTilePawns::Live() const {
    std::vector<SpecialTileBehaviour*> out;
    for (const auto& handle : pawns_)
        if (SpecialTileBehaviour* p = handle.get()) out.push_back(p);
    return out;
}

// ---- the shared look ----------------------------------------------------------------------

namespace {

// The picture in the tiles definition wins; the fallback serves when there is no definition, no
// sprite for the type or an empty picture name.
std::string PictureOf(const std::string& typeName, const std::string& fallback) {
    if (const TilesDefinitionSO* defs = ZRCoreOptions::TilesConfig())
        if (SpritePtr sprite = defs->GetSpriteFor(typeName); sprite && !sprite->picture.empty()) return sprite->picture;
    return fallback;
}

}  // namespace

// Members are initialised in the order they are declared, not the order written here. picture_
// reads typeName_ and pawns_ reads picture_, so the declarations have to keep that sequence.
SpecialTileLook::SpecialTileLook(std::string typeName, std::string picture, PicAnim anim)
    : typeName_(std::move(typeName)), picture_(PictureOf(typeName_, picture)), anim_(anim), pawns_(picture_) {}

SpecialTileLook::~SpecialTileLook() {
    // The face belongs to the scene and may be gone already, which the handle shows as null. Its
    // field and tile are cleared first because LateUpdate checks them, so a face awaiting
    // destruction does not reach for either.
    if (SpecialTileFace* face = face_.get()) {
        face->field = nullptr;
        face->tile = nullptr;
        engine::Object::Destroy(face->gameObject());
    }
}

// A given base is changed in place, so others who share that style see the result; a null base
// gets a new one. A picture already named in the style is kept, but the animation type is
// overwritten either way.
std::shared_ptr<TileStyle> SpecialTileLook::Dress(std::shared_ptr<TileStyle> base) const {
    auto style = base ? base : std::make_shared<TileStyle>();
    if (!style->PictureSprite() || style->PictureSprite()->picture.empty()) {
        auto sprite = std::make_shared<SpriteAsset>(SpriteAsset{typeName_, picture_});
        style->PictureSprite(sprite).EditorSprite(sprite);
    }
    style->PicAnimType(anim_);
    return style;
}

void SpecialTileLook::Bind(IField* field, ITile* tile) {
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    pawns_.Bind(f);
    if (t && anim_ == PicAnim::Special) t->picAnimType(Tile::PicAnim::Special);
    // One face is made per look: while it lives, another Bind stops here.
    if (!f || !t || face_) return;
    engine::GameObject* scene = SceneField();
    if (!scene) return;
    auto* go = engine::GameObject::Create("SpecialTileFace", scene->transform());
    auto* face = go->AddComponent<SpecialTileFace>();
    face->field = f;
    face->tile = t;
    face->picture = picture_;
    face_ = face;
}

// ---- the views ----------------------------------------------------------------------------

namespace {

// A settings asset of the wrong type is logged; the view keeps its built-in values.
template <class TView>
auto ConfigOrLog(TView& view) -> decltype(view.Config()) {
    try {
        return view.Config();
    } catch (const TypeLoadException& e) {
        Log::Error(kTag, e.what());
        return nullptr;
    }
}

}  // namespace

HintFeature::HintFeature() : look_(feature_kinds::Hint().typeName, kPicture) {}

void HintFeature::Bind(IField* field, ITile* tile) {
    HintFeatureModel::Bind(field, tile, &look_.pawns());
    // The aliasing shared_ptr points at the _template member but shares ownership of the whole
    // config, so the asset stays alive for as long as the factory holds the template. A config
    // that is null or of the wrong type leaves the pawn's built-in values in force.
    if (auto config = ConfigOrLog(*this)) look_.pawns().Template(std::shared_ptr<const SpecialTileTemplate>(config, &config->_template));
    look_.Bind(field, tile);
    ApplyStyle();
}

ReshuffleFeature::ReshuffleFeature() : look_(feature_kinds::Reshuffle().typeName, kPicture) {}

void ReshuffleFeature::Bind(IField* field, ITile* tile) {
    ReshuffleFeatureModel::Bind(field, tile, &look_.pawns());
    if (auto config = ConfigOrLog(*this)) look_.pawns().Template(std::shared_ptr<const SpecialTileTemplate>(config, &config->_template));
    look_.Bind(field, tile);
    ApplyStyle();
}

Boom9Feature::Boom9Feature() : look_(feature_kinds::Boom9().typeName, kPicture) {}

void Boom9Feature::Bind(IField* field, ITile* tile) {
    Boom9FeatureModel::Bind(field, tile, &look_.pawns());
    if (auto config = ConfigOrLog(*this)) look_.pawns().Template(std::shared_ptr<const SpecialTileTemplate>(config, &config->_template));
    look_.Bind(field, tile);
    ApplyStyle();
}

PickaxFeature::PickaxFeature() : look_(feature_kinds::Pickax().typeName, kPicture) {}

void PickaxFeature::Bind(IField* field, ITile* tile) {
    PickaxFeatureModel::Bind(field, tile, &look_.pawns());
    if (auto config = ConfigOrLog(*this)) look_.pawns().Template(std::shared_ptr<const SpecialTileTemplate>(config, &config->_template));
    look_.Bind(field, tile);
    ApplyStyle();
}

// Following a tray tile is an ability of the scene component, so the component behind the
// interface is found by comparing addresses. If the tray cannot place the tile, or the pawn is not
// one of this factory's, the pawn heads for the tile's fixed field position. With a pawn given,
// target must not be null.
void PickaxFeature::FollowInCollector(IBonusPawn* pawn, ITile* target) {
    for (SpecialTileBehaviour* live : look_.pawns().Live())
        if (&live->pawn() == pawn) {
            if (!live->TargetInCollector(target->Model())) pawn->TargetFieldPos(target->fieldPosition());
            return;
        }
    if (pawn) pawn->TargetFieldPos(target->fieldPosition());
}

// ---- automove -----------------------------------------------------------------------------

void AutomoveBehaviour::Update() {
    if (!owner || !field || Field::Paused) return;
    AutomovePlayer* player = owner->player();
    if (!player) return;
    const DropFieldCollector& tray = field->Tray();
    // A false result means the player is done. The owner is cleared at once, so another Update
    // before the object disappears does nothing.
    if (!player->Update(Clock().deltaTime(), tray.IsStaticAll(), tray.HasFreeSpace())) {
        owner = nullptr;
        engine::Object::Destroy(gameObject());
    }
}

AutomoveFeature::AutomoveFeature() : look_(feature_kinds::Automove().typeName, kPicture) {}

// Works in one of three states: a copy in flight is moved until it lands, a tile still held by the
// mascot waits, and without the mascot _duration simply runs out. The flight is tested first
// because StartFlight leaves waitForCat set.
void AutomoveAnimations::Update() {
    if (!owner || Field::Paused) return;
    if (flying_) {
        flightTime_ += Clock().deltaTime();
        const float k = std::min(flightTime_ / std::max(_flightDuration, 1e-3f), 1.f);
        // OutQuad moves fast at first: at half the time e is 0.75, so the copy has covered three
        // quarters of the way and has 0.775 of its full side.
        const float e = tween::Evaluate(tween::Ease::OutQuad, k);
        const Vec3 p = from_ + (to_ - from_) * e;
        flying_->transform()->position({p.X, p.Y, p.Z});
        flying_->Side(side_ * (0.1f + 0.9f * e));
        if (k < 1.f) return;
        // Landed: the field's tile shows in the copy's place.
        if (auto* scene = SceneField()) SpecialTileEffect::Spawn("✨", to_, side_, scene->transform());
        // Called directly to show the tile again and remove the copy now. It clears both pointers,
        // so a second call when the object goes finds nothing left to do.
        OnDestroy();
        Finish();
        return;
    }
    if (waitForCat) return;
    time_ += Clock().deltaTime();
    if (time_ < _duration) return;
    Finish();
}

void AutomoveAnimations::StartFlight(Tile& tile, Vec3 from, Vec3 to, float side) {
    if (flying_) return;
    auto* go = engine::GameObject::Create("AutomoveFlight", gameObject()->transform());
    flying_ = go->AddComponent<TileImpostor>();
    flying_->CopyFromTile(tile);
    HideTile(tile);
    from_ = from;
    to_ = to;
    side_ = side;
    flightTime_ = 0.f;
    go->transform()->position({from.X, from.Y, from.Z});
    // Equals Update's 0.1 + 0.9 * e at e = 0, so the size does not jump on the first step.
    flying_->Side(0.1f * side);
}

void AutomoveAnimations::HideTile(Tile& tile) {
    flyingTile_ = &tile;
    tile.viewHidden(true);
}

void AutomoveAnimations::OnDestroy() {
    // Whatever ends the flight, the tile must not stay hidden.
    if (flyingTile_) flyingTile_->viewHidden(false);
    flyingTile_ = nullptr;
    if (flying_) engine::Object::Destroy(flying_->gameObject());
    flying_ = nullptr;
}

// The owner is cleared before the notice goes out, so a second Finish returns at once. Appeared
// comes last, and nothing of this object is touched after it.
void AutomoveAnimations::Finish() {
    if (!owner) return;
    AutomoveFeature* appeared = owner;
    owner = nullptr;
    engine::Object::Destroy(gameObject());
    appeared->Appeared();
}

void AutomoveFeature::BeginAppearance() {
    auto* f = dynamic_cast<Field*>(field_);
    auto* t = dynamic_cast<Tile*>(tile_);
    engine::GameObject* scene = SceneField();
    // Without a concrete field and tile or a scene there is nothing to animate, and the tile
    // counts as appeared immediately, skipping the field's reaction in Appeared.
    if (!f || !t || !scene) {
        OnAppear();
        return;
    }
    auto* go = engine::GameObject::Create("AutomoveAnimations", scene->transform());
    auto* a = go->AddComponent<AutomoveAnimations>();
    a->owner = this;
    animations_ = a;
    const float size = kTileArt * f->scale().X * t->fieldScale().X;
    // The mascot brings the tile when it is on screen; else it pops up where it stands.
    engine::Handle<AutomoveAnimations> guard(a);
    engine::Handle<engine::GameObject> sceneHandle(scene);
    // Where the mascot lets go, known once it starts: the drop's action reads it then.
    auto from = std::make_shared<Vec3>();
    // The action may run much later than this call. It shares ownership of from, which keeps the
    // point passed as *from alive, and holds handles to the scene objects instead of bare
    // pointers.
    a->waitForCat = f->StartCatDropAnimation(
        [guard, sceneHandle, f, t, size, from] {
            AutomoveAnimations* waiting = guard.get();
            // A null owner means the feature is gone or the appearance has finished; f and t are
            // raw pointers and are not used in that case.
            if (!waiting || !waiting->owner || !sceneHandle) return;
            waiting->StartFlight(*t, *from, f->TileWorldPosition(*t), size);
        },
        *from);
    // Until it lands the tile is in the mascot's paw, not on the field.
    if (a->waitForCat) a->HideTile(*t);
    if (!a->waitForCat) SpecialTileEffect::Spawn("✨", f->TileWorldPosition(*t), size, scene->transform());
}

void AutomoveFeature::Appeared() {
    if (field_) field_->FieldReaction("bulk2", 1.5f);
    OnAppear();
}

void AutomoveFeature::ActivateAction(const ActivateReason* reason) {
    // The exception leaves before the model's activation runs, so a tap on a tile that is still
    // arriving does not use it up.
    if (!IsAppeared()) throw CancelPropagationException();
    AutomoveFeatureModel::ActivateAction(reason);
}

AutomoveFeature::~AutomoveFeature() {
    // Both helpers live in the scene and may already be gone, hence the handles. Their owner is
    // cleared before the destruction because their Update and Finish test it before calling back
    // into this feature.
    if (AutomoveAnimations* a = animations_.get()) {
        a->owner = nullptr;
        a->ForgetTile();
        engine::Object::Destroy(a->gameObject());
    }
    if (AutomoveBehaviour* u = updater_.get()) {
        u->owner = nullptr;
        engine::Object::Destroy(u->gameObject());
    }
}

void AutomoveFeature::Bind(IField* field, ITile* tile) {
    AutomoveFeatureModel::Bind(field, tile, &look_.pawns());
    if (auto config = ConfigOrLog(*this)) look_.pawns().Template(std::shared_ptr<const SpecialTileTemplate>(config, &config->_template));
    // The field's speed serves as the default; a loaded config is read after it and overrides it.
    if (auto* f = dynamic_cast<Field*>(field)) speed = f->_automoveSpeed;
    if (auto config = ConfigOrLog(*this)) speed = config->_speed;
    look_.Bind(field, tile);
    ApplyStyle();
}

// The player is stepped by a scene object made here. updater_ keeps a handle to it, since that
// object also destroys itself when the player reports its end, and OnPlayerStopped may come after
// that.
void AutomoveFeature::OnPlayerStarted() {
    auto* f = dynamic_cast<Field*>(field_);
    if (!f) return;
    engine::GameObject* scene = SceneField();
    auto* go = engine::GameObject::Create("AutomoveBehaviour", scene ? scene->transform() : nullptr);
    auto* u = go->AddComponent<AutomoveBehaviour>();
    u->owner = this;
    u->field = f;
    updater_ = u;
}

void AutomoveFeature::OnPlayerStopped() {
    if (AutomoveBehaviour* u = updater_.get()) {
        u->owner = nullptr;
        engine::Object::Destroy(u->gameObject());
    }
}

// ---- flipper ------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so the list is ready however early a behaviour is
// constructed. It does not own its entries: the constructor adds one and the destructor removes
// it.
std::vector<FlipperBehaviour*>& LiveFlippers() {
    static std::vector<FlipperBehaviour*> live;
    return live;
}
}  // namespace

FlipperBehaviour::FlipperBehaviour() { LiveFlippers().push_back(this); }
FlipperBehaviour::~FlipperBehaviour() { std::erase(LiveFlippers(), this); }
const std::vector<FlipperBehaviour*>& FlipperBehaviour::Live() { return LiveFlippers(); }

// The timer runs from 0 to 1, and outside that range a step does nothing. It advances by dt times
// the speed, so at _reshuffleSpeed 2 a turn takes half a second.
void FlipperBehaviour::Step(float dt) {
    if (_timerNextTile < 0.f || _timerNextTile >= 1.f) return;
    _timerNextTile = std::min(1.f, _timerNextTile + dt * _reshuffleSpeed);
    const float t = _timerNextTile;
    const float phase = t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;  // easeInOutQuad
    // Compares the old phase with the new one, so a long frame cannot miss the middle: a timer
    // jump from 0.2 to 0.9 moves the phase from 0.08 to 0.98 and fires. Landing exactly on 0.5
    // does not count yet; the next step fires then.
    const bool crossed = _turnPhase <= 0.5f && phase > 0.5f;
    _turnPhase = phase;
    if (crossed && _callback) {
        // Moved out and cleared before the call, so it runs once and may itself set a new
        // _callback.
        auto callback = std::move(_callback);
        _callback = nullptr;
        callback();
    }
}

void FlipperBehaviour::Update() {
    if (Field::Paused) return;
    Step(Clock().deltaTime());
    if (_timerNextTile >= 1.f) enabled(false);
}

// The width follows the turn: the root is 1 at phases 0 and 1, about 0.54 at 0.25 and 0 at 0.5,
// where the tile is seen edge-on. The zoom factor follows the plain timer and peaks at 1 +
// _reshuffleZoom halfway. The max keeps a rounding error below zero out of the square root.
float FlipperBehaviour::ScaleX() const {
    const float z = 1.f + _reshuffleZoom * std::sin(std::numbers::pi_v<float> * _timerNextTile);
    return z * std::sqrt(std::max(0.f, 1.f + std::sin(-std::numbers::pi_v<float> * _turnPhase)));
}

FlipperFeature::FlipperFeature() : look_(feature_kinds::Flipper().typeName, kPicture, PicAnim::Disabled) {}

FlipperFeature::~FlipperFeature() {
    if (FlipperBehaviour* b = turn_.get()) {
        // The callback captures this feature, so it must be gone before the feature is.
        b->_callback = nullptr;
        engine::Object::Destroy(b->gameObject());
    }
}

void FlipperFeature::Bind(IField* field, ITile* tile) {
    FlipperFeatureModel::Bind(field, tile);
    look_.Bind(field, tile);
    ApplyStyle();
}

void FlipperFeature::SetToDropTile(DropTile& dropTile) {
    // turned_ covers a tile that has turned over already, turn_ one whose turn object still
    // exists; either way a repeated notice starts no second turn.
    if (turned_ || turn_) return;
    engine::GameObject* scene = SceneField();
    if (!scene) {
        // Nothing shows the tray: the tile turns at once.
        TurnOver();
        return;
    }
    auto* go = engine::GameObject::Create("FlipperBehaviour", scene->transform());
    auto* turn = go->AddComponent<FlipperBehaviour>();
    // TurnOver runs from Step as the turn passes its middle, so the change of face happens while
    // the tile is edge-on.
    turn->_callback = [this] { TurnOver(); };
    turn->dropTile = &dropTile;
    turn->Begin();
    turn_ = turn;
}

namespace {

template <class Fn>
void SendToDressers(ITileModel& tile, Fn&& send) {
    // Whether a feature dresses tray tiles is a matter of its class: the classes found not to
    // (the plain colour, on every take) are kept, which spares the failing cross-cast.
    thread_local std::vector<const std::type_info*> plain;
    // A snapshot, as a dresser may change the list; a tile's few features fit on the stack.
    std::array<ITileFeature*, 8> few{};
    std::vector<ITileFeature*> many;
    std::span<ITileFeature* const> features;
    const std::size_t count = tile.Features().CopyFeatures(few);
    // A count above eight means the array was too small, and the whole list is fetched into a
    // vector instead.
    if (count <= few.size()) {
        features = std::span<ITileFeature* const>(few.data(), count);
    } else {
        many = tile.Features().AsEnumerable();
        features = many;
    }
    for (ITileFeature* f : features) {
        if (!f) continue;
        const std::type_info* kind = &typeid(*f);
        if (std::find(plain.begin(), plain.end(), kind) != plain.end()) continue;
        // The cast's outcome depends on the object's exact class, so one failure settles it for
        // later features of that class. The list stops at 16 entries; further classes are simply
        // cast each time.
        if (auto* dresser = dynamic_cast<IDropTileDresser*>(f)) send(*dresser);
        else if (plain.size() < 16) plain.push_back(kind);
    }
}

}  // namespace

void SendSetToDropTile(ITileModel& tile, DropTile& dropTile) {
    SendToDressers(tile, [&dropTile](IDropTileDresser& d) { d.SetToDropTile(dropTile); });
}

void SendRemovedFromDropTile(ITileModel& tile, DropTile& dropTile) {
    SendToDressers(tile, [&dropTile](IDropTileDresser& d) { d.RemovedFromDropTile(dropTile); });
}

// Offers the animation to the dressers in turn until one accepts; a refusal lets the next one try.
// False means nobody started it, and onFinished is not called from here, so the caller has to
// complete the removal itself.
bool StartDropTileDestroyAnimation(ITileModel& tile, float delay, const std::function<void()>& onFinished) {
    bool taken = false;
    // Only the tray's dressers animate their tray tile: the plain colour is passed by quickly.
    SendToDressers(tile, [&](IDropTileDresser& d) {
        if (taken) return;
        if (auto* animator = dynamic_cast<IDropTileAnimator*>(&d)) taken = animator->StartDestroyAnimation(delay, onFinished);
    });
    return taken;
}

// Null for an unknown name is a normal answer: MakeFeatureView goes on to the obstacle views after
// it.
std::unique_ptr<ITileFeature> MakeSpecialTileView(const std::string& typeName) {
    if (typeName == feature_kinds::Hint().typeName) return std::make_unique<HintFeature>();
    if (typeName == feature_kinds::Reshuffle().typeName) return std::make_unique<ReshuffleFeature>();
    if (typeName == feature_kinds::Boom9().typeName) return std::make_unique<Boom9Feature>();
    if (typeName == feature_kinds::Pickax().typeName) return std::make_unique<PickaxFeature>();
    if (typeName == feature_kinds::Automove().typeName) return std::make_unique<AutomoveFeature>();
    if (auto stone = MakeStoneView(typeName)) return stone;
    if (typeName == feature_kinds::Flipper().typeName) return std::make_unique<FlipperFeature>();
    return nullptr;
}

void RegisterSpecialTileViews() {
    for (const FeatureKind* kind :
         {&feature_kinds::Hint(), &feature_kinds::Reshuffle(), &feature_kinds::Boom9(), &feature_kinds::Pickax(),
          &feature_kinds::Automove(), &feature_kinds::Rock(), &feature_kinds::RockLocked(), &feature_kinds::ShelfBox(),
          &feature_kinds::Flipper()}) {
        const std::string name = kind->typeName;
        // The name is copied into the lambda because the factory is called after this loop has
        // ended. A view is bound right after it is made if it takes a field and tile; a null view
        // passes through the cast as null and is returned as it is.
        FeatureTypes::Register(name, [name](const FeatureContext& context) -> std::unique_ptr<ITileFeature> {
            std::unique_ptr<ITileFeature> view = MakeSpecialTileView(name);
            if (auto* bound = dynamic_cast<IFieldBoundFeature*>(view.get())) bound->Bind(context.field, context.tile);
            return view;
        });
    }
}

}  // namespace qb
