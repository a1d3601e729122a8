// A frame's drawing work without rasterising: 1000 sprites and 200 UI elements moved, then the
// draw lists built and sorted (and, in the second case, submitted to a renderer that only counts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb::engine {
namespace {

// Builds one fixed scene of sorted sprite tiles and canvas elements, then times moving it and
// turning it into draw lists. Both benchmarks own a Scene and a SceneRenderer, do one untimed
// build or draw first, and then shift the scene before each timed pass, so the shift is part of
// the time. Their loops never step the fixture, so no game frame is. The counters describe the
// last pass only.
struct Scene {
    HeadlessFixture fx;
    // Only the 500 tile roots are kept: each face is a child of its tile, so moving the tile
    // carries it along.
    std::vector<Transform*> sprites;
    std::vector<RectTransform*> ui;

    Scene() {
        GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->position({0.f, 0.f, -10.f});
        SpritePtr back = ArtKit::TileBack(128);
        SpritePtr face = EmojiAtlas::Instance().Get("\xF0\x9F\x8D\x8E");
        // 500 tiles of two sprites each, every tile a sorting group.
        for (int i = 0; i < 500; ++i) {
            auto* tile = GameObject::Create("tile");
            tile->transform()->position({float(i % 20) * 0.3f - 3.f, float(i / 20) * 0.3f - 4.f, 0.f});
            // The orders cycle through 0 to 6, so tiles are not created in the order in which they
            // sort.
            tile->AddComponent<SortingGroup>()->sortingOrder(i % 7);
            tile->AddComponent<SpriteRenderer>()->sprite(back);
            auto* f = GameObject::Create("face", tile->transform());
            auto* sr = f->AddComponent<SpriteRenderer>();
            sr->sprite(face);
            sr->sortingOrder(1);
            sprites.push_back(tile->transform());
        }
        auto* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<RectTransform>();
        canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<CanvasScaler>();
        SpritePtr panel = ArtKit::RoundedPanel(24);
        for (int i = 0; i < 200; ++i) {
            auto* go = GameObject::Create("ui", canvasGo->transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->sizeDelta({120.f, 60.f});
            rt->anchoredPosition({float(i % 8) * 130.f - 500.f, float(i / 8) * 70.f - 900.f});
            // Every tenth element is a text, which gives 20 texts with differing strings and 180
            // sliced panels sharing one sprite.
            if (i % 10 == 0) {
                auto* t = go->AddComponent<Text>();
                t->text(std::string("x").append(std::to_string(i)));
                t->fontSize(30.f);
            } else {
                auto* img = go->AddComponent<Image>();
                img->sprite(panel);
                img->type(Image::Type::Sliced);
            }
            ui.push_back(rt);
        }
        fx.Step(1);
    }

    void Move(int frame) {
        // The shift is added to the current position and so accumulates, but the sine takes it
        // back: apart from rounding, tiles stay within about 0.2 units of their start along x and
        // UI elements within about 20 along y. Frame 1 moves a tile by sin(0.1) * 0.01, about
        // 0.001; frame 0 would move nothing, so callers count from 1.
        float s = std::sin(float(frame) * 0.1f) * 0.01f;
        for (Transform* t : sprites) t->localPosition(t->localPosition() + Vector3(s, 0.f, 0.f));
        for (RectTransform* r : ui) r->anchoredPosition(r->anchoredPosition() + Vector2(0.f, s * 100.f));
    }
};

void BM_RenderFrame_BuildDrawLists(benchmark::State& state) {
    Scene scene;
    SceneRenderer renderer;
    DrawStats stats;
    int frame = 0;
    renderer.Build(scene.fx.world(), {540.f, 960.f}, &stats);  // warm the text pictures
    for (auto _ : state) {
        scene.Move(++frame);
        // Cleared on each pass so that the counters hold one frame's items, not a total that
        // depends on the number of iterations.
        stats = {};
        renderer.Build(scene.fx.world(), {540.f, 960.f}, &stats);
        benchmark::DoNotOptimize(renderer.passes().data());
    }
    state.counters["world_items"] = stats.worldItems;
    state.counters["ui_items"] = stats.uiItems;
}
BENCHMARK(BM_RenderFrame_BuildDrawLists)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame_BuildAndSubmit(benchmark::State& state) {
    Scene scene;
    SceneRenderer renderer;
    NullRenderer out;
    int frame = 0;
    renderer.Draw(scene.fx.world(), out);
    for (auto _ : state) {
        scene.Move(++frame);
        out.calls = out.triangles = 0;
        renderer.Draw(scene.fx.world(), out);
    }
    state.counters["draw_calls"] = out.calls;
    state.counters["triangles"] = out.triangles;
}
BENCHMARK(BM_RenderFrame_BuildAndSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb::engine
