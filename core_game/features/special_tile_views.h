#pragma once
// The bonus tiles as they live on the field: the hint (a wand, 💡) and the reshuffle (🔀). Each
// view binds the shared algorithm to the field and its tile, gives the tile its picture, and
// makes the pawn the tile turns into when it is used: an engine object under the scene's
// "Field" that flies along the pawn model's path and is destroyed when the flight (or the
// shrinking) ends. A field without a scene around it gets no pawn, and the tile acts at once.
#include <memory>
#include <string>
#include <vector>

#include "core_game/features/regular_feature_view.h"
#include "features/bonus/bonus_pawn.h"
#include "features/hint/hint_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class Field;
class Tile;
namespace engine {
class SpriteRenderer;
}

/// The pawn on screen: a tile back with the bonus picture, stepped by the engine's frame.
class SpecialTileBehaviour final : public engine::Behaviour, private IBonusPawnHost {
public:
    /// The core scene's sounds, one of which plays as the pawn sets off.
    std::vector<std::string> _whooshSpecialSounds{"whoosh"};

    /// Attaches the pawn to the tile: its place and size, the picture (an emoji).
    void Setup(Field* field, Tile* tile, const std::string& picture);
    /// The field is going away: the pawn stops and runs nothing more.
    void Detach() { field_ = nullptr; }
    /// From now on the flight ends on the tray tile that shows `tile`, following it as it moves.
    /// False, logged, and the target kept when no collector of the field holds the tile.
    bool TargetInCollector(ITileModel* tile);

    SpecialTilePawn& pawn() { return pawn_; }
    const SpecialTilePawn& pawn() const { return pawn_; }
    /// The pawn's place this frame, world units.
    Vec3 WorldPosition() const;

    void Update() override;
    std::string TypeName() const override { return "SpecialTileBehaviour"; }

private:
    void Sync();
    void SetOff();
    void SpawnEffect() override;
    void Landed() override;
    void Dissolved() override;
    void Collected() override;
    void Finished() override;

    void FollowTarget();

    SpecialTilePawn pawn_{this};
    Field* field_ = nullptr;
    const ITileModel* target_ = nullptr;
    Vec3 attachedPos_;
    float attachedScale_ = 1.f;
    float worldZ_ = 0.f;
    bool begun_ = false;
    engine::SpriteRenderer* back_ = nullptr;
    engine::SpriteRenderer* pic_ = nullptr;
};

/// Puts the bonus picture on the scene's view of a field tile (the sprite "tilepic" of the
/// object "Tile<index>" under "Field") once the scene has made it, and keeps it there.
class SpecialTileFace final : public engine::Behaviour {
public:
    Field* field = nullptr;
    Tile* tile = nullptr;
    std::string picture;

    void LateUpdate() override;
    std::string TypeName() const override { return "SpecialTileFace"; }
};

/// Makes the pawns of one bonus tile and lets them go with the tile's view.
class SpecialTilePawns final : public IBonusPawnFactory {
public:
    explicit SpecialTilePawns(std::string picture) : picture_(std::move(picture)) {}
    ~SpecialTilePawns() override;
    SpecialTilePawns(const SpecialTilePawns&) = delete;
    SpecialTilePawns& operator=(const SpecialTilePawns&) = delete;

    void Bind(Field* field) { field_ = field; }
    /// Hides the tile; with a scene, a pawn at the tile with its flight end at target.
    IBonusPawn* TileToSpecialTile(ITile* tile, Vec3 target) override;
    /// The pawns still on screen.
    std::vector<SpecialTileBehaviour*> Live() const;

private:
    std::string picture_;
    Field* field_ = nullptr;
    std::vector<engine::Handle<SpecialTileBehaviour>> pawns_;
};

/// What both bonus views share: the pawns, the tile's style layer and its face on screen.
class SpecialTileLook {
public:
    SpecialTileLook(std::string typeName, std::string picture);
    ~SpecialTileLook();
    SpecialTileLook(const SpecialTileLook&) = delete;
    SpecialTileLook& operator=(const SpecialTileLook&) = delete;

    /// The picture from the installed tiles definition, else the built-in emoji.
    const std::string& picture() const { return picture_; }
    SpecialTilePawns& pawns() { return pawns_; }
    /// Binds to the field; adds the owner's style layer to the tile and, with a scene, the face.
    void Bind(const ITileFeature* owner, IField* field, ITile* tile);

private:
    std::string typeName_;
    std::string picture_;
    SpecialTilePawns pawns_;
    engine::Handle<SpecialTileFace> face_;
};

/// The hint tile's view.
class HintFeature final : public HintFeatureModel, public IFieldBoundFeature {
public:
    static constexpr const char* kPicture = "💡";
    HintFeature();
    void Bind(IField* field, ITile* tile) override;
    SpecialTileLook& look() { return look_; }

private:
    SpecialTileLook look_;
};

/// The reshuffle tile's view.
class ReshuffleFeature final : public ReshuffleFeatureModel, public IFieldBoundFeature {
public:
    static constexpr const char* kPicture = "🔀";
    ReshuffleFeature();
    void Bind(IField* field, ITile* tile) override;
    SpecialTileLook& look() { return look_; }

private:
    SpecialTileLook look_;
};

/// Makes the field's bonus tiles constructible by class name ("HintFeature", "ReshuffleFeature").
void RegisterSpecialTileViews();
/// A bonus tile's view by class name; null for another kind.
std::unique_ptr<ITileFeature> MakeSpecialTileView(const std::string& typeName);

}  // namespace qb
