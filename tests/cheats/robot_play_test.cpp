// The core scene's robot play in the real game: the solver bot solves the level in play and its
// moves are replayed on the field until the level is won.
#include <gtest/gtest.h>

#include "core_game/scene/devovariz_scene.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

using RobotPlayTest = GameDataTest;

TEST_F(RobotPlayTest, TheRobotSolvesTheLevelInPlayAndItsMovesWinIt) {
    GameRun run(dataDir);
    ASSERT_TRUE(run.PlaysLevel(1));
    auto* core = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    ASSERT_NE(core, nullptr);
    core->Cheat_RobotPlay();
    EXPECT_TRUE(run.StepUntil([] { return CoreFieldWon(); }, 4000));
}

}  // namespace
}  // namespace qb::testing
