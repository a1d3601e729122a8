// A window surface that keeps the resting part of its frame in a layer must show, every frame,
// exactly the picture of the same frame drawn whole without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <SDL2/SDL_surface.h>

#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/resting_layer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

constexpr int kW = 540, kH = 960;

class RestingLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize(5.f);
        camera->backgroundColor(Color::FromHex(0x203040));
        layeredSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        wholeSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(layeredSurface && wholeSurface);
        layered = SdlRenderer::CreateForWindowSurface(layeredSurface);
        whole = SdlRenderer::CreateForWindowSurface(wholeSurface);
        ASSERT_TRUE(layered && whole);
    }
    void TearDown() override {
        layered.reset();
        whole.reset();
        SDL_FreeSurface(layeredSurface);
        SDL_FreeSurface(wholeSurface);
    }

    SpriteRenderer* Picture(SpritePtr sprite, Vector3 pos, float scale, int order, Color c = Color::white()) {
        auto* go = GameObject::Create("picture");
        go->transform()->position(pos);
        go->transform()->localScale({scale, scale, 1.f});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(std::move(sprite));
        sr->sortingOrder(order);
        sr->color(c);
        return sr;
    }

    // A backdrop past the screen's edges, a board of tiles in rows (each row over the one
    // before), a grey and a shining tile, a blurred glass and a label on top.
    void Board() {
        Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, 12.f, -20);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 5; ++col)
                tiles.push_back(Picture(row % 2 ? ArtKit::TileFrame() : ArtKit::TileBack(),
                                        {-2.f + float(col) * 0.9f + 0.2f * float(row), 3.f - float(row) * 0.8f, 0.f}, 1.1f,
                                        row, Color(1.f, 1.f - 0.1f * float(row), 1.f, 1.f)));
        auto grey = Material::Create("Greyscale");
        grey->SetFloat("_GrayscaleAmount", 1.f);
        tiles[7]->material(grey);
        shine = Material::Create("Shine");
        shine->SetFloat("_ShineLocation", 0.3f);
        tiles[12]->material(shine);
        glass = Picture(ArtKit::White(), {0.f, -3.3f, 0.f}, 2.f, 30, Color(1.f, 1.f, 1.f, 0.5f));
        auto blur = Material::Create("Blur");
        blur->SetFloat("_Size", 4.f);
        blur->SetFloat("_Opacity", 0.2f);
        glass->material(blur);
        label = Picture(ArtKit::Circle(), {1.8f, 4.f, 0.f}, 0.8f, 40);
    }

    // One frame as the window draws it (the whole picture the first time, then the parts that
    // changed, or all of it when asked), and the same frame drawn whole into the other surface.
    void Frame(bool drawWhole = false) {
        fx.Step(1);
        const Vector2 size{float(kW), float(kH)};
        scene.Build(fx.world(), size);
        FrameDamage now;
        now.Take(scene);
        if (first || drawWhole) {
            layer.Draw(scene, now, *layered, nullptr);
            first = false;
        } else {
            const std::vector<Rect> parts = now.DamageSince(shown, size);
            if (parts.size() == 1 && parts[0] == Rect(0.f, 0.f, size.x, size.y)) layer.Draw(scene, now, *layered, nullptr);
            else layer.Draw(scene, now, *layered, &parts);  // none: the layer still hears of the frame
        }
        shown = now;
        commands = now.items().size();
        scene.Submit(*whole);
        layered->Flush();
        whole->Flush();
    }

    bool SamePictures() const {
        for (int y = 0; y < kH; ++y)
            if (std::memcmp(static_cast<const char*>(layeredSurface->pixels) + y * layeredSurface->pitch,
                            static_cast<const char*>(wholeSurface->pixels) + y * wholeSurface->pitch,
                            std::size_t(kW) * 4) != 0)
                return false;
        return true;
    }

    HeadlessFixture fx;
    Camera* camera = nullptr;
    SceneRenderer scene;
    RestingLayer layer;
    FrameDamage shown;
    bool first = true;
    std::size_t commands = 0;
    SDL_Surface* layeredSurface = nullptr;
    SDL_Surface* wholeSurface = nullptr;
    std::unique_ptr<SdlRenderer> layered, whole;
    std::vector<SpriteRenderer*> tiles;
    std::shared_ptr<Material> shine;
    SpriteRenderer* glass = nullptr;
    SpriteRenderer* label = nullptr;
};

TEST_F(RestingLayerTest, EveryFrameOverTheLayerIsTheFrameDrawnWhole) {
    Board();
    struct Step {
        const char* what;
        int frames;  // frames the change is made in, one after another
        std::function<void(int)> change;
        bool drawWhole = false;
    };
    const Vector3 home = tiles[9]->transform()->position();
    const std::vector<Step> steps = {
        {"rest", 40, [](int) {}},
        {"a covered tile's shade once", 1, [&](int) { tiles[3]->color(Color(0.6f, 0.6f, 0.7f, 1.f)); }},
        {"rest after it", 5, [](int) {}},
        {"a tile in the middle flies", 12,
         [&](int i) { tiles[9]->transform()->position(home + Vector3(0.07f * float(i), -0.05f * float(i), 0.f)); }},
        {"the label breathes above the board", 8,
         [&](int i) { label->transform()->localScale({0.8f + 0.01f * float(i), 0.8f, 1.f}); }},
        {"a whole frame over the layer", 1, [](int) {}, true},
        {"rest until the layer takes the board back", 40, [](int) {}},
        {"a tile goes", 1, [&](int) { tiles[14]->gameObject()->SetActive(false); }},
        {"the shine moves on", 6, [&](int i) { shine->SetFloat("_ShineLocation", 0.3f + 0.1f * float(i)); }},
        {"a tile under the glass changes", 1, [&](int) { tiles[27]->color(Color(0.3f, 1.f, 0.3f, 1.f)); }},
        {"a tile comes back", 1, [&](int) { tiles[14]->gameObject()->SetActive(true); }},
        {"rest", 35, [](int) {}},
        {"a whole frame at rest", 1, [](int) {}, true},
    };
    Frame();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.frames; ++i) {
            s.change(i);
            Frame(s.drawWhole);
            ASSERT_TRUE(SamePictures()) << "frame " << i;
        }
    }
    EXPECT_TRUE(layered->hasLayer());
    EXPECT_GE(layer.moves(), 2) << "the layer gave up the flying tile and took it back";
    EXPECT_EQ(layer.layeredCommands(), commands) << "at rest the whole frame lies in the layer";
}

// While a tile keeps moving the layer ends below it, so a frame redraws only what lies above
// it; and a scene the layer can't hold (drawn into a texture) is drawn whole, the same.
TEST_F(RestingLayerTest, AMovingTileStaysAboveTheLayerAndATextureCameraDrawsWithoutOne) {
    Board();
    Frame();
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(layer.layeredCommands(), commands);
    const Vector3 home = tiles[20]->transform()->position();
    for (int i = 0; i < 10; ++i) {
        tiles[20]->transform()->position(home + Vector3(0.f, 0.04f * float(i + 1), 0.f));
        Frame();
        ASSERT_TRUE(SamePictures()) << "frame " << i;
    }
    EXPECT_GT(layer.layeredCommands(), 20u) << "the rows below stay in the layer";
    EXPECT_LT(layer.layeredCommands(), commands - 6) << "the moving tile's row is drawn over it";

    auto target = Texture::CreateRenderTarget(64, 64, "small picture");
    auto* other = GameObject::Create("Texture Camera")->AddComponent<Camera>();
    other->targetTexture(target);
    for (int i = 0; i < 3; ++i) {
        tiles[20]->transform()->position(home + Vector3(0.03f * float(i), 0.f, 0.f));
        Frame(true);
        ASSERT_TRUE(SamePictures()) << "frame " << i;
    }
    EXPECT_EQ(layer.layeredCommands(), 0u);
    EXPECT_FALSE(layered->hasLayer());
}

// A mark that pulses beside the board, sorted among its rows, is drawn over the layer: the rows
// above it stay in the layer, and every frame is still the whole frame. One mark is a picture
// of its own; the other shares its texture with a row's tiles and is drawn in one batch with
// them in the whole frame, so the layer draws that batch in pieces rounded as the whole batch.
TEST_F(RestingLayerTest, APulseBesideTheBoardIsDrawnOverTheLayerWhichKeepsTheRowsAboveIt) {
    Board();
    SpriteRenderer* own = Picture(ArtKit::Circle(), {1.9f, -4.3f, 0.f}, 0.5f, 1);
    SpriteRenderer* batched = Picture(ArtKit::TileBack(), {-2.1f, -4.55f, 0.f}, 0.537f, 2);
    Frame();
    for (int i = 0; i < 45; ++i) {
        const float k = 0.0173f * float(i % 7);
        own->transform()->localScale({0.5f + k, 0.5f + k, 1.f});
        batched->transform()->localScale({0.537f + k, 0.537f + k, 1.f});
        Frame();
        ASSERT_TRUE(SamePictures()) << "frame " << i;
    }
    EXPECT_EQ(layer.floatingCommands(), 2u);
    EXPECT_EQ(layer.layeredCommands(), commands - 2) << "all but the marks lie in the layer";
}

}  // namespace
}  // namespace qb::engine
