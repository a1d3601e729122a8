#pragma once
// The two stones: the flying stone is tapped into the tray like a plain tile but never matches,
// so it blocks a slot until a pickaxe breaks it; the nailed stone refuses every tap and only a
// pickaxe removes it.
#include <string>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "board/tile/tile_model.h"

namespace qb {

inline bool HasRock(ITileModel& m) {
    static const FeatureTag tag("IRockFeature");
    return m.Tags().Has(tag);
}
inline bool HasRockLocked(ITileModel& m) {
    static const FeatureTag tag("IRockLockedFeature");
    return m.Tags().Has(tag);
}
inline bool HasGift(ITileModel& m) {
    static const FeatureTag tag("IGiftFeature");
    return m.Tags().Has(tag);
}

class IRockFeature : public ITileFeature {
public:
    virtual void DestroyRock(float delay) = 0;
};
class IRockLockedFeature : public ITileFeature {
public:
    virtual void DestroyRock(float delay) = 0;
};

class RockAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "RockAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// A pickaxe breaks it where it is (field or tray); anything else collects it into the tray.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
};

class RockLockedAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "RockLockedAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// Refused (WrongTapException) unless a pickaxe breaks it.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
};

/// What the stones' feature models share: field and tile, no memento, empty hooks.
template <class TFeature>
class StoneFeatureModel : public TFeature {
public:
    StoneFeatureModel(IField* field, ITile* tile) : field_(field), tile_(tile) {}
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }
    IFeatureMemento* Data() override { return nullptr; }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void OnAvailability(bool) override {}

protected:
    /// The stone is gone: the field tile hides (a view first plays its disappearance).
    virtual void HideStone(float /*delay*/) {
        if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(false);
    }
    IField* field_;
    ITile* tile_;
};

class RockFeatureModel : public StoneFeatureModel<IRockFeature> {
public:
    RockFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : StoneFeatureModel<IRockFeature>(field, tile) {}
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Rock(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void DestroyRock(float delay) override { HideStone(delay); }
    void EndLevelAction(float delay) override { DestroyRock(delay); }
    /// The tray shows it from now on.
    void CollectedWith(ITileCollector* collector) override;
    void DroppedFromCollector(ITileCollector*) override { collector_ = nullptr; }
    /// The tray let it go without undo: the stone forgets it.
    virtual void OnRemovedFromCollector() { collector_ = nullptr; }
    /// The level goes on after a loss: a stone in the tray goes.
    virtual void OnLevelContinue();
    ITileCollector* collector() const { return collector_; }

protected:
    ITileCollector* collector_ = nullptr;
};

class RockLockedFeatureModel : public StoneFeatureModel<IRockLockedFeature> {
public:
    RockLockedFeatureModel(IField* field = nullptr, ITile* tile = nullptr)
        : StoneFeatureModel<IRockLockedFeature>(field, tile) {}
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::RockLocked(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void DestroyRock(float delay) override { HideStone(delay); }
    void EndLevelAction(float delay) override { DestroyRock(delay); }
};

/// A pickaxe broke the tile: it leaves the field (or the tray holding it).
void BreakStone(IField* field, ITile* tile);
/// Collects the tile into the tray under a state lock keyed by it.
void CollectUnderLock(IField* field, ITile* tile);

}  // namespace qb
