/*
 * Checks how a level's base balance is adjusted before spawning: a table by repetition, then
 * auto-saws driven by level number and streaks, a flat colour addition and relief after losses.
 * The fixture installs a tuning environment through a scope; tests change its settings, streaks
 * and remote keys between calls to Tune(), which sees the current values. The last test replaces
 * the plain streak values with ones read from a profile entity.
 */
#include "levels/balance/level_tuning.h"

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "levels/balance/profile_streaks.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "levels/spawner/level_spawner.h"
#include "tests/levels/level_fixtures.h"

namespace qb {
namespace {

// Each digit is the value for one index, a minus applies to the next digit only, and a bracketed
// tail repeats. In 0011[12], indices 4 to 7 read 1, 2, 1, 2; without brackets, indices past the
// text read 0.
TEST(LevelSawPatternTest, ValuesByIndex) {
    struct Case {
        const char* text;
        std::vector<int> expected;  // indices 0..7
        bool valid;
    } cases[] = {
        {"0011[12]", {0, 0, 1, 1, 1, 2, 1, 2}, true},
        {"1-1", {1, -1, 0, 0, 0, 0, 0, 0}, true},
        {"[3]", {3, 3, 3, 3, 3, 3, 3, 3}, true},
        {"x", {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"1 2", {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"1[]", {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"-12", {-1, 2, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        LevelSawPattern p = LevelSawPattern::FromString(c.text);
        EXPECT_EQ(p.IsValid(), c.valid) << c.text;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], c.expected[static_cast<std::size_t>(i)]) << c.text << " @" << i;
        EXPECT_EQ(p.GetValue(-1), 0);
    }
    // Several minus signs negate once; a trailing one is ignored.
    LevelSawPattern p = LevelSawPattern::FromString("--2-");
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p[0], -2);
    EXPECT_EQ(p[1], 0);
}

class TuningTest : public ::testing::Test {
protected:
    // The scope takes the address of env_, so env_ and the objects it points to are declared
    // before it and destroyed after it. Design mode is forced off because it would skip the
    // auto-saws.
    TuningTest() : design_(false), scope_(&env_) {
        level_->numMix_ = 16;
        env_.streaks = &streaks_;
        env_.remote = &remote_;
    }
    LevelRuntimeBalance Tune(int levelIndex, int dif) { return LevelSpawner::TuneBalanceInternal(*level_, levelIndex, dif); }

    std::unique_ptr<Level> level_ = testing::RowLevel(3);
    LevelStreakValues streaks_;
    LevelTuningValues remote_;
    LevelTuningEnvironment env_;
    ScopedLevelDesignMode design_;
    ScopedLevelTuning scope_;
};

// The base mix count of 16 is halved at 4 and raised by half at 6. Repetition 5 loses Rotate90, 6
// loses Rotate180 and 11 loses both, while the flip survives in every row.
TEST_F(TuningTest, TableByRepetition) {
    level_->mutateFlags_ = LevelMutateFlags::Rotate90 | LevelMutateFlags::Rotate180 | LevelMutateFlags::FlipHorizontal;
    struct Case {
        int dif, difficulty, nummix;
        LevelMutateFlags flags;
    } cases[] = {
        {0, 0, 16, level_->mutateFlags_},
        {4, 2, 8, level_->mutateFlags_},
        {5, 2, 16, LevelMutateFlags::Rotate180 | LevelMutateFlags::FlipHorizontal},
        {6, 2, 24, LevelMutateFlags::Rotate90 | LevelMutateFlags::FlipHorizontal},
        {11, 0, 16, LevelMutateFlags::FlipHorizontal},
        {-3, 0, 16, level_->mutateFlags_},  // a negative remainder clears nothing
    };
    for (const Case& c : cases) {
        const LevelRuntimeBalance b = Tune(10, c.dif);
        EXPECT_EQ(b.difficulty, c.difficulty) << c.dif;
        EXPECT_EQ(b.nummix, c.nummix) << c.dif;
        EXPECT_EQ(b.mutateFlags, c.flags) << c.dif;
        EXPECT_EQ(b.tilesRegular, 3);
    }
}

TEST_F(TuningTest, AutoSawsAndRelief) {
    env_.settings.autoSaw2 = true;
    streaks_.avg = 5;
    LevelRuntimeBalance b = Tune(10, 0);
    EXPECT_EQ(b.difficulty, 2);
    EXPECT_EQ(b.nummix, 39);  // 16 x 1.25^4 = 39.0625

    // Only the settings are reset; streaks_ keeps its values, so avg is still 5 while saw 1 is
    // tested.
    env_.settings = {};
    env_.settings.autoSaw = true;
    env_.settings.autoSawLevelFrequency = 2;
    streaks_.wins = 4;
    {
        LogCapture log;
        b = Tune(50, 0);
        EXPECT_TRUE(log.Contains("Сработала автопила 1! Сила усложнения: 3 цветов"));
    }
    // 4 wins - frequency 2 + 1 = 3, the strength the log line reports.
    EXPECT_EQ(b.difficulty, 3);
    EXPECT_EQ(b.nummix, 36);  // 16 x 2.25
    // Wins are counted only from the saw's first level on.
    env_.settings.autoSawFromLevel = 48;
    EXPECT_EQ(Tune(50, 0).difficulty, 1);  // min(4, 2) - 2 + 1

    // Saw 3 on but not reached yet: nothing, and saw 2 is not consulted.
    env_.settings = {};
    env_.settings.autoSaw3 = true;
    env_.settings.autoSaw3FromLevel = 100;
    env_.settings.autoSaw3Pattern = "5";
    env_.settings.autoSaw2 = true;
    streaks_.avg = 9;
    b = Tune(90, 0);
    EXPECT_EQ(b.difficulty, 0);
    EXPECT_EQ(b.nummix, 16);
    // The pattern is indexed from the saw's own first level: 100 - 100 = 0 reads the 5, whereas
    // index 100 would lie past the text and read 0.
    EXPECT_EQ(Tune(100, 0).difficulty, 5);

    env_.settings = {};
    env_.settings.autoSaw4 = true;
    struct Relief {
        int losses, difficulty, nummix;
    } reliefs[] = {{8, -1, 8}, {9, -2, 16}, {5, 0, 16}};
    // Relief is not uniform: 8 losses halve the mixing and take 1 off the difficulty, 9 take 2 off
    // but leave the mixing at 16, and 5 change nothing.
    for (const Relief& r : reliefs) {
        streaks_.losses = r.losses;
        b = Tune(100, 0);
        EXPECT_EQ(b.difficulty, r.difficulty) << r.losses;
        EXPECT_EQ(b.nummix, r.nummix) << r.losses;
    }
}

TEST_F(TuningTest, RemoteKeysOverrideTheAsset) {
    remote_.Set("quillbay_diffAddColorAbsoluteValue", 2);
    remote_.Set("quillbay_diffAddColorFromLevel", 20);
    remote_.Set("quillbay_autoSaw3", std::string("True"));
    remote_.Set("quillbay_autoSaw3Pattern", std::string("[1]"));
    EXPECT_EQ(Tune(19, 0).difficulty, 1);  // the pattern from level 0, no colour addition yet
    LogCapture log;
    // Both sources add up: 1 from the pattern plus 2 from the colour addition, whose first level
    // is inclusive.
    EXPECT_EQ(Tune(20, 0).difficulty, 3);
    EXPECT_TRUE(log.Contains("Сработало усложнение по всем уровням, начиная с 20 уровня"));
    EXPECT_TRUE(log.Contains(" на 2 типов плиток (цветов)"));
    remote_.Set("quillbay_autoSaw3", std::string("maybe"));  // not a bool: the asset's value
    EXPECT_EQ(Tune(20, 0).difficulty, 2);
}

TEST_F(TuningTest, LongWinStreakIsBounded) {
    env_.settings.autoSaw = true;
    env_.settings.autoSawLevelFrequency = 1;
    // With frequency 1 the strength would be about two billion, so both outputs have to stop at
    // their caps.
    streaks_.wins = 2'000'000'000;
    const LevelRuntimeBalance b = Tune(2'100'000'000, 0);
    EXPECT_EQ(b.nummix, LevelSpawner::kMaxNumMix);
    EXPECT_EQ(b.difficulty, LevelSpawner::kMaxExtraTileTypes);
    EXPECT_EQ(level_->GetTileTypes(b.difficulty, 1).size(), 54u);
}

TEST_F(TuningTest, LevelDesignModeAndMissingSettingsUseTheTableOnly) {
    env_.settings.diffAddColorAbsoluteValue = 3;
    // Seeds the static level index, so the check in the design block can tell that Tune(30, 1)
    // left it alone.
    LevelSpawner::LevelIndex(7);
    {
        ScopedLevelDesignMode design(true);
        LogCapture log;
        EXPECT_EQ(Tune(30, 1).difficulty, 1);
        EXPECT_TRUE(log.Contains("Игра запущена для конкретного уровня, автопилы не используются"));
        EXPECT_EQ(LevelSpawner::LevelIndex(), 7);
    }
    // The table's 1 for repetition 1 plus the addition of 3; play mode is back once the block
    // ends.
    EXPECT_EQ(Tune(30, 1).difficulty, 4);
    EXPECT_EQ(LevelSpawner::LevelIndex(), 30);

    // Hides the fixture's environment, so the addition of 3 still set there has no effect.
    ScopedLevelTuning none(nullptr);
    LogCapture log;
    EXPECT_EQ(Tune(31, 1).difficulty, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TuningTest, TuneBalanceChoosesTileTypesFromTheLevelNumber) {
    ScopedTilesConfig defs(nullptr);
    LevelSpawner spawner(*level_);
    // The two calls differ only in the seed, so equal tile types show that it plays no part in
    // choosing them.
    const LevelRuntimeBalance a = spawner.TuneBalance(12, 0, 999, 8);
    const LevelRuntimeBalance b = spawner.TuneBalance(12, 0, 5, 8);
    EXPECT_EQ(a.seed, 999);
    EXPECT_EQ(a.slotsCount, 8);
    EXPECT_EQ(a.tileTypes, b.tileTypes);
    EXPECT_EQ(a.Colors(), 10);
    EXPECT_EQ(a.TilesTotal(), 3);
}

}  // namespace
}  // namespace qb


namespace qb {
namespace {

TEST(ProfileStreaksTest, ReadsTheCurrentProfileEntity) {
    ProfileContext profile;
    // Built before a player exists, the reader looks up the current entity at each call, so the
    // same object later sees the added components.
    ProfileStreaks streaks(profile);
    EXPECT_EQ(streaks.AvgStreakCount(), 0);  // no current entity
    ProfileEntity* player = profile.CreateEntity();
    player->isCurrent(true);
    EXPECT_EQ(streaks.WinStreakCount(), 0);  // no components
    player->AddWinStreak(4);
    player->AddLooseStreak(2);
    player->AddAvgStreak({true, true, false, true});
    EXPECT_EQ(streaks.WinStreakCount(), 4);
    EXPECT_EQ(streaks.LooseStreakCount(), 2);
    EXPECT_EQ(streaks.AvgStreakCount(), 2);

    LevelTuningEnvironment env;
    env.settings.autoSaw2 = true;
    env.streaks = &streaks;
    ScopedLevelTuning scope(&env);
    ScopedLevelDesignMode play(false);
    auto level = testing::RowLevel(3);
    // The table gives 0 for repetition 0, so the 1 comes from saw 2 and the profile's streak of 3
    // - 1 = 2.
    EXPECT_EQ(LevelSpawner::TuneBalanceInternal(*level, 5, 0).difficulty, 1);
}

}  // namespace
}  // namespace qb
