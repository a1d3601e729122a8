// The bot context's play systems: a ready run is played on the worker, polled frame by frame,
// and its outcome reaches the run's listeners.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/base/asset_root.h"
#include "core/base/log.h"
#include "levels/asset/level.h"
#include "levels/balance/level_tuning.h"
#include "levels/tiles/tiles_definition.h"

#include "board/regular/regular_algorithm.h"
#include "features/feature_registry.h"
#include "levels/spawner/level_spawner.h"
#include "tools/bot/bot_play_systems.h"

namespace qb::bot {
namespace {

// Keeps what a run reports, with each move cut down to its tile index. The list is cleared first,
// so moves holds the last report while calls counts them. The result starts as Loose, so a check
// for Loose says something only together with a check of calls.
struct Spy : IResultsListener {
    int calls = 0;
    ResultsComponent::Result result = ResultsComponent::Result::Loose;
    std::vector<int> moves;
    void OnResults(ZRCRobotEntity*, const ResultsComponent::Result& value, const std::vector<ResultsComponent::Move>& m,
                   int) override {
        ++calls;
        result = value;
        moves.clear();
        for (const auto& move : m) moves.push_back(move.index);
    }
};

// Owns the tile models for the length of a test, because ConstructStructure is given bare
// pointers. A feature made inside a test body is gone before these members are. The tiles also
// hold a pointer to actions_, which is declared first and so is destroyed after them.
class PlaySystemsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSpecialTileAlgorithms(); }

    // Builds one regular tile per colour, in list order, so a move's index can be read as a
    // position in the list. x is raised before it is used, which puts the tiles at 10, 20, 30 and
    // so on. Tiles from earlier calls stay in tiles_, so a test may build several fields.
    std::shared_ptr<LevelStructureMutable> Field(const std::vector<std::string>& colours) {
        float x = 0.f;
        std::vector<TileModel*> raw;
        for (const auto& c : colours) {
            auto t = std::make_unique<TileModel>(Vec3(x += 10.f, 0.f, 0.f), Vec3(1.f, 1.f, 1.f));
            t->AddFeature<RegularFeatureModel>(c, nullptr, t.get());
            t->InitializeFeatures(&actions_);
            raw.push_back(t.get());
            tiles_.push_back(std::move(t));
        }
        return LevelSpawner::ConstructStructure(raw, true);
    }

    // Frames until the run's listener hears from it (the worker runs beside the frames).
    void RunUntilHeard(ZRCRobotFeature& feature, const Spy& spy) {
        // Ends without an error when the frames run out, so callers check spy.calls themselves. A
        // spy that has already heard costs no frame at all. The yield gives the worker a chance to
        // run between polls.
        for (int frame = 0; spy.calls == 0 && frame < 10'000'000; ++frame) {
            feature.Execute();
            std::this_thread::yield();
        }
    }

    TileFeatureActions actions_;
    std::vector<std::unique_ptr<TileModel>> tiles_;
};

TEST_F(PlaySystemsTest, AReadyRunIsSolvedAndItsListenerGetsTheMovesAndTheShelfLengths) {
    Contexts contexts;
    ZRCRobotFeature feature(contexts);
    Spy spy;
    ZRCRobotEntity* run = contexts.zRCRobot().CreateEntity();
    run->AddPlaygroundId(1);
    // Two colours of three tiles each: a win plays all six and leaves the shelf empty, hence six
    // moves and a last shelf length of 0.
    run->AddStateData(Field({"a", "b", "a", "b", "a", "b"}), std::make_shared<LevelRuntimeBalance>());
    run->AddResultsListener(&spy);
    // The state is set last, once the level data and the listener are in place for the frame that
    // picks the run up.
    run->ReplaceState(StateComponent::State::ReadyToPlay);

    feature.Execute();
    // Started; a field this small may already be solved by the end of that frame.
    EXPECT_TRUE(run->state().value == StateComponent::State::Playing || run->state().value == StateComponent::State::Finished);
    RunUntilHeard(feature, spy);
    ASSERT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.result, ResultsComponent::Result::Win);
    EXPECT_EQ(spy.moves.size(), 6u);
    EXPECT_EQ(run->state().value, StateComponent::State::Finished);
    ASSERT_TRUE(run->hasMetrics());
    EXPECT_EQ(run->metrics().value.shelfLengths.back(), 0);
}

// Destroys a run in mid-search and starts a smaller one on the entity that is handed out again. A
// late answer from the first search must reach neither listener.
TEST_F(PlaySystemsTest, ARunDestroyedWhileItsSearchRunsNeverHandsItsMovesToTheNextRun) {
    Contexts contexts;
    ZRCRobotFeature feature(contexts);
    Spy big, small;
    std::vector<std::string> sixty;
    // i % 10 gives the letters a to j, six tiles of each, so every colour makes two full triples.
    for (int i = 0; i < 60; ++i) sixty.push_back(std::string(1, static_cast<char>('a' + i % 10)));
    ZRCRobotEntity* first = contexts.zRCRobot().CreateEntity();
    first->AddPlaygroundId(1);
    first->AddStateData(Field(sixty), std::make_shared<LevelRuntimeBalance>());
    first->AddResultsListener(&big);
    first->ReplaceState(StateComponent::State::ReadyToPlay);
    feature.Execute();  // its search starts on the worker
    // The rest of the test means nothing unless the search is still going when its run is
    // destroyed, so it stops here if the listener has already heard.
    ASSERT_EQ(big.calls, 0) << "the sixty-tile search ended within its first frame";
    first->Destroy();

    // The context hands the same entity out again for the next run.
    ZRCRobotEntity* second = contexts.zRCRobot().CreateEntity();
    second->AddPlaygroundId(2);
    second->AddStateData(Field({"x", "x", "x"}), std::make_shared<LevelRuntimeBalance>());
    second->AddResultsListener(&small);
    second->ReplaceState(StateComponent::State::ReadyToPlay);
    RunUntilHeard(feature, small);
    ASSERT_EQ(small.calls, 1);
    EXPECT_EQ(small.result, ResultsComponent::Result::Win);
    EXPECT_EQ(small.moves.size(), 3u);
    // The small field has only the indices 0 to 2, while a move from the sixty-tile search could
    // be as high as 59.
    for (int m : small.moves) EXPECT_LT(m, 3);
    EXPECT_EQ(big.calls, 0);
}

// A null structure has to end as a reported loss: nothing is thrown out of Execute, the listener
// is told once, and the run ends as Failed rather than Finished.
TEST_F(PlaySystemsTest, ARunWithoutALevelIsLostWithoutLeavingTheFrame) {
    Contexts contexts;
    ZRCRobotFeature feature(contexts);
    Spy spy;
    ZRCRobotEntity* run = contexts.zRCRobot().CreateEntity();
    run->AddPlaygroundId(1);
    run->AddStateData(nullptr, std::make_shared<LevelRuntimeBalance>());
    run->AddResultsListener(&spy);
    run->ReplaceState(StateComponent::State::ReadyToPlay);
    EXPECT_NO_THROW(RunUntilHeard(feature, spy));
    // Needed beside the result check, since the spy holds Loose before anything is reported.
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.result, ResultsComponent::Result::Loose);
    EXPECT_EQ(run->state().value, StateComponent::State::Failed);
}

TEST_F(PlaySystemsTest, RunsOfALevelAssetShareOneSpawnButGetTheirOwnIdsSeedsAndStructures) {
    std::ifstream file(AssetRoot::Join("levels/level_005.json"));
    std::stringstream text;
    text << file.rdbuf();
    std::shared_ptr<ILevel> level = Level::FromJson(text.str());
    ASSERT_NE(level, nullptr);
    auto defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
    // The config and the tuning below are set from raw pointers. Their owners are declared before
    // them, so the scopes close first and no pointer outlives what it points at.
    ScopedTilesConfig tiles(defs.get());
    LevelTuningEnvironment environment;
    LevelStreakValues streaks;
    environment.streaks = &streaks;
    ScopedLevelTuning tuning(&environment);
    LoadingSystem::ResetForTest();
    Contexts contexts;
    ZRCRobotFeature feature(contexts);
    Spy first, second;
    ZRCRobotEntity* a = contexts.zRCRobot().CreateEntity();
    a->AddPlayground(level);
    a->AddResultsListener(&first);
    ZRCRobotEntity* b = contexts.zRCRobot().CreateEntity();
    b->AddPlayground(level);
    b->AddResultsListener(&second);
    ZRCRobotEntity* missing = contexts.zRCRobot().CreateEntity();
    // Given a playground component that holds no level, to show that it doesn't disturb the two
    // runs created before it.
    missing->AddPlayground(nullptr);

    feature.Execute();
    ASSERT_TRUE(a->hasPlaygroundId() && b->hasPlaygroundId());
    EXPECT_EQ(a->playgroundId().pid, 1) << "0 is the live field's run";
    EXPECT_EQ(b->playgroundId().pid, 2);
    EXPECT_EQ(a->stateData().info, b->stateData().info) << "one balance per level";
    // These are pointers, so the check is about identity: playing one run must not take tiles from
    // the other's field.
    EXPECT_NE(a->stateData().value, b->stateData().value);
    ASSERT_NE(a->stateData().value->features(), nullptr);
    EXPECT_FALSE(missing->hasPlaygroundId()) << "a missing level is left as it was";
    EXPECT_FALSE(missing->hasState());

    RunUntilHeard(feature, first);
    // Both runs advance in the same frames. If the second was heard while the first was awaited,
    // this returns at once.
    RunUntilHeard(feature, second);
    EXPECT_EQ(first.result, ResultsComponent::Result::Win);
    EXPECT_EQ(second.result, ResultsComponent::Result::Win);
    EXPECT_NE(first.moves, second.moves) << "two seeds, two colourings";
}

TEST(ShelfLengthTest, CountsTheColouredTilesAfterEachMoveInPlayOrder) {
    const std::vector<std::string> colours{"a", "a", "a", "b", ""};
    // Latest first: played 3, 0, 1, 4, 2.
    const std::vector<ResultsComponent::Move> moves{{2}, {4}, {1}, {0}, {3}};
    // Read from the back of the list: b makes 1, a makes 2, a makes 3, the colourless tile 4 adds
    // nothing and leaves 3, and the third a would make 4 but completes a triple, which leaves 1.
    EXPECT_EQ(PlayTurnSystem::ShelfLengthList(moves, colours), (std::vector<int>{1, 2, 3, 3, 1}));
}

TEST(StringifyMovesTest, OneLinePerStretchEndingInAMatchThenTheRest) {
    const std::vector<std::string> colours{"a", "b", "a", "a", "", "b"};
    // Latest first: played 1, 0, 2, 3, 4, 5.
    const std::vector<ResultsComponent::Move> moves{{5}, {4}, {3}, {2}, {0}, {1}};
    // Played in order, 1 is b and 0, 2, 3 are the three a's, so the first line closes at 3. Tile 4
    // has no colour and tile 5 is just the second b, so no match follows and both go on the last
    // line.
    EXPECT_EQ(PlayTurnSystem::StringifyMoves(moves, colours), (std::vector<std::string>{"1, 0, 2, 3\n", "4, 5\n"}));
    EXPECT_TRUE(PlayTurnSystem::StringifyMoves({}, colours).empty());
}

}  // namespace
}  // namespace qb::bot
