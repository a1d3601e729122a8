// Drawing a shipped level on the software path, as a window drawing into its own surface does:
// the core scene of level 45 laid out headless at 1080 x 1920, its draw lists built and
// rasterised by SDL's software renderer into an XRGB surface of that size, the resting part of
// the frame kept in the window's layer (RestingLayer). Targets: a whole frame at most 4 ms; a
// frame in which one tile flies (its parts found from the frame damage, drawn under their clips)
// at most 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/core_game/drawn_level.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

// Level 45 laid out and settled, and a window-like surface to draw it into.
struct DrawnLevel : bench::SettledLevel {
    using SettledLevel::SettledLevel;
    engine::FrameDamage items;
    // The whole picture drawn as the window draws it after an exposure, or when most of the
    // screen changed: over the layer.
    void WholeFrame() {
        lists.Build(fx.world(), size);
        items.Take(lists);
        layer.Draw(lists, items, *renderer, nullptr);
        renderer->Flush();
    }
    // Every command drawn (the window without its layer).
    void PlainFrame() {
        lists.Build(fx.world(), size);
        lists.Submit(*renderer);
        renderer->Flush();
    }
};

// A frame of the level in play drawn whole: the game steps between frames (untimed), so what
// moves on its own (the mascot, the tiles' idle pictures before they rest) moves as it would.
void BM_DrawLevelWholeFrame(benchmark::State& state) {
    DrawnLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    // Uploads, scaled copies and the layer made, as a window's first frames do.
    for (int i = 0; i < engine::RestingLayer::kGrowFrames + 2; ++i) {
        d.fx.Step();
        d.WholeFrame();
    }
    double layered = 0, commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.fx.Step();
        state.ResumeTiming();
        d.WholeFrame();
        layered += double(d.layer.layeredCommands());
        commands += double(d.items.items().size());
    }
    state.counters["scaled_copies"] = double(d.renderer->scaledCopies());
    state.counters["scaled_mib"] = double(d.renderer->scaledBytes()) / double(1 << 20);
    state.counters["layered_share"] = commands > 0 ? layered / commands : 0;
}
BENCHMARK(BM_DrawLevelWholeFrame)->Args({45, 540, 960})->Args({45, 1080, 1920})->Unit(benchmark::kMillisecond);

// The same whole frame with every command drawn (no layer), for comparison.
void BM_DrawLevelWholeFrameEveryCommand(benchmark::State& state) {
    DrawnLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    d.PlainFrame();  // uploads and scaled copies made once, as a window's first frame does
    for (auto _ : state) {
        state.PauseTiming();
        d.fx.Step();
        state.ResumeTiming();
        d.PlainFrame();
    }
    state.counters["scaled_copies"] = double(d.renderer->scaledCopies());
    state.counters["scaled_mib"] = double(d.renderer->scaledBytes()) / double(1 << 20);
}
BENCHMARK(BM_DrawLevelWholeFrameEveryCommand)->Args({45, 540, 960})->Args({45, 1080, 1920})->Unit(benchmark::kMillisecond);

// One free tile moves a little every frame (as one flying to the tray does): the frame builds
// its lists, finds the changed parts against the frame before and redraws only those.
void BM_DrawLevelOneTileFlies(benchmark::State& state) {
    DrawnLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    Tile* flying = d.FreeTile();
    if (!flying) {
        state.SkipWithError("no free tile");
        return;
    }
    const Vec3 home = flying->fieldPosition();
    engine::FrameDamage shown, now;
    d.WholeFrame();
    shown.Take(d.lists);
    int frame = 0;
    double pixels = 0;
    for (auto _ : state) {
        // The tile's view follows its model in the game's frame, which is not measured.
        state.PauseTiming();
        const float dx = 0.02f * float(frame++ % 20);
        flying->fieldPosition(Vec3(home.X + dx, home.Y + dx, home.Z));
        d.fx.Step();
        state.ResumeTiming();
        d.lists.Build(d.fx.world(), d.size);
        now.Take(d.lists);
        const std::vector<engine::Rect> parts = now.DamageSince(shown, d.size);
        for (const engine::Rect& part : parts) pixels += double(part.width) * double(part.height);
        if (!parts.empty()) d.layer.Draw(d.lists, now, *d.renderer, &parts);
        d.renderer->Flush();
        std::swap(shown, now);
    }
    state.counters["part_pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["layer_moves"] = double(d.layer.moves());
    state.counters["layer_pixels"] = benchmark::Counter(d.layer.layerPixels(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawLevelOneTileFlies)->Args({45, 540, 960})->Args({45, 1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
