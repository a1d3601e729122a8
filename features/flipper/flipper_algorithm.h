#pragma once
// The flipper (a question tile) hides a coloured tile's picture: the tile keeps its colour for
// matching, but the player sees the colour only once the tile has turned over in the tray.
#include <string>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"

namespace qb {

inline bool HasFlipper(ITileModel& m) {
    static const FeatureTag tag("IFlipperFeature");
    return m.Tags().Has(tag);
}

class IFlipperFeature : public ITileFeature {};

class FlipperAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "FlipperAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// Unless a pickaxe caused it, the flipper stops listening to its tile.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
};

/// The flipper on a tile model. A tap reaches the colour beneath unchanged; the tray tile's turn
/// calls TurnOver at its half, and from then on the tile is a plain coloured tile.
class FlipperFeatureModel : public IFlipperFeature {
public:
    FlipperFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : field_(field), tile_(tile) {}
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }

    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Flipper(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}

    /// The half-turn of the tray tile: the flipper steps aside and leaves the tile's features, so
    /// the tile shows its colour and no longer counts as an obstacle (also after an undo).
    void TurnOver();
    bool turned() const { return turned_; }

protected:
    IField* field_;
    ITile* tile_;
    bool turned_ = false;
};

}  // namespace qb
