#pragma once
// The listener that hears a collected tile come back from the tray and puts it back on the board.
#include "board/framework/tile_feature_listener.h"
#include "core_game/field/field.h"
#include "core_game/field/tile.h"

namespace qb {

class Field::TrayReturn final : public ITileFeatureListener {
public:
    TrayReturn(Field* owner, Tile* returning, int at) : field(owner), tile(returning), index(at) {}
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    // Nothing at the end of a turn nor on a restructure: the field need not ask this tile.
    bool HasTurnActions() const override { return false; }
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}
    void DroppedFromCollector(ITileCollector*) override {
        tile->Listeners().RemoveFeatureListener(this);
        attached = false;
        field->MoveInStructure(index, false);
        field->CheckTilesIntersectNow();
    }

    Field* const field;
    Tile* const tile;
    const int index;
    bool attached = false;  // among the tile's listeners
};

}  // namespace qb
