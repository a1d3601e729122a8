#pragma once
// The gift wraps a tile while other tiles cover it: it comes off by itself the moment the tile is
// free, and any activation unwraps it too (only a hint or a pickaxe goes on to take the tile).
// While it is on, the features beneath it hear no end of a turn.
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"
#include "features/rock/rock_algorithm.h"

namespace qb {

class IGiftFeature : public ITileFeature {
public:
    /// The gift has left the tile.
    virtual void OnRemove() = 0;
};

class GiftAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "GiftAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// Unwraps first, whatever the reason; only a hint or pickaxe goes on to the features beneath.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
    static void ForceRemove(ITileFeature* feature, ITile* tile);
    static void OnAvailability(bool available, ITileFeature* feature, ITile* tile);
};

class GiftFeatureModel : public IGiftFeature {
public:
    GiftFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : field_(field), tile_(tile) {}
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Gift(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void OnAvailability(bool available) override { GiftAlgorithm::OnAvailability(available, this, tile_); }
    Propagation EndTurn() override { return Propagation::Cancel; }
    void OnRemove() override {}

protected:
    IField* field_;
    ITile* tile_;
};

}  // namespace qb
