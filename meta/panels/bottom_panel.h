#pragma once
// The map's bottom panel ("BottomPanel"): the stars the player holds, the tasks button with its
// open-tasks badge (it opens "TasksPopup"), the settings button and the play button.
#include <functional>

#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb::engine {
class GameObject;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class UIBottomPanelController final : public PanelController<PanelProperties> {
public:
    /// The panel's objects on `canvas`, shown.
    static UIBottomPanelController* Build(engine::Transform* canvas);

    void ShowStars(int amount);
    /// The badge: nothing when no task is open, "!" from ten on, else how many.
    void ShowBadge(int count);
    /// The count worded in the language now selected.
    void ShowTaskCount(int count);
    /// Another language was chosen since the count was last worded.
    bool LocaleChanged() const;
    /// The tasks button: the tasks popup by id.
    void UI_Tasks();
    std::string TypeName() const override { return "UIBottomPanelController"; }

private:
    /// While the start a press began waits on its windows (the start popup, more lives) it holds
    /// no intent: a press slipping in as such a window comes in would start it again and open
    /// the window anew. Once every window has gone the start has ended or was called off.
    void PressPlay();
    static bool ManageContextExtensionStart();

    engine::Text* _stars = nullptr;
    engine::Text* _tasksLabel = nullptr;
    engine::GameObject* _tasksBadge = nullptr;
    bool _startPressed = false;
    const void* _tasksLocale = nullptr;
};

/// A window is current in the UI frame.
bool MapWindowOpen();

}  // namespace qb
