// The tasks of the map as a player opens them with the pointer: the badge on the tasks button
// counts the open ones (nothing at none, "!" from ten on), and the tasks panel lists every one
// of them with its picture, its words and its reward, however many there are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/language/language.h"
#include "meta/data/builder_data.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Replaces the open tasks in the profile with a chosen number of them, then checks that the badge
// and the tasks panel follow. One running game serves every case in turn, so each round must leave
// the map with its panels closed for the next. The list returned by OpenTasks is the yardstick:
// row i of the panel is compared with its entry i.
constexpr const char* kMap = "Builder-Map_01";

class MapTasksPanelTest : public GameRunTest {
protected:
    MapTasksPanelTest() : GameRunTest("qb_map_tasks") {}

    engine::Transform* Canvas() { return engine::GameObject::Find("Canvas")->transform(); }
    // Asks for activity in the hierarchy, so an object under a hidden parent counts as not shown;
    // a missing path gives false too.
    bool Active(const std::string& path) {
        engine::Transform* t = Canvas()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    // An empty answer can mean a blank label, no Text component or no such object, and a hidden
    // label still gives its words. Visibility is therefore checked apart, through Active.
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Canvas()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
    /// Exactly the first `count` tasks of the scene's buildings are open.
    std::vector<const TaskData*> OpenTasks(std::size_t count) {
        ProfileContext& profile = Contexts::sharedInstance().profile();
        std::vector<ProfileEntity*> open;
        // Gathered into a separate list first, so that the loop that destroys entities does not
        // walk the group itself.
        for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::Task()).GetEntities()) open.push_back(e);
        for (ProfileEntity* e : open)
            if (e->task().id != TaskID("0-tutorial")) e->Destroy();
        std::vector<const TaskData*> opened;
        for (const TaskData& t : MetaBuilderSettings::Current()->tasks()) {
            // Tested before anything is added, so a count of 0 opens nothing. With too few fitting
            // tasks the list comes back shorter, which the caller's size check catches.
            if (opened.size() == count) break;
            // A task needs a target, whose building the Go button is later checked against, and an
            // id that starts with "1-": "1-4" passes, "2-1" and "11-4" do not.
            if (!t.targetUpgradeId.HasName() || t.id.ToString().rfind("1-", 0) != 0) continue;
            ProfileEntity* e = profile.CreateEntity();
            e->AddTask(t.id);
            e->AddUpgradeTrigger(t.targetUpgradeId);
            // Points at the settings' own entry, not at a copy, so that entry must stay alive
            // while the caller reads the list.
            opened.push_back(&t);
        }
        return opened;
    }
};

TEST_F(MapTasksPanelTest, TheBadgeCountsTheOpenTasksAndThePanelListsEveryOne) {
    ASSERT_TRUE(run->ReachMap(kMap));
    struct Case {
        std::size_t open;
        const char* badge;
    };
    // The order matters, as state carries over: after 7 the 0 case must hide both the badge and
    // Task0, and 9 must bring them back. 9 is the highest count shown as a digit, 12 lies past the
    // limit.
    for (const Case& c : {Case{3, "3"}, Case{7, "7"}, Case{0, ""}, Case{9, "9"}, Case{12, "!"}}) {
        SCOPED_TRACE(std::to_string(c.open) + " open");
        const std::vector<const TaskData*> tasks = OpenTasks(c.open);
        ASSERT_EQ(tasks.size(), c.open);
        run->engine.Step(2);
        EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), c.badge);
        EXPECT_EQ(Active("BottomPanel/TasksButton/Badge"), c.open > 0) << "no badge without a task";
        ASSERT_TRUE(run->ClickUI(Canvas(), "BottomPanel/TasksButton"));
        run->engine.Step(3);
        ASSERT_TRUE(Active("TasksPanel"));
        for (std::size_t row = 0; row < c.open; ++row) {
            const std::string plate = "TasksPanel/Task" + std::to_string(row);
            ASSERT_TRUE(Active(plate)) << plate;
            EXPECT_EQ(TextAt(plate + "/Text"), LocalizationService::Instance().Get("map", tasks[row]->description));
            EXPECT_EQ(TextAt(plate + "/Reward"), "🪙 " + std::to_string(tasks[row]->reward.Amount()));
            EXPECT_TRUE(Active(plate + "/Icon"));
        }
        // Plates count from 0, so with 3 open the last is Task2 and Task3 must be hidden or
        // absent.
        EXPECT_FALSE(Active("TasksPanel/Task" + std::to_string(c.open))) << "a plate more than tasks";
        if (c.open == 7) {
            EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_tasks_panel.png"));
        }
        // The last plate's button leads to its building.
        if (c.open > 0) {
            // Go ends on the skin panel, so that is the panel to close; with no tasks there is no
            // Go to press and the tasks panel is closed directly.
            ASSERT_TRUE(run->ClickUI(Canvas(), "TasksPanel/Task" + std::to_string(c.open - 1) + "/Go"));
            run->engine.Step(3);
            EXPECT_EQ(TextAt("SkinPanel/Title"),
                      LocalizationService::Instance().Get("map", "map_building_" + tasks.back()->targetUpgradeId.ToString()));
            ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
        } else {
            ASSERT_TRUE(run->ClickUI(Canvas(), "TasksPanel/Close"));
        }
        // Gives the closing time to finish before the next round presses the tasks button on the
        // bottom panel again.
        run->engine.Step(60);
    }
}

}  // namespace
}  // namespace qb::testing
