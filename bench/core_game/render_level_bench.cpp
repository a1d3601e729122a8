// Drawing a shipped level on the software path, as a window drawing into its own surface does:
// the core scene of level 45 laid out headless at 1080 x 1920, its draw lists built and
// rasterised by SDL's software renderer into an XRGB surface of that size. Targets: a whole
// frame at most 4 ms; a frame in which one tile flies (its parts found from the frame damage,
// drawn under their clips) at most 1 ms.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "core/base/log.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

engine::EngineSettings Screen(int w, int h) {
    engine::EngineSettings s;
    s.screenWidth = w;
    s.screenHeight = h;
    return s;
}

// Level 45 laid out and settled, and a window-like surface to draw it into.
struct DrawnLevel {
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* scene = nullptr;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::SceneRenderer lists;
    engine::Vector2 size;

    DrawnLevel(int level, int w, int h) : fx(Screen(w, h)), size(float(w), float(h)) {
        Log::SetQuiet(true);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = level;
        o.seed = 17;
        scene = BuildDevoVarizScene(o);
        for (int i = 0; i < 1200 && !(scene->field() && scene->field()->IsActive() && scene->field()->Tray().IsStaticAll()); ++i)
            fx.Step();
        fx.Step(120);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        renderer = engine::SdlRenderer::CreateForWindowSurface(surface);
    }
    ~DrawnLevel() {
        renderer.reset();
        if (surface) SDL_FreeSurface(surface);
        tween::Tweens::KillAll();
    }
    void WholeFrame() {
        lists.Build(fx.world(), size);
        lists.Submit(*renderer);
        renderer->Flush();
    }
};

void BM_DrawLevelWholeFrame(benchmark::State& state) {
    DrawnLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    d.WholeFrame();  // uploads and scaled copies made once, as a window's first frame does
    for (auto _ : state) d.WholeFrame();
    state.counters["scaled_copies"] = double(d.renderer->scaledCopies());
    state.counters["scaled_mib"] = double(d.renderer->scaledBytes()) / double(1 << 20);
}
BENCHMARK(BM_DrawLevelWholeFrame)->Args({45, 540, 960})->Args({45, 1080, 1920})->Unit(benchmark::kMillisecond);

// One free tile moves a little every frame (as one flying to the tray does): the frame builds
// its lists, finds the changed parts against the frame before and redraws only those.
void BM_DrawLevelOneTileFlies(benchmark::State& state) {
    DrawnLevel d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!d.renderer) {
        state.SkipWithError("no software renderer (SDL missing?)");
        return;
    }
    Field& field = *d.scene->field();
    Tile* flying = nullptr;
    for (int i = field.TileCount() - 1; i >= 0 && !flying; --i)
        if (field.GetTile(i)->activeSelf() && field.GetTile(i)->IsAvailable()) flying = field.GetTile(i);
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
        for (const engine::Rect& part : parts) {
            pixels += double(part.width) * double(part.height);
            d.renderer->SetFrameClip(&part);
            d.lists.Submit(*d.renderer);
        }
        d.renderer->SetFrameClip(nullptr);
        d.renderer->Flush();
        std::swap(shown, now);
    }
    state.counters["part_pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawLevelOneTileFlies)->Args({45, 540, 960})->Args({45, 1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
