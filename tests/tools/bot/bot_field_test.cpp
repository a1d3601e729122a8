// The solver bot's field model and search on small hand-made fields: the tray's refusals and the
// defeat rule, the step limit, the weighers' values, the worker's outcomes and the graph text.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <condition_variable>
#include <mutex>

#include "board/regular/regular_algorithm.h"
#include "features/automove/automove_algorithm.h"
#include "features/box/box_algorithm.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/generator/generator_algorithm.h"
#include "features/feature_registry.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "levels/spawner/level_spawner.h"
#include "foundation/graph/bidirectional_matrix_graph.h"
#include "foundation/graph/graphviz.h"
#include "tools/bot/solver.h"
#include "tools/bot/solver_graph.h"

namespace qb::bot {
namespace {

// A field described tile by tile: a colour ("" with a feature kind for special tiles) and whether
// it lies on the tile before it (same place, later in the list: on top).
struct Slot {
    // Not explicit, so a field can be written as a list of braces: {"r", "crate"} is a boxed tile
    // and {"b", "", true} a plain one on top of the tile before it.
    Slot(std::string c, std::string s = "", bool on = false) : color(std::move(c)), special(std::move(s)), onPrevious(on) {}
    std::string color;
    std::string special;  // "rock", "box" (a shelf box), "crate" (a box of two steps), "generator", "glued"
    bool onPrevious;
};

// Turns slots into a real level structure and a solver over it. The fixture owns the tiles and the
// starting tray; the structure is given plain pointers to the tiles and the solver one to the
// tray. Building a second field frees the first one's tiles, so a test finishes with one solver
// before it makes the next.
class BotFixture : public ::testing::Test {
protected:
    void SetUp() override { RegisterSpecialTileAlgorithms(); }

    std::shared_ptr<LevelStructureMutable> Build(const std::vector<Slot>& slots) {
        tiles_.clear();
        float x = 0.f;
        for (const Slot& s : slots) {
            // Tiles are 1 wide and 10 apart, so separate slots never touch. The slots a, b (on
            // previous), c land at x = 10, 10 and 20.
            if (!s.onPrevious) x += 10.f;
            auto t = std::make_unique<TileModel>(Vec3(x, 0.f, 0.f), Vec3(1.f, 1.f, 1.f));
            if (!s.color.empty()) t->AddFeature<RegularFeatureModel>(s.color, nullptr, t.get());
            // The words are matched exactly and an unknown one adds no feature without a
            // complaint, so a misspelt special gives a plain tile, or one with no feature at all
            // when its colour is empty too.
            if (s.special == "rock") t->AddFeature<RockFeatureModel>(nullptr, t.get());
            if (s.special == "box") t->AddFeature<ShelfBoxFeatureModel>(nullptr, t.get());
            if (s.special == "automove") t->AddFeature<AutomoveFeatureModel>(nullptr, t.get());
            // The two steps are written into the memento before InitializeFeatures runs below, as
            // is the closed state of a flycatcher.
            if (s.special == "crate") t->AddFeature<BoxFeatureModel>(nullptr, t.get())->memento().counter = 2;
            if (s.special == "generator") t->AddFeature<GeneratorFeatureModel>(nullptr, t.get());
            if (s.special == "curtain") t->AddFeature<CurtainFeatureModel>(nullptr, t.get());
            if (s.special == "flycatcher") t->AddFeature<FlycatcherFeatureModel>(nullptr, t.get());
            if (s.special == "closed flycatcher")
                t->AddFeature<FlycatcherFeatureModel>(nullptr, t.get())->memento().opened = false;
            if (s.special == "glued") t->AddFeature<GluedFeatureModel>(nullptr, t.get());
            t->InitializeFeatures(&actions_);
            tiles_.push_back(std::move(t));
        }
        // Slot order is kept here, and the tests rely on it: the position of a slot in the list is
        // the tile number they pass to the field.
        std::vector<TileModel*> raw;
        for (auto& t : tiles_) raw.push_back(t.get());
        return LevelSpawner::ConstructStructure(raw, true);
    }

    std::shared_ptr<Solver> MakeSolver(const std::vector<Slot>& slots, std::vector<int> tray) {
        auto structure = Build(slots);
        // The live field hands over a structure without the tiles already in the tray.
        structure->BeginUpdate(this);
        for (int i : tray) structure->RemoveFromGraph(i);
        structure->EndUpdate(this);
        // The tray is moved from only now, after the loop above has read it. It lives in a member
        // because the solver is handed just a pointer that has to stay good after this call.
        state_ = std::make_unique<CollectorState>(std::move(tray));
        return std::make_shared<Solver>(LevelRuntimeBalance{}, structure, 7, state_.get());
    }

    static std::vector<Slot> Colours(const std::vector<std::string>& colours) {
        std::vector<Slot> out;
        for (const auto& c : colours) out.push_back({c});
        return out;
    }

    // Declared before the tiles so that it is destroyed after them: each tile was initialised with
    // a pointer to it.
    TileFeatureActions actions_;
    std::vector<std::unique_ptr<TileModel>> tiles_;
    std::unique_ptr<CollectorState> state_;
};

TEST_F(BotFixture, TheTrayRefusesWhatWouldFillItAndFinishesTriples) {
    struct Case {
        const char* name;
        std::vector<Slot> field;
        bool moved;
        int trayAfter;
        // Counts steps, the six starting tiles included, and a finished triple takes none away: in
        // the second case the tray goes 6 + 1 - 3 = 4 while the history goes 6 + 1 = 7.
        int historyAfter;
    } cases[] = {
        // Six colours on the tray: a seventh colour is refused and nothing changes.
        {"new colour on a tray of six", Colours({"a", "b", "c", "d", "e", "f", "g"}), false, 6, 6},
        // Two of the new tile's colour on the tray: the triple leaves, four stay.
        {"third of a pair", Colours({"a", "a", "b", "c", "d", "e", "a"}), true, 4, 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto solver = MakeSolver(c.field, {0, 1, 2, 3, 4, 5});
        BotField& f = solver->field();
        ASSERT_EQ(f.tray().Count(), 6);
        EXPECT_EQ(f.TryRemoveChip(6), c.moved);
        EXPECT_EQ(f.tray().Count(), c.trayAfter);
        EXPECT_EQ(f.tray().history().StepCount(), c.historyAfter);
        EXPECT_EQ(f.IsRemoved(6), c.moved);
        // The collected notice goes out before the tray decides: taken or refused, the tile has
        // left play.
        EXPECT_FALSE(f.tile(6).activeSelf());
        // The starting tray's tiles are not on the field either.
        EXPECT_FALSE(f.tile(5).activeSelf());
    }
}

TEST_F(BotFixture, ABoxedTileWaitsForItsBoxWhileTheGeneratorAndTheGluedPairAreNeverMoves) {
    // Tile 0: a red tile under a box of two steps; 1, 2: red; 3: a generator; 4: a glued pair.
    auto solver = MakeSolver({{"r", "crate"}, {"r"}, {"r"}, {"", "generator"}, {"", "glued"}, {"b"}, {"b"}, {"b"}}, {});
    BotField& f = solver->field();
    EXPECT_TRUE(f.IsLocked(0)) << "a box holds no \"locked\" tag but the tile cannot be taken";
    // A refused try must not count as a move. The box starts at 2 and still holds after this try
    // and one real move; had the try counted, it would be gone by then.
    EXPECT_FALSE(f.TryRemoveChip(0));
    EXPECT_EQ(f.tray().Count(), 0);
    for (int i : {3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(f.IsInert(i));
        EXPECT_TRUE(f.IsLocked(i));
        EXPECT_TRUE(f.IsABonus(i));
    }
    EXPECT_FALSE(f.IsInert(0));
    // Each end of a move counts the box down while its tile is free.
    ASSERT_TRUE(f.TryRemoveChip(5));
    EXPECT_TRUE(f.IsLocked(0));
    ASSERT_TRUE(f.TryRemoveChip(6));
    EXPECT_FALSE(f.IsLocked(0)) << "the box is gone after two moves";
    EXPECT_FALSE(HasBox(f.tile(0)));
    EXPECT_TRUE(f.TryRemoveChip(0));

    // The search plays around them and wins with the generator and the pair left standing.
    auto whole = MakeSolver({{"r", "crate"}, {"r"}, {"r"}, {"", "generator"}, {"", "glued"}, {"b"}, {"b"}, {"b"}}, {});
    ASSERT_TRUE(whole->FindSolution());
    const auto moves = whole->ChooseBestHistory();
    // Eight tiles less the generator and the glued pair leave two triples, so the win takes 6
    // moves. The boxed tile can be taken only after two others have gone.
    EXPECT_EQ(moves.size(), 6u);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), 3) + std::count(moves.begin(), moves.end(), 4), 0);
    EXPECT_FALSE(whole->field().IsRemoved(3));
}

// Hears the neighbour notices of one tile.
struct RestructureSpy : ITileFeatureListener {
    // One entry per notice: the neighbours gained first, the neighbours lost second.
    std::vector<std::pair<std::vector<ITile*>, std::vector<ITile*>>> heard;
    bool HearsRestructure() const override { return true; }
    void StartLevelAction(float) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void OnRestructure(const TileSet* added, const TileSet* removed) override {
        // A null set is stored as an empty one, so the checks below do not tell the two apart.
        heard.emplace_back(added ? *added : TileSet{}, removed ? *removed : TileSet{});
    }
};

TEST_F(BotFixture, ATileMovedWithinTheFieldTellsItsOldAndNewNeighbours) {
    // Tiles 0 and 1 side by side, tile 2 far away.
    tiles_.clear();
    std::vector<TileModel*> raw;
    // Placed by hand because Build sets its tiles too far apart to be neighbours. A gap of 0.5
    // makes a pair here and one of 4.5 does not; moving tile 0 to 5.5 puts it 0.5 from tile 2 and
    // 5 from tile 1.
    for (float x : {0.f, 0.5f, 5.f}) {
        auto t = std::make_unique<TileModel>(Vec3(x, 0.f, 0.f), Vec3(0.2048f, 0.2048f, 0.2048f));
        t->AddFeature<RegularFeatureModel>("a", nullptr, t.get());
        t->InitializeFeatures(&actions_);
        raw.push_back(t.get());
        tiles_.push_back(std::move(t));
    }
    const CollectorState empty({});
    auto solver = std::make_shared<Solver>(LevelRuntimeBalance{}, LevelSpawner::ConstructStructure(raw, true), 7, &empty);
    BotField& f = solver->field();
    RestructureSpy spies[3];
    for (int i = 0; i < 3; ++i) f.tile(i).Listeners().AddFeatureListener(&spies[i]);
    ASSERT_TRUE(f.structure().neighbours()[0].Contains(1));
    ASSERT_FALSE(f.structure().neighbours()[0].Contains(2));

    PromisePtr done = f.MoveTileInStructureFinalizer(&f.tile(0));
    // The first promise is still open at this point, and a tile can have just one move under way.
    // RepositionToTop below settles it, which puts the tile back into the structure.
    EXPECT_THROW(f.MoveTileInStructureFinalizer(&f.tile(0)), NotImplementedException) << "already moving";
    f.tile(0).RepositionToTop(Vec3(5.5f, 0.f, 0.f), done, true);

    // The moved tile hears its gain and its loss in a single notice, not one for leaving and
    // another for arriving. Nothing is waited for, so the notices have to arrive within the call
    // above.
    ASSERT_EQ(spies[0].heard.size(), 1u);
    EXPECT_EQ(spies[0].heard[0].first, TileSet{&f.tile(2)});
    EXPECT_EQ(spies[0].heard[0].second, TileSet{&f.tile(1)});
    ASSERT_EQ(spies[1].heard.size(), 1u);
    EXPECT_TRUE(spies[1].heard[0].first.empty());
    EXPECT_EQ(spies[1].heard[0].second, TileSet{&f.tile(0)});
    ASSERT_EQ(spies[2].heard.size(), 1u);
    EXPECT_EQ(spies[2].heard[0].first, TileSet{&f.tile(0)});
    EXPECT_TRUE(f.structure().neighbours()[0].Contains(2));
    EXPECT_FALSE(f.IsRemoved(0)) << "back in the structure at its new place";
    // The spies are locals that die before the solver and the fixture's tiles, so they are
    // unhooked here; otherwise the listener lists would keep pointers to dead objects.
    for (int i = 0; i < 3; ++i) f.tile(i).Listeners().RemoveFeatureListener(&spies[i]);
}

TEST_F(BotFixture, AnUndoneCollectionPutsTheTileBackAndOnlyTheLatestMoveCanBeUndone) {
    auto solver = MakeSolver(Colours({"a", "a", "b", "a"}), {});
    BotField& f = solver->field();
    ASSERT_TRUE(f.TryRemoveChip(0));
    ASSERT_TRUE(f.TryRemoveChip(2));
    // Undo works strictly from the newest move back: tile 2 was played after tile 0, so it has to
    // be reverted first.
    EXPECT_THROW(f.RevertBackChip(0), Exception) << "not the latest move";
    EXPECT_THROW(f.RevertBackChip(1), Exception) << "never played";
    f.RevertBackChip(2);
    EXPECT_FALSE(f.IsRemoved(2));
    EXPECT_EQ(f.tray().Count(), 1);
    EXPECT_EQ(f.tray().history().StepCount(), 1);

    // A move that finished a triple brings its pair back with it.
    ASSERT_TRUE(f.TryRemoveChip(1));
    ASSERT_TRUE(f.TryRemoveChip(3));
    ASSERT_EQ(f.tray().history().StepCount(), 3);
    // The steps are 0, 1 and 3, all of colour "a", and the third one emptied the tray. Undoing it
    // has to restore tiles 0 and 1 to the tray as well as tile 3 to the field, which leaves two
    // steps.
    f.RevertBackChip(3);
    EXPECT_FALSE(f.IsRemoved(3));
    EXPECT_EQ(f.tray().history().StepCount(), 2);

    // Only a colour the field already has can be given to a tile: "z" is on none of the four
    // tiles, while "a" is.
    EXPECT_THROW(f.UpdateTileColor(2, "z"), NotImplementedException) << "no new colours in play";
    f.UpdateTileColor(2, "a");
    EXPECT_TRUE(f.IsRegular(2));
}

TEST_F(BotFixture, ARockInTheTrayLetsTheCountModelTakeATileThatFillsTheTray) {
    std::vector<Slot> field = Colours({"a", "b", "c", "d", "e"});
    field.push_back({"", "rock"});
    field.push_back({"f"});
    auto solver = MakeSolver(field, {0, 1, 2, 3, 4, 5});
    BotField& f = solver->field();
    // False does not mean that nothing happened here. With a rock among the six entries the tile
    // goes in as the seventh and becomes a step, whereas six plain colours would have turned it
    // away and left the tray at 6.
    EXPECT_FALSE(f.TryRemoveChip(6));
    EXPECT_EQ(f.tray().Count(), 7);
    // Steps are listed latest first, so the front is the move just made.
    EXPECT_EQ(f.tray().history().Steps().front(), 6);
    EXPECT_FALSE(f.IsRemoved(6));  // the tile is in the tray and still on the field
}

TEST_F(BotFixture, ARockTappedOntoAFullTrayIsTheDefeatNamingTheTile) {
    std::vector<Slot> field = Colours({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    field.push_back({"", "rock"});
    auto solver = MakeSolver(field, {0, 1, 2, 3, 4, 5});
    BotField& f = solver->field();
    ASSERT_TRUE(f.IsAvailable(12));
    // Caught by hand rather than with EXPECT_THROW because the message, which names the tile, is
    // part of what is checked. FAIL covers the path on which nothing is thrown.
    try {
        f.TryRemoveChip(12);
        FAIL() << "no defeat";
    } catch (const OverflowException& e) {
        // The Russian text says "Defeat after collecting tile #12". It is compared byte for byte,
        // so the source and the solver must keep the same wording and encoding.
        EXPECT_STREQ(e.what(), "Поражение после сбора плитки #12");
    }
    // The rock is written into the history before the exception leaves the call, so whoever
    // catches it can still see which move lost.
    EXPECT_EQ(f.tray().history().Steps().front(), 12);
}

TEST_F(BotFixture, TheSearchEndsAtADefeatInsteadOfPlayingOnAFullTray) {
    std::vector<Slot> field = Colours({"a", "b", "c", "d", "e"});
    field.push_back({"", "rock"});
    field.push_back({"f"});
    field.push_back({"a"});
    auto solver = MakeSolver(field, {0, 1, 2, 3, 4, 5});
    // No replays, so the log and the history read below belong to a single playout.
    solver->MaxReplays(0);
    EXPECT_FALSE(solver->FindSolution());
    const auto& log = solver->log();
    // The defeat is the last line but one, as the search closes its log with a line of its own;
    // hence at least two lines are needed before indexing.
    ASSERT_GE(log.size(), 2u);
    // Tile 7 (the second "a") filled the tray: the playout stops there and tile 6 is never tried.
    EXPECT_EQ(log[log.size() - 2], "Поражение после сбора плитки #7");
    const auto& moves = solver->field().tray().history().Moves();
    EXPECT_EQ(std::count(moves.begin(), moves.end(), 6), 0);
}

TEST_F(BotFixture, ATappedAutomovePlaysWithinTheTapAndEnds) {
    auto solver = MakeSolver({{"", "automove"}, {"a"}, {"a"}, {"a"}, {"b"}, {"b"}, {"b"}}, {});
    BotField& f = solver->field();
    ASSERT_TRUE(f.IsAvailable(0));
    EXPECT_TRUE(f.TryRemoveChip(0));
    int left = 0;
    // Which tiles the automove picks is left open. Six coloured tiles stand before the tap, so a
    // count below 6 proves that at least one was played.
    for (int i = 1; i < f.TileCount(); ++i) left += f.IsRemoved(i) ? 0 : 1;
    EXPECT_LT(left, 6);  // it played some tiles, and the call came back
}

TEST_F(BotFixture, TheServiceVerticesAndCoveredTilesAreNoMoves) {
    auto solver = MakeSolver({{"a"}, {"b", "", true}}, {});
    BotField& f = solver->field();
    // For the two service vertices true means only that the search may step through them: nothing
    // is collected, as the empty tray below shows.
    EXPECT_TRUE(f.TryRemoveChip(f.RootIdx()));
    EXPECT_TRUE(f.TryRemoveChip(f.TryIdx()));
    EXPECT_FALSE(f.TryRemoveChip(0));  // under tile 1
    EXPECT_EQ(f.tray().Count(), 0);
    EXPECT_TRUE(f.TryRemoveChip(1));
    EXPECT_TRUE(f.IsAvailable(0));  // the end of the turn refreshed the cache
    EXPECT_TRUE(f.IsRemoved(1));
    // Just the start of the text is compared: "_" marks a removed tile and "^" one that can be
    // taken. The ten characters of "^Bridge #0" end at the tile number.
    EXPECT_EQ(f.tile(1).ToString().substr(0, 1), "_");
    EXPECT_EQ(f.tile(0).ToString().substr(0, 10), "^Bridge #0");
}

TEST_F(BotFixture, AStartingTrayOverTheLimitIsRefusedAndTheModelStartsEmpty) {
    auto solver = MakeSolver(Colours({"a", "b", "c", "d", "e", "f", "g", "h"}), {0, 1, 2, 3, 4, 5, 6, 7});
    // Eight tiles are over the limit, and the whole tray is dropped, not cut down to what would
    // fit; the history has no steps for them either.
    EXPECT_EQ(solver->field().tray().Count(), 0);
    EXPECT_EQ(solver->field().tray().history().StepCount(), 0);
}

TEST_F(BotFixture, SolverWinsAPlainFieldAndReturnsTheMovesLatestFirst) {
    auto solver = MakeSolver(Colours({"a", "b", "a", "b", "a", "b"}), {});
    const Solver::Result r = Solver::Solve(solver, Solver::kTimeout, Solver::kMaxCycles);
    EXPECT_TRUE(r.solved);
    ASSERT_EQ(r.moves.size(), 6u);
    // Two triples need every tile once, so a search that never goes wrong takes 6 iterations for 6
    // tiles.
    EXPECT_EQ(solver->log().back(), "Solution has been found! Iterations: 6");
}

TEST_F(BotFixture, StepLimitZeroStopsAtTheRootWithTheStartingTray) {
    auto solver = MakeSolver(Colours({"a", "b", "a", "a"}), {1});
    const Solver::Result r = Solver::Solve(solver, Solver::kTimeout, 0);
    EXPECT_FALSE(r.solved);
    // The starting tray counts as moves already made, so tile 1 is in the result though the search
    // took no step. Running into the limit is an ordinary unsolved result, not an exception; the
    // Russian log line says "Step limit 0 reached".
    EXPECT_EQ(r.moves, std::vector<int>{1});
    EXPECT_EQ(solver->log().back(), "Достигнут лимит шагов 0");
}

TEST_F(BotFixture, ACompleteFieldWithColouredTilesOnTheTrayIsUnpassable) {
    auto solver = MakeSolver(Colours({"a"}), {0});
    // With its one tile marked as removed the field has nothing left to take, yet a lone "a" stays
    // on the tray and can never become a triple. An empty field is therefore not enough for a win,
    // and this is seen before the first iteration.
    solver->field().SetTileRemoved(0, true);
    EXPECT_FALSE(solver->FindSolution());
    EXPECT_EQ(solver->log().back(), "The level is unpassable! Iterations: 0");
}

// The expected weights follow one over the square of the need: need 1 gives 1/1 = 1 and need 3
// gives 1/9. The tray has seven slots, so six tiles leave one free and four leave three.
TEST_F(BotFixture, TheRegularWeigherPricesATileByWhatItStillNeeds) {
    struct Case {
        const char* name;
        std::vector<Slot> field;
        std::vector<int> tray;
        int tile;
        float weight;
    } cases[] = {
        // Two on the tray, one free slot: need 1, one parent.
        {"completes a pair", Colours({"a", "a", "b", "b", "c", "c", "a"}), {0, 1, 2, 3, 4, 5}, 6, 1.f},
        // None of its colour on the tray, three free slots: need 3.
        {"starts a colour", Colours({"b", "b", "c", "c", "a"}), {0, 1, 2, 3}, 4, 1.f / 9.f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto solver = MakeSolver(c.field, c.tray);
        BotField& f = solver->field();
        std::vector<int> frontier;
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.IsAvailable(i)) frontier.push_back(i);
        // The totals are indexed by tile number, not by place in the frontier, which is why the
        // case's tile can be used directly as the index.
        const auto totals = PrepareWeights(solver->weighers(), frontier, f.TileCount());
        EXPECT_FLOAT_EQ(totals[static_cast<std::size_t>(c.tile)], c.weight);
    }
}

TEST_F(BotFixture, ATileUnderOneCandidateWeighsAQuarterAsMuchWhenItCanBeSeen) {
    auto structure = Build({{"a"}, {"a", "", true}});
    // Set by hand before the solver is made, so that the covered tile counts as one whose colour
    // can be seen. MakeSolver would not give access to the structure in time.
    structure->mutableCoverity()[0] = ITileBase::Coverity::Distinguishable;
    CollectorState empty({});
    auto solver = std::make_shared<Solver>(LevelRuntimeBalance{}, structure, 7, &empty);
    auto& regular = static_cast<RegularWeighter&>(*solver->weighers().front());
    // Weights stay in the weigher between calls, so they are wiped before it is run on its own.
    regular.WipePreviousWeights();
    regular.Process({1});
    // Only tile 1 is a candidate, but the tile under it gets a weight too: 1/9 for a need of 3,
    // times 1/4 for lying one deeper, gives 1/36.
    EXPECT_FLOAT_EQ(regular.Weights()[0], 1.f / 36.f);
    EXPECT_FLOAT_EQ(regular.Weights()[1], 1.f / 9.f);
}

TEST_F(BotFixture, AShelfBoxBeforeAFreshTripleWeighsStrongPlusWeak) {
    // Six colours on the level, so the box's own regular weight loses to the triple's colour.
    auto solver = MakeSolver({{"", "box"}, {"a"}, {"a"}, {"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, {});
    BotField& f = solver->field();
    const auto totals = PrepareWeights(solver->weighers(), {0, 1, 2, 3}, f.TileCount());
    // The second field, with a single "a", gives the weak part alone, 0.5. The other 2 is the
    // strong part, which the box earns here because three free tiles of one colour stand ready in
    // the frontier.
    EXPECT_FLOAT_EQ(totals[0], 2.5f);

    auto alone = MakeSolver({{"", "box"}, {"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, {});
    const auto weak = PrepareWeights(alone->weighers(), {0, 1, 2}, alone->field().TileCount());
    EXPECT_FLOAT_EQ(weak[0], 0.5f);
}

TEST_F(BotFixture, OpenCurtainsAndFlycatchersWeighWeakAndClosedOnesNothing) {
    auto solver = MakeSolver({{"x", "curtain"}, {"y", "closed flycatcher"}, {"z", "flycatcher"}, {"x"}, {"x"}}, {});
    BotField& f = solver->field();
    ASSERT_TRUE(f.IsACurtain(0));
    ASSERT_TRUE(f.IsAFlyCatcher(1) && f.IsAFlyCatcher(2));
    ASSERT_TRUE(f.IsLocked(1));
    // Installed after the regular weigher, the flycatchers' before the curtains'.
    const auto& weighers = solver->weighers();
    ASSERT_EQ(weighers.size(), 3u);
    auto* flycatchers = dynamic_cast<FlycatcherWeigher*>(weighers[1].get());
    auto* curtains = dynamic_cast<CurtainWeigher*>(weighers[2].get());
    ASSERT_TRUE(flycatchers && curtains);
    // The totals are ignored, since each weigher keeps its own share and that is what is compared.
    // Tile 1 is passed as a candidate although it is locked, so its zero comes from the weigher
    // and not from being left out.
    PrepareWeights(weighers, {0, 1, 2, 3, 4}, f.TileCount());
    EXPECT_EQ(curtains->Weights(), (std::vector<float>{SolverWeights::Weak, 0.f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(flycatchers->Weights(), (std::vector<float>{0.f, 0.f, SolverWeights::Weak, 0.f, 0.f}));
}

TEST_F(BotFixture, CandidatesOfEqualWeightAreTriedInTileOrderAndMinusInfinityNever) {
    auto solver = MakeSolver(Colours({"a", "b", "c"}), {});
    // Minus infinity rules a tile out altogether, while a low weight such as 0.1 only moves it
    // back in the order.
    const float never = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(solver->FindBestMoveIn({0.5f, 0.5f, 0.5f}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(solver->FindBestMoveIn({0.1f, never, 0.5f}), (std::vector<int>{2, 0}));
}

TEST_F(BotFixture, WithOneFreeSlotAPairOnTheTrayIsFinishedButFourTilesAreNot) {
    auto one = MakeSolver(Colours({"a", "a", "b", "b", "c", "c", "a"}), {0, 1, 2, 3, 4, 5});
    // Tile 6 is the third "a" and leaves with the pair, so the last free slot is enough for it.
    EXPECT_EQ(one->RemoveTriplets(false), std::vector<int>{6});
    auto four = MakeSolver(Colours({"a", "a", "b", "b", "c", "c", "a", "a", "a", "a"}), {0, 1, 2, 3, 4, 5});
    // Same tray, but four free "a" tiles instead of one: the helper then picks none of them and
    // leaves the choice to the search.
    EXPECT_TRUE(four->RemoveTriplets(false).empty());
}

// The worker's outcomes: an error arrives at once, a slow search times out without a sleep.
TEST_F(BotFixture, AnErrorOfTheWorkerIsReportedAtOnceNotAfterTheTimeLimit) {
    auto solver = MakeSolver(Colours({"a", "a", "a"}), {});
    // The hook runs on the worker, so the exception has to be carried over to the thread that
    // called Solve. With a limit of an hour, a Solve that sat out its time would hang the test and
    // not merely slow it.
    solver->OnStep([](int) { throw InvalidOperationException("the model broke"); });
    try {
        Solver::Solve(solver, std::chrono::hours(1), Solver::kMaxCycles);
        FAIL() << "no error";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "the model broke");
    }
    EXPECT_EQ(solver->log().back(), "Solution was not found. Iterations: 0");
}

TEST_F(BotFixture, ASlowSearchTimesOutAndItsWorkerStopsAtTheNextStep) {
    auto solver = MakeSolver(Colours({"a", "a", "a", "b", "b", "b"}), {});
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        std::atomic<int> steps{0};
    };
    // Shared and captured by value because the worker may still be inside the hook when this test
    // returns; a gate on the stack would be gone by then.
    auto gate = std::make_shared<Gate>();
    solver->OnStep([gate](int) {
        ++gate->steps;
        std::unique_lock<std::mutex> lock(gate->m);
        gate->cv.wait(lock, [&] { return gate->open; });
    });
    try {
        // A limit of zero against a worker that cannot pass the closed gate: the time-out is
        // certain without any sleep.
        Solver::Solve(solver, std::chrono::milliseconds(0), Solver::kMaxCycles);
        FAIL() << "no time-out";
    } catch (const SolverTimeoutException& e) {
        // Only the beginning is compared, as the number of iterations after it depends on how far
        // the worker got.
        EXPECT_EQ(std::string(e.what()).rfind("Time to find a solution is up. Iterations done: ", 0), 0u) << e.what();
    }
    {
        // Changed under the mutex, so the worker cannot check the old value and then miss the
        // wake-up sent below.
        std::lock_guard<std::mutex> lock(gate->m);
        gate->open = true;
    }
    gate->cv.notify_all();
    // The worker passes at most the step it was in: the next one sees the time-out.
    EXPECT_LE(gate->steps.load(), 1);
}

TEST_F(BotFixture, AJobIsPolledWithoutBlockingUntilItsWorkerEnds) {
    auto solver = MakeSolver(Colours({"a", "a", "a"}), {});
    auto gate = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto open = std::make_shared<bool>(false);
    // Once opened the gate stays open, so later steps pass through the hook without waiting.
    solver->OnStep([gate, open](int) {
        std::unique_lock<std::mutex> lock(gate->first);
        gate->second.wait(lock, [&] { return *open; });
    });
    auto job = SolveJob::Start(solver, Solver::kMaxCycles);
    // The worker cannot end before the gate opens, so this answer does not depend on timing.
    // Asking for the outcome this early is an error, not a false.
    EXPECT_FALSE(job->Done());
    EXPECT_THROW(job->Solved(), InvalidOperationException);
    {
        std::lock_guard<std::mutex> lock(gate->first);
        *open = true;
    }
    gate->second.notify_all();
    // The hour is only an upper bound: the wait returns as soon as the worker ends.
    ASSERT_TRUE(job->WaitFor(std::chrono::hours(1)));
    EXPECT_TRUE(job->Solved());
    EXPECT_EQ(job->Moves().size(), 3u);
}

TEST(SolverGraphTest, DumpsGoToAFolderOnlyThisUserCanOpen) {
    // The first argument becomes the middle of the file name. Without QB_CHEATS nothing is written
    // and the path comes back empty.
    const std::string path = SaveSolverGraph("test", "digraph { }");
#if defined(QB_CHEATS) && QB_CHEATS
    ASSERT_FALSE(path.empty());
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::path(path).filename(), "zrcrobot.test.dot");
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "digraph { }");
    fs::remove(path);
#else
    EXPECT_TRUE(path.empty());
#endif
}

TEST(SolverGraphTest, LettersAndDocuments) {
    // A number counts on from "A", so "3" is the fourth letter, "D"; a name that is no number is
    // shown as it stands behind a "#".
    EXPECT_EQ(TileLetter("3"), "D");
    EXPECT_EQ(TileLetter("0"), "A");
    EXPECT_EQ(TileLetter("x"), "#x");
    const graph::BidirectionalMatrixGraph empty;
    EXPECT_EQ(graph::Graphviz::StringFromGraph(empty, [](const int&) { return graph::Graphviz::Attributes{}; }),
              "digraph { }");
    const graph::BidirectionalMatrixGraph one(1);
    EXPECT_EQ(graph::Graphviz::StringFromGraph(one, [](const int&) { return graph::Graphviz::Attributes{std::nullopt}; }, {""}),
              "digraph {\"0\" []; }");
}

TEST_F(BotFixture, TheGraphTextShowsTilesTrayAndState) {
    // Colour names "3" and "5" sit at indexes 0 and 1 of the field's list: the labels show the
    // names ("D", "F"), not the indexes ("A", "B").
    auto solver = MakeSolver({{"3"}, {"5", "", true}, {"3"}}, {2});
    // The callback adds attributes of its own to a vertex. Only tile 1 gets one here, and nullopt
    // leaves the others as they are.
    const std::string dot = SolverGraphText(*solver, [](int v) -> std::optional<std::string> {
        return v == 1 ? std::optional<std::string>("color=pink") : std::nullopt;
    });
    EXPECT_EQ(dot.rfind("digraph {", 0), 0u);
    // Tile 1 lies on top and can be taken, so it has the thick green border; the covered tile 0
    // checked next has a thin black one and a white fill. The match stops at "#" because the exact
    // shade does not matter.
    EXPECT_NE(dot.find("\"1\" [label=\"F\",xlabel=\"#1\",style=filled,penwidth=5,color=green,fillcolor=\"#"),
              std::string::npos)
        << dot;
    EXPECT_NE(dot.find("\"0\" [label=\"D\",xlabel=\"#0\",style=filled,penwidth=1,color=black,fillcolor=\"white\""),
              std::string::npos)
        << dot;
    EXPECT_NE(dot.find("color=pink"), std::string::npos);
    EXPECT_NE(dot.find("label=root"), std::string::npos);
    // Tray entries are drawn in a subgraph under names with "@", which keeps them apart from the
    // field's vertices: "@0" is the first entry, tile 2 of colour "3", hence "D".
    EXPECT_NE(dot.find("subgraph { \"@0\" [label=D,shape=\"pentagon\",style=filled,fillcolor=\"#"), std::string::npos)
        << dot;
    // Edges run from the covering tile to the one it covers.
    EXPECT_NE(dot.find("1->0"), std::string::npos) << dot;
}

TEST_F(BotFixture, AskedForADumpTheNextStepWritesItsWeighingOnceAndOpensIt) {
    std::vector<std::string> opened;
    // The opener and the request belong to the Solver class, not to one solver, so both are in
    // place before the search starts.
    Solver::GraphDumpOpener([&](const std::string& path) { opened.push_back(path); });
    auto solver = MakeSolver({{"1"}, {"2", "", true}, {"1"}, {"1"}, {"2"}, {"2"}}, {});
    solver->MaxReplays(0);
    Solver::RequestGraphDump();
    EXPECT_TRUE(solver->FindSolution());
    // Reset before the checks, because a failed ASSERT leaves the test early and the opener holds
    // a reference to the local list.
    Solver::GraphDumpOpener(nullptr);
#if defined(QB_CHEATS) && QB_CHEATS
    // One dump, at the root's step (iteration 0), and the search went on to the win.
    ASSERT_EQ(solver->dumps().size(), 1u);
    EXPECT_EQ(opened, solver->dumps());
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "zrcrobot.0.dot");
    std::ifstream in(opened[0]);
    // Tile 1 starts a colour on an empty tray, so it needs 3 and weighs 1/9, printed as 0.11.
    const std::string dot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Potentials orange, the candidates with their totals, the covered tile named by its coverage.
    EXPECT_NE(dot.find("color=orange,xlabel=\"#1 0.11\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("color=orange,label=\"Full\"]"), std::string::npos) << dot;
    std::filesystem::remove(opened[0]);
#else
    EXPECT_TRUE(solver->dumps().empty());
#endif
    // Without a request a search writes nothing.
    auto quiet = MakeSolver(Colours({"1", "1", "1"}), {});
    // The earlier request was used up by the first search, so this one finds none waiting.
    EXPECT_TRUE(quiet->FindSolution());
    EXPECT_TRUE(quiet->dumps().empty());
}

}  // namespace
}  // namespace qb::bot
