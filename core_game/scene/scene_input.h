#pragma once
// The core scene's input driver: touches become tap values for the HUD, the tray's undo offer
// and the field; the back key asks for the settings button's press; the tap zone.
namespace qb {

class DevoVarizBehaviour;

class SceneInput {
public:
    explicit SceneInput(DevoVarizBehaviour* scene) : scene_(scene) {}
    /// The back key: a back-button request on its down edge.
    void ReadBackKey();
    /// The frame's touch (or mouse): a press goes to what is over the board, the HUD, the tray,
    /// else to the field as a tap, as do the moves and the release.
    void ReadInput();
    /// Pushes a tap rectangle given in world units around a world point: one world unit is a
    /// tenth of the screen's height on both sides.
    void PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height);

private:
    DevoVarizBehaviour* scene_;
    bool wasBackPressed_ = false;
};

}  // namespace qb
