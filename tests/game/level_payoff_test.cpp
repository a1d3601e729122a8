// The won level's payoff in the whole game: the celebration after every win, the stars it pays
// into the saved profile, and a new player's start goods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/settings/devovariz_settings.h"
#include "economy/goods/settings_loader.h"
#include "model/profile/ProfileEntity.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

class LevelPayoffTest : public GameDataTest {
protected:
    // A null entity and a profile without the stars component both read as 0, so totals can be
    // compared before any stars have been paid.
    static int StarsOf(ProfileEntity* e) { return e && e->hasStars() ? e->stars().amount : 0; }
};

TEST_F(LevelPayoffTest, SixLevelsFromAFreshFolderEachEndInTheCelebrationAndItsStarsAreSaved) {
    constexpr int kLevels = 6;
    // The threshold comes from the settings, so the split between unpaid and paid levels follows
    // them. The two checks below keep it within 2 to 4, which leaves at least one unpaid level and
    // three paid ones among the six.
    const int firstStarLevel = DevoVarizSettingsSO::LoadDefault().minLevelForStarsAndDiamondsReward();
    ASSERT_GT(firstStarLevel, 1);
    ASSERT_LE(firstStarLevel, kLevels - 2) << "the run reaches the paid levels";
    std::vector<int> starsAfter;
    int starsBefore = 0;
    {
        GameRun run(dataDir);
        int giftStarts = 0;
        for (int level = 1; level <= kLevels; ++level) {
            // Each pass ends with level + 1 in play, so from the second pass on this asks for a
            // level already reached.
            ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, giftStarts)) << "level " << level << ", window '" << run.Window() << "'";
            if (level == 1) starsBefore = StarsOf(run.Current());
            ASSERT_TRUE(run.WinLevel(true)) << "level " << level;
            // The celebration closes (by itself or by its continue) before the next level starts.
            ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level + 1, giftStarts, 1200)) << "after level " << level;
            // The count runs over the whole run, so a skipped or repeated celebration fails at the
            // level where it happens.
            EXPECT_EQ(run.celebrations, level) << "the celebration showed after the win of level " << level;
            // Read only once the next level plays, after the celebration has closed; the total
            // after level n sits at index n - 1.
            starsAfter.push_back(StarsOf(run.Current()));
        }
        run.engine.Step(10);
    }
    for (int level = 1; level <= kLevels; ++level) {
        // Level 3, for example, compares index 1 (the total after level 2) with index 2; level 1
        // has no predecessor and uses the total read before its win.
        const int before = level == 1 ? starsBefore : starsAfter[static_cast<std::size_t>(level - 2)];
        const int after = starsAfter[static_cast<std::size_t>(level - 1)];
        if (level < firstStarLevel) EXPECT_EQ(after, before) << "no stars below the first star level, level " << level;
        else EXPECT_GT(after, before) << "the celebration paid the stars of level " << level;
    }
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([&] { return !again.Scene().empty() && again.Scene() != "Preloader"; }, 600));
    EXPECT_EQ(StarsOf(again.Current()), starsAfter.back()) << "the stars are in the saved profile";
}

TEST_F(LevelPayoffTest, ANewPlayersSavedProfileHoldsTheShippedStartCoinsAndDiamonds) {
    const auto shipped = LoadProfileSettings(std::string(QB_SOURCE_DIR) + "/" + kProfileSettingsAsset);
    ASSERT_GT(shipped->startCoins(), 0);
    ASSERT_GT(shipped->startDiamonds(), 0);
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1));
        run.engine.Step(10);
    }
    // No level was won in the first run, so the reloaded balances hold no winnings.
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([&] { return !again.Scene().empty() && again.Scene() != "Preloader"; }, 600));
    ProfileEntity* current = again.Current();
    ASSERT_NE(current, nullptr);
    // The shipped amounts were checked to be above 0, so -1 makes a missing component fail.
    EXPECT_EQ(current->hasCoins() ? current->coins().amount : -1, shipped->startCoins());
    EXPECT_EQ(current->hasDiamonds() ? current->diamonds().amount : -1, shipped->startDiamonds());
}

}  // namespace
}  // namespace qb::testing
