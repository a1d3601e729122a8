// The level structure at the largest level size the editor allows (900 tiles), and the
// covering graph up to ten times that.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "levels/structure/level_structure.h"

namespace qb {
namespace {

class PlaceBase : public ITileBase {
public:
    PlaceBase(float x, float y) : pos_(x, y, 0.f) {}
    ITileModel* StaticModel() override { return nullptr; }
    Vec3 fieldPosition() const override { return pos_; }
    Vec3 fieldScale() const override { return Vec3(0.2048f, 0.2048f, 1.f); }

private:
    Vec3 pos_;
};

// Nine layers of 10 x 10 tiles, each layer shifted by half a tile: every tile overlaps up to
// four tiles of the layer below, as in a hand-made pyramid level.
struct Level900 {
    std::vector<std::unique_ptr<PlaceBase>> owned;
    std::vector<ITileBase*> bases;
    Level900() {
        const float step = 0.5f;  // one tile in field units at the default scale
        for (int layer = 0; layer < 9; ++layer) {
            const float shift = (layer % 2) * step * 0.5f;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    owned.push_back(std::make_unique<PlaceBase>(x * step + shift, y * step + shift));
                    bases.push_back(owned.back().get());
                }
        }
    }
};

// Nine layers like Level900 over a wider field: the tile count grows with the field, each
// tile keeps its few neighbours.
struct WideLevel {
    std::vector<std::unique_ptr<PlaceBase>> owned;
    std::vector<ITileBase*> bases;
    explicit WideLevel(int tiles) {
        const float step = 0.5f;
        const int perLayer = (tiles + 8) / 9;
        int cols = 1;
        while (cols * cols < perLayer) ++cols;
        for (int i = 0; i < tiles; ++i) {
            const int layer = i / perLayer, k = i % perLayer;
            const float shift = (layer % 2) * step * 0.5f;
            owned.push_back(std::make_unique<PlaceBase>((k % cols) * step + shift, (k / cols) * step + shift));
            bases.push_back(owned.back().get());
        }
    }
};

void BM_CoveringGraph900(benchmark::State& state) {
    Level900 level;
    for (auto _ : state) {
        LevelStructureMutable s(level.bases);
        benchmark::DoNotOptimize(s.layers().data());
    }
}
BENCHMARK(BM_CoveringGraph900)->Unit(benchmark::kMillisecond);

// The covering graph alone, from the editor's largest level to ten times it.
void BM_CoveringGraph(benchmark::State& state) {
    WideLevel level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<ITileBase::Coverity> coverity;
        StructureGraph graph = CreateBaseGraph(level.bases, coverity);
        benchmark::DoNotOptimize(coverity.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CoveringGraph)->Arg(300)->Arg(900)->Arg(3000)->Arg(9000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_RemoveTileUpdateLayersAndAvailability900(benchmark::State& state) {
    Level900 level;
    LevelStructureMutable s(level.bases);
    int locker = 0;
    int next = 0;
    // Tiles of the top layer and the one below it, taken in turn.
    for (auto _ : state) {
        const int index = 899 - (next++ % 200);
        s.BeginUpdate(&locker);
        s.RemoveFromGraph(index);
        s.EndUpdate(&locker);
        auto available = ComputeAvailability(s);
        benchmark::DoNotOptimize(available);
        state.PauseTiming();
        s.BeginUpdate(&locker);
        s.AddToGraph(index);
        s.EndUpdate(&locker);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveTileUpdateLayersAndAvailability900)->Unit(benchmark::kMicrosecond);

void BM_StructureCopyOfCopy900(benchmark::State& state) {
    Level900 level;
    LevelStructureMutable live(level.bases);
    auto frozen = LevelStructureMutable::Copy(live);
    for (auto _ : state) {
        auto copy = LevelStructureMutable::Copy(*frozen);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_StructureCopyOfCopy900)->Unit(benchmark::kMicrosecond);

void BM_StructureCopyOfLive900(benchmark::State& state) {
    Level900 level;
    LevelStructureMutable live(level.bases);
    for (auto _ : state) {
        auto copy = LevelStructureMutable::Copy(live);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_StructureCopyOfLive900)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
