#pragma once
// The obstacles over a coloured tile as they live on the field: ice, box, gift and flycatcher.
// Each view keeps its tile's colour (its style sets no picture) and lays its pawn over the scene's
// view of the tile: the obstacle's picture, and its counter in the corner where it has one. When
// the obstacle goes, its picture swells and fades where the tile was.
#include <memory>
#include <string>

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

namespace qb {

class Field;
class Tile;
namespace engine {
class SpriteRenderer;
}

/// The pawn of an obstacle: it follows the scene's view of its tile ("Tile<index>" under "Field")
/// and draws the picture, smaller when the obstacle lets taps through, and the counter.
class ObstaclePawn final : public engine::Behaviour {
public:
    Field* field = nullptr;
    Tile* tile = nullptr;
    std::string picture;
    int counter = -1;     // -1: none shown
    bool small = false;   // the tile can be tapped: the picture moves to the corner
    bool available = true;
    float alpha = 1.f;    // below 1 the colour shows through
    int clicks = 0;       // refused taps, for the shake

    void SetLocks(int n) { counter = n; }
    void Clicked() { ++clicks; }
    /// Plays the removal where the tile stands now, then the pawn goes.
    void Disappear();
    void LateUpdate() override;
    std::string TypeName() const override { return "ObstaclePawn"; }
    /// The sprite drawn over the tile view this frame; null before the scene made it.
    engine::SpriteRenderer* face() const { return face_; }
    engine::SpriteRenderer* counterFace() const { return counter_; }

private:
    engine::Transform* TileView() const;
    engine::SpriteRenderer* face_ = nullptr;
    engine::SpriteRenderer* counter_ = nullptr;
    int shownCounter_ = -2;
    std::string shownPicture_;
};

/// The pawn a view holds: made when the view binds with a scene, gone when the obstacle goes.
class ObstacleLook {
public:
    explicit ObstacleLook(std::string picture, float alpha = 1.f) : picture_(std::move(picture)), alpha_(alpha) {}
    ~ObstacleLook();
    ObstacleLook(const ObstacleLook&) = delete;
    ObstacleLook& operator=(const ObstacleLook&) = delete;
    void Spawn(IField* field, ITile* tile);
    ObstaclePawn* pawn() const { return pawn_.get(); }
    void SetLocks(int n) {
        if (ObstaclePawn* p = pawn_.get()) p->SetLocks(n);
    }
    void SetSmall(bool small) {
        if (ObstaclePawn* p = pawn_.get()) p->small = small;
    }
    void SetPicture(const std::string& picture) {
        if (ObstaclePawn* p = pawn_.get()) p->picture = picture;
    }
    void SetAvailable(bool available) {
        if (ObstaclePawn* p = pawn_.get()) p->available = available;
    }
    /// A refused tap by the player.
    void Clicked() {
        if (ObstaclePawn* p = pawn_.get()) p->Clicked();
    }
    /// Hands the pawn to its removal; nothing when it is already gone.
    void Disappear();
    /// The pawn goes at once, without its removal (the obstacle lives on elsewhere).
    void Drop();

private:
    std::string picture_;
    float alpha_;
    engine::Handle<ObstaclePawn> pawn_;
};

/// The obstacle style: the tile keeps the back and the picture of its colour, which stays still.
std::shared_ptr<TileStyle> ObstacleStyle(bool keepAnimation = false);

class IceFeature final : public TileFeature<IceFeatureModel> {
public:
    static constexpr const char* kPicture = "🧊";
    IceFeature() : look_(kPicture, 0.7f) {}
    void Bind(IField* field, ITile* tile) override;
    /// The level's values are in the memento by now: the pawn shows them.
    void StartLevelAction(float delay) override;
    std::shared_ptr<TileStyle> GetStyle() override { return ObstacleStyle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void OnAvailability(bool available) override;
    void OnUnlocked(int counter) override { look_.SetLocks(counter); }
    void OnRemove() override;
    ObstacleLook& look() { return look_; }

private:
    ObstacleLook look_;
};

class BoxFeature final : public TileFeature<BoxFeatureModel> {
public:
    static constexpr const char* kPicture = "📦";
    BoxFeature() : look_(kPicture) {}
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
    GiftFeature() : look_(kPicture) {}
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
    FlycatcherFeature() : look_(kPicture) {}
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
    CurtainFeature() : look_(kPicture) {}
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
    RopeFeature() : look_(kPicture, 0.85f) {}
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
    SpiderFeature() : look_(kPicture) {}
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
