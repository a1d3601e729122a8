#pragma once
// The reshuffle: a bonus tile (a die) and, through the same algorithm, the shuffle power-up. It
// redistributes the colours of the shown coloured tiles among those tiles by a fixed permutation
// of the field's list order (no random numbers), with staggered flips.
#include <functional>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/bonus/bonus_feature_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

class ReshuffleAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "ReshuffleAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }

    /// The reshuffle tile is activated: it leaves the field, flies to the field centre and
    /// reshuffles the tiles taken now on landing. A pickaxe passes over it; a field still
    /// reshuffling (or without coloured tiles) dissolves it.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    /// The shuffle power-up: reshuffles at once, or does nothing when it cannot begin.
    static void Activate(IField* field);
    /// The field's shown coloured tiles, in list order.
    static std::vector<ITile*> GetTiles(IField* field);
    /// False for no tiles or a field still reshuffling; otherwise the field's answer to a state
    /// lock keyed by the first tile.
    static bool BeginReshuffle(IField* field, const std::vector<ITile*>& tiles);
    /// Tile i swaps pending colours with tile (i + 1 + n / 3) mod n, i = 0 .. n - 1 in turn, with
    /// phases (x / n - 1) * 0.6: the last tile flips first.
    static void ReshuffleTiles(const std::vector<ITile*>& tiles);
    /// Releases the first tile's lock once the field is reshuffle-static again.
    static void FinishReshuffle(IField* field, const std::vector<ITile*>& tiles);
    /// The flip phase of tile x of n.
    static float Phase(int x, int n) { return (static_cast<float>(x) / static_cast<float>(n) - 1.f) * 0.6f; }
};

class IReshuffleFeature : public ITileFeature {
public:
    /// Turns the tile into its pawn, flies to the field centre and runs onFinish on landing.
    virtual void FlyToFieldCenter(std::function<void()> onFinish) = 0;
    /// Lets the tile dissolve unspent after delay seconds.
    virtual void DestroyReshuffle(float delay) = 0;
};

inline bool HasReshuffle(ITileModel& m) {
    static const FeatureTag tag("IReshuffleFeature");
    return m.Tags().Has(tag);
}

/// The reshuffle feature on a tile model; without a pawn factory it acts at once.
class ReshuffleFeatureModel : public BonusFeatureModel<IReshuffleFeature> {
public:
    ReshuffleFeatureModel(IField* field = nullptr, ITile* tile = nullptr, IBonusPawnFactory* pawns = nullptr)
        : BonusFeatureModel<IReshuffleFeature>(field, tile, pawns) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Reshuffle(); }
    void ActivateAction(const ActivateReason* reason) override;
    void EndLevelAction(float delay) override { DestroyReshuffle(delay); }

    /// Flies to the field's centre (FieldCenter, world units) seen from the tile container.
    void FlyToFieldCenter(std::function<void()> onFinish) override;
    /// The field's centre in the coordinates of the field's tiles (z 0).
    static Vec3 FieldCenterLocal(const IFieldView& field);
    void DestroyReshuffle(float delay) override;
};

}  // namespace qb
