// The bot context: its listed order, its indices and the run's results event.
#include <gtest/gtest.h>

#include "tests/model/lookup_table.h"

#include <vector>

#include "model/bot/ZRCRobotComponentsLookup.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/bot/ZRCRobotEventSystems.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"

namespace qb {
namespace {

using qb::model_tests::ComponentRow;

// Each row holds the index, the component's name and its type name. Rows 1 to 11 are alphabetical;
// LevelInfo and the listener stand outside that order. A component added in between shifts every
// index after it, so the rows below must be renumbered.
const ComponentRow kZRCRobotComponents[] = {
    {0, "LevelInfo", "LevelInfoComponent"},
    {1, "BlockedBy", "BlockedByComponent"},
    {2, "BlockerFor", "BlockerForComponent"},
    {3, "CollectorState", "CollectorStateComponent"},
    {4, "Metrics", "MetricsComponent"},
    {5, "Playground", "PlaygroundComponent"},
    {6, "PlaygroundId", "PlaygroundIdComponent"},
    {7, "Results", "ResultsComponent"},
    {8, "State", "StateComponent"},
    {9, "StateData", "StateDataComponent"},
    {10, "Tile", "TileComponent"},
    {11, "TileFeature", "TileFeatureComponent"},
    {12, "ResultsListener", "ResultsListenerComponent"},
};

TEST(ZRCRobotLookupTest, TheSharedLevelInfoComesFirstAndTheListenerLast) {
    // Thirteen counts indices 0 to 12, the listener included.
    qb::model_tests::ExpectComponentTable<ZRCRobotComponentsLookup>(13, kZRCRobotComponents);
}

// Counts the deliveries and keeps the move indices for the test to compare. The result and score
// are checked inside the callback, so this spy fits a won run with score 0.
struct ResultsSpy : IResultsListener {
    std::vector<int> moves;
    int calls = 0;
    void OnResults(ZRCRobotEntity*, const ResultsComponent::Result& value, const std::vector<ResultsComponent::Move>& m,
                   int finalScore) override {
        ++calls;
        EXPECT_EQ(value, ResultsComponent::Result::Win);
        EXPECT_EQ(finalScore, 0);
        for (const auto& move : m) moves.push_back(move.index);
    }
};

TEST(ZRCRobotContextTest, ARunIsFoundByItsPlaygroundAndDeliversItsResults) {
    Contexts contexts;
    ZRCRobotContext& bot = contexts.zRCRobot();
    // Built before the results are written, so that it collects that change.
    ZRCRobotEventSystems events(contexts);
    ResultsSpy spy;

    ZRCRobotEntity* run = bot.CreateEntity();
    run->AddPlaygroundId(0);
    run->ReplaceState(StateComponent::State::ReadyToPlay);  // replace adds to a fresh entity
    // The entity keeps a plain pointer to a local object, so the spy is removed again before the
    // run is destroyed.
    run->AddResultsListener(&spy);
    EXPECT_EQ(run->state().value, StateComponent::State::ReadyToPlay);
    EXPECT_EQ(GetEntityWithPlaygroundId(bot, 0), run);

    // The moves get the indices 4 and 9, and the spy must receive them in that order.
    run->ReplaceResults(ResultsComponent::Result::Win, {{4}, {9}}, 0);
    events.Execute();
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.moves, (std::vector<int>{4, 9}));

    run->RemoveResultsListener(&spy, true);
    run->Destroy();
    // Destroying the run also takes it out of the index, so id 0 finds nothing. The run pointer
    // must not be used from here on.
    EXPECT_EQ(GetEntityWithPlaygroundId(bot, 0), nullptr);
}

}  // namespace
}  // namespace qb
