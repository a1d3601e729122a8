#pragma once
// The flycatcher, a blind over a coloured tile: at the end of every move during which its tile is
// free it opens or closes. Closed, the tile is locked and refuses taps; open, the tile can be
// taken and the blind goes with it. A hint or pickaxe tears it off, and so does a field whose
// free tiles are all locked.
#include <functional>
#include <memory>
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasFlycatcher(ITileModel& m) {
    static const FeatureTag tag("IFlycatcherFeature");
    return m.Tags().Has(tag);
}

struct FlycatcherMemento final : IFeatureMemento {
    bool opened = true;            // the current phase
    bool toggledThisTurn = false;  // no switch at the end of this move
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<FlycatcherMemento>();
        c->opened = opened;
        return c;
    }
    std::string ToString() const override { return opened ? "opened" : "closed"; }
    std::string ToJson() const override { return BoolJson("opened", opened); }
    void FromJson(const std::string& json) override { ReadBool(json, "opened", "flycatcher memento", opened); }
};

class IFlycatcherFeature : public ITileFeature {
public:
    /// The phase has switched: show it, then run finalize.
    virtual void OnToggled(std::function<void()> finalize) = 0;
    virtual void OnRemove() = 0;
    virtual bool IsClosed() = 0;
};

class FlycatcherAlgorithm final : public FeatureAlgorithmWith<FlycatcherMemento> {
public:
    static inline const std::string kTypeName = "FlycatcherAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    void Init(ITileFeature* feature, IField* field, ITile* tile) const override;
    /// Open: the activation goes on; closed: refused; a hint or pickaxe tears the blind off.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    static void SetPhase(ITile* tile, FlycatcherMemento& data, bool opened);
    static void RemoveFrom(FlycatcherMemento& data, ITile* tile);
    static void OnAvailability(ITileFeature* self, ITile* tile, FlycatcherMemento& data, bool available);
    static void OnEndTurnAction(FlycatcherMemento& data, IField* field, ITile* tile);
    static void ToggleState(FlycatcherMemento& data, IField* field, ITile* tile);
    static void ResolveSoftlock(FlycatcherMemento& data, IField* field, ITile* tile);
};

class FlycatcherFeatureModel : public ObstacleFeatureModel<IFlycatcherFeature, FlycatcherMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Flycatcher(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndTurnAction() override { FlycatcherAlgorithm::OnEndTurnAction(memento_, field_, tile_); }
    void ResolveSoftlock() override { FlycatcherAlgorithm::ResolveSoftlock(memento_, field_, tile_); }
    void OnAvailability(bool available) override { FlycatcherAlgorithm::OnAvailability(this, tile_, memento_, available); }
    /// Taken into the tray while open: the blind goes with the tile.
    void CollectedWith(ITileCollector*) override { RemoveFromTile(tile_, this); }
    void OnToggled(std::function<void()> finalize) override {
        if (finalize) finalize();
    }
    void OnRemove() override { RemoveFromTile(tile_, this); }
    bool IsClosed() override { return !memento_.opened; }
};

}  // namespace qb
