/*
 * Exercises the hint from two sides: applied directly to a board, and fired by a hint tile lying
 * on it. In both, the tray decides which colour is asked for and how many tiles are missing to
 * make three, the field's tiles are ranked, and the leading ones of that colour are activated.
 * With a pawn recorder the hint tile works in two stages, a tap that locks and launches and a
 * landing that chooses and activates; without one it does everything within the tap. Tests look at
 * the field's activated list, tray colours and locks afterwards.
 */
#include "features/hint/hint_algorithm.h"

#include <gtest/gtest.h>

#include "tests/features/board_field.h"

namespace qb {
namespace {

using testing::BoardField;
using testing::IceCover;
using testing::PawnRecorder;

// Keeps order and duplicates, so comparing the result also checks the sequence in which tiles were
// activated.
std::vector<std::string> Colors(const std::vector<ITile*>& tiles) {
    std::vector<std::string> out;
    for (ITile* t : tiles) out.push_back(SafeGetColor(*t->Model()));
    return out;
}

// The field: three tiles each of A, B and C; C heads the hint order (it is last in the list).
class HintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Colours are added in blocks: A takes indices 0 to 2, B 3 to 5 and C 6 to 8. Tests that
        // address tiles by index depend on this.
        for (const char* c : {"A", "B", "C"})
            for (int i = 0; i < 3; ++i) field.Add(c);
    }
    // Calls add up: two B, then one more B, leave three in the tray.
    void Tray(const std::vector<std::string>& colors) {
        for (const std::string& c : colors) field.InTray(c);
    }
    BoardField field;
};

// A colour already held three times needs nothing, so the walk passes it and looks further back: A
// A B B B gives A with 1 wanted. In A B the last run is the single B, hence 2. When the walk finds
// nothing to complete, as with an empty tray or A A A, the head of the hint order is asked for in
// full: C, 3.
TEST_F(HintTest, TrayWalkAsksForWhatCompletesTheLastRun) {
    struct Case {
        std::vector<std::string> tray;
        std::string color;
        int wanted;
    };
    const std::vector<Case> cases{
        {{}, "C", 3},
        {{"A", "A"}, "A", 1},
        {{"A", "B"}, "B", 2},
        {{"B", "B", "B", "A", "A"}, "A", 1},
        {{"A", "A", "B", "B", "B"}, "A", 1},
        {{"A", "A", "A"}, "C", 3},
        {{"A"}, "A", 2},
    };
    for (const Case& c : cases) {
        // A fresh field for each case, since tray tiles from one case would otherwise count in the
        // next.
        BoardField f;
        for (const char* color : {"A", "B", "C"})
            for (int i = 0; i < 3; ++i) f.Add(color);
        for (const std::string& t : c.tray) f.InTray(t);
        const HintedTiles hinted = HintAlgorithm::GetPotentialTiles(&f, "");
        std::string trace;
        for (const auto& t : c.tray) trace += t;
        EXPECT_EQ(hinted.color(), c.color) << "tray " << trace;
        EXPECT_EQ(hinted.wanted(), c.wanted) << "tray " << trace;
        EXPECT_EQ(static_cast<int>(hinted.Enumerate().size()), c.wanted) << "tray " << trace;
    }
}

TEST_F(HintTest, PowerUpSendsTheCompletingTilesToTheTrayAtOnce) {
    Tray({"B", "B", "B", "A", "A"});
    const ActivateReason why = ActivateReason::Algorithm<HintAlgorithm>();
    HintAlgorithm::Apply(&field, &why, "");
    ASSERT_EQ(field.activated.size(), 1u);
    EXPECT_EQ(SafeGetColor(*field.activated[0]->Model()), "A");
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"B", "B", "B", "A", "A", "A"}));
    EXPECT_TRUE(field.locks.IsEmpty());
}

// Naming a colour bypasses the tray walk but still subtracts what is held: two B leave 1, no A
// leaves 3. Once the third B is in, nothing is left to fetch and Apply activates no tile.
TEST_F(HintTest, GivenColourCountsWhatTheTrayHolds) {
    Tray({"B", "B"});
    EXPECT_EQ(HintAlgorithm::GetPotentialTiles(&field, "B").wanted(), 1);
    EXPECT_EQ(HintAlgorithm::GetPotentialTiles(&field, "A").wanted(), 3);
    Tray({"B"});
    const ActivateReason why = ActivateReason::Algorithm<HintAlgorithm>();
    HintAlgorithm::Apply(&field, &why, "B");
    EXPECT_TRUE(field.activated.empty());
}

// An empty tray asks for 3, but the lone A is all there is; the shortage is no reason to do
// nothing.
TEST_F(HintTest, FewerTilesOnTheFieldThanWantedActivatesWhatThereIs) {
    BoardField f;
    f.Add("A");
    const ActivateReason why = ActivateReason::Algorithm<HintAlgorithm>();
    HintAlgorithm::Apply(&f, &why, "");
    EXPECT_EQ(f.activated.size(), 1u);
    EXPECT_EQ(f.TrayColors(), (std::vector<std::string>{"A"}));
}

// The keys show in the result 4, 3, 0, 2, 1. A cover outweighs the rest, so the iced tile comes
// last although it is available on layer 0. Next, available tiles precede unavailable ones, then
// the smaller layer number leads (0 is the top), and on a tie the later index wins. The hidden and
// the colourless tile are left out.
TEST(HintOrder, PlainUncoveredUpperAndLaterTilesComeFirst) {
    BoardField f;
    TileModel* covered = f.Add("A", 1);       // 0: lower layer, not available
    covered->IsAvailable(false);
    TileModel* iced = f.Add("A", 0);          // 1: carries a cover
    iced->AddFeature<IceCover>();
    TileModel* deep = f.Add("A", 2);          // 2: plain but covered, deepest
    deep->IsAvailable(false);
    TileModel* early = f.Add("A", 0);         // 3: plain, available
    TileModel* late = f.Add("A", 0);          // 4: plain, available, later in the list
    TileModel* hidden = f.Add("A", 0);        // 5: not shown
    hidden->SetActive(false);
    f.Add("", 0);                             // 6: no colour

    const std::vector<ITile*> order = HintAlgorithm::EnumerateFieldTiles(&f);
    const std::vector<ITile*> expected{late, early, covered, deep, iced};
    EXPECT_EQ(order, expected);
}

TEST(HintOrder, ObstaclesGoAfterPlainTilesOfTheSameLayer) {
    BoardField f;
    TileModel* iced = f.Add("A", 1);
    iced->AddFeature<IceCover>();
    iced->IsAvailable(false);
    TileModel* iced2 = f.Add("A", 0);
    iced2->AddFeature<IceCover>();
    // Both carry a cover: the upper layer leads even though the other is earlier in the list.
    EXPECT_EQ(HintAlgorithm::EnumerateFieldTiles(&f), (std::vector<ITile*>{iced2, iced}));
}

class HintTileTest : public HintTest {
protected:
    HintFeatureModel* hint = nullptr;
    PawnRecorder pawns;
    void SetUp() override {
        // The base must run first: its nine tiles take indices 0 to 8, which puts the hint tile at
        // 9, where hintTile() looks for it.
        HintTest::SetUp();
        hint = field.AddBonus<HintFeatureModel>(&pawns);
    }
    ITile* hintTile() { return field.tile(9); }
};

// One B in the tray leaves two to fetch. The tap already removes the hint tile and takes a lock
// under its name; activation and the release of that lock wait for Land().
TEST_F(HintTileTest, TapFliesToTheFirstHintedTileAndActivatesOnLanding) {
    Tray({"B"});
    hintTile()->Events().CallActivateAction(nullptr);

    ASSERT_EQ(pawns.pawns.size(), 1u);
    PawnRecorder::Pawn& pawn = *pawns.pawns[0];
    EXPECT_TRUE(pawn.flying);
    EXPECT_EQ(field.destroyed, (std::vector<ITileModel*>{hintTile()->Model()}));
    EXPECT_EQ(field.locks.CountOf(hintTile()), 1) << "no taps while the wand flies";
    EXPECT_TRUE(field.activated.empty());

    pawn.Land();
    EXPECT_EQ(Colors(field.activated), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"B", "B", "B"}));
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST_F(HintTileTest, TilesAreJudgedAsTheyStandAtLanding) {
    // The A tiles: 0, 1, 2. At the tap tile 2 leads; by landing it is covered and 1 leads.
    Tray({"A", "A"});
    hintTile()->Events().CallActivateAction(nullptr);
    PawnRecorder::Pawn& pawn = *pawns.pawns[0];
    EXPECT_EQ(pawn.target.X, field.tile(2)->fieldPosition().X);
    // Changed between tap and landing. The pawn keeps its flight, but the choice is made anew: of
    // the two A tiles still available, index 1 is the later one.
    field.tile(2)->IsAvailable(false);
    pawn.Land();
    EXPECT_EQ(field.activated, (std::vector<ITile*>{field.tile(1)}));
}

TEST_F(HintTileTest, PickaxPassesOverTheHintTile) {
    const ActivateReason pick = ActivateReason::Algorithm<testing::PickaxAlgorithm>();
    hintTile()->Events().CallActivateAction(&pick);
    EXPECT_TRUE(pawns.pawns.empty());
    EXPECT_TRUE(field.destroyed.empty());
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST(HintTile, DissolvesUnspentWithNothingToHint) {
    BoardField f;
    PawnRecorder pawns;
    f.AddBonus<HintFeatureModel>(&pawns);
    f.tile(0)->Events().CallActivateAction(nullptr);
    // A pawn is still created so that the wand can be seen to go; it gets no flight and a zero
    // delay.
    ASSERT_EQ(pawns.pawns.size(), 1u);
    EXPECT_FALSE(pawns.pawns[0]->flying);
    EXPECT_EQ(pawns.pawns[0]->destroyDelay, 0.f);
    EXPECT_TRUE(f.locks.IsEmpty());
}

TEST(HintTile, EndOfLevelDissolvesItAfterTheDelay) {
    BoardField f;
    PawnRecorder pawns;
    f.AddBonus<HintFeatureModel>(&pawns);
    f.tile(0)->Events().CallEndLevelAction(0.4f);
    ASSERT_EQ(pawns.pawns.size(), 1u);
    EXPECT_FLOAT_EQ(pawns.pawns[0]->destroyDelay, 0.4f);
}

// The null recorder leaves no landing to wait for, so activation, unlocking and hiding all have to
// be finished when the tap returns.
TEST(HintTile, WithoutPawnsTheTilesAreActivatedAtOnceAndTheWandLeaves) {
    BoardField f;
    f.Add("A");
    f.AddBonus<HintFeatureModel>(nullptr);
    f.tile(1)->Events().CallActivateAction(nullptr);
    EXPECT_EQ(f.TrayColors(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(f.locks.IsEmpty());
    // Left shown, the used wand could be tapped again and would hold up the level's end.
    EXPECT_FALSE(f.tile(1)->activeSelf());
}

TEST(HintTile, WithoutPawnsAnUnspentWandStillLeavesTheField) {
    for (const bool tapped : {true, false}) {
        SCOPED_TRACE(tapped ? "tapped with nothing to hint" : "level end");
        BoardField f;
        f.AddBonus<HintFeatureModel>(nullptr);
        if (tapped) f.tile(0)->Events().CallActivateAction(nullptr);
        else f.tile(0)->Events().CallEndLevelAction(0.2f);
        EXPECT_FALSE(f.tile(0)->activeSelf());
        EXPECT_TRUE(f.locks.IsEmpty());
    }
}

}  // namespace
}  // namespace qb
