// Spawning and colouring a 300-tile level of six layers with the modern mixer (v4), and the
// tuning of its balance.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "levels/spawner/level_spawner.h"
#include "core/base/log.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {
namespace {

// Times LevelSpawner on levels built in memory, with and without constructing the level structure
// afterwards. Each benchmark installs the tile definitions and prepares one level and one balance
// outside the loop, then makes a new spawner per iteration, so the spawner's own construction and
// destruction are timed and the input is not. The seed is fixed, so iterations start from the same
// input.
constexpr float kScale = 0.2048f;

// 7 x 8, 6 x 7 (half a cell in), 7 x 8, 6 x 7, 7 x 8 and 48 of a last 7 x 8 layer: 300 tiles.
std::unique_ptr<Level> Level300() {
    auto level = std::make_unique<Level>();
    level->name_ = "Bench 300";
    level->version_ = 5;
    level->mixerVersion_ = ILevel::MixerVersion::v4;
    level->tileTypesCount_ = 12;
    level->maxTTypes_ = 20;
    level->difficulty_ = DifficultyCurve{{{0.f, 0.3f}, {1.f, 0.8f}}};
    const Vec3 s(kScale, kScale, kScale);
    int added = 0;
    for (int layer = 0; layer < 6 && added < 300; ++layer) {
        // Odd layers have one column and one row fewer and start 0.25 in, half the 0.5 spacing:
        // their x runs from 0.25 to 2.75, inside the 0 to 3 of the even layers.
        const bool offset = layer % 2 == 1;
        const int w = offset ? 6 : 7, h = offset ? 7 : 8;
        for (int y = 0; y < h && added < 300; ++y)
            for (int x = 0; x < w && added < 300; ++x, ++added) {
                const float half = offset ? 0.25f : 0.f;
                // z is 0 in each layer; layers differ only in the order their tiles are added and
                // in the half-cell shift.
                level->AddTile(Vec3(x * 0.5f + half, y * 0.5f + half, 0.f), s, {{"RegularFeature", "{\"color\":\"1\"}"}});
            }
    }
    return level;
}

// Six layers of the same pattern over a wider field, for the larger sizes.
std::unique_ptr<Level> WideLevel(int tiles) {
    auto level = std::make_unique<Level>();
    level->name_ = "Bench " + std::to_string(tiles);
    level->version_ = 5;
    level->mixerVersion_ = ILevel::MixerVersion::v4;
    level->tileTypesCount_ = 12;
    level->maxTTypes_ = 20;
    level->difficulty_ = DifficultyCurve{{{0.f, 0.3f}, {1.f, 0.8f}}};
    const Vec3 s(kScale, kScale, kScale);
    // Rounded up, so the layer index below stays within 0 to 5; cols becomes the smallest square
    // side that holds a layer. For 300 tiles that is 50 per layer and 8 columns, and tile 57 is k
    // = 7 of layer 1, at x 3.75, y 0.25. For 9000 tiles it is 1500 and 39.
    const int perLayer = (tiles + 5) / 6;
    int cols = 1;
    while (cols * cols < perLayer) ++cols;
    for (int i = 0; i < tiles; ++i) {
        const int layer = i / perLayer, k = i % perLayer;
        const float half = layer % 2 == 1 ? 0.25f : 0.f;
        level->AddTile(Vec3((k % cols) * 0.5f + half, (k / cols) * 0.5f + half, 0.f), s,
                       {{"RegularFeature", "{\"color\":\"1\"}"}});
    }
    return level;
}

void BM_SpawnAndColour300(benchmark::State& state) {
    auto defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
    // This is given a raw pointer, so defs has to be declared first: locals are destroyed in
    // reverse order.
    ScopedTilesConfig installed(defs.get());
    auto level = Level300();
    LevelRuntimeBalance balance;
    balance.seed = 12345;
    balance.slotsCount = 7;
    balance.tileTypes = level->GetTileTypes(0, 7);
    Log::SetMinLevel(LogLevel::Warning);  // the check-sum line is informational
    for (auto _ : state) {
        LevelSpawner spawner(*level);
        const auto& tiles = spawner.Spawn(balance, {});
        benchmark::DoNotOptimize(tiles.data());
        // A spawn whose check-sum does not name v4 marks the run as an error, so its time is not
        // taken for the v4 mixer's.
        if (spawner.LastCheckSum().find("v4") == std::string::npos) state.SkipWithError("the v4 mixer failed");
    }
    Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SpawnAndColour300)->Unit(benchmark::kMillisecond);

void BM_SpawnColourAndStructure300(benchmark::State& state) {
    auto defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
    ScopedTilesConfig installed(defs.get());
    auto level = Level300();
    LevelRuntimeBalance balance;
    balance.seed = 12345;
    balance.slotsCount = 7;
    balance.tileTypes = level->GetTileTypes(0, 7);
    Log::SetMinLevel(LogLevel::Warning);
    for (auto _ : state) {
        LevelSpawner spawner(*level);
        spawner.Spawn(balance, {});
        // Comes on top of the spawn that BM_SpawnAndColour300 times with the same level and
        // balance, so the difference between the two is roughly the cost of the structure.
        auto structure = spawner.ConstructStructure(false);
        benchmark::DoNotOptimize(structure.get());
    }
    Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SpawnColourAndStructure300)->Unit(benchmark::kMillisecond);

// The whole spawn with the covering graph, from the editor's bound to ten times it.
void BM_SpawnColourAndStructure(benchmark::State& state) {
    auto defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
    ScopedTilesConfig installed(defs.get());
    auto level = WideLevel(static_cast<int>(state.range(0)));
    LevelRuntimeBalance balance;
    balance.seed = 12345;
    balance.slotsCount = 7;
    balance.tileTypes = level->GetTileTypes(0, 7);
    Log::SetMinLevel(LogLevel::Warning);
    for (auto _ : state) {
        LevelSpawner spawner(*level);
        spawner.Spawn(balance, {});
        auto structure = spawner.ConstructStructure(false);
        benchmark::DoNotOptimize(structure.get());
    }
    Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SpawnColourAndStructure)->Arg(300)->Arg(900)->Arg(3000)->Arg(9000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qb
