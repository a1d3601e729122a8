// The solver bot on every shipped level, spawned as the pack runner spawns it (the level's
// number as its seed): one benchmark per level for the search alone (model and weighers
// included, the spawn left out), and one that solves them all and names the slowest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/base/log.h"
#include "features/feature_registry.h"
#include "levels/balance/level_tuning.h"
#include "levels/packs/level_pack.h"
#include "levels/spawner/level_spawner.h"
#include "levels/tiles/tiles_definition.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

// One spawned level: its balance and the structure with its features, copied for each search.
struct SpawnedLevel {
    int number = 0;
    LevelRuntimeBalance balance;
    std::shared_ptr<LevelStructureMutable> structure;
};

std::shared_ptr<LevelStructureMutable> FreshCopy(LevelStructureMutable& from) {
    auto copy = std::shared_ptr<LevelStructureMutable>(LevelStructureMutable::Copy(from));
    if (const auto* features = from.features()) {
        std::vector<IReadOnlyLevelStructure::FeatureList> lists;
        for (const auto& list : *features) {
            IReadOnlyLevelStructure::FeatureList l;
            for (const AlgoData& d : list) l.push_back(d.DeepCopy());
            lists.push_back(std::move(l));
        }
        copy->features(std::move(lists));
    }
    return copy;
}

// The shipped "Levels" pack, spawned once for the whole program.
const std::vector<SpawnedLevel>& ShippedLevels() {
    static const std::vector<SpawnedLevel> levels = [] {
        RegisterSpecialTileAlgorithms();
        Log::SetMinLevel(LogLevel::Warning);
        static std::unique_ptr<TilesDefinitionSO> defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
        static ScopedTilesConfig tiles(defs.get());
        static LevelStreakValues streaks;
        static LevelTuningEnvironment environment;
        environment.streaks = &streaks;
        static ScopedLevelTuning tuning(&environment);
        std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
        std::vector<SpawnedLevel> out;
        ILevelsPack* pack = packs ? packs->GetByName("Levels") : nullptr;
        if (!pack) return out;
        for (int number = 1; number <= pack->LastLevelIndex(); ++number) {
            int repetition = 0;
            std::unique_ptr<ILevelReference> ref = pack->GetLevelAtIndex(number, repetition);
            Level* level = ref ? ref->Load() : nullptr;
            if (!level) continue;
            LevelSpawner spawner(*level);
            SpawnedLevel s;
            s.number = number;
            s.balance = spawner.TuneBalance(number, 0, number, Solver::kShelfLimit);
            spawner.Spawn(s.balance, {});
            s.structure = FreshCopy(*spawner.ConstructStructure(true));
            out.push_back(std::move(s));
            ref->Release();
        }
        return out;
    }();
    return levels;
}

// One search; false when the level was not won.
bool SolveOnce(const SpawnedLevel& level) {
    const CollectorState empty({});
    auto solver = std::make_shared<Solver>(level.balance, FreshCopy(*level.structure), Solver::kShelfLimit, &empty);
    return Solver::Solve(solver, Solver::kTimeout, Solver::kMaxCycles).solved;
}

void BM_SolveShippedLevel(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    const auto index = static_cast<std::size_t>(state.range(0) - 1);
    if (index >= levels.size()) {
        state.SkipWithError("no such shipped level");
        return;
    }
    const SpawnedLevel& level = levels[index];
    bool won = true;
    for (auto _ : state) won = SolveOnce(level) && won;
    if (!won) state.SkipWithError(Format("level {0} was not won", level.number).c_str());
}
BENCHMARK(BM_SolveShippedLevel)->DenseRange(1, 45)->Unit(benchmark::kMillisecond);

// Every level solved five times; the figure is the slowest level's best time.
void BM_SlowestShippedLevel(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    double slowestMs = 0;
    int slowest = 0;
    int lost = 0;
    for (auto _ : state) {
        slowestMs = 0;
        lost = 0;
        for (const SpawnedLevel& level : levels) {
            double best = 1e300;
            for (int run = 0; run < 5; ++run) {
                const auto start = std::chrono::steady_clock::now();
                if (!SolveOnce(level)) ++lost;
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                best = std::min(best, took.count());
            }
            if (best > slowestMs) {
                slowestMs = best;
                slowest = level.number;
            }
        }
    }
    state.counters["slowest_ms"] = slowestMs;
    state.counters["slowest_level"] = slowest;
    state.counters["levels"] = static_cast<double>(levels.size());
    state.SetLabel(Format("slowest: level {0}, {1:F1} ms", slowest, slowestMs));
    if (lost > 0) state.SkipWithError(Format("{0} searches did not win their level", lost).c_str());
}
BENCHMARK(BM_SlowestShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qb::bot
