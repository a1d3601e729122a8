#pragma once
// The tasks popup ("TasksPopup"): one plate per open task (its icon, description, reward and a
// Go button that takes the player to it), growing with the tasks up to the screen's height.
#include <cstddef>
#include <functional>
#include <vector>

#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb::engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

struct TaskData;

class UITasksPopupController final : public WindowController<WindowPropertiesExt> {
public:
    /// The popup's objects on `canvas`, hidden.
    static UITasksPopupController* Build(engine::Transform* canvas);

    /// The open tasks the plates show, in order.
    std::function<std::vector<const TaskData*>()> tasks;
    /// What a task's Go does once the popup has closed: its building's skins, or its dialogue.
    std::function<void(const TaskData&)> onFinishClick;

    /// Closes the popup, then takes the player to the task on that plate.
    void GoToTask(int row);
    void Update() override;
    std::string TypeName() const override { return "UITasksPopupController"; }

protected:
    void OnPropertiesSet() override;

private:
    struct TaskRow {
        engine::GameObject* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* text = nullptr;
        engine::Text* reward = nullptr;
    };
    void Refresh();
    /// One plate per open task: the popup grows with them up to the screen's height, and past
    /// that the plates close up.
    void LayOut(std::size_t count);

    std::vector<TaskRow> _rows;
    engine::Text* _title = nullptr;
    engine::RectTransform* _close = nullptr;
};

}  // namespace qb
