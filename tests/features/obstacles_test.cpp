// Ice, box, gift and flycatcher on the headless board field: their counters and phases move by
// move, the taps they refuse, the power-ups that tear them off and the soft-lock rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "board/field/level_runtime_balance.h"
#include "core/random/rand.h"
#include "features/box/box_algorithm.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/feature_registry.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/generator/generator_algorithm.h"
#include "features/gift/gift_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/ice/ice_algorithm.h"
#include "features/rope/rope_algorithm.h"
#include "features/spider/spider_algorithm.h"
#include "levels/tiles/feature_types.h"
#include "tests/features/board_field.h"

namespace qb {
namespace {

using testing::BoardField;

// A coloured tile with an obstacle on top; setup adjusts the memento before the field's Init.
template <class F>
F* Put(BoardField& field, const std::string& color, const std::function<void(F&)>& setup = {}) {
    F* f = field.AddCovered<F>(color);
    // Has to precede CallInit, because Init acts on the memento: a flycatcher set to closed here
    // already holds its lock when Put returns.
    if (setup) setup(*f);
    BoardField::TileOf(f, field)->CallInit(&field);
    return f;
}

// The end of a move as the field runs it: every tile's end of turn, then the soft-lock pass.
void EndMove(BoardField& field) {
    // All tiles queue their actions before the first one runs. A feature that moves to another
    // tile while they run, such as the spider, is therefore not asked again in the same move.
    std::vector<ITileEvents::Action> actions;
    for (ITile* t : field.Tiles()) t->Events().PrepareEndTurnAction(actions);
    for (auto& a : actions) a();
    // Comes after the actions, so it judges the counters, phases and locks this move has produced.
    // Tiles are asked in field order, which is why the tests expect the first one to give way.
    for (ITile* t : field.Tiles()) t->Events().CallResolveSoftlock();
}

// False does not mean that a tap gets through: a box, or a curtain that starts closed, refuses
// taps without this tag.
bool Locked(TileModel* t) { return t->Tags().Has(FeatureTag::IsLocked); }

// A tap (reason null) or a power-up's activation.
void Tap(BoardField& field, TileModel* t, const ActivateReason* reason = nullptr) { field.ActivateTile(t, reason); }

// Records what the ice shows, as the view's pawn would.
class IceWatch : public IceFeatureModel {
public:
    using IceFeatureModel::IceFeatureModel;
    // Only records and does not call the base, whereas OnRemove below counts and then passes on to
    // it, so the ice really comes off.
    void OnUnlocked(int counter) override { shown.push_back(counter); }
    void OnRemove() override {
        ++removed;
        IceFeatureModel::OnRemove();
    }
    std::vector<int> shown;
    int removed = 0;
};

class BoxWatch : public BoxFeatureModel {
public:
    using BoxFeatureModel::BoxFeatureModel;
    void OnUnlocked(int counter) override { shown.push_back(counter); }
    std::vector<int> shown;
};

// A box under the ice on the same tile: it hears the end of a turn only once the ice has gone.
class BoxUnderIce : public BoxWatch {
public:
    using BoxWatch::BoxWatch;
};

// Registration runs first, then each kind is looked up two ways: by type name to create a feature
// from an empty context, and by its algorithm's type name. The kind is compared by address, so the
// feature has to return the very same kind object, not an equal one.
TEST(ObstacleRegistry, TheKindsAreFindableAndSpawnableWithoutViews) {
    RegisterSpecialTileAlgorithms();
    for (const FeatureKind* kind : {&feature_kinds::Ice(), &feature_kinds::Box(), &feature_kinds::Gift(),
                                    &feature_kinds::Flycatcher(), &feature_kinds::Curtain(), &feature_kinds::Rope(), &feature_kinds::Spider(),
                                    &feature_kinds::Generator(), &feature_kinds::Glued()}) {
        std::unique_ptr<ITileFeature> f = FeatureTypes::Create(kind->typeName, FeatureContext{});
        ASSERT_NE(f, nullptr) << kind->typeName;
        EXPECT_EQ(&f->Kind(), kind);
        EXPECT_NE(FeatureAlgorithm::Find(f->Algorithm()->TypeName()), nullptr);
    }
    // The level's value reaches the memento; a copy keeps the counter only.
    IceMemento ice;
    ice.FromJson(R"({"counter": 2})");
    // Set to true so that the false in the clone shows the flag was dropped; the counter is what a
    // copy carries over.
    ice.movedThisTurn = true;
    EXPECT_EQ(ice.ToString(), "2");
    EXPECT_FALSE(static_cast<IceMemento&>(*ice.Clone()).movedThisTurn);
    FlycatcherMemento fly;
    fly.FromJson(R"({"opened": false})");
    EXPECT_EQ(fly.ToString(), "closed");
    // An opening brace alone is not valid JSON, and the parse failure surfaces as FormatException.
    EXPECT_THROW(fly.FromJson("{"), FormatException);
}

// ---- ice ----------------------------------------------------------------------------------

TEST(Ice, FourLayersOnAFreeTileShowThreeTwoOneAndAreGoneAfterTheFourthMove) {
    BoardField field;
    field.Add("B");  // a free unlocked tile, so the field is never soft-locked
    IceWatch* ice = Put<IceWatch>(field, "A");
    TileModel* t = BoardField::TileOf(ice, field);
    EXPECT_TRUE(Locked(t));
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty()) << "a frozen tile refuses the tap";
    ice->shown.clear();  // Init showed the starting counter
    // The counter starts at 4. Three moves show 3, 2 and 1; the fourth removes the ice without
    // showing a 0, which is why the list has three entries and the removal is counted separately.
    for (int move = 0; move < 4; ++move) EndMove(field);
    EXPECT_EQ(ice->shown, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ice->removed, 1);
    EXPECT_FALSE(HasIce(*t));
    EXPECT_FALSE(Locked(t));
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// Counter after each of the four moves: 4, 4 while covered, 4 for the move in which the tile
// became free, then 3. Being free at the end of a move is not enough; the tile must have been free
// when it began.
TEST(Ice, CountsOnlyMovesTheTileWasFreeForFromTheStart) {
    BoardField field;
    field.Add("B");
    IceWatch* ice = Put<IceWatch>(field, "A");
    TileModel* t = BoardField::TileOf(ice, field);
    t->IsAvailable(false);
    EndMove(field);
    EndMove(field);
    EXPECT_EQ(ice->memento().counter, 4) << "a covered ice never counts down";
    t->IsAvailable(true);  // uncovered during this move
    EndMove(field);
    EXPECT_EQ(ice->memento().counter, 4) << "the move that freed it does not count";
    EndMove(field);
    EXPECT_EQ(ice->memento().counter, 3);
}

// Here there is no plain tile, so after the count-down both tiles are free but locked. The
// soft-lock pass removes the first ice whatever its counter says; that tile is then playable, so
// the second ice stays at 3.
TEST(Ice, ALockedFieldMeltsTheFirstFreeIceOnly) {
    BoardField field;
    IceWatch* first = Put<IceWatch>(field, "A");
    IceWatch* second = Put<IceWatch>(field, "B");
    TileModel* firstTile = BoardField::TileOf(first, field);
    EndMove(field);
    EXPECT_FALSE(HasIce(*firstTile));
    EXPECT_EQ(second->memento().counter, 3) << "the second keeps its usual count-down";
    EXPECT_TRUE(HasIce(*BoardField::TileOf(second, field)));
}

// The reason makes the difference: the same Tap without one is refused by the ice. With the hint a
// single call both breaks the ice and moves the tile to the tray.
TEST(Ice, AHintOrPickaxeBreaksItAndTheTileGoesOnToTheTray) {
    for (const ActivateReason why : {ActivateReason::Algorithm<HintAlgorithm>(), ActivateReason::Algorithm<PickaxAlgorithm>()}) {
        BoardField field;
        field.Add("B");
        IceWatch* ice = Put<IceWatch>(field, "A");
        TileModel* t = BoardField::TileOf(ice, field);
        Tap(field, t, &why);
        EXPECT_FALSE(HasIce(*t));
        EXPECT_FALSE(Locked(t));
        if (why.IsAlgorithm<HintAlgorithm>()) {
            EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
        }
    }
}

TEST(Ice, TheFeatureBeneathHearsNoEndOfTurnUntilTheIceIsGone) {
    BoardField field;
    field.Add("B");
    TileModel* t = field.Add("");
    // The order of adding is the stacking order: colour at the bottom, then the box, the ice on
    // top. The top feature hears the end of a turn first and can keep it from those below.
    t->AddFeature<RegularFeatureModel>("A", &field, t);
    auto* box = t->AddFeature<BoxUnderIce>(&field, t);
    auto* ice = t->AddFeature<IceWatch>(&field, t);
    t->InitializeFeatures(&field.actions);
    // Two layers instead of four, set before CallInit as Put does it. Moves one and two use them
    // up with the box held at 9; move three is the first the box hears, giving 8.
    ice->memento().counter = 2;
    t->CallInit(&field);
    EndMove(field);
    EndMove(field);  // the ice goes at the end of this one, and cancels it still
    EXPECT_EQ(box->memento().counter, 9);
    EndMove(field);
    EXPECT_EQ(box->memento().counter, 8);
}

// ---- box ----------------------------------------------------------------------------------

TEST(Box, NineStepsOnAFreeTileAndGoneAfterTheNinthMove) {
    BoardField field;
    BoxWatch* box = Put<BoxWatch>(field, "A");
    TileModel* t = BoardField::TileOf(box, field);
    EXPECT_FALSE(Locked(t)) << "a box holds no lock";
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty());
    for (int move = 0; move < 9; ++move) EndMove(field);
    // Nine moves give eight values, as the ninth takes the box off instead of showing 0. The list
    // was not cleared beforehand, so this also shows that the box, unlike the ice, reports nothing
    // at Init.
    EXPECT_EQ(box->shown, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(HasBox(*t)) << "the only free tile, and still no soft-lock opening";
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// Differs from the ice: the move that uncovers a box already counts. Covered it stays at 9, and
// the first end of move after uncovering gives 8.
TEST(Box, UncoveredDuringAMoveCountsDownAtItsEndCoveredNever) {
    BoardField field;
    BoxWatch* box = Put<BoxWatch>(field, "A");
    TileModel* t = BoardField::TileOf(box, field);
    t->IsAvailable(false);
    EndMove(field);
    EXPECT_EQ(box->memento().counter, 9);
    t->IsAvailable(true);
    EndMove(field);
    EXPECT_EQ(box->memento().counter, 8);
    const ActivateReason hint = ActivateReason::Algorithm<HintAlgorithm>();
    Tap(field, t, &hint);
    EXPECT_FALSE(HasBox(*t));
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// ---- gift ---------------------------------------------------------------------------------

TEST(Gift, StaysWhileCoveredAndComesOffTheMomentTheTileIsFree) {
    BoardField field;
    field.Add("B");
    GiftFeatureModel* gift = Put<GiftFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(gift, field);
    t->IsAvailable(false);
    EndMove(field);
    EXPECT_TRUE(HasGift(*t));
    // The gift comes off inside this call. No EndMove lies between it and the next check, so the
    // removal cannot be put off to the end of the turn.
    t->IsAvailable(true);
    EXPECT_FALSE(HasGift(*t));
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// Both tiles are free from the start and still wrapped, so a gift does not fall off at Init: had
// it done so, the plain tap would have put the A in the tray. The tap is spent on the wrapping,
// while the hint goes through to the tile.
TEST(Gift, ATapUnwrapsAndTakesNothingAHintUnwrapsAndTakes) {
    BoardField field;
    field.Add("B");
    TileModel* tapped = BoardField::TileOf(Put<GiftFeatureModel>(field, "A"), field);
    TileModel* hinted = BoardField::TileOf(Put<GiftFeatureModel>(field, "C"), field);
    Tap(field, tapped);
    EXPECT_FALSE(HasGift(*tapped));
    EXPECT_TRUE(field.tray.Tiles().empty());
    const ActivateReason hint = ActivateReason::Algorithm<HintAlgorithm>();
    Tap(field, hinted, &hint);
    EXPECT_FALSE(HasGift(*hinted));
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"C"}));
}

TEST(Gift, TheIceBeneathCountsOnlyOnceTheGiftIsOff) {
    BoardField field;
    field.Add("B");
    TileModel* t = field.Add("");
    t->AddFeature<RegularFeatureModel>("A", &field, t);
    auto* ice = t->AddFeature<IceWatch>(&field, t);
    // Added last, so it lies on top and shields the ice during the covered move. After it has
    // gone, the first end of move leaves the ice at 4 and the second brings it to 3.
    t->AddFeature<GiftFeatureModel>(&field, t);
    t->InitializeFeatures(&field.actions);
    t->CallInit(&field);
    t->IsAvailable(false);
    EndMove(field);
    EXPECT_EQ(ice->memento().counter, 4);
    t->IsAvailable(true);  // the gift goes, the ice marks this move as the one that freed it
    EndMove(field);
    EndMove(field);
    EXPECT_EQ(ice->memento().counter, 3);
}

// ---- flycatcher ---------------------------------------------------------------------------

TEST(Flycatcher, SwitchesWithEveryMoveAndLocksExactlyWhileClosed) {
    BoardField field;
    // A plain free tile is needed here: without it each closing would leave the field with no
    // move, and the soft-lock pass would tear the flycatcher off before the next phase.
    field.Add("B");
    auto* fly = Put<FlycatcherFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(fly, field);
    std::vector<bool> phases;
    for (int move = 0; move < 4; ++move) {
        EndMove(field);
        phases.push_back(fly->memento().opened);
        EXPECT_EQ(Locked(t), !fly->memento().opened);
    }
    // It starts open, so the first move closes it and the phases alternate from there.
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(field.locks.IsEmpty()) << "each switch gives the field back";
}

TEST(Flycatcher, ClosedRefusesOpenLetsTheTileGoAndLeavesWithIt) {
    BoardField field;
    field.Add("B");
    auto* fly = Put<FlycatcherFeatureModel>(field, "A", [](FlycatcherFeatureModel& f) { f.memento().opened = false; });
    TileModel* t = BoardField::TileOf(fly, field);
    EXPECT_TRUE(Locked(t)) << "closed by the level from the start";
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty());
    // This move opens it. The second tap then takes the tile, and the flycatcher comes off along
    // with it rather than staying behind.
    EndMove(field);
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(HasFlycatcher(*t));
}

// Phases after the three moves: open while covered, open for the move that freed the tile, closed
// after the next. This is the ice's rule for a freed tile, not the box's.
TEST(Flycatcher, OnTopOfATileJustFreedItKeepsItsPhaseThatMove) {
    BoardField field;
    field.Add("B");
    auto* fly = Put<FlycatcherFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(fly, field);
    t->IsAvailable(false);
    EndMove(field);
    EXPECT_TRUE(fly->memento().opened) << "covered: no switch";
    t->IsAvailable(true);
    EndMove(field);
    EXPECT_TRUE(fly->memento().opened);
    EndMove(field);
    EXPECT_FALSE(fly->memento().opened);
}

// Relies on the two stages of EndMove: the actions close both, then the soft-lock pass removes the
// first. Its tile is now free and unlocked, so the second is left closed.
TEST(Flycatcher, ALockedFieldTearsOffTheFirstFreeOne) {
    BoardField field;
    auto* first = Put<FlycatcherFeatureModel>(field, "A");
    auto* second = Put<FlycatcherFeatureModel>(field, "B");
    TileModel* firstTile = BoardField::TileOf(first, field);
    EndMove(field);  // both close; the field has no free unlocked tile left
    EXPECT_FALSE(HasFlycatcher(*firstTile));
    EXPECT_FALSE(Locked(firstTile));
    EXPECT_TRUE(HasFlycatcher(*BoardField::TileOf(second, field)));
    EXPECT_FALSE(second->memento().opened);
}

// ---- curtain ------------------------------------------------------------------------------

void Match(BoardField& field) { field.tray.OnTilesMatched().Invoke({}); }

// The phase follows the tray's match event, not the end of a turn, so Match raises that event
// directly with an empty set. Phases in order: open after a bare move, closed, open again, and
// still open after a match while covered.
TEST(Curtain, SwitchesWithEveryMatchOnlyWhileFree) {
    BoardField field;
    field.Add("B");
    auto* curtain = Put<CurtainFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(curtain, field);
    EXPECT_TRUE(HasCurtain(*t));
    EndMove(field);
    EXPECT_TRUE(curtain->memento().opened) << "a move without a match changes nothing";
    Match(field);
    EXPECT_FALSE(curtain->memento().opened);
    EXPECT_TRUE(Locked(t));
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty());
    Match(field);
    EXPECT_TRUE(curtain->memento().opened);
    t->IsAvailable(false);
    Match(field);
    EXPECT_TRUE(curtain->memento().opened) << "covered, it keeps its phase";
    t->IsAvailable(true);
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(HasCurtain(*t)) << "it goes with the tile";
    EXPECT_TRUE(field.locks.IsEmpty());
}

// With no plain tile, one match would close both curtains and leave nothing to play. The first
// comes off during the match itself: no EndMove runs here, so the soft-lock pass has no part in
// it.
TEST(Curtain, WhenEveryFreeTileWouldCloseTheFirstLeavesInstead) {
    BoardField field;
    auto* first = Put<CurtainFeatureModel>(field, "A");
    auto* second = Put<CurtainFeatureModel>(field, "B");
    TileModel* firstTile = BoardField::TileOf(first, field);
    Match(field);
    EXPECT_FALSE(HasCurtain(*firstTile));
    EXPECT_FALSE(Locked(firstTile));
    EXPECT_FALSE(second->memento().opened) << "the second switches as usual";
}

// Unlike a flycatcher closed by the level, this curtain has no lock after Init. The tap must
// therefore be refused on the phase alone, and a check of the IsLocked tag would not tell that the
// tile is blocked.
TEST(Curtain, StartingClosedItRefusesTapsBeforeItHoldsTheLock) {
    BoardField field;
    field.Add("B");
    auto* curtain = Put<CurtainFeatureModel>(field, "A", [](CurtainFeatureModel& c) { c.memento().opened = false; });
    TileModel* t = BoardField::TileOf(curtain, field);
    EXPECT_FALSE(Locked(t));
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty());
    const ActivateReason pickax = ActivateReason::Algorithm<PickaxAlgorithm>();
    Tap(field, t, &pickax);
    EXPECT_FALSE(HasCurtain(*t));
}

// ---- rope ---------------------------------------------------------------------------------

// A board whose tiles have the neighbours the test gives them, and a cover graph.
class NeighbourField : public BoardField {
public:
    // Filled by the tests, keyed by tile. Looking up a tile without an entry yields an empty list,
    // so tiles that were never wired have no neighbours and nothing beneath them.
    std::map<const ITileModel*, std::vector<ITileModel*>> near, under;
    std::vector<ITileModel*> GetNeighbours(ITileModel* t) override { return near[t]; }
    std::vector<ITileModel*> GetChilds(ITileModel* t) override { return under[t]; }
    // A neighbour taken into the tray: the rope's tile hears it through the structure notice.
    void TakeNeighbour(TileModel* roped, TileModel* n) {
        // The neighbour is hidden and marked as removed before the notice goes out, so a rope that
        // counts its remaining neighbours while handling it finds this one gone. Only the roped
        // tile is told; other tiles on the board hear nothing.
        n->SetActive(false);
        structure.removedMarks[Index(n)] = true;
        TileSet removed{n};
        roped->Events().CallOnRestructure(nullptr, &removed);
    }
};

struct RopeWatch : RopeFeatureModel {
    using RopeFeatureModel::RopeFeatureModel;
    // The rope reports through OnTileUnlocked, not OnUnlocked as ice and box do. The override
    // records the value and does not call the base.
    void OnTileUnlocked(int counter) override { shown.push_back(counter); }
    std::vector<int> shown;
};

TEST(Rope, EachNeighbourTakenWhileFreeCountsAndTheLastOpensIt) {
    NeighbourField field;
    auto* rope = Put<RopeWatch>(field, "A");
    TileModel* t = BoardField::TileOf(rope, field);
    std::vector<TileModel*> n;
    for (int i = 0; i < 5; ++i) n.push_back(field.Add("B"));
    // Wired before the level starts, so that the rope meets its neighbours there. Five are more
    // than its counter of 2, which therefore stays as it is.
    field.near[t] = {n.begin(), n.end()};
    rope->shown.clear();
    t->Events().CallStartLevelAction(0.f);
    EXPECT_EQ(rope->memento().counter, 2) << "five neighbours can still leave";
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty());
    // The counter goes 2, 1, and the second departure opens the rope, with three neighbours still
    // in place.
    field.TakeNeighbour(t, n[0]);
    EXPECT_EQ(rope->shown, (std::vector<int>{1}));
    field.TakeNeighbour(t, n[1]);
    EXPECT_FALSE(HasRope(*t));
    EXPECT_FALSE(Locked(t));
    Tap(field, t);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// The counter of 3 survives the level start and the loss of a neighbour because the tile is
// covered. On uncovering, four neighbours shrink to one: plain has left, roped carries a rope
// itself and below lies under the tile. The smaller of 3 and 1 is kept, so a single departure is
// enough to open the rope.
TEST(Rope, NeverWaitsForMoreNeighboursThanCanLeave) {
    NeighbourField field;
    auto* rope = Put<RopeWatch>(field, "A", [](RopeWatch& r) { r.memento().counter = 3; });
    TileModel* t = BoardField::TileOf(rope, field);
    TileModel* plain = field.Add("B");
    TileModel* roped = BoardField::TileOf(Put<RopeWatch>(field, "C"), field);  // ropes do not count
    TileModel* below = field.Add("D");                                        // nor tiles under it
    TileModel* other = field.Add("E");
    field.near[t] = {plain, roped, below, other};
    field.under[t] = {below};
    t->IsAvailable(false);
    t->Events().CallStartLevelAction(0.f);
    EXPECT_EQ(rope->memento().counter, 3) << "covered, it keeps its counter";
    field.TakeNeighbour(t, plain);
    EXPECT_EQ(rope->memento().counter, 3) << "departures while covered do not count";
    t->IsAvailable(true);
    EXPECT_EQ(rope->memento().counter, 1) << "capped at the one qualifying neighbour left";
    field.TakeNeighbour(t, other);
    EXPECT_FALSE(HasRope(*t)) << "no neighbour left to leave";
}

// The hint ignores the counter: no neighbour has left, yet the rope goes and the tile reaches the
// tray in the same call.
TEST(Rope, AHintCutsItAndTakesTheTile) {
    NeighbourField field;
    auto* rope = Put<RopeWatch>(field, "A");
    TileModel* t = BoardField::TileOf(rope, field);
    field.near[t] = {field.Add("B"), field.Add("B")};
    const ActivateReason hint = ActivateReason::Algorithm<HintAlgorithm>();
    Tap(field, t, &hint);
    EXPECT_FALSE(HasRope(*t));
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
}

// ---- spider -------------------------------------------------------------------------------

// The tile the spider sits on now (its index), -1 when it has left the field.
int SpiderAt(BoardField& field) {
    for (int i = 0; i < static_cast<int>(field.Tiles().size()); ++i)
        if (HasSpider(*field.tile(i))) return i;
    return -1;
}

// Finds the spider through the tile it sits on now. After a jump, tests use this in place of the
// pointer Put returned for the starting tile.
SpiderFeatureModel* SpiderOn(BoardField& field, int index) { return FindOnTile<SpiderFeatureModel>(field.tile(index)); }

TEST(Spider, SixJumpsLeftMeansFiveJumpsOverFiveMovesThenItLeaves) {
    BoardField field;
    for (int i = 0; i < 4; ++i) field.Add("B");
    Put<SpiderFeatureModel>(field, "A");
    std::vector<int> counters;
    std::vector<int> places{SpiderAt(field)};
    for (int move = 0; move < 5; ++move) {
        EndMove(field);
        const int at = SpiderAt(field);
        // Stops the test if the spider has gone, since -1 must not be used as a tile index in the
        // lines below.
        ASSERT_GE(at, 0) << "move " << move;
        EXPECT_NE(at, places.back()) << "it jumped";
        EXPECT_TRUE(Locked(field.tile(at)));
        EXPECT_FALSE(Locked(field.tile(places.back()))) << "the lock went with it";
        counters.push_back(SpiderOn(field, at)->memento().counter);
        // Appended after the checks, because until then places.back() has to mean the tile the
        // spider has just left.
        places.push_back(at);
    }
    EXPECT_EQ(counters, (std::vector<int>{5, 4, 3, 2, 1}));
    // The sixth move, with the counter at 1: the spider leaves the field instead of jumping, and
    // the lock on its last tile goes with it.
    EndMove(field);
    EXPECT_EQ(SpiderAt(field), -1);
    EXPECT_FALSE(Locked(field.tile(places.back())));
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST(Spider, TheSameSeedPicksTheSameTilesAndPlainTilesComeFirst) {
    // Each run builds its own field, so equal results cannot come from shared state. Indices 0 to
    // 5 are plain, 6 is the iced tile and 7 the spider's start.
    auto play = [] {
        BoardField field;
        for (int i = 0; i < 6; ++i) field.Add("B");
        Put<IceWatch>(field, "C");  // coloured, but under another obstacle: last choice
        Put<SpiderFeatureModel>(field, "A");
        std::vector<int> places;
        for (int move = 0; move < 4; ++move) {
            EndMove(field);
            places.push_back(SpiderAt(field));
        }
        return places;
    };
    const std::vector<int> first = play();
    EXPECT_EQ(first, play());
    for (int at : first) EXPECT_NE(at, 6) << "a plain tile was free each time: never the iced one";
}

// The tile's seed plus the level's wraps as a 32-bit sum: the largest seeds pick from the
// generator the wrapped sum seeds, in the order its draws give.
TEST(Spider, TheSeedSumWrapsAtTheLargestSeeds) {
    // Overrides the balance so that a test can choose the level seed, which the spider adds to the
    // tile's own.
    struct SeededField : BoardField {
        LevelRuntimeBalance balance;
        const LevelRuntimeBalance* CurrentBalance() const override { return &balance; }
    };
    struct Case {
        std::int32_t tileSeed, levelSeed, wrapped;
    };
    // The third number is the sum of the first two, brought back into 32 bits by adding or
    // subtracting 2^32. For 5 and INT32_MAX the sum is 2147483652; less 4294967296 that is
    // -2147483644, or INT32_MIN + 4. The third case wraps the other way, from below INT32_MIN to
    // INT32_MAX - 2.
    const Case cases[] = {
        {5, INT32_MAX, INT32_MIN + 4},
        {INT32_MAX, INT32_MAX, -2},
        {-3, INT32_MIN, INT32_MAX - 2},
        {7, 2147483646, INT32_MIN + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileSeed);
        SeededField field;
        field.balance.seed = c.levelSeed;
        std::vector<TileModel*> tiles;
        for (int i = 0; i < 6; ++i) tiles.push_back(field.Add("B"));
        Rand rand(c.wrapped);
        std::vector<std::pair<std::int32_t, ITileModel*>> keyed;
        // One draw per tile, in field order. Drawing in another order, or once more in between,
        // would pair the tiles with different numbers and change the result.
        for (TileModel* t : tiles) keyed.emplace_back(rand.Int(), t);
        // Ascending by draw; the stable sort keeps tiles with equal draws in field order.
        // PickTarget is compared as a whole ranking, not just by its first tile.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ITileModel*> expected;
        for (const auto& k : keyed) expected.push_back(k.second);
        EXPECT_EQ(SpiderAlgorithm::PickTarget(&field, c.tileSeed), expected);
    }
}

// A covered tile neither moves the spider nor costs it a jump: the counter stays at 6. Once
// uncovered with nowhere to go, it leaves with those jumps unspent.
TEST(Spider, CoveredItWaitsAloneItLeaves) {
    BoardField field;
    field.Add("B");
    auto* spider = Put<SpiderFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(spider, field);
    t->IsAvailable(false);
    EndMove(field);
    EXPECT_EQ(spider->memento().counter, 6);
    field.tile(0)->IsAvailable(false);  // no other free coloured tile to go to
    t->IsAvailable(true);
    EndMove(field);
    EXPECT_FALSE(HasSpider(*t));
}

TEST(Spider, AHintSendsItAwayAndTakesTheTileAPickaxeRemovesIt) {
    BoardField field;
    for (int i = 0; i < 3; ++i) field.Add("B");
    auto* spider = Put<SpiderFeatureModel>(field, "A");
    TileModel* t = BoardField::TileOf(spider, field);
    Tap(field, t);
    EXPECT_TRUE(field.tray.Tiles().empty()) << "a tap is refused";
    const ActivateReason hint = ActivateReason::Algorithm<HintAlgorithm>();
    // One call does two things: the A goes to the tray and the spider moves to one of the three B
    // tiles. The EndMove further down closes this same move, so the spider must stay where it
    // landed.
    Tap(field, t, &hint);
    EXPECT_EQ(field.TrayColors(), (std::vector<std::string>{"A"}));
    const int at = SpiderAt(field);
    ASSERT_GE(at, 0);
    EndMove(field);
    EXPECT_EQ(SpiderAt(field), at) << "no second jump at the end of that move";
    const ActivateReason pickax = ActivateReason::Algorithm<PickaxAlgorithm>();
    // Unlike the hint, the pickaxe does not send the spider to another tile; it is gone from the
    // field, and the tile it sat on is unlocked.
    Tap(field, field.tile(at), &pickax);
    EXPECT_EQ(SpiderAt(field), -1);
    EXPECT_FALSE(Locked(field.tile(at)));
}

// ---- generator and glued pair ------------------------------------------------------------

TEST(GeneratorAndGlued, ATapTakesNothingAndTheGluedSideIsKeptInRange) {
    BoardField field;
    auto* generator = field.AddBonus<GeneratorFeatureModel>();
    auto* glued = field.AddBonus<GluedFeatureModel>();
    // Neither feature refuses by locking alone that a tap has no effect on the tile: it must stay
    // shown and the tray must stay empty.
    for (ITileFeature* f : std::vector<ITileFeature*>{generator, glued}) {
        TileModel* t = BoardField::TileOf(f, field);
        Tap(field, t);
        EXPECT_TRUE(t->activeSelf());
        EXPECT_TRUE(field.tray.Tiles().empty());
    }
    glued->memento().FromJson(R"({"paired": 3})");
    EXPECT_EQ(glued->memento().paired, PairedSide::Left);
    // An out-of-range side is ignored without an exception, and the earlier value stands. The
    // check depends on the line that set Left before it.
    glued->memento().FromJson(R"({"paired": 7})");
    EXPECT_EQ(glued->memento().paired, PairedSide::Left) << "a side outside 0..3 is refused";
    // Given a partner first, so that the null in the clone shows the link was dropped, while the
    // side is copied.
    glued->memento().pairedTile = BoardField::TileOf(generator, field);
    auto copy = glued->memento().Clone();
    EXPECT_EQ(static_cast<GluedFeatureMemento&>(*copy).paired, PairedSide::Left);
    EXPECT_EQ(static_cast<GluedFeatureMemento&>(*copy).pairedTile, nullptr);
}

}  // namespace
}  // namespace qb
