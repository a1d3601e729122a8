// Ambient loops rest when the player leaves the game alone: on the core screen the mascot's
// breathing and the extra slot's mark hold still and the screen comes to rest; on the map (the
// play button's shine, the flags, the objects' wobble) nothing is drawn for ten seconds once
// they have finished their cycle; a press wakes them at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "core_game/effects/cat_animations.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "tests/game/game_run.h"
#include "ui/widgets/blick_controller.h"

namespace qb::testing {
namespace {

constexpr int kFps = 60;

class AmbientRestTest : public GameDataTest {
protected:
    AmbientRestTest() : GameDataTest("qb_rest") {}

    /// Leaves `run` alone until its ambient loops rest (8 s and the cycle they were in), then
    /// answers how many frames it draws over the next ten seconds.
    static std::int64_t DrawnWhileLeftAlone(GameRun& run) {
        engine::Engine& e = run.engine.engine();
        LeaveAlone(run);
        const std::int64_t before = e.drawnFrames();
        run.engine.Step(10 * kFps);
        return e.drawnFrames() - before;
    }
    /// Steps without input past the rest time until the screen has been quiet half a second.
    static void LeaveAlone(GameRun& run) {
        engine::Engine& e = run.engine.engine();
        run.engine.Step(8 * kFps);
        EXPECT_TRUE(e.ambientResting());
        // The cycles under way end (and the field's own moves settle) within seconds.
        for (int i = 0; i < 20 * kFps && e.idleFrames() < kFps / 2; ++i) run.engine.Step(1);
        EXPECT_GE(e.idleFrames(), kFps / 2) << "the screen comes to rest";
    }
    /// A press on the screen's top edge, where nothing takes it.
    static void PressAside(GameRun& run) {
        run.engine.engine().input().QueueMouseDown({270.f, 950.f});
        run.engine.engine().input().QueueMouseUp({270.f, 950.f});
    }
};

TEST_F(AmbientRestTest, TheCoreScreenRestsWhenLeftAloneAndAPressWakesTheMascot) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    ASSERT_TRUE(run.PlaysLevel(25));
    auto* cat = engine::GameObject::FindObjectOfType<CatAnimations>();
    ASSERT_NE(cat, nullptr);
    auto* skeleton = cat->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(skeleton->ambient);

    // The field's own tile moves still draw now and then; what rests is quiet.
    LeaveAlone(run);
    EXPECT_TRUE(skeleton->resting());
    EXPECT_EQ(tween::Tweens::MovingCount(), 0) << "the extra slot's mark rests too";

    engine::Engine& e = run.engine.engine();
    PressAside(run);
    run.engine.Step(1);
    EXPECT_FALSE(e.ambientResting());
    EXPECT_FALSE(skeleton->resting()) << "the press wakes the mascot at once";
    const std::int64_t before = e.drawnFrames();
    run.engine.Step(kFps);
    EXPECT_GT(e.drawnFrames() - before, kFps / 2) << "it breathes again";
}

TEST_F(AmbientRestTest, TheMapRestsWhenLeftAloneAndAPressWakesThePlayShine) {
    {
        GameRun first(dataDir);
        first.StepUntil([] { return false; }, 300);
    }
    GameRun run(dataDir);
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0; }, 900)) << run.Scene();
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 900)) << run.Window();
    auto* shine = engine::GameObject::FindObjectOfType<BlickController>();
    ASSERT_NE(shine, nullptr);
    EXPECT_TRUE(shine->Ambient);

    EXPECT_EQ(DrawnWhileLeftAlone(run), 0);
    const float parked = shine->timer();
    EXPECT_LT(parked, 0.f) << "it waits parked between sweeps";

    PressAside(run);
    run.engine.Step(kFps);
    EXPECT_NE(shine->timer(), parked) << "the press lets the shine go on";
}

}  // namespace
}  // namespace qb::testing
