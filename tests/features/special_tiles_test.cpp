// Boom9, pickaxe, stones, shelf box, automove and flipper on the headless board field.
#include <gtest/gtest.h>

#include <cmath>

#include "features/automove/automove_algorithm.h"
#include "features/feature_registry.h"
#include "levels/tiles/feature_types.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "tests/features/board_field.h"

namespace qb {
namespace {

using testing::BoardField;
using testing::IceCover;
using testing::PawnRecorder;
using Rope = testing::InertFeature<&feature_kinds::Rope>;

constexpr float kStep = 0.2048f * kTilePositionConvert;  // 0.5

TileModel* TileOf(ITileFeature* f, BoardField& field) { return BoardField::TileOf(f, field); }

// Registration comes first because the lookups by name and by type name below depend on it. Each
// kind is then followed all the way round: type name to feature, feature to kind, and feature to
// algorithm.
TEST(SpecialTileRegistry, EveryKindIsFindableAndSpawnableWithoutViews) {
    RegisterSpecialTileAlgorithms();
    for (const char* name : {"Boom9Algorithm", "PickaxAlgorithm", "RockAlgorithm", "RockLockedAlgorithm",
                             "ShelfBoxAlgorithm", "AutomoveAlgorithm", "FlipperAlgorithm"})
        EXPECT_NE(FeatureAlgorithm::Find(std::string(name)), nullptr) << name;
    for (const FeatureKind* kind : {&feature_kinds::Boom9(), &feature_kinds::Pickax(), &feature_kinds::Rock(),
                                    &feature_kinds::RockLocked(), &feature_kinds::ShelfBox(), &feature_kinds::Automove(),
                                    &feature_kinds::Flipper()}) {
        std::unique_ptr<ITileFeature> f = FeatureTypes::Create(kind->typeName, FeatureContext{});
        ASSERT_NE(f, nullptr) << kind->typeName;
        // Compares addresses, not contents: a feature has to return the one shared kind object,
        // not an equal copy.
        EXPECT_EQ(&f->Kind(), kind);
        // Cuts the last 7 characters, the length of "Feature", and appends "Algorithm", so a kind
        // named Boom9Feature has to lead to Boom9Algorithm. A kind with another ending would fail
        // here.
        EXPECT_EQ(f->Algorithm()->TypeName(), kind->typeName.substr(0, kind->typeName.size() - 7) + "Algorithm");
    }
}

// ---- boom9 --------------------------------------------------------------------------------

TEST(Boom9, BlockAroundTheTileShiftedInsideTheLimits) {
    struct Case {
        Vec3 at;
        Vec3 centre;  // position 4 after the shift
    };
    // Field limits x -2..2, y -3..3; the block's half extent is d + 0.2048 = 0.7048.
    const std::vector<Case> cases{
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
        {{-1.9f, 0.f, 0.f}, {-2.f + 0.7048f, 0.f, 0.f}},
        {{1.9f, 2.9f, 0.f}, {2.f - 0.7048f, 3.f - 0.7048f, 0.f}},
    };
    // At x -1.9 the block would reach -1.9 - 0.7048 = -2.6048, past the limit of -2, so its centre
    // moves to -1.2952. The third case is pushed back on both axes, to 1.2952 and 2.2952, which
    // shows that x and y are shifted independently.
    for (const Case& c : cases) {
        BoardField field;
        auto* boom = field.AddAt<Boom9FeatureModel>(c.at, 0);
        const auto p = Boom9Algorithm::GetFieldPositions(&field, TileOf(boom, field));
        EXPECT_NEAR(p[4].X, c.centre.X, 1e-4f);
        EXPECT_NEAR(p[4].Y, c.centre.Y, 1e-4f);
        // The shape: column +d first, each column from -d up.
        EXPECT_NEAR(p[0].X - p[4].X, kStep, 1e-4f);
        EXPECT_NEAR(p[0].Y - p[4].Y, -kStep, 1e-4f);
        EXPECT_NEAR(p[8].X - p[4].X, -kStep, 1e-4f);
        EXPECT_NEAR(p[8].Y - p[4].Y, kStep, 1e-4f);
        // Place i stands in column i / 3, counted from the right, and row i % 3, counted from
        // below. Place 5 is therefore column 1, row 2, straight above the centre, place 4.
        EXPECT_NEAR(p[5].Y - p[4].Y, kStep, 1e-4f);
    }
}

TEST(Boom9, GathersTheNearestTopTilesLastFirst) {
    BoardField field;
    auto* boom = field.AddAt<Boom9FeatureModel>(Vec3::Zero, 0);
    // Ten top tiles at growing distance, one nearer tile below them, and a tied tile nearest of all.
    std::vector<TileModel*> top;
    // Distances run from 0.1 to 1.0. The block has nine places, so the tenth tile has to stay
    // where it is.
    for (int i = 0; i < 10; ++i) top.push_back(field.Add("A", 0, Vec3(0.1f * static_cast<float>(i + 1), 0.f, -0.5f)));
    TileModel* below = field.Add("B", 1, Vec3(0.05f, 0.f, 0.f));
    field.AddCovered<Rope>("C", 0, Vec3(0.01f, 0.f, 0.f));
    TileModel* boomTile = TileOf(boom, field);
    // Worked out before the tap, as the boom is hidden by the time the targets are compared.
    const auto positions = Boom9Algorithm::GetFieldPositions(&field, boomTile);

    field.ActivateTile(boomTile, nullptr);
    EXPECT_FALSE(boomTile->activeSelf());
    ASSERT_EQ(field.destroyed.size(), 1u);
    // The nearest top tile is the first candidate and so the last moved: position 8.
    EXPECT_TRUE(top[0]->IsMoving());
    top[0]->FinishMove();
    EXPECT_NEAR(top[0]->fieldPosition().X, positions[8].X, 1e-5f);
    EXPECT_NEAR(top[0]->fieldPosition().Y, positions[8].Y, 1e-5f);
    // A gathered tile changes x and y but keeps its own depth.
    EXPECT_FLOAT_EQ(top[0]->fieldPosition().Z, -0.5f);
    top[8]->FinishMove();
    // With n candidates sorted by distance, candidate j takes place n - 1 - j: of nine, the
    // nearest goes to 8 and the farthest to 0.
    EXPECT_NEAR(top[8]->fieldPosition().X, positions[0].X, 1e-5f);
    EXPECT_FALSE(top[9]->IsMoving());
    // Nearer than all ten, yet passed over, so distance counts only among the top tiles.
    EXPECT_FALSE(below->IsMoving());
    // The boom holds the field until every shown coloured tile stands still.
    EXPECT_FALSE(field.locks.CheckConditional());
    // Also runs over tiles 0 and 8, already finished, and tile 9, which never moved. Finishing a
    // tile that stands still must not disturb the lock's condition.
    for (TileModel* t : top) t->FinishMove();
    EXPECT_TRUE(field.locks.CheckConditional());
    EXPECT_TRUE(field.locks.IsEmpty());
}

// The same rule as with nine candidates, with n = 4: places 3 to 0 are filled from the nearest
// tile outwards, and 4 to 8 stay empty.
TEST(Boom9, FewCandidatesFillTheFirstPlaces) {
    BoardField field;
    auto* boom = field.AddAt<Boom9FeatureModel>(Vec3::Zero, 0);
    std::vector<TileModel*> tiles;
    for (int i = 0; i < 4; ++i) tiles.push_back(field.Add("A", 0, Vec3(0.1f * static_cast<float>(i + 1), 0.f, 0.f)));
    const auto positions = Boom9Algorithm::GetFieldPositions(&field, TileOf(boom, field));
    field.ActivateTile(TileOf(boom, field), nullptr);
    // Reverse order: the farthest candidate takes position 0, the nearest position 3.
    for (int k = 0; k < 4; ++k) {
        TileModel* t = tiles[static_cast<std::size_t>(3 - k)];
        t->FinishMove();
        EXPECT_NEAR(t->fieldPosition().X, positions[static_cast<std::size_t>(k)].X, 1e-5f) << k;
        EXPECT_NEAR(t->fieldPosition().Y, positions[static_cast<std::size_t>(k)].Y, 1e-5f) << k;
    }
}

TEST(Boom9, PickaxePassesOverAndNoCandidateDissolves) {
    BoardField field;
    PawnRecorder pawns;
    auto* boom = field.AddAt<Boom9FeatureModel>(Vec3::Zero, 0, &pawns);
    const ActivateReason pick = ActivateReason::Algorithm<PickaxAlgorithm>();
    field.ActivateTile(TileOf(boom, field), &pick);
    // A pickaxe as the reason leaves the boom untouched, which is what allows the ordinary tap
    // further down to use the same tile.
    EXPECT_TRUE(TileOf(boom, field)->activeSelf());
    EXPECT_TRUE(pawns.pawns.empty());
    field.ActivateTile(TileOf(boom, field), nullptr);
    ASSERT_EQ(pawns.pawns.size(), 1u);
    // With nothing to gather the boom still goes, at once, and must not leave the field locked for
    // a move that does not take place.
    EXPECT_FLOAT_EQ(pawns.pawns[0]->destroyDelay, 0.f);
    EXPECT_TRUE(field.locks.IsEmpty());
}

// ---- stones and pickaxe -------------------------------------------------------------------

TEST(Pickax, PrioritiesNailedOverFlyingTrayFirst) {
    BoardField field;
    auto* pick = field.AddAt<PickaxFeatureModel>(Vec3::Zero, 0);
    auto* flying = field.AddAt<RockFeatureModel>(Vec3(1.f, 0.f, 0.f), 0);
    auto* nailed = field.AddAt<RockLockedFeatureModel>(Vec3(2.f, 0.f, 0.f), 0);
    auto* covered = field.AddAt<RockLockedFeatureModel>(Vec3(3.f, 0.f, 0.f), 1);
    // Availability is set by hand here; the flag passed to GetPriority decides whether it counts.
    // With true a covered stone scores -1, with false it scores like an open one.
    TileOf(covered, field)->IsAvailable(false);
    EXPECT_EQ(PickaxAlgorithm::GetPriority(TileOf(nailed, field), true), 1000000);
    EXPECT_EQ(PickaxAlgorithm::GetPriority(TileOf(flying, field), true), 10000);
    EXPECT_EQ(PickaxAlgorithm::GetPriority(TileOf(covered, field), true), -1);
    EXPECT_EQ(PickaxAlgorithm::GetPriority(TileOf(covered, field), false), 1000000);
    // The pickaxe itself scores 0, as it is no stone, so it cannot become its own target.
    EXPECT_EQ(PickaxAlgorithm::GetPriority(TileOf(pick, field), true), 0);
    // Nailed before flying although later in the list.
    EXPECT_EQ(PickaxAlgorithm::GetTileOnField(&field, true), TileOf(nailed, field));

    // A flying stone in the tray comes first of all.
    TileModel* stone = TileOf(flying, field);
    // Tapping a flying stone sends it to the tray, where GetTileInCollector finds it. The nailed
    // stone would win on the field, but the tray is asked first.
    field.ActivateTile(stone, nullptr);
    ASSERT_TRUE(field.tray.HasTile(stone));
    EXPECT_EQ(PickaxAlgorithm::GetTileInCollector(&field), stone);
    field.ActivateTile(TileOf(pick, field), nullptr);
    EXPECT_FALSE(field.tray.HasTile(stone));
    EXPECT_TRUE(TileOf(nailed, field)->activeSelf());
    // The tag marks a stone as taken while a pickaxe is on its way. No pawn recorder is passed
    // here, so the strike ends within the tap and the tag has to be gone again.
    EXPECT_FALSE(stone->Tags().Has(FeatureTag("is_destroying")));
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST(Pickax, BreaksTheNailedStoneAndRefusesWithoutOne) {
    BoardField field;
    auto* pick = field.AddAt<PickaxFeatureModel>(Vec3::Zero, 0);
    auto* nailed = field.AddAt<RockLockedFeatureModel>(Vec3(2.f, 0.f, 0.f), 0);
    // A tap on the nailed stone is refused and changes nothing.
    EXPECT_THROW(TileOf(nailed, field)->Events().CallActivateAction(nullptr), WrongTapException);
    EXPECT_TRUE(TileOf(nailed, field)->activeSelf());
    field.ActivateTile(TileOf(pick, field), nullptr);
    EXPECT_FALSE(TileOf(nailed, field)->activeSelf());
    EXPECT_FALSE(TileOf(pick, field)->activeSelf());

    BoardField empty;
    auto* lone = empty.AddAt<PickaxFeatureModel>(Vec3::Zero, 0);
    // A tap without a target is refused by an exception. It must come before anything changes, so
    // the tile stays active and no lock is left behind.
    EXPECT_THROW(TileOf(lone, empty)->Events().CallActivateAction(nullptr), WrongTapException);
    EXPECT_TRUE(TileOf(lone, empty)->activeSelf());
    EXPECT_TRUE(empty.locks.IsEmpty());
    // After the move, with no stone anywhere, it leaves and dissolves.
    TileOf(lone, empty)->Events().CallResolveSoftlock();
    // The end of a move treats the same pickaxe differently from a tap: instead of refusing, it
    // removes it, since no stone is left that it could break.
    EXPECT_FALSE(TileOf(lone, empty)->activeSelf());
    EXPECT_EQ(empty.destroyed.size(), 1u);
}

TEST(Pickax, CoveredStoneKeepsThePickaxeAndShutInPickaxesBreakOut) {
    BoardField field;
    PawnRecorder pawns;
    auto* first = field.AddAt<PickaxFeatureModel>(Vec3::Zero, 1, &pawns);
    auto* second = field.AddAt<PickaxFeatureModel>(Vec3(1.f, 0.f, 0.f), 1, &pawns);
    auto* nailed = field.AddAt<RockLockedFeatureModel>(Vec3(0.5f, 0.f, -0.1f), 0);
    TileModel* a = TileOf(first, field);
    TileModel* b = TileOf(second, field);
    TileModel* stone = TileOf(nailed, field);
    a->IsAvailable(false);
    b->IsAvailable(false);
    // One stone closes both pickaxes, so they compete for it. The links are entered by hand, like
    // the availability above.
    field.parents[a] = {stone};
    field.parents[b] = {stone};
    EXPECT_EQ(PickaxAlgorithm::GetClosingRockLocked(a), stone);
    EXPECT_TRUE(PickaxAlgorithm::CheckIfAllPickaxesLockedByRocks(&field));
    // The move ends: the first shut-in pickaxe breaks out, the second finds the stone taken.
    for (ITile* t : field.Tiles()) t->Events().CallResolveSoftlock();
    // Tiles are visited in the order they were added, so a comes first and tags the stone. When b
    // is asked, that tag makes GetClosingRockLocked return null, and no second pawn is created for
    // the same stone.
    ASSERT_EQ(pawns.pawns.size(), 1u);
    EXPECT_EQ(pawns.pawns[0]->tile, a);
    EXPECT_TRUE(stone->Tags().Has(FeatureTag("is_destroying")));
    EXPECT_EQ(PickaxAlgorithm::GetClosingRockLocked(b), nullptr);
    // The stone stays on the field until the pawn lands. Landing also has to release the locks
    // taken for the flight.
    pawns.pawns[0]->Land();
    EXPECT_FALSE(stone->activeSelf());
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST(Stones, FlyingStoneTakesASlotAndNeverMatches) {
    BoardField field;
    std::vector<TileModel*> stones;
    for (int i = 0; i < 3; ++i) stones.push_back(TileOf(field.AddAt<RockFeatureModel>(Vec3::Zero, 0), field));
    field.InTray("A");
    for (TileModel* s : stones) field.ActivateTile(s, nullptr);
    EXPECT_EQ(field.tray.Count(), 4);
    // Four tiles taken and three free: stones use up the tray's seven slots like coloured tiles
    // do.
    EXPECT_EQ(field.tray.Free(), 3);
    // Three stones stand in the tray, yet sharing no colour does not make them a match.
    EXPECT_EQ(field.tray.FindMatchIndex(0), -1);
    // Coloured tiles group before the stones.
    field.InTray("A");
    // The second A joins the first instead of going to the end. The empty strings are the three
    // stones, pushed to the right.
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A", "A", "", "", ""}));
    // At the level's end a stone left on the field goes.
    auto* left = field.AddAt<RockLockedFeatureModel>(Vec3::Zero, 0);
    EXPECT_TRUE(IsBonus(*TileOf(left, field)));
    TileOf(left, field)->Events().CallEndLevelAction(0.f);
    EXPECT_FALSE(TileOf(left, field)->activeSelf());
}

// ---- shelf box ----------------------------------------------------------------------------

TEST(ShelfBox, DestroyedOnlyByAMatchBesideIt) {
    struct Case {
        std::vector<std::string> before;  // "#" is a box
        std::string third;
        std::vector<bool> boxesLeft;  // per box, in tray order
    };
    // Only a direct neighbour of the matched three breaks. In the third case C stands between the
    // match and the box, and in the fourth the first box shields the second.
    const std::vector<Case> cases{
        {{"A", "A", "#"}, "A", {false}},
        {{"#", "B", "B"}, "B", {false}},
        {{"A", "A", "C", "#"}, "A", {true}},
        {{"A", "A", "#", "#"}, "A", {false, true}},
        {{"#", "#", "#"}, "", {true, true, true}},
    };
    for (const Case& c : cases) {
        BoardField field;
        std::vector<TileModel*> boxes;
        for (const std::string& t : c.before) {
            if (t == "#") {
                TileModel* box = TileOf(field.AddAt<ShelfBoxFeatureModel>(Vec3::Zero, 0), field);
                // Activating the box is what brings it into the tray, so boxes and coloured tiles
                // enter in the order the case lists them.
                field.ActivateTile(box, nullptr);
                boxes.push_back(box);
            } else {
                field.InTray(t);
            }
        }
        if (!c.third.empty()) field.InTray(c.third);
        const int m = field.tray.FindMatchIndex(0);
        if (!c.third.empty()) {
            ASSERT_GE(m, 0);
        }
        // Also runs for the row of three boxes, where no match is required beforehand; all of them
        // must survive the call.
        field.tray.Match(m);
        for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(field.tray.HasTile(boxes[i]), c.boxesLeft[i]) << i;
    }
}

TEST(ShelfBox, BackOnTheFieldItHearsNoMoreMatches) {
    BoardField field;
    auto* box = field.AddAt<ShelfBoxFeatureModel>(Vec3::Zero, 0);
    TileModel* t = TileOf(box, field);
    field.ActivateTile(t, nullptr);
    EXPECT_EQ(box->collector(), &field.tray);
    // Raises the tray's notice directly. The box learned of its collector when it entered the tray
    // and has to forget it here, or a later match could still break it on the field.
    field.tray.CallDropped(t);
    EXPECT_EQ(box->collector(), nullptr);
}

// ---- automove -----------------------------------------------------------------------------

class AutomoveTest : public ::testing::Test {
protected:
    AutomoveFeatureModel* AddAutomove() {
        auto* a = field.AddAt<AutomoveFeatureModel>(Vec3::Zero, 0);
        TileModel* t = TileOf(a, field);
        // Init is called by hand, before the other tiles of a test are added. The automove tile is
        // hidden afterwards, so a test that wants to tap it has to set it active first.
        a->Algorithm()->Init(a, &field, t);
        return a;
    }
    // Coloured tiles in a row from the left, all uncovered.
    void Row(const std::vector<std::string>& colors) {
        // Half a step more per tile: seven colours end exactly at x 1.5, which the free cell
        // search below counts on.
        float x = -1.5f;
        for (const std::string& c : colors) {
            field.Add(c, 0, Vec3(x, -2.5f, 0.f));
            x += 0.5f;
        }
    }
    BoardField field;
};

TEST_F(AutomoveTest, StartRule) {
    struct Case {
        int colored;
        bool obstacle;
        bool covered;
        int trayTiles;
        bool starts;
    };
    // Seven coloured tiles are enough and six are not. An obstacle forbids the start even with
    // seven. A covered tile is tolerated while the tray is empty, but one tile in the tray then
    // prevents it.
    const std::vector<Case> cases{
        {7, false, false, 0, true},  {6, false, false, 0, false}, {7, true, false, 0, false},
        {7, false, true, 0, true},   {7, false, true, 1, false},  {8, false, false, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh field per case keeps tiles from adding up between cases; the fixture's own field
        // is not used here.
        BoardField f;
        auto* a = f.AddAt<AutomoveFeatureModel>(Vec3::Zero, 0);
        a->Algorithm()->Init(a, &f, TileOf(a, f));
        for (int i = 0; i < c.colored; ++i) {
            TileModel* t = f.Add("A", 0, Vec3(0.5f * static_cast<float>(i) - 1.5f, 0.f, 0.f));
            if (c.covered && i == 0) t->IsAvailable(false);
        }
        if (c.obstacle) f.AddCovered<IceCover>("B");
        for (int i = 0; i < c.trayTiles; ++i) f.InTray("C");
        EXPECT_EQ(AutomoveAlgorithm::CanStartAutomove(&f), c.starts)
            << c.colored << " obstacle " << c.obstacle << " covered " << c.covered << " tray " << c.trayTiles;
    }
}

TEST_F(AutomoveTest, BroughtInAtTheLowestFreeCellRightmost) {
    AutomoveFeatureModel* a = AddAutomove();
    TileModel* t = TileOf(a, field);
    EXPECT_FALSE(t->activeSelf());
    // Seven coloured tiles, the fewest that let an automove come in.
    Row({"A", "A", "A", "B", "B", "B", "C"});
    AutomoveAlgorithm::CreateAutomoveIfNeeded(&field);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_TRUE(a->IsAppeared());
    // Limits shrunk by 0.35 each end: x -1.65..1.65, y -2.65..2.65. Row y -2.5 holds tiles from
    // x -1.5 to 1.5 within a step of the rows at y -2.65 and -2.15; the first free cell is the
    // right end of the next row up.
    EXPECT_NEAR(t->fieldPosition().X, 1.65f, 1e-4f);
    // Rows are tried upwards in steps of 0.5. Those at -2.65 and -2.15 lie 0.15 and 0.35 from the
    // tiles at -2.5, less than a step; -1.65 lies 0.85 away and is free.
    EXPECT_NEAR(t->fieldPosition().Y, -1.65f, 1e-4f);
    // Once shown, no second automove comes in.
    EXPECT_FALSE(AutomoveAlgorithm::CanStartAutomove(&field));
}

TEST_F(AutomoveTest, ZeroWidthCannotLoop) {
    TileModel* t = field.Add("A", 0, Vec3::Zero, Vec3::Zero);
    // A scan that advances by the tile's size would stand still with size zero. The answer has to
    // be the bottom right corner of the unshrunk limits.
    const Vec3 p = AutomoveAlgorithm::FindBestPos(&field, t);
    EXPECT_FLOAT_EQ(p.X, 2.f);
    EXPECT_FLOAT_EQ(p.Y, -3.f);
}

TEST_F(AutomoveTest, PlaysTheBiggestTrayGroupFirst) {
    AutomoveFeatureModel* a = AddAutomove();
    field.InTray("A");
    field.InTray("A");
    // The tray holds two A and one B, so A is due first although C and B come earlier in the
    // field's list.
    field.InTray("B");
    TileModel* c = field.Add("C", 0, Vec3(-1.f, 0.f, 0.f));
    TileModel* b = field.Add("B", 0, Vec3(0.f, 0.f, 0.f));
    TileModel* aTile = field.Add("A", 0, Vec3(1.f, 0.f, 0.f));
    TileModel* stone = TileOf(field.AddAt<RockFeatureModel>(Vec3(1.5f, 0.f, 0.f), 0), field);
    TileModel* self = TileOf(a, field);
    self->SetActive(true);
    field.ActivateTile(self, nullptr);
    EXPECT_FALSE(self->Model()->Tags().Has(FeatureTag("IAutomoveFeature")));
    // The tap starts a player and keeps the field locked while it plays; dropping the tag shows
    // that the tile no longer counts as a waiting automove.
    EXPECT_FALSE(field.locks.IsEmpty());
    AutomovePlayer* player = a->player();
    ASSERT_NE(player, nullptr);
    // The first play comes in the first frame, then one every 0.27 s.
    EXPECT_TRUE(player->Update(0.016f, true, true));
    EXPECT_EQ(field.activated.back(), aTile);
    // Only 0.2 s have passed since the first play, short of 0.27, so nothing new is activated.
    EXPECT_TRUE(player->Update(0.2f, true, true));
    EXPECT_EQ(field.activated.back(), aTile);
    EXPECT_TRUE(player->Update(0.1f, true, true));
    // 0.2 + 0.1 = 0.3 s is past the interval. One more short frame follows before the check, which
    // therefore does not depend on the exact frame of the play.
    EXPECT_TRUE(player->Update(0.016f, true, true));
    EXPECT_EQ(field.activated.back(), b);  // A's triple left the tray: B is the biggest group
    // A busy, full tray waits.
    const std::size_t plays = field.activated.size();
    // 30 * 0.05 = 1.5 s, more than five intervals, go by without a play while both flags are
    // false.
    for (int i = 0; i < 30; ++i) player->Update(0.05f, false, false);
    EXPECT_EQ(field.activated.size(), plays);
    for (int i = 0; i < 30; ++i) player->Update(0.05f, true, true);
    // Indexed instead of using back(), because 1.5 s leave time for further plays after c.
    EXPECT_EQ(field.activated[plays], c);
    // Coloured tiles first; the stone only when nothing coloured is left.
    (void)stone;
}

TEST_F(AutomoveTest, PickaxePassesOver) {
    AutomoveFeatureModel* a = AddAutomove();
    TileModel* t = TileOf(a, field);
    t->SetActive(true);
    const ActivateReason pick = ActivateReason::Algorithm<PickaxAlgorithm>();
    field.ActivateTile(t, &pick);
    EXPECT_TRUE(t->activeSelf());
    // The player is created by a real activation, so its absence shows that the pickaxe did not
    // start one.
    EXPECT_EQ(a->player(), nullptr);
    EXPECT_TRUE(field.locks.IsEmpty());
}

// An appearance that takes its time, ended by the test.
class SlowAutomove : public AutomoveFeatureModel {
public:
    using AutomoveFeatureModel::AutomoveFeatureModel;
    // Stands in for the end of the animation: the test decides when the base class hears that the
    // tile has appeared.
    void EndAppearance() { OnAppear(); }

protected:
    // Left empty so that the appearance does not complete by itself, which opens the gap between
    // Appear and OnAppear that the next test needs.
    void BeginAppearance() override {}
};

TEST(Automove, TheLevelEndingWhileItAppearsDissolvesItAfterwards) {
    BoardField field;
    PawnRecorder pawns;
    auto* a = field.AddAt<SlowAutomove>(Vec3::Zero, 0, &pawns);
    a->Appear();
    EXPECT_FALSE(a->IsAppeared());
    TileOf(a, field)->Events().CallEndLevelAction(0.4f);
    EXPECT_TRUE(pawns.pawns.empty()) << "not while it appears";
    a->EndAppearance();
    ASSERT_EQ(pawns.pawns.size(), 1u);
    // The level's end was remembered, but not its delay of 0.4: once the appearance is over the
    // tile dissolves at once.
    EXPECT_FLOAT_EQ(pawns.pawns[0]->destroyDelay, 0.f);
}

// ---- flipper ------------------------------------------------------------------------------

TEST(Flipper, TurnsOverOnceAndLeavesTheTile) {
    BoardField field;
    auto* flipper = field.AddCovered<FlipperFeatureModel>("A");
    TileModel* t = TileOf(flipper, field);
    EXPECT_TRUE(HasFlipper(*t));
    EXPECT_TRUE(IsObstacle(*t));
    // A tap reaches the colour beneath: the tile goes to the tray with its colour.
    field.ActivateTile(t, nullptr);
    // The flipper does not block the tap or hide the colour from the tray, even though the tile
    // still counts as an obstacle at this point.
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(HasFlipper(*t));  // hidden until the tray tile turns
    flipper->TurnOver();
    EXPECT_FALSE(HasFlipper(*t));
    EXPECT_FALSE(IsObstacle(*t));
    // The flipper feature is really removed, not just switched off; the one feature left is the
    // tile's colour.
    EXPECT_EQ(t->AsEnumerable().size(), 1u);
    EXPECT_FALSE(t->Tags().Has(FeatureTag("obstacle")));
}

TEST(Flipper, APickaxeActivationKeepsItListening) {
    BoardField field;
    auto* flipper = field.AddCovered<FlipperFeatureModel>("A");
    TileModel* t = TileOf(flipper, field);
    const ActivateReason pick = ActivateReason::Algorithm<PickaxAlgorithm>();
    // Calls the algorithm directly instead of activating the tile, so the tile stays on the field
    // and the effect on its listeners can be seen alone.
    flipper->Algorithm()->ActivateAction(flipper, &field, t, &pick);
    const auto listeners = t->Listeners().AsEnumerable();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), flipper), listeners.end());
    const ActivateReason other = ActivateReason::Description("CollectedWith");
    flipper->Algorithm()->ActivateAction(flipper, &field, t, &other);
    const auto after = t->Listeners().AsEnumerable();
    // Any reason other than the pickaxe would do for this step. The flipper stops listening but
    // remains attached to the tile, unlike after TurnOver, which removes it.
    EXPECT_EQ(std::find(after.begin(), after.end(), flipper), after.end());
    EXPECT_TRUE(HasFlipper(*t));  // stepped aside only: its tags stay
}

}  // namespace
}  // namespace qb
