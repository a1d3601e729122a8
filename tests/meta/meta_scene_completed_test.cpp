// The map-completed step of the trigger queue: after a building's wheel it raises the move to the
// next scene only when every building is bought and no window is on screen, and the queue goes on.
#include <gtest/gtest.h>

#include "meta/triggers/show_meta_scene_completed.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "ui/framework/ui_frame.h"
#include "ui/triggers/ui_systems.h"

namespace qb {
namespace {

using Type = UITriggerActionComponent::Type;

TEST(MetaSceneCompletedTest, AfterTheWheelTheMoveIsRaisedOnlyForACompletedSceneWithNoWindowOpen) {
    struct Case {
        bool completed;
        bool windowOpen;
        int intents;
    };
    for (const Case& c : {Case{true, false, 1}, Case{false, false, 0}, Case{true, true, 0}}) {
        SCOPED_TRACE(::testing::Message() << "completed " << c.completed << ", window " << c.windowOpen);
        testing::TriggerTestBed bed;
        bed.ui.Add("SomeWindow", {{"isPopup", true}});
        UITriggerPlugins plugins;
        plugins.ShowMetaSceneCompleted = std::make_shared<ShowMetaSceneCompleted>(bed.contexts);
        bed.scene = "Builder-Map_01";
        bed.Start(plugins);
        bed.contexts->profile().isMetaSceneCompleted(c.completed);
        if (c.windowOpen) {
            ASSERT_NE(bed.ui.frame->OpenWindow("SomeWindow"), nullptr);
        }
        int continued = 0;
        UITriggerQueueSystem::EmitActionAndContinue(Type::AfterMiniGameSkip, [&] { ++continued; }, "Пропускаем мини-игру");
        for (int i = 0; i < 3; ++i) bed.Frame();
        EXPECT_EQ(bed.Count(ManageMatcher::NextMetaSceneIntent()), c.intents);
        EXPECT_EQ(continued, 1) << "the queue goes on either way";
        EXPECT_EQ(bed.Count(ManageMatcher::UITriggerQueue()), 0);
    }
}

}  // namespace
}  // namespace qb
