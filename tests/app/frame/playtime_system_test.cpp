// Play time of the level statistics across pauses and restarts of the app.
#include <gtest/gtest.h>

#include "app/application/application_service.h"
#include "app/systems/playtime_system.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/root/Contexts.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {


TEST(PlaytimeSystemTest, TimeInTheBackgroundAndBeforeARestartIsNeverCounted) {
    ManualClock clock;
    ScopedClock scoped{clock};
    Contexts contexts;
    EngineApplicationService app(contexts);
    const DateTime start = DateTime::UtcNow();
    LiveopsEntity* level = contexts.liveops().CreateEntity();
    level->AddPlayTime(TimeSpan(), start, PlayTimeComponent::CounterHash());
    // A record of an earlier run: its stamp no longer counts.
    LiveopsEntity* old = contexts.liveops().CreateEntity();
    // The other counter hash marks this record as written by another run. Counting from its
    // two-hour-old stamp would add 120 minutes; Initialize sets a fresh stamp and leaves the three
    // minutes as they are.
    old->AddPlayTime(TimeSpan(0, 3, 0), start - TimeSpan(2, 0, 0), PlayTimeComponent::CounterHash() + 1);

    PlaytimeSystem system(contexts, &app);
    system.Initialize();
    EXPECT_EQ(old->playTime().timeSpan, TimeSpan(0, 3, 0)) << "only restamped";
    clock.AdvanceWall(TimeSpan(0, 5, 0));
    app.pause().Invoke(true);
    clock.AdvanceWall(TimeSpan(0, 10, 0));  // in the background
    app.pause().Invoke(false);
    clock.AdvanceWall(TimeSpan(0, 2, 0));
    app.quit().Invoke();
    // The pause closes the first 5 minutes and the quit the last 2, while the resume restarts the
    // stamp, so the 10 background minutes drop out. The old record gains the same 7 on top of its
    // 3, giving 10.
    EXPECT_EQ(level->playTime().timeSpan, TimeSpan(0, 7, 0));
    EXPECT_EQ(old->playTime().timeSpan, TimeSpan(0, 10, 0));

    system.TearDown();
    // The pause after this hour would add 60 minutes if the system were still subscribed.
    clock.AdvanceWall(TimeSpan(1, 0, 0));
    app.pause().Invoke(true);
    EXPECT_EQ(level->playTime().timeSpan, TimeSpan(0, 7, 0)) << "no longer listening";
}

}  // namespace
}  // namespace qb
