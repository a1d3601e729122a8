/*
 * Shows the open tasks as a column of plates and sends the player to the one picked. The task list
 * is not stored: Refresh and GoToTask both ask the tasks callback for it, so the plates follow
 * changes while the popup is up. Refresh first has LayOut provide and place enough plates, then
 * fills them by index. GoToTask closes the popup before it calls onFinishClick.
 */
#include "meta/panels/tasks_panel.h"

#include <algorithm>
#include <string>

#include "meta/data/builder_data.h"
#include "meta/panels/map_screens.h"
#include "meta/scene/map_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/goods/goods_counters.h"

namespace qb {

using namespace qb::engine;
using namespace qb::map_ui;

UITasksPopupController* UITasksPopupController::Build(Transform* canvas) {
    GameObject* root = MakePanel(canvas, "TasksPanel", {900.f, 900.f}, {0.f, 0.f}, 0xF3E7C9, 40)->gameObject();
    auto* popup = root->AddComponent<UITasksPopupController>();
    // A window of its own over the map: the camera holds still under it.
    auto props = std::make_shared<WindowPropertiesExt>();
    props->_trackInAnalytics = false;
    popup->Properties(props);
    Handle<UITasksPopupController> self(popup);
    popup->_title = MakeLabel(root->transform(), "Title", {800.f, 80.f}, {0.f, 380.f}, 48.f);
    popup->_title->text(map_ui::Text("map_tasks_title"));
    popup->_title->color(Color::FromHex(kInk));
    Button* close = MakeButton(root->transform(), "Close", {260.f, 90.f}, {0.f, -380.f}, 0xB98A5E, [self] {
        if (self) HideMapScreen(*self.get());
    });
    MakeLabel(close->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_close"));
    // Kept because LayOut moves the button along with the popup's lower edge.
    popup->_close = static_cast<RectTransform*>(close->transform());
    root->SetActive(false);
    return popup;
}

void UITasksPopupController::OnPropertiesSet() { Refresh(); }

void UITasksPopupController::Update() {
    if (gameObject()->activeInHierarchy()) Refresh();
}

void UITasksPopupController::LayOut(std::size_t count) {
    Handle<UITasksPopupController> self(this);
    // Plates are only ever added, and those beyond the count are hidden further down. Rows are
    // never removed or reordered, so the row number held by each Go button stays right.
    while (_rows.size() < count) {
        const int row = static_cast<int>(_rows.size());
        TaskRow r;
        r.root = MakePanel(transform(), "Task" + std::to_string(row), {840.f, 110.f}, {0.f, 0.f}, 0xFFF6E0)->gameObject();
        r.icon = MakeIcon(r.root->transform(), "Icon", "📋", 76.f, {-365.f, 0.f});
        r.text = MakeLabel(r.root->transform(), "Text", {440.f, 90.f}, {-100.f, 0.f}, 32.f);
        r.text->color(Color::FromHex(kInk));
        r.reward = MakeLabel(r.root->transform(), "Reward", {140.f, 60.f}, {170.f, 0.f}, 30.f);
        r.reward->color(Color::FromHex(kInk));
        Button* go = MakeButton(r.root->transform(), "Go", {150.f, 90.f}, {330.f, 0.f}, 0x3FA34D, [self, row] {
            if (self) self->GoToTask(row);
        });
        MakeLabel(go->transform(), "Label", {150.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_task_go"));
        _rows.push_back(r);
    }
    // An empty list is laid out as if it held one task, which also keeps the division below from
    // dividing by zero.
    const float n = static_cast<float>(std::max<std::size_t>(count, 1));
    // 340 is kept for the title and the button, plus 130 per task. Four tasks give 860, raised to
    // 900; five give 990; ten give 1640, cut to 1560.
    const float height = std::clamp(340.f + 130.f * n, 900.f, 1560.f);
    // Once the height is capped the plates share what is left: ten tasks get (1560 - 340) / 10 =
    // 122 each.
    const float spacing = std::min(130.f, (height - 340.f) / n);
    static_cast<RectTransform*>(transform())->sizeDelta({900.f, height});
    static_cast<RectTransform*>(_title->transform())->anchoredPosition({0.f, height * 0.5f - 70.f});
    _close->anchoredPosition({0.f, -height * 0.5f + 70.f});
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        auto* rt = static_cast<RectTransform*>(_rows[row].root->transform());
        // Rows start 170 below the top edge. At height 900 and spacing 130 the first centre is at
        // 450 - 170 - 65 = 215.
        rt->anchoredPosition({0.f, height * 0.5f - 170.f - spacing * (static_cast<float>(row) + 0.5f)});
        rt->sizeDelta({840.f, spacing - 20.f});
        _rows[row].root->SetActive(row < count);
    }
}

void UITasksPopupController::GoToTask(int row) {
    // The list may have changed since the plates were filled, so the row is checked against the
    // present one. An unset callback counts as an empty list.
    const std::vector<const TaskData*> open = tasks ? tasks() : std::vector<const TaskData*>();
    if (row < 0 || row >= static_cast<int>(open.size())) return;
    const TaskData& task = *open[static_cast<std::size_t>(row)];
    // Copied first, so the call below does not depend on the member once the popup is hidden.
    auto finish = onFinishClick;
    HideMapScreen(*this);
    if (finish) finish(task);
}

void UITasksPopupController::Refresh() {
    const std::vector<const TaskData*> open = tasks ? tasks() : std::vector<const TaskData*>();
    // Must come before the loop, which indexes _rows and relies on a plate existing for each open
    // task.
    LayOut(open.size());
    for (std::size_t row = 0; row < open.size(); ++row) {
        const TaskData& task = *open[row];
        _rows[row].text->text(map_ui::Text(task.description));
        _rows[row].icon->sprite(EmojiAtlas::Instance().Get(task.icon.empty() ? "📋" : task.icon));
        _rows[row].reward->text(task.reward.isFree() ? std::string()
                                                    : GoodsGlyph(task.reward.Type()) + " " + std::to_string(task.reward.Amount()));
    }
}

}  // namespace qb
