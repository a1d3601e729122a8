// The frame in which one tile flies over level 45, measured over a fixed run of frames so that
// two builds draw the same frames: BM_DrawLevelOneTileFlies runs as many frames as its time
// allows, and the HUD's own animations of the level's first seconds (a lit star spinning, drawn
// as triangles) fall into more or fewer of them, so its mean moved with the speed of the build.
//   …FixedRun: the first 1,200 frames after the level settled in 2 s, HUD animations included;
//   …AtRest:   the same after the HUD rested (no damage for 60 frames in a row), the tile alone.
// Target: at most 1 ms at 1080 x 1920.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/core_game/drawn_level.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

constexpr int kFrames = 1200;  // 60 rounds of the tile's 20-frame path

struct FlightLevel : bench::SettledLevel {
    using SettledLevel::SettledLevel;
    engine::FrameDamage shown, now;
    // One frame as the window draws it: lists built, the parts changed since the picture
    // shown, those drawn over the layer. The pixels of the parts.
    double Frame() {
        lists.Build(fx.world(), size);
        now.Take(lists);
        const std::vector<engine::Rect> parts = now.DamageSince(shown, size);
        double pixels = 0;
        for (const engine::Rect& part : parts) pixels += double(part.width) * double(part.height);
        if (!parts.empty()) layer.Draw(lists, now, *renderer, &parts);
        renderer->Flush();
        std::swap(shown, now);
        return pixels;
    }
    void WholeFrame() {
        lists.Build(fx.world(), size);
        now.Take(lists);
        layer.Draw(lists, now, *renderer, nullptr);
        renderer->Flush();
        std::swap(shown, now);
    }
};

void FliesFor(benchmark::State& state, bool settle) {
    FlightLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    Tile* flying = d.FreeTile();
    if (!flying) {
        state.SkipWithError("no free tile");
        return;
    }
    d.WholeFrame();
    int settled = 0;
    if (settle) {
        // Up to a minute of play without input, until nothing changed for 60 frames.
        for (int quiet = 0; settled < 3600 && quiet < 60; ++settled) {
            d.fx.Step();
            quiet = d.Frame() > 0 ? 0 : quiet + 1;
        }
    }
    const Vec3 home = flying->fieldPosition();
    int frame = 0;
    double pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const float dx = 0.02f * float(frame++ % 20);
        flying->fieldPosition(Vec3(home.X + dx, home.Y + dx, home.Z));
        d.fx.Step();
        state.ResumeTiming();
        pixels += d.Frame();
    }
    state.counters["part_pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["settle_frames"] = settled;
}

void BM_DrawLevelOneTileFliesFixedRun(benchmark::State& state) { FliesFor(state, false); }
void BM_DrawLevelOneTileFliesAtRest(benchmark::State& state) { FliesFor(state, true); }
BENCHMARK(BM_DrawLevelOneTileFliesFixedRun)->Args({45, 540, 960})->Args({45, 1080, 1920})->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLevelOneTileFliesAtRest)->Args({45, 540, 960})->Args({45, 1080, 1920})->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
