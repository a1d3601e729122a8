#pragma once
// The spider sits on a coloured tile and locks it. At the end of every move during which its tile
// is free it jumps to another free coloured tile, chosen from the level's seed, and spends a
// jump; with none left, or nowhere to go, it leaves the field. A hint makes it jump away at once
// (the hinted tile is then taken); a pickaxe removes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasSpider(ITileModel& m) {
    static const FeatureTag tag("ISpiderFeature");
    return m.Tags().Has(tag);
}

struct SpiderFeatureMemento final : IFeatureMemento {
    int counter = 6;             // jumps left plus one
    bool movedThisTurn = false;  // no jump at the end of this move
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<SpiderFeatureMemento>();
        c->counter = counter;
        return c;
    }
    std::string ToString() const override { return std::to_string(counter); }
    std::string ToJson() const override { return IntJson("counter", counter); }
    void FromJson(const std::string& json) override { ReadInt(json, "counter", "spider memento", counter); }
};

class ISpiderFeature : public ITileFeature {
public:
    /// Moves the spider, memento and all, to the target; the new feature on it.
    virtual ISpiderFeature* Relocate(ITileModel* target) = 0;
    virtual void OnClicked() {}
    /// Shows the jump, then runs finalize.
    virtual void OnJump(std::function<void()> finalize) = 0;
    virtual void OnRemove() = 0;
};

class SpiderAlgorithm final : public FeatureAlgorithmWith<SpiderFeatureMemento> {
public:
    static inline const std::string kTypeName = "SpiderAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    void Init(ITileFeature* feature, IField* field, ITile* tile) const override;
    /// A hint makes it jump away and goes on; a pickaxe removes it and goes on; anything else is
    /// refused, with the click feedback.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    static void SetCounter(ITile* tile, SpiderFeatureMemento& data, int counter);
    static void OnEndTurnAction(SpiderFeatureMemento& data, IField* field, ITile* tile);
    static void JumpOnRandomTarget(SpiderFeatureMemento& data, IField* field, ITile* tile);
    /// The free coloured tiles without spider or rope: plain and flipper tiles first, each group
    /// in an order drawn from seed and the level's seed.
    static std::vector<ITileModel*> PickTarget(IField* field, std::int32_t seed);
    static bool Jump(IField* field, ITile* tile, ITileModel* target);
    static void RemoveSpider(ITile* tile);
};

/// The spider on a tile model; its memento travels with it from tile to tile.
class SpiderFeatureModel : public ISpiderFeature {
public:
    SpiderFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : field_(field), tile_(tile) {}
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }
    IFeatureMemento* Data() override { return memento_.get(); }
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Spider(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void OnAvailability(bool) override {}
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndTurnAction() override {
        // The memento may leave with a jump: hold it for the call.
        std::shared_ptr<SpiderFeatureMemento> data = memento_;
        SpiderAlgorithm::OnEndTurnAction(*data, field_, tile_);
    }
    ISpiderFeature* Relocate(ITileModel* target) override;
    void OnJump(std::function<void()> finalize) override {
        if (finalize) finalize();
    }
    void OnRemove() override { RemoveFromTile(tile_, this); }
    SpiderFeatureMemento& memento() { return *memento_; }
    std::shared_ptr<SpiderFeatureMemento> sharedMemento() const { return memento_; }

protected:
    /// A new spider of this view's kind for the target tile.
    virtual std::unique_ptr<SpiderFeatureModel> MakeOn(ITile* target) {
        return std::make_unique<SpiderFeatureModel>(field_, target);
    }
    std::shared_ptr<SpiderFeatureMemento> memento_ = std::make_shared<SpiderFeatureMemento>();
    IField* field_;
    ITile* tile_;
};

}  // namespace qb
