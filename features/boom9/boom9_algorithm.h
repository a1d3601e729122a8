#pragma once
// The boom9: a bonus tile that gathers up to nine tiles of the field, the uppermost ones nearest
// to it first, into a three-by-three block on top of the field where it stood (moved inside the
// field's limits when needed). The tile flies to the block's centre first; the tiles move when it
// lands.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/tile/tile_view_constants.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/bonus/bonus_feature_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

/// One step of the field's grid: a tile's field scale x times this.
inline constexpr float kTilePositionConvert = TileViewConstants::TilePositionConvert;
/// Half a tile's side at the default scale, field units.
inline constexpr float kTileDefaultScale = TileViewConstants::TileDefaultScale;

class Boom9Algorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "Boom9Algorithm";
    const std::string& TypeName() const override { return kTypeName; }

    /// Leaves the field and flies to the block's centre; the candidates move there on landing. A
    /// pickaxe passes over it; without a candidate it dissolves unspent.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    /// The nine places of the block around the tile, first column at +x, each column from -y up,
    /// shifted just far enough to lie within the field's limits.
    static std::array<Vec3, 9> GetFieldPositions(IField* field, ITile* tile);
    /// Shown tiles other than the boom, none tied by a rope, by layer (top first) then by squared
    /// distance to the boom, at most nine; ties keep the field's order.
    static std::vector<ITile*> Candidates(IField* field, ITile* boom);
    /// The landing: the candidates, last first, go to positions 0, 1, ... on top of the field.
    static void Gather(IField* field, ITile* boom, const std::array<Vec3, 9>& positions);
    /// No shown coloured tile is moving.
    static bool AreTilesStatic(IField* field);
};

class IBoom9Feature : public ITileFeature {
public:
    virtual void FlyToFieldPosition(Vec3 position, std::function<void()> onFinish) = 0;
    virtual void DestroyBoom9(float delay) = 0;
};

inline bool HasBoom9(ITileModel& m) {
    static const FeatureTag tag("IBoom9Feature");
    return m.Tags().Has(tag);
}

/// The boom9 feature on a tile model; without a pawn factory it acts at once.
class Boom9FeatureModel : public BonusFeatureModel<IBoom9Feature> {
public:
    Boom9FeatureModel(IField* field = nullptr, ITile* tile = nullptr, IBonusPawnFactory* pawns = nullptr)
        : BonusFeatureModel<IBoom9Feature>(field, tile, pawns) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Boom9(); }
    void ActivateAction(const ActivateReason* reason) override;
    void EndLevelAction(float delay) override { DestroyBoom9(delay); }

    /// Holds the field (keyed by the tile) from the take-off until no shown coloured tile moves.
    void FlyToFieldPosition(Vec3 position, std::function<void()> onFinish) override;
    void DestroyBoom9(float delay) override;
};

}  // namespace qb
