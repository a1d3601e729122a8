#pragma once
// The box closes a tile for a number of moves: taps are refused, and at the end of every move
// during which the tile is free the box loses one step, also the move that freed it. It holds no
// "locked" tag and never opens for a locked field; a hint or a pickaxe opens it at once.
#include <memory>
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasBox(ITileModel& m) {
    static const FeatureTag tag("IBoxFeature");
    return m.Tags().Has(tag);
}

struct BoxFeatureMemento final : IFeatureMemento {
    int counter = 9;             // steps left
    bool usedThisTurn = false;   // the end of this move does not count
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<BoxFeatureMemento>();
        c->counter = counter;
        return c;
    }
    std::string ToString() const override { return std::to_string(counter); }
    std::string ToJson() const override { return IntJson("counter", counter); }
    void FromJson(const std::string& json) override { ReadInt(json, "counter", "box memento", counter); }
};

class IBoxFeature : public ITileFeature {
public:
    virtual void OnUnlocked(int counter) = 0;
    virtual void OnRemove() = 0;
};

class BoxAlgorithm final : public FeatureAlgorithmWith<BoxFeatureMemento> {
public:
    static inline const std::string kTypeName = "BoxAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// A hint or pickaxe opens the box and lets the activation go on; anything else is refused.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
    static void OnEndTurnAction(BoxFeatureMemento& data, IField* field, ITile* tile);
    static void UnlockOnce(ITile* tile, BoxFeatureMemento& data);
    static void UpdateVisuals(int counter, ITile* tile);
};

class BoxFeatureModel : public ObstacleFeatureModel<IBoxFeature, BoxFeatureMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Box(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndTurnAction() override { BoxAlgorithm::OnEndTurnAction(memento_, field_, tile_); }
    void OnUnlocked(int) override {}
    void OnRemove() override { RemoveFromTile(tile_, this); }
};

}  // namespace qb
