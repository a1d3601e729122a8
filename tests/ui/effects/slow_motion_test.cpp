// A beat of slow motion: shown, the game's time eases down, holds and comes back to normal on
// unscaled time; hidden halfway, the time is normal at once.
#include "ui/effects/slow_motion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

TEST(SlowMotionBeatTest, TheTimeEasesDownHoldsAndComesBackOrSnapsBackWhenHidden) {
    engine::HeadlessFixture fx;
    auto* go = engine::GameObject::Create("Confetti");
    go->SetActive(false);
    auto* beat = go->AddComponent<SlowMotionBeat>();
    fx.Step();
    EXPECT_FLOAT_EQ(Clock().timeScale(), 1.f) << "nothing before it shows";

    go->SetActive(true);
    float lowest = 1.f;
    int lowFrames = 0;
    for (int f = 0; f < 90; ++f) {  // 1.5 s of frames
        fx.Step();
        lowest = std::min(lowest, Clock().timeScale());
        if (Clock().timeScale() == beat->_scale) ++lowFrames;
    }
    EXPECT_FLOAT_EQ(lowest, beat->_scale);
    EXPECT_GE(lowFrames, 8) << "it holds at the slowest";
    EXPECT_FLOAT_EQ(Clock().timeScale(), 1.f) << "and comes back";

    go->SetActive(false);
    go->SetActive(true);
    fx.Step(10);
    EXPECT_LT(Clock().timeScale(), 1.f);
    go->SetActive(false);
    EXPECT_FLOAT_EQ(Clock().timeScale(), 1.f) << "hidden: normal at once";
    fx.Step(30);
    EXPECT_FLOAT_EQ(Clock().timeScale(), 1.f);
}

}  // namespace
}  // namespace qb
