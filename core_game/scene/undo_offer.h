#pragma once
// The undo offer for a tile in the tray: "LevelUndoPopup", one at a time.
namespace qb {

class DevoVarizBehaviour;
class DropTile;

class UndoOffer {
public:
    explicit UndoOffer(DevoVarizBehaviour* scene) : scene_(scene) {}
    /// For the tile the undo power-up would give back, with the power-ups shown, the offer's
    /// accept button points the undo tip at the undo button instead of asking for payment;
    /// otherwise an accepted spend gives the tapped tile back. Only while the tray is at rest
    /// and no offer is open; false when nothing opened.
    bool Offer(DropTile* view);
    /// The offer closed (by any path): one may be made again.
    void Closed() { open_ = false; }

private:
    DevoVarizBehaviour* scene_;
    bool open_ = false;
};

}  // namespace qb
