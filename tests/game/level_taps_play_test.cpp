// A new player's first levels, played by the pointer alone at the game's size, at four times its
// pixels and turned landscape: every click on a free tile, queued at the tile's place on the
// screen, puts that tile in the tray at once. Level 1 first (its tutor's tile first), then level
// 2, left for the map half-way and started again from there.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core_game/field/field.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/tutorial/tutorials.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

Field* CoreField() {
    auto* d = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    return d ? d->field() : nullptr;
}

template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

class LevelTapsPlayTest : public GameDataTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    /// Level 1's tutor points at a tile and holds the board: once it has come in, a click on its
    /// tile answers it, as the player follows the finger.
    bool AnswerTileTutor(GameRun& run) {
        engine::GameObject* holder = engine::GameObject::Find("Tutorials");
        Tutorials* tutorials = holder ? holder->GetComponent<Tutorials>() : nullptr;
        Tutorial* t = tutorials ? tutorials->ShownTutor() : nullptr;
        if (!t || !t->holdsBoard || t->closing()) return false;
        if (!t->fullyShown()) return true;
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(t->tutorRectPos());
        run.engine.Click(at.x, at.y);
        run.engine.Step(3);
        return true;
    }
    /// Clicks the careful player's tiles, once each, until `tiles` were clicked or the level is
    /// won; every click that the tray did not take at once is written down.
    void ClickTiles(GameRun& run, int level, int tiles) {
        int clicks = 0;
        EXPECT_TRUE(run.StepUntil([&] {
            if (CoreFieldWon() || clicks >= tiles) return true;
            if (level == 1 && AnswerTileTutor(run)) return false;
            const int tile = CarefulTile();
            float x = 0.f, y = 0.f;
            if (tile < 0 || !TilePoint(tile, x, y)) return false;
            Field* f = CoreField();
            const int held = f->Tray().DropTilesCount();
            Tile* t = f->GetTile(tile);
            run.engine.Click(x, y);
            ++clicks;
            run.engine.Step(3);
            if (t->IsAvailable() && f->Tray().DropTilesCount() == held)
                missed += "\nlevel " + std::to_string(level) + ": click " + std::to_string(clicks) + " at (" +
                          std::to_string(int(x)) + ", " + std::to_string(int(y)) + ") on tile " + std::to_string(tile) +
                          " not taken (window '" + run.Window() + "')";
            return false;
        }, 3000)) << "level " << level << missed;
    }
    /// Presses `path` on the screen C once it has come in; false when it never does.
    template <class C>
    bool Press(GameRun& run, const std::string& path) {
        C* c = nullptr;
        return run.StepUntil([&] { return (c = Up<C>()) != nullptr; }, 900) && run.ClickUI(c, path) &&
               run.StepUntil([&] { return !c->IsVisible(); }, 600);
    }

    std::string missed;
};

TEST_P(LevelTapsPlayTest, EveryClickOnAFreeTileIsTakenAtOnceAlsoAfterTheMap) {
    const auto [width, height] = GetParam();
    GameRun run(dataDir, "12345", {}, width, height);
    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(1, giftStarts));
    ClickTiles(run, 1, 1000);
    ASSERT_TRUE(run.StepUntil([] { return CoreFieldWon(); }, 600)) << missed;

    // Level 2, half of it, then home to the map by the pause popup.
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(2, giftStarts)) << "window '" << run.Window() << "'";
    ClickTiles(run, 2, 3);
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/HomeButton")) << "window '" << run.Window() << "'" << missed;
    // Leaving asks first (a heart, the win streak), once for each.
    for (int asks = 0; asks < 3 && run.StepUntil([] { return Up<UILevelExitHeartPopupController>() != nullptr; }, 120); ++asks)
        ASSERT_TRUE(Press<UILevelExitHeartPopupController>(run, "Frame/ExitButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0; }, 900)) << "the map";

    // Started again from the map's play button: the whole level by single clicks.
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(2, giftStarts)) << "window '" << run.Window() << "'";
    ClickTiles(run, 2, 1000);
    EXPECT_TRUE(CoreFieldWon());
    EXPECT_TRUE(missed.empty()) << missed;
}

std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelTapsPlayTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}), SizeName);

}  // namespace
}  // namespace qb::testing
