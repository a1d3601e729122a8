#pragma once
// The obstacles over a coloured tile as they live on the field: rope, ice, box, gift, flycatcher,
// curtain and spider. Each view keeps its tile's colour (its style sets no picture) and lays its
// pawn over the scene's view of the tile: the obstacle's picture, and its counter in the corner
// where it has one. When the obstacle goes, the pawn plays its removal where the tile was.
#include <functional>
#include <memory>
#include <string>

#include "core_game/features/pawn_animator.h"
#include "core_game/features/regular_feature_view.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/features/tile_feature.h"
#include "features/box/box_algorithm.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/generator/generator_algorithm.h"
#include "features/gift/gift_algorithm.h"
#include "features/ice/ice_algorithm.h"
#include "features/rope/rope_algorithm.h"
#include "features/spider/spider_algorithm.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace qb {

class Field;
class Tile;
namespace engine {
class SpriteRenderer;
class SortingGroup;
}

/// Which obstacle a pawn shows: the kinds differ in their counters, phases and removals.
enum class PawnKind { Rope, Box, Ice, Gift, Flycatcher, Curtain, Spider };

/// The pawn of an obstacle: an object laid over the scene's view of its tile ("Tile<index>" under
/// "Field") that draws the obstacle's picture and its counter and plays them on tweens: appear,
/// pop, click shake, open and close, the spider's flight and jiggle, and the removal, which ends
/// by destroying the pawn wherever it was left.
class ObstaclePawn : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    PawnKind kind = PawnKind::Box;
    Field* field = nullptr;
    Tile* tile = nullptr;
    std::string picture;
    int counter = -1;     // -1: none shown
    bool available = true;
    float alpha = 1.f;    // below 1 the colour shows through
    bool flipV = false;   // mirrored, chosen once
    PawnAnimator animator;
    /// The look-alike of the tile inside the rope, box, gift and flycatcher pawns (null for the
    /// others, and before the scene made the pawn's sprites): it plays along in the removal
    /// where the tile was, even when the tile itself has flown on.
    TileImpostor* _tileImpostor = nullptr;

    /// Whether pawns of a kind carry a look-alike of their tile.
    static bool HasImpostor(PawnKind kind) {
        return kind == PawnKind::Rope || kind == PawnKind::Box || kind == PawnKind::Gift || kind == PawnKind::Flycatcher;
    }

    /// Called once when the pawn is made.
    void Setup(PawnKind pawnKind, Field* f, Tile* t, std::string pic, float picAlpha);
    /// Follows the tile's view again (after a flight or a hand-over).
    void AttachTo(Tile* t);
    void SetAvailable(bool value) {
        animator.SetBool("available", value);
        available = value;
    }
    void Clicked() { animator.SetTrigger("clicked"); }
    /// Waits `delay` seconds of game time, then plays "appear".
    void Appear(float delay);
    /// Counter pawns (rope, box; the spider's moves): shows n and pops on every call.
    void SetLocks(int n);
    /// The ice: shows n and pops only when n is below the count shown before.
    void AssignLocks(int n);
    /// Phase pawns (flycatcher, curtain): open or closed.
    void SetPhase(bool opened) { animator.SetBool("opened", opened); }
    bool opened() const { return animator.GetBool("opened"); }
    /// Plays the removal under `newParent` (the world place kept); `finalizer` runs when the pawn
    /// object is destroyed. A pending finalizer of an earlier call runs now.
    void Disappear(Callback finalizer, engine::Transform* newParent);
    /// The spider's flight to the view of `target`; `landed` runs once on landing, or when the
    /// flight is cut short, so a field waiting on it is never held.
    void FlyTo(Tile* target, Callback landed);
    void Jiggle();
    /// The end of the removal: the pawn goes.
    void OnDisappear();
    /// The pending finalizer is dropped unrun (what it would release goes with its field).
    void ForgetFinalizer() { destroyCallback_ = nullptr; }
    bool attached() const { return attached_; }
    bool removing() const { return removing_; }

    void LateUpdate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "ObstaclePawn"; }
    /// The sprites drawn over the tile view; null before the scene made it.
    engine::SpriteRenderer* face() const { return face_; }
    engine::SpriteRenderer* counterFace() const { return counter_; }

private:
    engine::Transform* ViewOf(Tile* t) const;
    void EnsureSprites();
    void Detach(engine::Transform* newParent, int order);
    void Play(const std::string& name);
    void PlayPhase(bool opened);
    void Track(const std::shared_ptr<tween::Tween>& t);

    engine::SpriteRenderer* face_ = nullptr;
    engine::SpriteRenderer* counter_ = nullptr;
    engine::SortingGroup* group_ = nullptr;
    int shownCounter_ = -2;
    std::string shownPicture_;
    bool attached_ = true;
    bool removing_ = false;
    bool destroying_ = false;
    Callback destroyCallback_;
    // What the tweens move; LateUpdate lays the sprites out from it.
    float open_ = 0.f;      // 0: full picture over the tile, 1: the small picture in the corner
    engine::Vector3 punch_{0.f, 0.f, 0.f};  // added to the picture's scale
    float grow_ = 1.f;      // scale of the whole pawn (appear, removal)
    float shakeX_ = 0.f;    // the refused tap's shake
    float fade_ = 1.f;
};

/// The pawns by obstacle: one kind each, the rest is the pawn's.
class RopeBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "RopeBehaviour"; }
};
class BoxBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "BoxBehaviour"; }
};
class IceBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "IceBehaviour"; }
};
class GiftBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "GiftBehaviour"; }
};
class FlycatcherBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "FlycatcherBehaviour"; }
};
class CurtainBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "CurtainBehaviour"; }
};
class SpiderTileBehaviour final : public ObstaclePawn {
public:
    std::string TypeName() const override { return "SpiderTileBehaviour"; }
};

/// The pawn a view holds: made when the view binds with a scene, gone when the obstacle goes.
class ObstacleLook {
public:
    ObstacleLook(PawnKind kind, std::string picture, float alpha = 1.f)
        : kind_(kind), picture_(std::move(picture)), alpha_(alpha) {}
    ~ObstacleLook();
    ObstacleLook(const ObstacleLook&) = delete;
    ObstacleLook& operator=(const ObstacleLook&) = delete;
    void Spawn(IField* field, ITile* tile);
    ObstaclePawn* pawn() const { return pawn_.get(); }
    void SetLocks(int n) {
        if (ObstaclePawn* p = pawn_.get()) p->SetLocks(n);
    }
    void AssignLocks(int n) {
        if (ObstaclePawn* p = pawn_.get()) p->AssignLocks(n);
    }
    void SetPhase(bool opened) {
        if (ObstaclePawn* p = pawn_.get()) p->SetPhase(opened);
    }
    void Appear(float delay) {
        if (ObstaclePawn* p = pawn_.get()) p->Appear(delay);
    }
    void SetAvailable(bool available) {
        if (ObstaclePawn* p = pawn_.get()) p->SetAvailable(available);
    }
    /// A refused tap by the player.
    void Clicked() {
        if (ObstaclePawn* p = pawn_.get()) p->Clicked();
    }
    /// Hands the pawn to its removal where the tile stands now; nothing when it is already gone.
    void Disappear(ObstaclePawn::Callback finalizer = {});
    /// The pawn goes at once, without its removal.
    void Drop();
    /// Gives the pawn away (the spider hands it to the view on its new tile).
    ObstaclePawn* Release();
    void Adopt(ObstaclePawn* pawn);

private:
    PawnKind kind_;
    std::string picture_;
    float alpha_;
    engine::Handle<ObstaclePawn> pawn_;
    engine::Handle<ObstaclePawn> leaving_;  // handed to its removal with a finalizer
};

/// The obstacle style: the tile keeps the back and the picture of its colour, which stays still.
std::shared_ptr<TileStyle> ObstacleStyle(bool keepAnimation = false);

class IceFeature final : public TileFeature<IceFeatureModel> {
public:
    static constexpr const char* kPicture = "🧊";
    IceFeature() : look_(PawnKind::Ice, kPicture, 0.7f) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override;
    void OnUnlocked(int counter) override { look_.AssignLocks(counter); }
    void OnRemove() override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class BoxFeature final : public TileFeature<BoxFeatureModel> {
public:
    static constexpr const char* kPicture = "📦";
    BoxFeature() : look_(PawnKind::Box, kPicture) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override { look_.SetAvailable(available); }
    void OnUnlocked(int counter) override { look_.SetLocks(counter); }
    void OnRemove() override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class GiftFeature final : public TileFeature<GiftFeatureModel> {
public:
    static constexpr const char* kPicture = "🎁";
    GiftFeature() : look_(PawnKind::Gift, kPicture) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(true); }
    void OnAvailability(bool available) override;
    void OnRemove() override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class FlycatcherFeature final : public TileFeature<FlycatcherFeatureModel> {
public:
    static constexpr const char* kPicture = "🪤";
    FlycatcherFeature() : look_(PawnKind::Flycatcher, kPicture) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override;
    void OnToggled(std::function<void()> finalize) override;
    void OnRemove() override;
    void CollectedWith(ITileCollector* collector) override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class CurtainFeature final : public TileFeature<CurtainFeatureModel> {
public:
    static constexpr const char* kPicture = "🎭";
    CurtainFeature() : look_(PawnKind::Curtain, kPicture) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override { look_.SetAvailable(available); }
    void OnToggled(std::function<void()> finalize) override;
    void OnRemove() override;
    void CollectedWith(ITileCollector* collector) override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class RopeFeature final : public TileFeature<RopeFeatureModel> {
public:
    static constexpr const char* kPicture = "⛓️";
    RopeFeature() : look_(PawnKind::Rope, kPicture, 0.85f) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them, then the rope checks
    /// its neighbours.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override;
    void OnTileUnlocked(int counter) override { look_.SetLocks(counter); }
    void OnRemoveRope() override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class SpiderFeature final : public TileFeature<SpiderFeatureModel> {
public:
    static constexpr const char* kPicture = "🕷️";
    SpiderFeature() : look_(PawnKind::Spider, kPicture) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override;
    ISpiderFeature* Relocate(ITileModel* target) override;
    void OnClicked() override { look_.Clicked(); }
    void OnJump(std::function<void()> finalize) override;
    void OnRemove() override;
    ObstacleLook& look() { return look_; }

private:
    std::unique_ptr<SpiderFeatureModel> MakeOn(ITile* target) override;
    ObstacleLook look_;
};

/// The generator's view: a tile of its own with its picture; it does nothing when tapped.
class GeneratorFeature final : public TileFeature<GeneratorFeatureModel> {
public:
    static constexpr const char* kPicture = "⚙️";
    GeneratorFeature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }

private:
    SpecialTileLook look_;
};

/// The glued pair's view: a tile of its own with its picture; it does nothing when tapped.
class GluedFeature final : public TileFeature<GluedFeatureModel> {
public:
    static constexpr const char* kPicture = "🧲";
    GluedFeature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }

private:
    SpecialTileLook look_;
};

/// An obstacle's view by class name; null for another kind.
std::unique_ptr<ITileFeature> MakeObstacleView(const std::string& typeName);
/// Makes the obstacles constructible by class name ("IceFeature", ...).
void RegisterObstacleViews();

}  // namespace qb
