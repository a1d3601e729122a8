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
#include "features/feature_registry.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "levels/spawner/level_spawner.h"
#include "platform/graph/bidirectional_matrix_graph.h"
#include "platform/graph/graphviz.h"
#include "tools/bot/solver.h"
#include "tools/bot/solver_graph.h"

namespace qb::bot {
namespace {

// A field described tile by tile: a colour ("" with a feature kind for special tiles) and whether
// it lies on the tile before it (same place, later in the list: on top).
struct Slot {
    Slot(std::string c, std::string s = "", bool on = false) : color(std::move(c)), special(std::move(s)), onPrevious(on) {}
    std::string color;
    std::string special;  // "rock", "box"
    bool onPrevious;
};

class BotFixture : public ::testing::Test {
protected:
    void SetUp() override { RegisterSpecialTileAlgorithms(); }

    std::shared_ptr<LevelStructureMutable> Build(const std::vector<Slot>& slots) {
        tiles_.clear();
        float x = 0.f;
        for (const Slot& s : slots) {
            if (!s.onPrevious) x += 10.f;
            auto t = std::make_unique<TileModel>(Vec3(x, 0.f, 0.f), Vec3(1.f, 1.f, 1.f));
            if (!s.color.empty()) t->AddFeature<RegularFeatureModel>(s.color, nullptr, t.get());
            if (s.special == "rock") t->AddFeature<RockFeatureModel>(nullptr, t.get());
            if (s.special == "box") t->AddFeature<ShelfBoxFeatureModel>(nullptr, t.get());
            if (s.special == "automove") t->AddFeature<AutomoveFeatureModel>(nullptr, t.get());
            t->InitializeFeatures(&actions_);
            tiles_.push_back(std::move(t));
        }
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
        state_ = std::make_unique<CollectorState>(std::move(tray));
        return std::make_shared<Solver>(LevelRuntimeBalance{}, structure, 7, state_.get());
    }

    static std::vector<Slot> Colours(const std::vector<std::string>& colours) {
        std::vector<Slot> out;
        for (const auto& c : colours) out.push_back({c});
        return out;
    }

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
    }
}

TEST_F(BotFixture, AnUndoneCollectionPutsTheTileBackAndOnlyTheLatestMoveCanBeUndone) {
    auto solver = MakeSolver(Colours({"a", "a", "b", "a"}), {});
    BotField& f = solver->field();
    ASSERT_TRUE(f.TryRemoveChip(0));
    ASSERT_TRUE(f.TryRemoveChip(2));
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
    f.RevertBackChip(3);
    EXPECT_FALSE(f.IsRemoved(3));
    EXPECT_EQ(f.tray().history().StepCount(), 2);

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
    EXPECT_FALSE(f.TryRemoveChip(6));
    EXPECT_EQ(f.tray().Count(), 7);
    EXPECT_EQ(f.tray().history().Steps().front(), 6);
    EXPECT_FALSE(f.IsRemoved(6));  // the tile is in the tray and still on the field
}

TEST_F(BotFixture, ARockTappedOntoAFullTrayIsTheDefeatNamingTheTile) {
    std::vector<Slot> field = Colours({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    field.push_back({"", "rock"});
    auto solver = MakeSolver(field, {0, 1, 2, 3, 4, 5});
    BotField& f = solver->field();
    ASSERT_TRUE(f.IsAvailable(12));
    try {
        f.TryRemoveChip(12);
        FAIL() << "no defeat";
    } catch (const OverflowException& e) {
        EXPECT_STREQ(e.what(), "Поражение после сбора плитки #12");
    }
    EXPECT_EQ(f.tray().history().Steps().front(), 12);
}

TEST_F(BotFixture, TheSearchEndsAtADefeatInsteadOfPlayingOnAFullTray) {
    std::vector<Slot> field = Colours({"a", "b", "c", "d", "e"});
    field.push_back({"", "rock"});
    field.push_back({"f"});
    field.push_back({"a"});
    auto solver = MakeSolver(field, {0, 1, 2, 3, 4, 5});
    solver->MaxReplays(0);
    EXPECT_FALSE(solver->FindSolution());
    const auto& log = solver->log();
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
    for (int i = 1; i < f.TileCount(); ++i) left += f.IsRemoved(i) ? 0 : 1;
    EXPECT_LT(left, 6);  // it played some tiles, and the call came back
}

TEST_F(BotFixture, TheServiceVerticesAndCoveredTilesAreNoMoves) {
    auto solver = MakeSolver({{"a"}, {"b", "", true}}, {});
    BotField& f = solver->field();
    EXPECT_TRUE(f.TryRemoveChip(f.RootIdx()));
    EXPECT_TRUE(f.TryRemoveChip(f.TryIdx()));
    EXPECT_FALSE(f.TryRemoveChip(0));  // under tile 1
    EXPECT_EQ(f.tray().Count(), 0);
    EXPECT_TRUE(f.TryRemoveChip(1));
    EXPECT_TRUE(f.IsAvailable(0));  // the end of the turn refreshed the cache
    EXPECT_TRUE(f.IsRemoved(1));
    EXPECT_EQ(f.tile(1).ToString().substr(0, 1), "_");
    EXPECT_EQ(f.tile(0).ToString().substr(0, 10), "^Bridge #0");
}

TEST_F(BotFixture, AStartingTrayOverTheLimitIsRefusedAndTheModelStartsEmpty) {
    auto solver = MakeSolver(Colours({"a", "b", "c", "d", "e", "f", "g", "h"}), {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(solver->field().tray().Count(), 0);
    EXPECT_EQ(solver->field().tray().history().StepCount(), 0);
}

TEST_F(BotFixture, SolverWinsAPlainFieldAndReturnsTheMovesLatestFirst) {
    auto solver = MakeSolver(Colours({"a", "b", "a", "b", "a", "b"}), {});
    const Solver::Result r = Solver::Solve(solver, Solver::kTimeout, Solver::kMaxCycles);
    EXPECT_TRUE(r.solved);
    ASSERT_EQ(r.moves.size(), 6u);
    EXPECT_EQ(solver->log().back(), "Solution has been found! Iterations: 6");
}

TEST_F(BotFixture, StepLimitZeroStopsAtTheRootWithTheStartingTray) {
    auto solver = MakeSolver(Colours({"a", "b", "a", "a"}), {1});
    const Solver::Result r = Solver::Solve(solver, Solver::kTimeout, 0);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.moves, std::vector<int>{1});
    EXPECT_EQ(solver->log().back(), "Достигнут лимит шагов 0");
}

TEST_F(BotFixture, ACompleteFieldWithColouredTilesOnTheTrayIsUnpassable) {
    auto solver = MakeSolver(Colours({"a"}), {0});
    solver->field().SetTileRemoved(0, true);
    EXPECT_FALSE(solver->FindSolution());
    EXPECT_EQ(solver->log().back(), "The level is unpassable! Iterations: 0");
}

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
        const auto totals = PrepareWeights(solver->weighers(), frontier, f.TileCount());
        EXPECT_FLOAT_EQ(totals[static_cast<std::size_t>(c.tile)], c.weight);
    }
}

TEST_F(BotFixture, ATileUnderOneCandidateWeighsAQuarterAsMuchWhenItCanBeSeen) {
    auto structure = Build({{"a"}, {"a", "", true}});
    structure->mutableCoverity()[0] = ITileBase::Coverity::Distinguishable;
    CollectorState empty({});
    auto solver = std::make_shared<Solver>(LevelRuntimeBalance{}, structure, 7, &empty);
    auto& regular = static_cast<RegularWeighter&>(*solver->weighers().front());
    regular.WipePreviousWeights();
    regular.Process({1});
    EXPECT_FLOAT_EQ(regular.Weights()[0], 1.f / 36.f);
    EXPECT_FLOAT_EQ(regular.Weights()[1], 1.f / 9.f);
}

TEST_F(BotFixture, AShelfBoxBeforeAFreshTripleWeighsStrongPlusWeak) {
    // Six colours on the level, so the box's own regular weight loses to the triple's colour.
    auto solver = MakeSolver({{"", "box"}, {"a"}, {"a"}, {"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, {});
    BotField& f = solver->field();
    const auto totals = PrepareWeights(solver->weighers(), {0, 1, 2, 3}, f.TileCount());
    EXPECT_FLOAT_EQ(totals[0], 2.5f);

    auto alone = MakeSolver({{"", "box"}, {"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, {});
    const auto weak = PrepareWeights(alone->weighers(), {0, 1, 2}, alone->field().TileCount());
    EXPECT_FLOAT_EQ(weak[0], 0.5f);
}

TEST_F(BotFixture, CandidatesOfEqualWeightAreTriedInTileOrderAndMinusInfinityNever) {
    auto solver = MakeSolver(Colours({"a", "b", "c"}), {});
    const float never = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(solver->FindBestMoveIn({0.5f, 0.5f, 0.5f}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(solver->FindBestMoveIn({0.1f, never, 0.5f}), (std::vector<int>{2, 0}));
}

TEST_F(BotFixture, WithOneFreeSlotAPairOnTheTrayIsFinishedButFourTilesAreNot) {
    auto one = MakeSolver(Colours({"a", "a", "b", "b", "c", "c", "a"}), {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(one->RemoveTriplets(false), std::vector<int>{6});
    auto four = MakeSolver(Colours({"a", "a", "b", "b", "c", "c", "a", "a", "a", "a"}), {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(four->RemoveTriplets(false).empty());
}

// The worker's outcomes: an error arrives at once, a slow search times out without a sleep.
TEST_F(BotFixture, AnErrorOfTheWorkerIsReportedAtOnceNotAfterTheTimeLimit) {
    auto solver = MakeSolver(Colours({"a", "a", "a"}), {});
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
    auto gate = std::make_shared<Gate>();
    solver->OnStep([gate](int) {
        ++gate->steps;
        std::unique_lock<std::mutex> lock(gate->m);
        gate->cv.wait(lock, [&] { return gate->open; });
    });
    try {
        Solver::Solve(solver, std::chrono::milliseconds(0), Solver::kMaxCycles);
        FAIL() << "no time-out";
    } catch (const SolverTimeoutException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Time to find a solution is up. Iterations done: ", 0), 0u) << e.what();
    }
    {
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
    solver->OnStep([gate, open](int) {
        std::unique_lock<std::mutex> lock(gate->first);
        gate->second.wait(lock, [&] { return *open; });
    });
    auto job = SolveJob::Start(solver, Solver::kMaxCycles);
    EXPECT_FALSE(job->Done());
    EXPECT_THROW(job->Solved(), InvalidOperationException);
    {
        std::lock_guard<std::mutex> lock(gate->first);
        *open = true;
    }
    gate->second.notify_all();
    ASSERT_TRUE(job->WaitFor(std::chrono::hours(1)));
    EXPECT_TRUE(job->Solved());
    EXPECT_EQ(job->Moves().size(), 3u);
}

TEST(SolverGraphTest, DumpsGoToAFolderOnlyThisUserCanOpen) {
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
    auto solver = MakeSolver({{"a"}, {"b", "", true}, {"a"}}, {2});
    const std::string dot = SolverGraphText(*solver, [](int v) -> std::optional<std::string> {
        return v == 1 ? std::optional<std::string>("color=pink") : std::nullopt;
    });
    EXPECT_EQ(dot.rfind("digraph {", 0), 0u);
    EXPECT_NE(dot.find("\"1\" [label=\"B\",xlabel=\"#1\",style=filled,penwidth=5,color=green"), std::string::npos) << dot;
    EXPECT_NE(dot.find("color=pink"), std::string::npos);
    EXPECT_NE(dot.find("label=root"), std::string::npos);
    EXPECT_NE(dot.find("subgraph { \"@0\" [label=A,shape=\"pentagon\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("1->0"), std::string::npos) << dot;
}

}  // namespace
}  // namespace qb::bot
