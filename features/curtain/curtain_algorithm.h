#pragma once
// The curtain, the flycatcher's twin that switches with every triple matched in the tray instead
// of every move: closed, its tile refuses taps; open, the tile can be taken and the curtain goes
// with it. A hint or pickaxe tears it off, and so does a field whose free tiles would all be
// closed curtains.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "core/base/event.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

struct CurtainMemento final : IFeatureMemento {
    bool opened = true;            // the current phase
    bool toggledThisTurn = false;  // skips the next switch
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<CurtainMemento>();
        c->opened = opened;
        return c;
    }
    std::string ToString() const override { return opened ? "opened" : "closed"; }
    std::string ToJson() const override { return BoolJson("opened", opened); }
    void FromJson(const std::string& json) override { ReadBool(json, "opened", "curtain memento", opened); }
};

class ICurtainFeature : public ITileFeature {
public:
    virtual void OnToggled(std::function<void()> finalize) = 0;
    virtual void OnRemove() = 0;
};

/// One of the tile's features is a curtain.
bool HasCurtain(ITileModel& m);

class CurtainAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "CurtainAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// Open: the activation goes on; closed: refused; a hint or pickaxe tears it off.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    static void SetPhase(ITile* tile, CurtainMemento& data, bool opened);
    static void RemoveFrom(CurtainMemento& data, ITile* tile);
    static void ToggleState(CurtainMemento& data, IField* field, ITile* tile);
    static void OnTilesMatched(CurtainMemento& data, IField* field, ITile* tile);
    static void OnEndTurnAction(CurtainMemento& data, IField* field, ITile* tile);
    /// Every free tile carries a curtain whose memento passes checker (true when there is none).
    static bool CheckIfSoftLocked(IField* field, bool (*checker)(const CurtainMemento&));
    static bool IfLockedNow(const CurtainMemento& data) { return !data.opened; }
    static bool IfWillBeLockedNextTurn(const CurtainMemento& data) { return data.opened != data.toggledThisTurn; }
};

/// The curtain on a tile model; it hears the matches of the field's tray from Bind on.
class CurtainFeatureModel : public ObstacleFeatureModel<ICurtainFeature, CurtainMemento> {
public:
    CurtainFeatureModel(IField* field = nullptr, ITile* tile = nullptr);
    void Bind(IField* field, ITile* tile);
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Curtain(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndTurnAction() override { CurtainAlgorithm::OnEndTurnAction(memento_, field_, tile_); }
    void CollectedWith(ITileCollector*) override {
        StopListening();
        RemoveFromTile(tile_, this);
    }
    void OnToggled(std::function<void()> finalize) override {
        if (finalize) finalize();
    }
    void OnRemove() override {
        StopListening();
        RemoveFromTile(tile_, this);
    }
    void OnTilesMatched() { CurtainAlgorithm::OnTilesMatched(memento_, field_, tile_); }

protected:
    void StopListening() { alive_ = std::make_shared<bool>(true); }

private:
    // The tray may outlive or predecease the tile; its subscription holds only a weak hold on us.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qb
