// Two games one after the other in one process (the start-up benchmark runs them so): begun
// from the same seeds on fresh folders, the second plays out as the first did, whatever the
// first left behind when it went.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/random/rand.h"
#include "core_game/popups/level_win_minigame.h"
#include "core_game/settings/devovariz_settings.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/text.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

constexpr std::int32_t kSeed = 3;

/// The level-win mini game dealt after a player's first paid win: its layout and each tile's
/// goods ("?" marks a question mark).
struct Dealt {
    std::string layout;
    std::vector<std::string> tiles;
};

class TwoGamesTest : public GameDataTest {
protected:
    TwoGamesTest() : GameDataTest("qb_two_games") {}

    /// A new player's game on its own folder under dataDir, the first level won as the first one
    /// that pays, up to the mini game.
    void FirstMiniGame(const std::string& folder, Dealt& out) {
        const std::string dir = dataDir + "/" + folder;
        std::filesystem::create_directories(dir);
        Rand::FixSeeds(kSeed);
        GameRun run(dir);
        run.pressCelebrationContinue = false;
        ASSERT_TRUE(run.PlaysLevel(1));
        run.Current()->ReplacePermLevel(DevoVarizSettingsSO::LoadDefault().minLevelForStarsAndDiamondsReward());
        ASSERT_TRUE(run.WinLevel(true));
        UILevelWinField* field = nullptr;
        ASSERT_TRUE(run.StepUntil([&] { return (field = engine::GameObject::FindObjectOfType<UILevelWinField>()) != nullptr; }, 900))
            << "window '" << run.Window() << "'";
        out.layout = field->levelName();
        for (const level_win::FilledTile& t : field->filled()) {
            std::string tile = t.questionMark ? "?" : "";
            if (t.reward) tile += std::string(WithGoodsItem::KindName(t.reward->priceType())) + " " + std::to_string(t.reward->Amount());
            out.tiles.push_back(tile);
        }
        // The game ends with its mini game still on the panel, as a player may quit.
    }

    /// A new player's game on its own folder under dataDir, up to the first map; answers what a
    /// tap on the bakery brings: its flag's chime and the title of the skins it opens.
    void FirstBakeryTap(const std::string& folder, bool& chimed, std::string& title) {
        const std::string dir = dataDir + "/" + folder;
        std::filesystem::create_directories(dir);
        Rand::FixSeeds(kSeed);
        GameRun run(dir);
        ASSERT_TRUE(run.ReachMap("Builder-Map_01"));
        engine::Transform* bakery = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Bakery");
        ASSERT_NE(bakery, nullptr);
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(bakery->position());
        run.engine.Click(at.x, at.y);
        run.engine.Step(2);
        chimed = false;
        for (const auto& voice : engine::AudioSystem::Current().ActiveVoices()) chimed = chimed || voice.clip == "flag_tap";
        engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find("SkinPanel/Title");
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        title = text ? text->text() : std::string();
    }
};

TEST_F(TwoGamesTest, TheSecondGameIsDealtTheFirstGamesMiniGameAfterItsFirstPaidWin) {
    Dealt first, second;
    ASSERT_NO_FATAL_FAILURE(FirstMiniGame("first", first));
    ASSERT_FALSE(first.layout.empty());
    ASSERT_NO_FATAL_FAILURE(FirstMiniGame("second", second));
    EXPECT_EQ(second.layout, first.layout) << "the layouts the first game dealt are dealt again";
    EXPECT_EQ(second.tiles, first.tiles);
}

TEST_F(TwoGamesTest, TheSecondGamesFirstTapOnABuildingIsTakenAsTheFirstGamesWas) {
    bool chimed = false;
    std::string title;
    ASSERT_NO_FATAL_FAILURE(FirstBakeryTap("first", chimed, title));
    ASSERT_TRUE(chimed);
    ASSERT_EQ(title, "Bakery");
    // The same tap at the same moment of its own game: no wait is left over from the first.
    ASSERT_NO_FATAL_FAILURE(FirstBakeryTap("second", chimed, title));
    EXPECT_TRUE(chimed) << "the flag answers the tap";
    EXPECT_EQ(title, "Bakery");
}

}  // namespace
}  // namespace qb::testing
