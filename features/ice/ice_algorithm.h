#pragma once
// Ice freezes a coloured tile for a number of moves: the tile refuses taps until the ice has lost
// its last layer, one at the end of every move the tile was free for from its start. A hint or a
// pickaxe breaks it at once, and when every free tile is locked the first free ice melts.
#include <memory>
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasIce(ITileModel& m) {
    static const FeatureTag tag("IIceFeature");
    return m.Tags().Has(tag);
}

struct IceMemento final : IFeatureMemento {
    int counter = 4;              // layers left
    bool movedThisTurn = false;   // the tile became free during this move: it does not count
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<IceMemento>();
        c->counter = counter;
        return c;
    }
    std::string ToString() const override { return std::to_string(counter); }
    std::string ToJson() const override { return IntJson("counter", counter); }
    void FromJson(const std::string& json) override { ReadInt(json, "counter", "ice memento", counter); }
};

class IIceFeature : public ITileFeature {
public:
    /// The counter changed and is still positive.
    virtual void OnUnlocked(int counter) = 0;
    /// The counter reached 0: the ice leaves the tile.
    virtual void OnRemove() = 0;
};

class IceAlgorithm final : public FeatureAlgorithmWith<IceMemento> {
public:
    static inline const std::string kTypeName = "IceAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    void Init(ITileFeature* feature, IField* field, ITile* tile) const override;
    /// A hint or pickaxe breaks the ice and lets the activation go on; anything else is refused.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    static void SetCounter(ITile* tile, IceMemento& data, int counter);
    static void OnAvailability(IceMemento& data, bool available);
    /// One layer less when the tile was free the whole move; the end of the turn stops here.
    static Propagation OnEndTurnAction(IceMemento& data, IField* field, ITile* tile);
    static void UnlockOnce(ITile* tile, IceMemento& data);
    static void ResolveSoftlock(IceMemento& data, IField* field, ITile* tile);
};

class IceFeatureModel : public ObstacleFeatureModel<IIceFeature, IceMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Ice(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    Propagation EndTurn() override { return IceAlgorithm::OnEndTurnAction(memento_, field_, tile_); }
    void ResolveSoftlock() override { IceAlgorithm::ResolveSoftlock(memento_, field_, tile_); }
    void OnAvailability(bool available) override { IceAlgorithm::OnAvailability(memento_, available); }
    void OnUnlocked(int) override {}
    void OnRemove() override { RemoveFromTile(tile_, this); }
};

}  // namespace qb
