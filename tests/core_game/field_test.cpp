// The field's state machine, locks, availability, undo, loss rule, taps and scoring.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

using FS = Field::FieldState;

// Each test starts with a field already active on one two-layer grid level. The two lockers serve
// only by their addresses, which tell lock holders apart; their values are not used.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack.levels.push_back(GridLevel(4, 4, 2, 4));  // 16 below, 9 above
        p = std::make_unique<PlayedField>(pack, 0, 3);
        ASSERT_TRUE(p->StepUntilActive());
    }
    Field& f() { return *p->field; }
    int TopTile() { return p->FirstAvailable(); }
    // The first active, coloured tile that is not available, or -1 when there is none.
    int CoveredTile() {
        for (int i = 0; i < f().TileCount(); ++i)
            if (f().GetTile(i)->activeSelf() && !f().GetTile(i)->IsAvailable() && IsColored(*f().GetTile(i))) return i;
        return -1;
    }
    CodePack pack;
    std::unique_ptr<PlayedField> p;
    int lockerA = 0, lockerB = 0;
};

TEST_F(FieldTest, StartsThroughInitializeAndAppearIntoActive) {
    // A second field is needed because the fixture's own has already been stepped past these
    // states.
    PlayedField fresh(pack, 0, 3);
    EXPECT_EQ(fresh.field->State(), FS::Initialize);
    fresh.Step();
    EXPECT_EQ(fresh.field->State(), FS::Appear);
    EXPECT_TRUE(fresh.field->IsAppearing());
    EXPECT_TRUE(fresh.field->tapZone().IsVoid() == false);
    fresh.StepUntilActive();
    EXPECT_EQ(fresh.field->State(), FS::Active);
}

TEST_F(FieldTest, LocksSaveTheStateAndTheLastReleaseRestoresIt) {
    struct Case {
        FS before;
    };
    for (FS before : {FS::Active, FS::WaitForAction, FS::WaitForDropField}) {
        f().State(before);
        EXPECT_TRUE(f().AcquireStateLock(&lockerA));
        EXPECT_EQ(f().State(), FS::Locked);
        EXPECT_TRUE(f().AcquireStateLock(&lockerB));
        // Holds are counted per locker: A now has two and B one. A release returns true when that
        // locker gives up its last hold, not when the field unlocks, so A's second release is true
        // while B keeps the state at Locked.
        EXPECT_TRUE(f().AcquireStateLock(&lockerA));
        EXPECT_FALSE(f().ReleaseStateLock(&lockerA, false));  // one hold of A left
        EXPECT_TRUE(f().ReleaseStateLock(&lockerA, false));
        EXPECT_EQ(f().State(), FS::Locked);  // B still holds
        EXPECT_TRUE(f().ReleaseStateLock(&lockerB, false));
        EXPECT_EQ(f().State(), before);
        EXPECT_FALSE(f().ReleaseStateLock(&lockerB, false));  // nothing held: no change
    }
}

TEST_F(FieldTest, AConditionalLockIsReleasedOnTheFirstFrameItsConditionHolds) {
    bool ready = false;
    f().AcquireStateLock(&lockerA);
    // The condition is false now, so the release only waits. The lambda holds ready by reference,
    // and the next Step after it turns true sees the new value.
    EXPECT_FALSE(f().ReleaseStateLockOnCondition(&lockerA, [&] { return ready; }));
    p->Step();
    EXPECT_EQ(f().State(), FS::Locked);
    ready = true;
    p->Step();
    EXPECT_EQ(f().State(), FS::Active);
}

TEST_F(FieldTest, TheTapZoneStackStaysBalancedAcrossStateChanges) {
    EXPECT_FALSE(f().tapZone().IsVoid());
    // The depth d while Active is the baseline. Leaving Active adds one void zone (d + 1), going
    // on to Locked adds none, and coming back to Active removes it (d). A missed removal would
    // leave the field deaf to taps.
    const int depth = f().tapZone().depth();
    f().State(FS::WaitForAction);
    EXPECT_TRUE(f().tapZone().IsVoid());
    f().State(FS::Locked);  // neither side Active: no change
    EXPECT_EQ(f().tapZone().depth(), depth + 1);
    f().State(FS::Active);
    EXPECT_FALSE(f().tapZone().IsVoid());
    EXPECT_EQ(f().tapZone().depth(), depth);
    f().State(FS::Active);  // same state: no change
    EXPECT_EQ(f().tapZone().depth(), depth);
}

TEST_F(FieldTest, ContinuingAfterALossWhileLockedResumesThroughWaitForRecover) {
    f().State(FS::Failed);
    f().AcquireStateLock(&lockerA);
    // Three tiles of two colours in the tray let the make-room rule hint them.
    f().State(FS::Active);
    f().State(FS::Failed);
    // Under a lock the field keeps the state it will return to apart from the one it shows; this
    // getter reads the kept one.
    EXPECT_EQ(f().UnlockedState(), FS::Failed);
    f().State(FS::Locked);
    int taken = 0;
    for (int i = 0; i < f().TileCount() && taken < 2; ++i) {
        Tile* t = f().GetTile(i);
        if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) {
            f().Tray().AddDropTile(t);
            ++taken;
        }
    }
    // With the lock held, continuing must change only the kept state: the field still shows
    // Locked, and the release below brings out WaitForRecover instead of Failed.
    f().ContinueGameAfterFailed();
    EXPECT_EQ(f().State(), FS::Locked);
    EXPECT_EQ(f().UnlockedState(), FS::WaitForRecover);
    f().ReleaseStateLock(&lockerA, false);
    EXPECT_EQ(f().State(), FS::WaitForRecover);
    // Recovery takes some frames; 120 of them must be enough to reach Active again.
    p->Step(120);
    EXPECT_EQ(f().State(), FS::Active);
}

TEST_F(FieldTest, ATapTakesTheTileCompletesAMoveAndFreesTheTilesBelow) {
    // A covered tile whose only cover is a free tile: taking that one frees it.
    const auto& graph = f().CurrentLevelStructure()->graph();
    int covered = -1, free = -1;
    for (int i = 0; i < f().TileCount() && covered < 0; ++i) {
        if (!f().GetTile(i)->activeSelf() || f().GetTile(i)->IsAvailable()) continue;
        std::vector<int> covers;
        for (int src : graph.InBits(i)) covers.push_back(src);
        // With two covers, taking one would leave the tile covered, so exactly one is required,
        // and it must be free to be tapped. The index is checked against the tile count before it
        // is used to fetch a tile.
        if (covers.size() == 1 && covers[0] < f().TileCount() && f().GetTile(covers[0])->IsAvailable()) {
            covered = i;
            free = covers[0];
        }
    }
    ASSERT_GE(covered, 0);
    f().Tap(TapMove::OnTile(free));
    p->Step();
    // One step is enough for the whole chain: the take, the move count, the removed flag in the
    // structure and the freeing of the tile below.
    EXPECT_TRUE(f().GetTile(covered)->IsAvailable());
    EXPECT_FALSE(f().GetTile(free)->activeSelf());
    EXPECT_EQ(f().Tray().DropTilesCount(), 1);
    EXPECT_EQ(f().MovesMade(), 1);
    EXPECT_EQ(f().State(), FS::Active);
    EXPECT_TRUE(f().CurrentLevelStructure()->removed()[free]);
}

TEST_F(FieldTest, ACoveredTileAbsorbsATapDownWithAWrongTapShake) {
    const int covered = CoveredTile();
    f().Tap(TapMove::OnTile(covered));
    p->Step();
    EXPECT_TRUE(f().GetTile(covered)->activeSelf());
    EXPECT_TRUE(f().GetTile(covered)->IsWrongTapRunning());
    EXPECT_EQ(f().Tray().DropTilesCount(), 0);
    EXPECT_EQ(f().MovesMade(), 0);
}

TEST_F(FieldTest, AnUndoMakesItsTileAvailableInTheFrameItLands) {
    const int tile = TopTile();
    f().Tap(TapMove::OnTile(tile));
    p->StepUntilReady();
    p->Step(30);
    ASSERT_EQ(f().Tray().DropTilesCount(), 1);
    ASSERT_TRUE(f().Tray().UndoDropTile());
    EXPECT_FALSE(f().Tray().IsUndoStatic());
    // Stops in the very frame the tray empties, so the checks below see the landing frame itself
    // and not a later one that might have put things right. The limit of 120 keeps a lost tile
    // from hanging the test.
    for (int frame = 0; frame < 120 && f().Tray().DropTilesCount() > 0; ++frame) p->Step();
    // The frame the view lands: the tile is back in the structure and free before any tap.
    EXPECT_EQ(f().Tray().DropTilesCount(), 0);
    EXPECT_TRUE(f().GetTile(tile)->activeSelf());
    EXPECT_FALSE(f().CurrentLevelStructure()->removed()[tile]);
    EXPECT_TRUE(f().GetTile(tile)->IsAvailable());
    EXPECT_EQ(f().Tray().History().StepCount(), 0);
    EXPECT_EQ(f().Tray()._shelf.Count(), 0);
    EXPECT_EQ(f().SiblingOrder().back(), tile);  // brought to the top for touches
}

TEST_F(FieldTest, AFullTrayWithATriplePendingIsNoLoss) {
    // Fill the tray with the tiles in list order, then look at the loss rule before any landing.
    std::vector<Tile*> free;
    for (int i = 0; i < f().TileCount(); ++i)
        if (f().GetTile(i)->activeSelf() && f().GetTile(i)->IsAvailable() && IsColored(*f().GetTile(i)))
            free.push_back(f().GetTile(i));
    // Group by colour: take three of one colour and four others.
    std::map<std::string, std::vector<Tile*>> byColour;
    for (Tile* t : free) byColour[t->Color()].push_back(t);
    std::vector<Tile*> pick;
    // Takes the first colour, in name order, that has three free tiles; the loop after it fills up
    // to seven with tiles not yet picked.
    for (auto& [c, list] : byColour)
        if (list.size() >= 3 && pick.empty()) pick.assign(list.begin(), list.begin() + 3);
    ASSERT_EQ(pick.size(), 3u);
    for (Tile* t : free)
        if (pick.size() < 7 && std::find(pick.begin(), pick.end(), t) == pick.end()) pick.push_back(t);
    ASSERT_EQ(pick.size(), 7u);
    // No step runs between these takes, so all seven are in the tray before any lands. Check3
    // gives something other than -1 because three of them already match, and that pending triple
    // must hold off the loss.
    for (Tile* t : pick) f().Collect(t);
    EXPECT_EQ(f().Tray().DropTilesCount(), 7);
    EXPECT_NE(f().Tray().Check3(false), -1);
    p->Step();
    EXPECT_EQ(f().State(), FS::Active);
    // The triple lands and leaves: four stay, still no loss.
    p->Step(90);
    EXPECT_EQ(f().Tray().DropTilesCount(), 4);
    EXPECT_EQ(f().State(), FS::Active);
}

TEST_F(FieldTest, SwipeGoesOnOnlyOverTheTapDownColourWhileTheTrayHoldsOneOrTwoOfIt) {
    std::map<std::string, std::vector<int>> byColour;
    for (int i = 0; i < f().TileCount(); ++i)
        if (f().GetTile(i)->activeSelf() && f().GetTile(i)->IsAvailable() && IsColored(*f().GetTile(i)))
            byColour[f().GetTile(i)->Color()].push_back(i);
    std::vector<int> same;
    int other = -1;
    for (auto& [c, list] : byColour) {
        // Once the triple's colour is found, later colours can only supply the odd tile, so the
        // two never share a colour.
        if (list.size() >= 3 && same.empty()) same = list;
        else if (other < 0) other = list.front();
    }
    ASSERT_GE(same.size(), 3u);
    ASSERT_GE(other, 0);
    // The down phase sets the colour the swipe may go on with. The other colour is refused, so the
    // tray stays at one; the next two tiles find one and then two of their colour there, and the
    // third completes the match. The refused tile adds no move, hence three.
    f().Tap(TapMove::OnTile(same[0], TapMove::Phase::Down));
    p->Step(20);
    f().Tap(TapMove::OnTile(other, TapMove::Phase::Move));  // another colour: refused
    p->Step(20);
    EXPECT_EQ(f().Tray().DropTilesCount(), 1);
    f().Tap(TapMove::OnTile(same[1], TapMove::Phase::Move));
    p->Step(20);
    f().Tap(TapMove::OnTile(same[2], TapMove::Phase::Move));
    p->Step(60);
    EXPECT_EQ(f().Tray().DropTilesCount(), 0);  // the triple matched
    EXPECT_EQ(f().MovesMade(), 3);
}

TEST(FieldRulesTest, StarThresholdsFollowTheLevelIndex) {
    struct Case {
        int index;
        Field::StarThresholds expected;
    };
    // The first threshold stays at 400, and the other two lie one and two equal steps above it.
    // The step is 40 for indices 0 and 3, about 67 for 4, 100 for 5, and 200 for 6 and 40.
    for (const Case& c : {Case{4, {400, 466, 533}}, Case{5, {400, 500, 600}}, Case{6, {400, 600, 800}},
                          Case{40, {400, 600, 800}}, Case{3, {400, 440, 480}}, Case{0, {400, 440, 480}}})
        EXPECT_EQ(Field::ComputeStarThresholds(40, c.index, 4), c.expected) << c.index;
}

TEST(FieldRulesTest, LongCombosCycleTheLastSixMatchSounds) {
    const int L = 8;
    std::vector<int> got;
    for (int combo = 1; combo <= 14; ++combo) got.push_back(Field::MatchSoundIndex(combo, L));
    // With eight sounds, combos 1 to 8 give 0 to 7 in order. From there on the values follow 2 +
    // (combo - 1) % 6: combo 9 gives 2 + 2 = 4 and combo 13 gives 2 + 0 = 2, so the cycle is
    // entered in its middle.
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 2, 3}));
}

TEST(FieldRulesTest, SafeAreaAspectCorrection) {
    EXPECT_NEAR(Field::SafeAreaShift(5.f, 0.5f), -0.105f, 1e-5f);
    // Aspects 0.6 and 0.75 give the same shift, while 0.5 gives 0.35 less. Lowering the first
    // argument from 5 to 4.5 raises the result by the same 0.5, from 0.245 to 0.745.
    EXPECT_NEAR(Field::SafeAreaShift(5.f, 0.6f), 0.245f, 1e-5f);
    EXPECT_NEAR(Field::SafeAreaShift(5.f, 0.75f), 0.245f, 1e-5f);
    EXPECT_NEAR(Field::SafeAreaShift(4.5f, 0.6f), 0.745f, 1e-5f);
}

TEST_F(FieldTest, MatchesScoreWithTheComboAndShowTheComboText) {
    const Vec3 at(0.f, 0.f, 0.f);
    f().EffectMatch3(at);
    f().EffectMatch3(at);
    // The first match brings 30 and the second, at combo two, 40.
    EXPECT_EQ(f().Score(), 30 + 40);
    EXPECT_EQ(f().NumCombo(), 2);
    EXPECT_EQ(p->hooks.texts, std::vector<std::string>{"X2"});  // the first match shows none
    f().AddScore(15, at, -1);
    EXPECT_EQ(p->hooks.texts.back(), "+15");
    EXPECT_EQ(p->hooks.mascot, (std::vector<std::string>{"in_happy1", "in_greeting"}));
}

TEST_F(FieldTest, UnknownReactionsChangeNothingAndBulkIsGurgleOne) {
    const Vec3 before = f().scale();
    f().FieldReaction("nonsense", 1.f);
    p->Step(3);
    EXPECT_EQ(f().scale(), before);
    f().FieldReaction("bulk", 1.f);
    p->Step(3);
    // Shows that a known reaction reaches the scale within three steps, so the unchanged scale
    // above means the unknown name was ignored and not that it was too early to look.
    EXPECT_NE(f().scale(), before);
}

TEST_F(FieldTest, BringingATileToTopNeedsALock) {
    // Without a lock the call throws; with one, tile 0 moves to the back of the sibling order,
    // which is the top.
    EXPECT_THROW(f().BringTileToTop(f().GetTile(0)), Exception);
    f().AcquireStateLock(&lockerA);
    f().BringTileToTop(f().GetTile(0));
    EXPECT_EQ(f().SiblingOrder().back(), 0);
    f().ReleaseStateLock(&lockerA, false);
}


TEST(FieldBrokenLevelTest, ALevelWithoutPlayableTilesIsReportedAndNotPlayed) {
    CodePack broken;
    auto empty = std::make_shared<Level>();
    empty->name_ = "empty";
    auto uncoloured = std::make_shared<Level>();  // tiles, but none with a colour to match
    uncoloured->name_ = "uncoloured";
    uncoloured->AddTile(Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 1), {{"AutomoveFeature", ""}});
    // The playable level stands behind both broken ones, so starting at 0 has to skip two levels
    // and starting at 1 only one.
    broken.levels = {empty, uncoloured, GridLevel(3, 3, 1, 3, "fallback")};
    for (int number : {0, 1}) {
        ScopedLevelDesignMode play(false);
        // Made before the field, because the level is chosen, and the message logged, while the
        // field is being built.
        LogCapture capture;
        PlayedField p(broken, number, 3);
        // Played: the next level that plays, under the same number, and not won on the spot.
        EXPECT_EQ(p.field->CurrentLevel()->name(), "fallback") << number;
        // Only the level's content is replaced: the index stays the one asked for, so the player's
        // place in the pack does not jump to 2.
        EXPECT_EQ(p.field->LevelIndex(), number);
        ASSERT_TRUE(p.StepUntilActive()) << number;
        EXPECT_FALSE(p.field->CheckLevelComplete()) << number;
        EXPECT_TRUE(capture.Contains("level " + std::to_string(number) + " of the pack \"Levels\" can't be played"))
            << number;
        EXPECT_TRUE(capture.Contains("level 2 is played in its place")) << number;
    }
    // A designer's level is refused with the reason; a pack with nothing playable is refused too.
    {
        ScopedLevelDesignMode design(true);
        // Caught by hand and not with EXPECT_THROW, because the text of the reason is checked too.
        try {
            PlayedField p(broken, 0, 3);
            ADD_FAILURE() << "a broken level was played in level-design mode";
        } catch (const InvalidOperationException& e) {
            EXPECT_NE(std::string(e.what()).find("it has no playable tiles"), std::string::npos) << e.what();
        }
    }
    ScopedLevelDesignMode play(false);
    // Removes the fallback, leaving the two broken levels; with nothing to play in their place,
    // normal play must throw as well.
    broken.levels.pop_back();
    EXPECT_THROW(PlayedField(broken, 0, 3), InvalidOperationException);
}

}  // namespace
}  // namespace qb::testing
