// Whole levels played headless through the field's tap path.
#include <gtest/gtest.h>

#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// The outcomes hang on the fixed seed: a change in how tiles are dealt or picked can turn a win
// into a loss without any fault in the tap path.
TEST(PlayTest, FirstAvailableTileWinsEasyLevelsAndLosesHardOnes) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    struct Case {
        int level;
        Field::FieldState end;
    };
    for (const Case& c : {Case{1, Field::FieldState::Complete}, Case{6, Field::FieldState::Complete},
                          Case{14, Field::FieldState::Complete}, Case{9, Field::FieldState::Failed},
                          Case{26, Field::FieldState::Failed}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayResult r = PlayFirstAvailable(*packs, c.level, 12345);
        EXPECT_EQ(r.state, c.end);
        if (c.end == Field::FieldState::Complete) {
            EXPECT_TRUE(r.tray.empty());
            EXPECT_GT(r.score, 0);
        } else {
            // A lost tray is full and holds no triple.
            ASSERT_EQ(r.tray.size(), 7u);
            // Seven tiles give five windows of three neighbours, starting at 0 to 4.
            for (std::size_t i = 0; i + 2 < r.tray.size(); ++i)
                EXPECT_FALSE(r.tray[i] == r.tray[i + 1] && r.tray[i] == r.tray[i + 2]);
        }
    }
}

TEST(PlayTest, ALostCodeLevelEndsWithTheLossMenuAndItsSound) {
    CodePack pack;
    // The layers have 36, 25 and 16 places, 77 tiles in twelve colours, which the first-available
    // rule is expected to lose.
    pack.levels.push_back(GridLevel(6, 6, 3, 12));
    PlayedField p(pack, 0, 7);
    // This loop does not wait for IsUndoStatic as PlayFirstAvailable does, so taps may follow each
    // other while tiles still move. The cap is 300 s of play.
    for (int frame = 0; frame < 60 * 300 && !p.field->IsFailed(); ++frame) {
        if (p.field->IsActive() && p.field->Tray().HasFreeSpace() && p.FirstAvailable() >= 0)
            p.field->Tap(TapMove::OnTile(p.FirstAvailable()));
        p.Step();
    }
    ASSERT_TRUE(p.field->IsFailed());
    // Comparing the whole list also proves that no other command was sent and that the menu was
    // asked for once.
    EXPECT_EQ(p.hooks.commands, std::vector<std::string>{"LevelFailedMenu"});
    EXPECT_NE(std::find(p.hooks.sounds.begin(), p.hooks.sounds.end(), "level_failed"), p.hooks.sounds.end());
}

TEST(PlayTest, TheSameTapsReplayToTheSameEnd) {
    auto packs = LevelPacksSO::LoadDefault();
    for (int level : {5, 10}) {
        PlayResult first = PlayFirstAvailable(*packs, level, 999);
        PlayResult again = Replay(*packs, level, 999, first.taps);
        // A second replay over the same packs shows that a finished run leaves nothing behind that
        // changes the next one.
        PlayResult third = Replay(*packs, level, 999, first.taps);
        EXPECT_EQ(first, again);
        EXPECT_EQ(again, third);
    }
}

TEST(PlayTest, AWonLevelRunsTheWinSequence) {
    auto packs = LevelPacksSO::LoadDefault();
    PlayedField p(*packs, 1, 1);
    for (int frame = 0; frame < 60 * 120 && p.field->State() != Field::FieldState::Complete; ++frame) {
        if (p.field->IsActive() && p.field->Tray().HasFreeSpace() && p.FirstAvailable() >= 0)
            p.field->Tap(TapMove::OnTile(p.FirstAvailable()));
        p.Step();
    }
    ASSERT_EQ(p.field->State(), Field::FieldState::Complete);
    p.Step(60);  // 1 s: the menu at 0.5 s, the tray leaving at 0.9 s
    EXPECT_EQ(p.hooks.commands, std::vector<std::string>{"LevelCompleteMenu"});
    EXPECT_EQ(p.field->Tray().State(), DropFieldCollector::eState::Finish);
    // Now 130 frames, about 2.17 s, have passed since the win.
    p.Step(70);
    EXPECT_EQ(p.field->Tray().State(), DropFieldCollector::eState::None);
}

}  // namespace
}  // namespace qb::testing
