// The solver bot on a 300-tile level: the model's construction and the whole search.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/regular/regular_algorithm.h"
#include "core/base/log.h"
#include "features/feature_registry.h"
#include "levels/spawner/level_spawner.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

// 100 stacks of three tiles, each stack one colour of twelve, side by side in rows of ten.
std::shared_ptr<LevelStructureMutable> ThreeHundredTiles(std::vector<std::unique_ptr<TileModel>>& keep,
                                                         TileFeatureActions& actions) {
    // Twelve colours do not divide 100 stacks evenly: a to d get nine stacks (27 tiles), e to l
    // get eight (24). Every count stays a multiple of three because a stack is three tiles of one
    // colour.
    static const char* kColours[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    // The layer loop is the outer one so that spawn order runs bottom to top: the tile of stack s
    // in a layer gets index 100 * layer + s. Stack 37, for example, stands at x 70, y 30 in colour
    // b, with indices 37, 137 and 237.
    for (int layer = 0; layer < 3; ++layer) {
        for (int s = 0; s < 100; ++s) {
            auto t = std::make_unique<TileModel>(Vec3(static_cast<float>(s % 10) * 10.f, static_cast<float>(s / 10) * 10.f, 0.f),
                                                 Vec3(1.f, 1.f, 1.f));
            t->AddFeature<RegularFeatureModel>(kColours[s % 12], nullptr, t.get());
            t->InitializeFeatures(&actions);
            keep.push_back(std::move(t));
        }
    }
    std::vector<TileModel*> raw;
    for (auto& t : keep) raw.push_back(t.get());
    return LevelSpawner::ConstructStructure(raw, true);
}

void BM_SolveThreeHundredTiles(benchmark::State& state) {
    RegisterSpecialTileAlgorithms();
    Log::SetMinLevel(LogLevel::Warning);
    std::vector<std::unique_ptr<TileModel>> keep;
    TileFeatureActions actions;
    auto structure = ThreeHundredTiles(keep, actions);
    const CollectorState empty({});
    bool solved = true;
    for (auto _ : state) {
        // Every search gets its own copy, made off the clock, so that no run starts from a
        // structure an earlier one has worked on. The features are set on the copy separately,
        // which needs features() to be non-null.
        state.PauseTiming();
        auto copy = std::shared_ptr<LevelStructureMutable>(LevelStructureMutable::Copy(*structure));
        copy->features(*structure->features());
        state.ResumeTiming();
        auto solver = std::make_shared<Solver>(LevelRuntimeBalance{}, copy, Solver::kShelfLimit, &empty);
        const Solver::Result r = Solver::Solve(solver, Solver::kTimeout, Solver::kMaxCycles);
        // One lost search keeps this false for the remaining iterations.
        solved = solved && r.solved;
        benchmark::DoNotOptimize(r.moves.data());
    }
    if (!solved) state.SkipWithError("the 300-tile level was not solved");
}
BENCHMARK(BM_SolveThreeHundredTiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qb::bot
