#pragma once
// The rope chains a coloured tile to its neighbours: the tile refuses taps until enough of its
// neighbours have left it while it is free, and a rope never waits for more neighbours than can
// still leave. A hint or a pickaxe cuts it at once.
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasRope(ITileModel& m) {
    static const FeatureTag tag("IRopeFeature");
    return m.Tags().Has(tag);
}

struct RopeFeatureMemento final : IFeatureMemento {
    int counter = 2;  // neighbour departures still needed
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<RopeFeatureMemento>();
        c->counter = counter;
        return c;
    }
    std::string ToString() const override { return std::to_string(counter); }
    std::string ToJson() const override { return IntJson("counter", counter); }
    void FromJson(const std::string& json) override { ReadInt(json, "counter", "rope memento", counter); }
};

class IRopeFeature : public ITileFeature {
public:
    virtual void OnTileUnlocked(int counter) = 0;
    virtual void OnRemoveRope() = 0;
};

class RopeAlgorithm final : public FeatureAlgorithmWith<RopeFeatureMemento> {
public:
    static inline const std::string kTypeName = "RopeAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    void Init(ITileFeature* feature, IField* field, ITile* tile) const override;
    /// A hint or pickaxe cuts the rope and lets the activation go on; anything else is refused.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    static void SetCounter(ITile* tile, RopeFeatureMemento& data, int counter);
    /// The neighbours that still count: shown, without a rope, and neither the tile nor under it.
    static std::vector<ITileModel*> QualifyingNeighbours(ITile* tile);
    /// True when enough neighbours can still leave; otherwise the counter drops to their number
    /// (on a free tile, or when none is left at all).
    static bool CheckNeighboursLimit(ITile* tile, RopeFeatureMemento& data);
    static void OnRestructure(ITile* tile, RopeFeatureMemento& data, const TileSet* added, const TileSet* removed);
};

class RopeFeatureModel : public ObstacleFeatureModel<IRopeFeature, RopeFeatureMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Rope(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void StartLevelAction(float) override {
        if (tile_ && tile_->IsAvailable()) RopeAlgorithm::CheckNeighboursLimit(tile_, memento_);
    }
    void OnAvailability(bool available) override {
        if (available) RopeAlgorithm::CheckNeighboursLimit(tile_, memento_);
    }
    void OnRestructure(const TileSet* added, const TileSet* removed) override {
        RopeAlgorithm::OnRestructure(tile_, memento_, added, removed);
    }
    bool HearsRestructure() const override { return true; }
    void OnTileUnlocked(int) override {}
    void OnRemoveRope() override { RemoveFromTile(tile_, this); }
};

}  // namespace qb
