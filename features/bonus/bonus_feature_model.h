#pragma once
// What the bonus tiles' feature models share: the field, tile and pawn factory they act with,
// and the feature hooks a bonus tile leaves empty (no memento, no listeners, nothing on
// softlock or availability).
#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

template <class TFeature>
class BonusFeatureModel : public TFeature {
public:
    BonusFeatureModel(IField* field, ITile* tile, IBonusPawnFactory* pawns) : field_(field), tile_(tile), pawns_(pawns) {}
    void Bind(IField* field, ITile* tile, IBonusPawnFactory* pawns) {
        field_ = field;
        tile_ = tile;
        pawns_ = pawns;
    }

    IFeatureMemento* Data() override { return nullptr; }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void OnAvailability(bool) override {}

protected:
    IField* field_;
    ITile* tile_;
    IBonusPawnFactory* pawns_;
};

}  // namespace qb
