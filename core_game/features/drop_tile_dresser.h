#pragma once
// The "SetToDropTile" message: when the tray makes the tray tile of a field tile, every feature
// view of the tile that dresses tray tiles (the flipper's turn) hears it, before CollectedWith.
// "RemovedFromDropTile" is its pair, when a tray tile has flown back onto the field.
namespace qb {

class DropTile;
class ITileModel;

class IDropTileDresser {
public:
    virtual ~IDropTileDresser() = default;
    virtual void SetToDropTile(DropTile& dropTile) = 0;
    virtual void RemovedFromDropTile(DropTile&) {}
};

/// Sends the message to every feature of the tile that answers it.
void SendSetToDropTile(ITileModel& tile, DropTile& dropTile);
void SendRemovedFromDropTile(ITileModel& tile, DropTile& dropTile);

}  // namespace qb
