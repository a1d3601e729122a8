#pragma once
// The hint: a bonus tile (a wand) and, through the same algorithm, the hint power-up. It picks a
// colour and up to three field tiles of it that complete a triple with what the tray holds, and
// activates them as if tapped.
#include <functional>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/bonus/bonus_feature_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

/// The tiles a hint activates: colour and count are fixed when it is made; which tiles qualify,
/// and their order, are read from the field each time it is enumerated.
class HintedTiles {
public:
    HintedTiles() = default;
    HintedTiles(IField* field, std::string color, int wanted) : field_(field), color_(std::move(color)), wanted_(wanted) {}
    const std::string& color() const { return color_; }
    int wanted() const { return wanted_; }
    /// The hint order filtered to the colour, its first `wanted` tiles, as the field stands now.
    std::vector<ITile*> Enumerate() const;

private:
    IField* field_ = nullptr;
    std::string color_;
    int wanted_ = 0;
};

class HintAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "HintAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }

    /// The hint tile is activated: it leaves the field and flies to the first tile to hint; the
    /// tiles are activated on landing. A pickaxe passes over it; nothing to hint dissolves it.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    /// The power-up (and the revive offer with a colour): activates at once.
    static void Apply(IField* field, const ActivateReason* reason, const std::string& color);
    /// Activates every tile in order with the level-failed check suspended.
    static void ActivateHintedTiles(IField* field, const ActivateReason* reason, const HintedTiles& list);
    static void ActivateHintedTiles(IField* field, const ActivateReason* reason, const std::vector<ITile*>& list);
    /// The tiles to activate for the colour, or, for an empty colour, for what the tray needs.
    static HintedTiles GetPotentialTiles(IField* field, const std::string& color);
    /// Shown coloured field tiles in hint order: available plain tiles first, then plain ones, upper
    /// layers first, non-obstacles first, later tiles of the field list first.
    static std::vector<ITile*> EnumerateFieldTiles(IField* field);
};

/// What the algorithm asks of the hint tile's view.
class IHintFeature : public ITileFeature {
public:
    /// Turns the tile into its pawn, flies to the target and runs onFinish on landing.
    virtual void FlyToTarget(ITile* target, std::function<void()> onFinish) = 0;
    /// Lets the tile dissolve unspent after delay seconds.
    virtual void DestroyHint(float delay) = 0;
};

inline bool HasHint(ITileModel& m) {
    static const FeatureTag tag("IHintFeature");
    return m.Tags().Has(tag);
}

/// The hint feature on a tile model. With a pawn factory it flies; without one (the solver, the
/// headless field) it acts at once.
class HintFeatureModel : public BonusFeatureModel<IHintFeature> {
public:
    HintFeatureModel(IField* field = nullptr, ITile* tile = nullptr, IBonusPawnFactory* pawns = nullptr)
        : BonusFeatureModel<IHintFeature>(field, tile, pawns) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Hint(); }
    void ActivateAction(const ActivateReason* reason) override;
    void EndLevelAction(float delay) override { DestroyHint(delay); }

    void FlyToTarget(ITile* target, std::function<void()> onFinish) override;
    void DestroyHint(float delay) override;
};

}  // namespace qb
