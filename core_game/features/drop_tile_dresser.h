#pragma once
// The "SetToDropTile" message: when the tray makes the tray tile of a field tile, every feature
// view of the tile that dresses tray tiles (the flipper's turn) hears it, before CollectedWith.
// "RemovedFromDropTile" is its pair, when a tray tile has flown back onto the field.
#include <functional>

namespace qb {

class DropTile;
class ITileModel;

class IDropTileDresser {
public:
    virtual ~IDropTileDresser() = default;
    virtual void SetToDropTile(DropTile& dropTile) = 0;
    virtual void RemovedFromDropTile(DropTile&) {}
};

/// A feature whose own animation replaces the tray's when the tray destroys its tray tile.
class IDropTileAnimator {
public:
    virtual ~IDropTileAnimator() = default;
    /// True when the feature plays its removal (after `delay` seconds) and runs `onFinished`
    /// once it is over; false leaves the tray's own.
    virtual bool StartDestroyAnimation(float delay, std::function<void()> onFinished) = 0;
};

/// Asks the tile's features for their removal of its tray tile; true when one took it.
bool StartDropTileDestroyAnimation(ITileModel& tile, float delay, const std::function<void()>& onFinished);

/// Sends the message to every feature of the tile that answers it.
void SendSetToDropTile(ITileModel& tile, DropTile& dropTile);
void SendRemovedFromDropTile(ITileModel& tile, DropTile& dropTile);

}  // namespace qb
