// End of frame for UI triggers, the input locks and the trigger queue's next item.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/log.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/ui_triggers.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Builds a fresh set of contexts for each test, fills the manage context by hand and checks what
// is left after the end of a frame or what a query answers. Tests of trigger clean-up go through
// EndFrame, which runs both clean-up steps on the same context. The lock and queue tests call
// their free functions directly and need no frame.
class UITriggerTest : public ::testing::Test {
protected:
    UITriggerTest() : cleanup_(contexts_) {}
    ManageContext& manage() { return contexts_.manage(); }
    // The cleanup phase of one frame: the trigger clean-up, then the manage cleanup.
    void EndFrame() {
        UITriggerCleanup::EndOfFrame(manage());
        cleanup_.Cleanup();
    }

    // Declared before cleanup_ because members are constructed in declaration order and cleanup_
    // takes this object in its constructor.
    Contexts contexts_;
    ManageCleanupSystems cleanup_;
};

TEST_F(UITriggerTest, AQueueEmptyTriggerSurvivesExactlyOneEndOfFrame) {
    ManageEntity* empty = manage().CreateEntity();
    empty->isUITrigger(true);
    empty->isUITriggerQueueEmpty(true);
    // The keep-alive flag is used up, not permanent: the first end of frame clears it and spares
    // the trigger, the second finds no flag and destroys the entity.
    empty->isUITriggerQueueEmptyKeepAliveOneFrame(true);
    // The contrast case: a trigger without the flag is gone after the first frame.
    ManageEntity* action = manage().CreateEntity();
    action->isUITrigger(true);
    action->AddUITriggerAction(UITriggerActionComponent::Type::AfterLevelWin);

    EndFrame();
    EXPECT_FALSE(action->isEnabled());
    ASSERT_TRUE(empty->isEnabled());
    EXPECT_TRUE(empty->isUITrigger());
    EXPECT_FALSE(empty->isUITriggerQueueEmptyKeepAliveOneFrame());

    EndFrame();
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_EQ(manage().count(), 0);
}

TEST_F(UITriggerTest, AnUntakenScreenTriggerEndsButTheScreenEntityStays) {
    ManageEntity* screen = manage().CreateEntity();
    screen->AddUIScreen("ShopWindow");
    screen->isUIVisible(true);
    screen->isUITrigger(true);
    screen->AddUITriggerReason("ShopWindow started showing");
    ManageEntity* queued = manage().CreateEntity();
    queued->isUITrigger(true);
    // The queue component alone protects this trigger. The third argument is its index in the
    // queue.
    queued->AddUITriggerQueue(nullptr, 0, 1, nullptr);

    EndFrame();

    EXPECT_TRUE(screen->isEnabled());
    EXPECT_FALSE(screen->isUITrigger());
    EXPECT_FALSE(screen->hasUITriggerReason());
    EXPECT_TRUE(screen->isUIVisible());
    EXPECT_TRUE(queued->isEnabled() && queued->isUITrigger()) << "a queue item is finished by its queue";
}

TEST_F(UITriggerTest, CleanupCallbacksRunOnceAndNullOrFailingOnesAreRemovedToo) {
    LogCapture log;
    int runs = 0;
    ManageEntity* withAction = manage().CreateEntity();
    withAction->AddCleanupCallback([&] { ++runs; });
    ManageEntity* withNull = manage().CreateEntity();
    withNull->AddCleanupCallback(nullptr);
    ManageEntity* failing = manage().CreateEntity();
    // The exception must be caught inside RunCleanupCallbacks, since one that escaped would fail
    // the test. It leaves one error in the log, while the null callback leaves none.
    failing->AddCleanupCallback([] { throw std::runtime_error("gone"); });

    UITriggerCleanup::RunCleanupCallbacks(manage());
    // The second pass finds no callbacks, so both the run count and the error count stay at 1.
    UITriggerCleanup::RunCleanupCallbacks(manage());

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(manage().GetGroup(ManageMatcher::CleanupCallback()).count(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(manage().count(), 3) << "entities without a trigger stay";
}

TEST_F(UITriggerTest, LocksFollowTheGlobalLockAndEveryRequest) {
    EXPECT_TRUE(UIClicksAllowed(manage()));
    EXPECT_TRUE(CameraInputEnabled(manage()));

    ManageEntity* clicks = manage().CreateEntity();
    clicks->isLockRequestUI(true);
    ManageEntity* camera = manage().CreateEntity();
    camera->isLockRequestCamera(true);
    EXPECT_FALSE(UIClicksAllowed(manage()));
    EXPECT_FALSE(CameraInputEnabled(manage()));

    // A request lasts as long as its entity. Destroying the click request frees clicks and leaves
    // the camera locked by its own.
    clicks->Destroy();
    EXPECT_TRUE(UIClicksAllowed(manage()));
    EXPECT_FALSE(CameraInputEnabled(manage()));

    camera->Destroy();
    manage().isUILock(true);
    EXPECT_FALSE(UIClicksAllowed(manage()));
    EXPECT_FALSE(CameraInputEnabled(manage()));
}

TEST_F(UITriggerTest, TheNextQueueItemIsTheLowestIndexNotYetTriggered) {
    EXPECT_EQ(NextQueuedTrigger(manage()), nullptr);
    // Created in the order 3, 1, 2 so that creation order cannot give the right answer by chance.
    // Index 1 is skipped because it is already a trigger, and 2 wins over 3.
    ManageEntity* third = manage().CreateEntity();
    third->AddUITriggerQueue(nullptr, 1, 3, nullptr);
    ManageEntity* first = manage().CreateEntity();
    first->AddUITriggerQueue(nullptr, 1, 1, nullptr);
    first->isUITrigger(true);  // already handed out
    ManageEntity* second = manage().CreateEntity();
    second->AddUITriggerQueue(nullptr, 1, 2, nullptr);

    EXPECT_EQ(NextQueuedTrigger(manage()), second);
}

}  // namespace
}  // namespace qb
