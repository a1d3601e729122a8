// Ambient loops rest when the player leaves the game alone: on the core screen the mascot's
// breathing, the extra slot's mark, the tiles' picture motion and the shop sign's wiggle hold
// still; on the map (the play button's shine, the flags, the objects' wobble, and the opening
// dialogue's speaker and tap mark when nobody reads it) nothing is drawn for ten seconds once
// they have finished their cycle; a press wakes them at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core_game/effects/cat_animations.h"
#include "core_game/field/field.h"
#include "core_game/scene/devovariz_scene.h"
#include "meta/dialogues/dialogue_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/ui/canvas.h"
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
    /// answers how many frames it draws over the next `seconds`.
    static std::int64_t DrawnWhileLeftAlone(GameRun& run, int seconds = 10) {
        engine::Engine& e = run.engine.engine();
        LeaveAlone(run);
        const std::int64_t before = e.drawnFrames();
        run.engine.Step(seconds * kFps);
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

/// Some tile of the core field shows its picture out of its rest pose (the idle motion).
bool SomeTilePictureMoves() {
    auto* scene = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    const Field* field = scene ? scene->field() : nullptr;
    if (!field) return false;
    for (int i = 0; i < field->TileCount(); ++i) {
        const TilePose& p = field->GetTile(i)->pose();
        if (std::fabs(p.picRotation) > 0.01f || std::fabs(p.picScaleX - 1.f) > 0.001f || p.picOffsetY > 0.001f) return true;
    }
    return false;
}

TEST_F(AmbientRestTest, TheCoreScreenRestsWhenLeftAloneAndAPressWakesTheMascotAndTheTiles) {
    // 12: plain tiles whose pictures hop and turn now and then; 25: a larger field.
    for (int level : {12, 25}) {
        SCOPED_TRACE(level);
        GameRun run(dataDir, "12345", {"--levelindex", std::to_string(level)});
        ASSERT_TRUE(run.PlaysLevel(level));
        auto* cat = engine::GameObject::FindObjectOfType<CatAnimations>();
        ASSERT_NE(cat, nullptr);
        auto* skeleton = cat->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skeleton, nullptr);
        EXPECT_TRUE(skeleton->ambient);

        // Longer than the mini shop sign's wiggle comes round (20 s).
        EXPECT_EQ(DrawnWhileLeftAlone(run, 25), 0) << "no tile's picture nor the shop sign moves while the loops rest";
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

        // The tiles' pictures take up their motion again while the player is there.
        bool moved = false;
        for (int i = 0; i < 30 * kFps && !moved; ++i) {
            if (i % (2 * kFps) == 0) PressAside(run);
            run.engine.Step(1);
            moved = SomeTilePictureMoves();
        }
        EXPECT_TRUE(moved);
    }
}

TEST_F(AmbientRestTest, TheMapRestsWhenLeftAloneAndAPressWakesThePlayShine) {
    {
        GameRun first(dataDir);
        first.StepUntil([] { return false; }, 300);
    }
    GameRun run(dataDir);
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0; }, 900)) << run.Scene();
    // The bottom panel with the play button comes back once the last window has gone.
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty() && engine::GameObject::FindObjectOfType<BlickController>(); },
                              900))
        << run.Window();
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

// The map as a returning player finds it when nobody reads the opening dialogue: the speaker's
// move and the tap mark's pulse are ambient too; the mark rests shown.
TEST_F(AmbientRestTest, TheMapUnderAnUnreadDialogueRestsAndAPressGoesOn) {
    {
        GameRun first(dataDir);
        first.StepUntil([] { return false; }, 300);
    }
    GameRun run(dataDir);
    run.readDialogues = false;
    UIDialogueWindowController* dialogue = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        dialogue = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return run.Window() == "DialogueWindow" && dialogue && dialogue->Waiting();
    }, 900)) << run.Window();
    const std::size_t left = dialogue->SentencesLeft();
    ASSERT_FALSE(dialogue->emotionAnimation().empty()) << "the speaker plays a loop";

    EXPECT_EQ(DrawnWhileLeftAlone(run), 0);
    ASSERT_NE(dialogue->skip, nullptr);
    auto* mark = dialogue->skip->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(dialogue->skip->activeSelf());
    EXPECT_NEAR(mark->alpha(), 1.f, 1e-3f) << "the tap mark rests shown";

    // A press on the window moves the dialogue on, and the screen draws again.
    engine::Engine& e = run.engine.engine();
    PressAside(run);
    const std::int64_t before = e.drawnFrames();
    run.engine.Step(kFps);
    EXPECT_GT(e.drawnFrames() - before, kFps / 2);
    EXPECT_LT(dialogue->SentencesLeft(), left);
}

}  // namespace
}  // namespace qb::testing
