#pragma once
// The map's tasks panel: one plate per open task (its icon, description, reward and a Go button
// that takes the player to it), growing with the tasks up to the screen's height.
#include <cstddef>
#include <vector>

namespace qb::engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class MapView;
struct TaskData;

class MapTasksPanel {
public:
    explicit MapTasksPanel(MapView& map) : _map(map) {}
    void Build(engine::Transform* canvas);
    void Open();
    void Close();
    bool open() const;
    /// Takes the player to the task on that plate: its building's skins, or its dialogue.
    void GoToTask(int row);
    /// The plates show the open tasks, while the panel is open.
    void Refresh(const std::vector<const TaskData*>& open);

private:
    struct TaskRow {
        engine::GameObject* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* text = nullptr;
        engine::Text* reward = nullptr;
    };
    /// One plate per open task: the panel grows with them up to the screen's height, and past
    /// that the plates close up.
    void LayOut(std::size_t count);

    MapView& _map;
    engine::GameObject* _root = nullptr;
    std::vector<TaskRow> _rows;
    engine::Text* _title = nullptr;
    engine::RectTransform* _close = nullptr;
};

}  // namespace qb
