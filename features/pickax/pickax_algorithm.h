#pragma once
// The pickaxe: a bonus tile that breaks stones. Tapped, it picks one (a flying stone in the tray
// first, else the best stone on the field, nailed before flying), flies to it and breaks it; a
// tap without a stone is refused. After every move it watches for two dead ends: with no stone
// left anywhere it dissolves, and when every pickaxe is shut in under nailed stones a shut-in one
// breaks its way out.
#include <functional>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/bonus/bonus_feature_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

class PickaxAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "PickaxAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }

    static constexpr int kNailedPriority = 1000000;
    static constexpr int kFlyingPriority = 10000;

    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
    /// Against a given target (none: chosen as a tap chooses); WrongTapException without one.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, ITile* target, const ActivateReason* reason) const;
    /// The soft-lock watch after every move and power-up.
    void ResolveSoftlock(ITileFeature* feature, IField* field, ITile* tile) const;

    /// -1 hidden (or, when it must be available, covered); 0 locked or gift-wrapped (when it must be
    /// available) and every other tile; the stones' priorities otherwise.
    static int GetPriority(ITile* tile, bool shouldBeAvailable);
    static std::vector<ITile*> GetTargetTiles(IField* field, const std::function<int(ITile*)>& priority);
    static ITile* GetTileOnField(IField* field, bool shouldBeAvailable);
    static ITile* GetTileInCollector(IField* field);
    static bool CheckIfNoTargets(IField* field);
    static bool CheckIfAllPickaxesLockedByRocks(IField* field);
    /// The first uncovered nailed stone, not already being broken, on the way up from the tile.
    static ITile* GetClosingRockLocked(ITile* tile);
    static bool DoesTileHaveTarget(ITileModel& m);
};

class IPickaxFeature : public ITileFeature {
public:
    virtual void ActivateWithCollector(const ActivateReason* reason, ITile* target) = 0;
    virtual void FlyToTarget(ITile* target, std::function<void()> onFinish) = 0;
    virtual void DestroyPickax(float delay) = 0;
};

inline bool HasPickax(ITileModel& m) {
    static const FeatureTag tag("IPickaxFeature");
    return m.Tags().Has(tag);
}

/// The pickaxe feature on a tile model; without a pawn factory it acts at once.
class PickaxFeatureModel : public BonusFeatureModel<IPickaxFeature> {
public:
    PickaxFeatureModel(IField* field = nullptr, ITile* tile = nullptr, IBonusPawnFactory* pawns = nullptr)
        : BonusFeatureModel<IPickaxFeature>(field, tile, pawns) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Pickax(); }
    void ActivateAction(const ActivateReason* reason) override { ActivateWithCollector(reason, nullptr); }
    void ActivateWithCollector(const ActivateReason* reason, ITile* target) override;
    void ResolveSoftlock() override;
    void EndLevelAction(float delay) override { DestroyPickax(delay); }

    /// Flies to the target's field place, or follows its tile in the tray.
    void FlyToTarget(ITile* target, std::function<void()> onFinish) override;
    void DestroyPickax(float delay) override;

protected:
    /// The pawn follows the target in the tray (the view's pawns do; the model has none).
    virtual void FollowInCollector(IBonusPawn*, ITile*) {}
};

}  // namespace qb
