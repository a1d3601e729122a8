#pragma once
// The map's own screens, built on the map scene's canvas, are registered with the UI frame by
// their ids while the scene is up, so they open and close by id like every other screen and
// the trigger queue hears of them. A screen the frame had made for such an id from its settings
// (an empty stand-in) gives way and is destroyed; the map's screens leave the frame when they
// are destroyed with their scene.
#include <memory>
#include <string>

namespace qb {

class IScreenProperties;
class IUIScreenController;
class UIFrame;

/// The game's UI frame; null while there is none.
UIFrame* MapFrame();

/// Registers `screen` under `id` in place of what the frame held there; false without a frame.
bool AdoptMapScreen(const std::string& id, IUIScreenController& screen);
/// The frame holds `screen` under its id.
bool Adopted(const IUIScreenController& screen);

/// Opens the screen through the frame when it holds it (its layer hears of it), else by itself.
void ShowMapScreen(IUIScreenController& screen, std::shared_ptr<IScreenProperties> properties = nullptr);
/// Hides or closes the screen through the frame when it holds it, else by itself.
void HideMapScreen(IUIScreenController& screen);

/// The panel of that id is open (a showing one counts, a hiding one does not).
bool MapPanelOpen(const std::string& id);
/// Shows or hides a registered panel by id; nothing for an id the frame does not hold.
void ShowMapPanel(const std::string& id);
void HideMapPanel(const std::string& id);

}  // namespace qb
