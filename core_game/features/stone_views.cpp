/*
 * Shows three kinds of stone tile as engine objects laid over the tile's own empty face. Binding a
 * feature makes its field stone, and two of the kinds make a second one for the tray. A stone
 * starts under the scene's "Field"; its LateUpdate moves it onto the tile's view once there is one
 * and redraws it. Its going runs through Disappear, which stores a delay and a callback, Update,
 * which counts down, plays the animation and destroys the object, and OnDestroy, which runs the
 * callback. A stone can outlive its feature, so the features' callbacks check the shared alive_
 * flag before they touch anything.
 */
#include "core_game/features/stone_views.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/random/rand.h"
#include "core/time/clock.h"
#include "core_game/field/field.h"
#include "core_game/field/tile_tap_behaviour.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

constexpr const char* kFieldObject = "Field";
// Over the plate and the (empty) face of the tile's view: inside a field tile's sorting group,
// and over the tray tile's plate (20) and face (21).
constexpr int kFieldStoneOrder = 2;
constexpr int kTrayStoneOrder = 22;

// Looked up by name on each call and not kept, so a scene that is replaced or gone is noticed;
// null means no scene, and then no stone is made.
engine::GameObject* SceneField() { return engine::GameObject::Find(kFieldObject); }

// Layout divides by this width: the floor of 1e-4 keeps an empty sprite from giving a division by
// zero, and a missing sprite counts as 1 wide.
float SpriteWidth(const engine::SpriteRenderer* r) {
    return r && r->sprite() ? std::max(r->sprite()->size().x, 1e-4f) : 1.f;
}

// The looks take the game's random when it is seeded; a stone made before the level seeds it
// draws from its own.
int VariantRandom() {
    if (Rand::HasGlobal()) return Rand::global().Int(0, 3);
    // The fixed seed gives the same sequence in each run, and drawing from here leaves the game's
    // random untouched before its seeding.
    static std::minstd_rand own(11);
    return std::uniform_int_distribution<int>(0, 2)(own);
}

// The scene's view of a field tile ("Tile<index>" under "Field"); null before it is made.
std::function<engine::Transform*()> FieldViewOf(Field* field, Tile* tile) {
    // The index is asked for anew on each call, so the stone keeps to its tile when the tile's
    // place in the field changes; index 7 looks for "Tile7". Field and tile are held as plain
    // pointers and used on each call, so both must live as long as a stone follows through this.
    return [field, tile]() -> engine::Transform* {
        engine::GameObject* scene = SceneField();
        const int index = field && tile ? field->IndexOf(tile) : -1;
        return scene && index >= 0 ? scene->transform()->Find("Tile" + std::to_string(index)) : nullptr;
    };
}

// The scene's view of a tray tile; null once the tray has let the tile go.
std::function<engine::Transform*()> TrayViewOf(const DropTile* dropTile) {
    // The found scene is kept between calls, as the search walks the objects by type; it is
    // repeated only while the handle is empty. The handle sits behind a shared pointer because the
    // lambda's own captures are const and copies of the function should share one result.
    auto scene = std::make_shared<engine::Handle<DevoVarizBehaviour>>();
    return [scene, dropTile]() -> engine::Transform* {
        if (!scene->get()) *scene = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
        DevoVarizBehaviour* d = scene->get();
        engine::GameObject* view = d ? d->TrayTileView(dropTile) : nullptr;
        return view ? view->transform() : nullptr;
    };
}

// The stone's picture: the asset's, else the tile definition's, else the built-in one.
std::string PictureOf(const StoneTemplate* look, const std::shared_ptr<TileStyle>& base, const char* builtIn) {
    if (look && !look->_picture.empty()) return look->_picture;
    if (base)
        if (SpritePtr face = base->PictureSprite(); face && !face->picture.empty()) return face->picture;
    return builtIn;
}

// The stones' style: no picture animation, and neither back nor picture of the tile's own.
std::shared_ptr<TileStyle> StoneStyle() {
    auto style = std::make_shared<TileStyle>();
    style->PicAnimType(PicAnim::Disabled);
    return style;
}

// Makes the object under "Field", where it waits until the view it follows is found. Returns null
// without a scene, and callers then leave their handle empty and go on with the model alone.
template <class B>
B* MakeStone(const char* name, const StoneTemplate& look, const std::string& picture, int order) {
    engine::GameObject* scene = SceneField();
    if (!scene) return nullptr;
    engine::GameObject* go = engine::GameObject::Create(name, scene->transform());
    B* stone = go->template AddComponent<B>();
    stone->Apply(look, picture);
    if (engine::SpriteRenderer* sr = stone->sprite()) sr->sortingOrder(order);
    return stone;
}

// A null tile, or one that is not a TileModel, fails the cast and is passed over.
void HideTile(ITile* tile) {
    if (auto* t = dynamic_cast<TileModel*>(tile)) t->SetActive(false);
}

}  // namespace

// ---- the stone object ---------------------------------------------------------------------

void StoneObject::Awake() {
    // The picture is a child of its own, so that Layout can shake, turn and shrink it while the
    // stone's own transform keeps the place and scale given by AttachTo.
    auto* pic = engine::GameObject::Create("Picture", transform());
    sprite_ = pic->AddComponent<engine::SpriteRenderer>();
    _animator.onTrigger = [this](const std::string& name) { Play(name); };
}

// Only stores the values: the sprite is fetched by the next Layout, which sees that picture_
// differs from shownPicture_.
void StoneObject::Apply(const StoneTemplate& look, const std::string& picture) {
    picture_ = picture;
    scale_ = look._scale;
    disappearTime_ = look._disappearTime;
    clickTime_ = look._clickTime;
}

// Draws the way of going now, so a number set before Start is overwritten.
void StoneObject::Start() { SetDisappearNum(VariantRandom()); }

// Folds any number into 0..2, negative ones too: 4 gives 1, and -1 gives (-1 + 3) % 3 = 2.
void StoneObject::SetDisappearNum(int n) { _animator.SetInteger("disappear_num", ((n % 3) + 3) % 3); }

// Takes the parent's space without keeping the world place, then sets a slight z offset from the
// view. The scale is remembered so that LateUpdate can attach the stone to another view in the
// same size.
void StoneObject::AttachTo(engine::Transform* parent, float scale) {
    if (!parent) return;
    transform()->SetParent(parent, false);
    transform()->localPosition({0.f, 0.f, -0.002f});
    attachScale_ = scale;
    transform()->localScale({scale, scale, 1.f});
}

// Only arms the going: disappearing() is true from here on, through the delay as well, while the
// animation waits for Update. A delay of 0 or less starts at the next Update. The callback runs
// from OnDestroy, not from here.
void StoneObject::Disappear(float delay, Callback onFinished) {
    _destroyCallback = std::move(onFinished);
    delay_ = std::max(delay, 0.f);
    disappearing_ = true;
}

void StoneObject::Play(const std::string& trigger) {
    if (destroying_) return;
    if (trigger == "disappear") disappearT_ = 0.f;
    else if (trigger == "clicked" && disappearT_ < 0.f) clickT_ = 0.f;
}

// The flag makes a second call harmless and stops Update, LateUpdate and Play in case the engine
// still calls them before the object is gone.
void StoneObject::OnDisappear() {
    if (destroying_) return;
    destroying_ = true;
    engine::Object::Destroy(gameObject());
}

void StoneObject::Update() {
    if (destroying_) return;
    // Real time: a paused game clock neither slows nor holds a stone's going.
    const float dt = Clock().unscaledDeltaTime();
    // Below zero means idle for all three timers here. With a delay of 0.25 and steps of 0.1 the
    // third step brings it to -0.05, and the timer is set to -1 so that the trigger fires once.
    if (delay_ >= 0.f) {
        delay_ -= dt;
        if (delay_ <= 0.f) {
            delay_ = -1.f;
            _animator.SetTrigger("disappear");
        }
    }
    if (clickT_ >= 0.f) {
        clickT_ += dt;
        if (clickT_ >= clickTime_) clickT_ = -1.f;
    }
    if (disappearT_ >= 0.f) {
        disappearT_ += dt;
        if (disappearT_ >= disappearTime_) OnDisappear();
    }
}

void StoneObject::LateUpdate() {
    if (destroying_) return;
    if (follow_) {
        engine::Transform* view = follow_();
        // No view while the stone is still directly under "Field" only means that the scene has
        // not made the view yet, so it waits. Under another parent it means that the view was
        // there and has been lost.
        if (!view && transform()->parent() && transform()->parent()->gameObject() != SceneField()) {
            // The view it lay on has gone: a stone on its way out goes on where it stands.
            if (!disappearing_) {
                OnDisappear();
                return;
            }
            // Moved back under "Field" at its world place, and the following ends, so the
            // animation can finish and the callback still comes.
            if (engine::GameObject* scene = SceneField()) transform()->SetParent(scene->transform(), true);
            follow_ = nullptr;
        } else if (view && transform()->parent() != view) {
            // The view was just made or has been replaced by another: lie on the new one.
            AttachTo(view, attachScale_);
        }
    }
    Layout();
}

void StoneObject::Layout() {
    if (!sprite_) return;
    // The atlas is asked only when the picture changes, not in each frame.
    if (picture_ != shownPicture_) {
        shownPicture_ = picture_;
        sprite_->sprite(picture_.empty() ? nullptr : engine::EmojiAtlas::Instance().Get(picture_));
    }
    // The plate it lies on sets its size: the view's own sprite, else the tile side of the art.
    engine::Transform* parent = transform()->parent();
    auto* plate = parent ? parent->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    const float side = plate && plate->sprite() ? SpriteWidth(plate) : SpriteWidth(sprite_);
    // With a plate 1.2 wide, a picture 0.8 wide and a scale of 0.9 this gives 0.9 * 1.2 / 0.8 =
    // 1.35, so the picture covers 0.9 of the plate. Without a plate the widths cancel out and
    // scale_ alone remains.
    float s = scale_ * side / SpriteWidth(sprite_);
    float alpha = 1.f, turn = 0.f, dx = 0.f;
    if (clickT_ >= 0.f) {
        const float u = clickT_ / clickTime_;
        // Three full swings that die away: at u = 1/12 the sine is 1 and the shift is 0.06 * 11/12
        // = 0.055 of the side; at u = 1 it is 0.
        dx = 0.06f * side * std::sin(u * 6.f * 3.14159265f) * (1.f - u);
    }
    if (disappearT_ >= 0.f) {
        const float u = std::clamp(disappearT_ / disappearTime_, 0.f, 1.f);
        // Halfway, at u = 0.5, the first way has 0.75 of the size and half the opacity, the second
        // half the size and a turn of 180 degrees, the third 1.3 of the size and 0.75 opacity.
        switch (_animator.GetInteger("disappear_num")) {
            case 0:  // crumbles: it sinks into itself
                s *= 1.f - u * u;
                alpha = 1.f - u;
                break;
            case 1:  // spins away
                s *= 1.f - u;
                turn = 360.f * u;
                break;
            default:  // bursts
                s *= 1.f + 0.6f * u;
                alpha = 1.f - u * u;
                break;
        }
    }
    // A stone that is not free to take shows as the plate under it does: darker.
    const float g = plate ? plate->color().r : (_animator.GetBool("available") ? 1.f : 0.75f);
    // One channel of the plate's colour serves as a grey level, so the stone takes over the
    // plate's darkening but not its hue.
    sprite_->color(engine::Color(g, g, g, alpha));
    sprite_->transform()->localPosition({dx, 0.f, 0.f});
    sprite_->transform()->localScale({s, s, 1.f});
    sprite_->transform()->localEulerAngles({0.f, 0.f, turn});
}

void StoneObject::OnDestroy() {
    destroying_ = true;
    // Runs however the stone goes, also when it is destroyed before or during its animation, so
    // whoever waits for the end is always told. Moving the callback out first keeps it from
    // running twice if it leads back here.
    if (Callback cb = std::move(_destroyCallback)) {
        _destroyCallback = nullptr;
        cb();
    }
}

void RockBehaviour::OnTapOnField() {
    // Set by Bind for field stones only; a tray stone has none and does nothing here.
    if (!_tapBehaviour) return;
    const engine::Vector3 at = transform()->position();
    _tapBehaviour->SpawnEffect(Vec3(at.x, at.y, at.z));
    _tapBehaviour->PlaySoundAndVibrate();
}

void RockBehaviour::OnTapOnShelf(const Callback& onFinished) {
    _animator.SetTrigger("clicked");
    // Called at once: the caller does not wait for the shake to end.
    if (onFinished) onFinished();
}

// ---- the flying stone ---------------------------------------------------------------------

RockFeature::~RockFeature() {
    *alive_ = false;
    // The flag is already false here, so a hide callback run by these destructions leaves the tile
    // alone. A tray stone that is on its way out is no longer in the handle and plays to its end.
    for (RockBehaviour* b : {behaviour_.get(), dropTileBehaviour_.get()})
        if (b) engine::Object::Destroy(b->gameObject());
}

std::shared_ptr<TileStyle> RockFeature::GetStyle() { return StoneStyle(); }

void RockFeature::Bind(IField* field, ITile* tile) {
    // The model binds first, since the style, the config and the tile state read below belong to
    // the bound feature.
    RockFeatureModel::Bind(field, tile);
    ApplyStyle();
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    // A second Bind keeps the stone already made. A field or tile of another class gets the
    // model's behaviour without a picture.
    if (behaviour_ || !f || !t) return;
    std::shared_ptr<RockConfigSO> config = Config();
    const StoneTemplate look = config ? config->Template() : StoneTemplate{};
    RockBehaviour* stone = MakeStone<RockBehaviour>("RockBehaviour", look, PictureOf(&look, GetBaseStyle(), kPicture), kFieldStoneOrder);
    if (!stone) return;
    stone->_tapBehaviour = &f->tapBehaviour();
    stone->Follow(FieldViewOf(f, t));
    stone->SetAvailable(t->IsAvailable());
    behaviour_ = stone;
}

void RockFeature::OnAvailability(bool available) {
    if (RockBehaviour* b = behaviour_.get()) b->SetAvailable(available);
}

void RockFeature::ActivateAction(const ActivateReason* reason) {
    // The effect is placed where the stone is now, so it comes before the model's action, which
    // may take the tile off the field.
    if (RockBehaviour* b = behaviour_.get()) b->OnTapOnField();
    RockFeatureModel::ActivateAction(reason);
}

void RockFeature::SetToDropTile(DropTile& dropTile) {
    if (dropTileBehaviour_) return;
    std::shared_ptr<RockConfigSO> config = Config();
    const StoneTemplate look = config ? config->DropTileTemplate() : StoneTemplate{};
    RockBehaviour* stone = MakeStone<RockBehaviour>("RockBehaviour", look, PictureOf(&look, GetBaseStyle(), kPicture), kTrayStoneOrder);
    if (!stone) return;
    stone->Follow(TrayViewOf(&dropTile));
    stone->SetAvailable(true);
    dropTileBehaviour_ = stone;
}

void RockFeature::ForgetTray() {
    RockBehaviour* b = dropTileBehaviour_.get();
    // The handle is emptied before the stone is destroyed, so code reached from its end finds no
    // tray stone. One already disappearing is left to finish, as its callback is still awaited.
    dropTileBehaviour_ = nullptr;
    if (b && !b->disappearing()) engine::Object::Destroy(b->gameObject());
}

void RockFeature::CollectedWith(ITileCollector* collector) { RockFeatureModel::CollectedWith(collector); }

void RockFeature::DroppedFromCollector(ITileCollector* collector) {
    RockFeatureModel::DroppedFromCollector(collector);
    ForgetTray();
}

void RockFeature::OnRemovedFromCollector() {
    RockFeatureModel::OnRemovedFromCollector();
    ForgetTray();
}

bool RockFeature::StartDestroyAnimation(float delay, std::function<void()> onFinished) {
    RockBehaviour* b = dropTileBehaviour_.get();
    // On false, onFinished has not been run and will not be: the caller has to finish the removal
    // itself.
    if (!b || b->disappearing()) return false;  // nothing shows it: the tray's own removal plays
    b->Disappear(delay, std::move(onFinished));
    // Letting go of the handle keeps ForgetTray and the destructor from cutting the animation
    // short.
    dropTileBehaviour_ = nullptr;
    collector_ = nullptr;
    return true;
}

void RockFeature::OnLevelContinue() {
    RockFeatureModel::OnLevelContinue();
    ForgetTray();
}

void RockFeature::DestroyRock(float delay) {
    RockBehaviour* b = behaviour_.get();
    // Three cases: with no stone the tile is hidden at once; with one already going nothing is
    // done, as its own end is under way; otherwise the tile is hidden when the stone has gone.
    if (!b || b->disappearing()) {
        if (!b) HideTile(tile_);
        return;
    }
    b->Disappear(delay, [alive = std::weak_ptr<bool>(alive_), tile = tile_] {
        // The lock fails once the feature is gone; the flag itself covers the time inside the
        // destructor, when the shared bool still exists but the feature is being taken down.
        if (auto a = alive.lock(); a && *a) HideTile(tile);
    });
}

// ---- the nailed stone ---------------------------------------------------------------------

RockLockedFeature::~RockLockedFeature() {
    *alive_ = false;
    if (RockLockedBehaviour* b = behaviour_.get()) engine::Object::Destroy(b->gameObject());
}

std::shared_ptr<TileStyle> RockLockedFeature::GetStyle() { return StoneStyle(); }

void RockLockedFeature::Bind(IField* field, ITile* tile) {
    RockLockedFeatureModel::Bind(field, tile);
    ApplyStyle();
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    if (behaviour_ || !f || !t) return;
    std::shared_ptr<RockLockedConfigSO> config = Config();
    const StoneTemplate look = config ? config->Template() : StoneTemplate{};
    auto* stone = MakeStone<RockLockedBehaviour>("RockLockedBehaviour", look, PictureOf(&look, GetBaseStyle(), kPicture), kFieldStoneOrder);
    if (!stone) return;
    stone->Follow(FieldViewOf(f, t));
    stone->SetAvailable(t->IsAvailable());
    behaviour_ = stone;
}

void RockLockedFeature::OnAvailability(bool available) {
    if (RockLockedBehaviour* b = behaviour_.get()) b->SetAvailable(available);
}

void RockLockedFeature::ActivateAction(const ActivateReason* reason) {
    try {
        RockLockedFeatureModel::ActivateAction(reason);
    } catch (const WrongTapException&) {
        // The stone answers only a tap that the model refuses; the exception is passed on so that
        // the caller still learns of the refusal.
        if (RockLockedBehaviour* b = behaviour_.get()) b->OnTapOnField();
        throw;
    }
}

void RockLockedFeature::DestroyRock(float delay) {
    RockLockedBehaviour* b = behaviour_.get();
    if (!b || b->disappearing()) {
        if (!b) HideTile(tile_);
        return;
    }
    b->Disappear(delay, [alive = std::weak_ptr<bool>(alive_), tile = tile_] {
        if (auto a = alive.lock(); a && *a) HideTile(tile);
    });
}

// ---- the shelf box ------------------------------------------------------------------------

ShelfBoxFeature::ShelfBoxFeature() = default;

ShelfBoxFeature::~ShelfBoxFeature() {
    *alive_ = false;
    // Taken off the collector before the stones go, so no match reaches a box that is half taken
    // down.
    UnsubscribeFromCollector();
    for (ShelfBoxBehaviour* b : {behaviour_.get(), dropTileBehaviour_.get()})
        if (b) engine::Object::Destroy(b->gameObject());
}

std::shared_ptr<TileStyle> ShelfBoxFeature::GetStyle() { return StoneStyle(); }

void ShelfBoxFeature::Bind(IField* field, ITile* tile) {
    ShelfBoxFeatureModel::Bind(field, tile);
    ApplyStyle();
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    if (behaviour_ || !f || !t) return;
    std::shared_ptr<ShelfBoxConfigSO> config = Config();
    const StoneTemplate look = config ? config->Template() : StoneTemplate{};
    auto* box = MakeStone<ShelfBoxBehaviour>("ShelfBoxBehaviour", look, PictureOf(&look, GetBaseStyle(), kPicture), kFieldStoneOrder);
    if (!box) return;
    box->_tapBehaviour = &f->tapBehaviour();
    box->Follow(FieldViewOf(f, t));
    box->SetAvailable(t->IsAvailable());
    behaviour_ = box;
}

void ShelfBoxFeature::OnAvailability(bool available) {
    if (ShelfBoxBehaviour* b = behaviour_.get()) b->SetAvailable(available);
}

void ShelfBoxFeature::ActivateAction(const ActivateReason* reason) {
    if (ShelfBoxBehaviour* b = behaviour_.get()) b->OnTapOnField();
    ShelfBoxFeatureModel::ActivateAction(reason);
}

void ShelfBoxFeature::SetToDropTile(DropTile& dropTile) {
    // Only the making of the box is skipped when there is one already; the waiting for the landing
    // below is set up on each call.
    if (!dropTileBehaviour_) {
        std::shared_ptr<ShelfBoxConfigSO> config = Config();
        const StoneTemplate look = config ? config->DropTileTemplate() : StoneTemplate{};
        if (auto* box = MakeStone<ShelfBoxBehaviour>("ShelfBoxBehaviour", look, PictureOf(&look, GetBaseStyle(), kPicture), kTrayStoneOrder)) {
            box->Follow(TrayViewOf(&dropTile));
            box->SetAvailable(true);
            dropTileBehaviour_ = box;
        }
    }
    // Matches are heard from the landing on: one beside the box while it still flies leaves it.
    waitsForLanding_ = true;
    // The event belongs to the tray tile and may fire after this feature has gone, so the flag is
    // checked before any member is touched.
    dropTile.OnCollectMoveFinished.Subscribe([alive = std::weak_ptr<bool>(alive_), this] {
        auto a = alive.lock();
        if (!a || !*a) return;
        waitsForLanding_ = false;
        SubscribeToCollector();
    });
}

void ShelfBoxFeature::ForgetTray() {
    ShelfBoxBehaviour* b = dropTileBehaviour_.get();
    dropTileBehaviour_ = nullptr;
    if (b && !b->disappearing()) engine::Object::Destroy(b->gameObject());
}

void ShelfBoxFeature::DroppedFromCollector(ITileCollector* collector) {
    ShelfBoxFeatureModel::DroppedFromCollector(collector);
    waitsForLanding_ = false;
    ForgetTray();
}

bool ShelfBoxFeature::OnTilesMatched(const std::vector<ITileModel*>& matched) {
    if (!ShelfBoxFeatureModel::OnTilesMatched(matched)) return false;
    // The box on screen is no longer this feature's to remove: ForgetTray and the destructor pass
    // it by, and StartDestroyAnimation returns false from now on.
    dropTileBehaviour_ = nullptr;
    return true;
}

bool ShelfBoxFeature::StartDestroyAnimation(float delay, std::function<void()> onFinished) {
    ShelfBoxBehaviour* b = dropTileBehaviour_.get();
    // Done before the check for a box, so the feature stops listening for matches even when it
    // returns false.
    UnsubscribeFromCollector();
    waitsForLanding_ = false;
    if (!b || b->disappearing()) return false;  // nothing shows it: the tray's own removal plays
    b->Disappear(delay, std::move(onFinished));
    dropTileBehaviour_ = nullptr;
    return true;
}

void ShelfBoxFeature::DestroyShelfBox(float delay) {
    ShelfBoxBehaviour* b = behaviour_.get();
    // Emptied at once, so the destructor does not cut the animation short; b still points to the
    // box for the rest of the call.
    behaviour_ = nullptr;
    if (!b || b->disappearing()) {
        if (!b) HideTile(tile_);
        return;
    }
    b->Disappear(delay, [alive = std::weak_ptr<bool>(alive_), tile = tile_] {
        if (auto a = alive.lock(); a && *a) HideTile(tile);
    });
}

// Gives an unbound feature: its stone appears only with Bind. Null for a name of another kind lets
// the caller try elsewhere.
std::unique_ptr<ITileFeature> MakeStoneView(const std::string& typeName) {
    if (typeName == feature_kinds::Rock().typeName) return std::make_unique<RockFeature>();
    if (typeName == feature_kinds::RockLocked().typeName) return std::make_unique<RockLockedFeature>();
    if (typeName == feature_kinds::ShelfBox().typeName) return std::make_unique<ShelfBoxFeature>();
    return nullptr;
}

}  // namespace qb
