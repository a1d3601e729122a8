// A map-like frame's draw lists built at 540x960: 30 buildings of 20 pictures each in a world
// canvas, without the outline behaviour, with it and nothing outlined (what it must not cost),
// and with one building outlined while it breathes (the mask and ring made anew each frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "meta/camera/camera_outline.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/outline_pass.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb {
namespace {

using namespace qb::engine;

// The fixture is declared before the renderer, so it is built first and destroyed last. The raw
// pointers own nothing.
struct MapScene {
    HeadlessFixture fx;
    CameraOutlineBehaviour* outline = nullptr;
    std::vector<Transform*> buildings;
    SceneRenderer scene;

    MapScene() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        auto* camera = camGo->AddComponent<Camera>();
        outline = camGo->AddComponent<CameraOutlineBehaviour>();
        auto* world = GameObject::Create("MapWorld");
        auto* rect = world->AddComponent<RectTransform>();
        rect->sizeDelta({1080.f, 1920.f});
        // Brings 1080 x 1920 canvas units down to 10.8 x 19.2 world units.
        rect->localScale({0.01f, 0.01f, 1.f});
        auto* canvas = world->AddComponent<Canvas>();
        canvas->renderMode(RenderMode::WorldSpace);
        canvas->worldCamera(camera);
        SpritePtr panel = ArtKit::RoundedPanel(24);
        SpritePtr house = EmojiAtlas::Instance().Get("\xF0\x9F\x8F\xA0");
        for (int b = 0; b < 30; ++b) {
            auto* body = GameObject::Create("building", world->transform());
            auto* brt = body->AddComponent<RectTransform>();
            brt->sizeDelta({200.f, 170.f});
            // Five columns by six rows: building 12 is column 2, row 2, so it lands at x = 420 -
            // 420 = 0 and y = 600 - 750 = -150.
            brt->anchoredPosition({float(b % 5) * 210.f - 420.f, float(b / 5) * 300.f - 750.f});
            auto* variant = GameObject::Create("variant", brt);
            variant->AddComponent<RectTransform>();
            for (int i = 0; i < 20; ++i) {
                auto* go = GameObject::Create("picture", variant->transform());
                auto* rt = go->AddComponent<RectTransform>();
                rt->sizeDelta({60.f + float(i % 4) * 20.f, 50.f});
                // Columns are 30 apart and pictures at least 60 wide, so neighbours in a row
                // overlap.
                rt->anchoredPosition({float(i % 5) * 30.f - 60.f, float(i / 5) * 25.f - 40.f});
                auto* img = go->AddComponent<Image>();
                // Every third picture, from 0, is the house: 7 of the 20, with 13 sliced panels.
                img->sprite(i % 3 ? panel : house);
                if (i % 3) img->type(Image::Type::Sliced);
            }
            buildings.push_back(brt);
        }
        // One frame runs before any timing loop starts, which keeps it out of the figures.
        fx.Step(1);
    }
    // Walks the building's tree with its own stack and moves each descendant to the outline layer,
    // or to the default layer when off. The building's root keeps its layer. The index must be
    // below 30.
    void Outline(std::size_t index, bool on) {
        std::vector<Transform*> todo{buildings[index]};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            if (t != buildings[index]) t->gameObject()->layer(on ? LayerMask::kOutline : LayerMask::kDefault);
            for (Transform* c : t->children()) todo.push_back(c);
        }
    }
    // Makes the draw lists only: the loops never step the fixture, so engine frames are not
    // measured.
    void Build() { scene.Build(fx.world(), {540.f, 960.f}); }
};

// The baseline: the behaviour is switched off before the loop, and the other two cases are read
// against this figure.
void BM_MapFrameWithoutOutline(benchmark::State& state) {
    MapScene s;
    s.outline->enabled(false);
    for (auto _ : state) {
        s.Build();
        benchmark::DoNotOptimize(s.scene.passes().data());
    }
}
BENCHMARK(BM_MapFrameWithoutOutline);

// The behaviour stays enabled but no layer is changed, so the gap to the baseline is its idle
// cost.
void BM_MapFrameOutlineNothingOutlined(benchmark::State& state) {
    MapScene s;
    for (auto _ : state) {
        s.Build();
        benchmark::DoNotOptimize(s.scene.passes().data());
    }
}
BENCHMARK(BM_MapFrameOutlineNothingOutlined);

void BM_MapFrameOneBuildingOutlinedBreathing(benchmark::State& state) {
    MapScene s;
    // Moves 21 objects to the outline layer: the variant and its 20 pictures.
    s.Outline(12, true);
    float scale = 1.f;
    for (auto _ : state) {
        // It breathes: the mask differs each frame, so the ring is composed anew.
        scale = scale > 1.04f ? 1.f : scale + 0.005f;
        // Scaling the root carries its pictures along; the scale climbs from 1 in steps of 0.005
        // until it passes 1.04, then drops back to 1.
        s.buildings[12]->localScale({scale, scale, 1.f});
        s.Build();
        benchmark::DoNotOptimize(s.scene.passes().data());
    }
}
BENCHMARK(BM_MapFrameOneBuildingOutlinedBreathing);

}  // namespace
}  // namespace qb
