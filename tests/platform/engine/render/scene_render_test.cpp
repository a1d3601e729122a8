// Draws small known scenes headless into a software surface and checks pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include <SDL2/SDL_surface.h>

#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb::engine {
namespace {

struct Rgba {
    int r, g, b, a;
};
Rgba Unpack(std::uint32_t p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)}; }

class SceneRenderTest : public ::testing::Test {
protected:
    // 540 x 960 pixels; the camera shows 10 units of height: 96 pixels per unit.
    void SetUp() override {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag("MainCamera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize(5.f);
        camera->backgroundColor(Color::FromHex(0x102040));
        renderer = SdlRenderer::CreateSoftware(540, 960);
        ASSERT_NE(renderer, nullptr);
    }

    SpriteRenderer* Square(const char* name, Vector3 pos, float scale, Color c, int order) {
        auto* go = GameObject::Create(name);
        go->transform()->position(pos);
        go->transform()->localScale({scale, scale, 1.f});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::White());
        sr->color(c);
        sr->sortingOrder(order);
        return sr;
    }

    void Draw() {
        fx.Step(1);
        SceneRenderer scene;
        scene.Draw(fx.world(), *renderer);
        renderer->Present();
    }
    Rgba At(int x, int y) { return Unpack(renderer->ReadPixel(x, y)); }

    HeadlessFixture fx;
    Camera* camera = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SceneRenderTest, SpriteColourLandsWhereTheCameraMapsIt) {
    Square("red", {0.f, 2.f, 0.f}, 2.f, Color::red(), 0);
    Draw();
    Vector3 sp = camera->WorldToScreenPoint({0.f, 2.f, 0.f});
    int px = int(sp.x), py = 960 - int(sp.y);
    EXPECT_EQ(px, 270);
    EXPECT_EQ(py, 288);
    Rgba c = At(px, py);
    EXPECT_GT(c.r, 240);
    EXPECT_LT(c.g, 16);
    // Two units wide: 96 pixels each side of the centre, background beyond.
    EXPECT_GT(At(px + 90, py).r, 240);
    Rgba bg = At(px + 102, py);
    EXPECT_EQ(bg.r, 0x10);
    EXPECT_EQ(bg.b, 0x40);
}

TEST_F(SceneRenderTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    Square("blue", {0.5f, 0.f, 0.f}, 2.f, Color::blue(), 5);
    Square("red", {0.f, 0.f, 0.f}, 2.f, Color::red(), 1);
    Draw();
    // Overlap at x = 0.25 units: the blue one (order 5) wins; left edge only red.
    Rgba overlap = At(270 + 24, 480);
    EXPECT_GT(overlap.b, 240);
    EXPECT_LT(overlap.r, 16);
    Rgba left = At(270 - 90, 480);
    EXPECT_GT(left.r, 240);
}

TEST_F(SceneRenderTest, LabelDrawsTextAndAColourEmojiInItsRect) {
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();  // 1080 x 1920 reference: half scale on 540 x 960
    auto* labelGo = GameObject::Create("Label", canvasGo->transform());
    auto* rt = labelGo->AddComponent<RectTransform>();
    rt->sizeDelta({800.f, 200.f});
    rt->anchoredPosition({0.f, -600.f});
    auto* text = labelGo->AddComponent<Text>();
    text->text("Hello \xF0\x9F\x8D\x8E");  // an apple
    text->fontSize(96.f);
    text->color(Color::white());
    Draw();
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // The rect: 400 x 100 pixels centred at (270, 480 + 300).
    int white = 0, coloured = 0;
    for (int y = 730; y < 830; ++y)
        for (int x = 70; x < 470; ++x) {
            Rgba c = At(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
            if (c.r > 150 && c.g < 90 && c.b < 90) ++coloured;  // the apple's red
        }
    EXPECT_GT(white, 300) << "text pixels";
    EXPECT_GT(coloured, 100) << "emoji pixels";
    // Outside the rect stays background.
    Rgba outside = At(20, 780);
    EXPECT_EQ(outside.r, 0x10);
}

TEST_F(SceneRenderTest, CameraRendersIntoATextureShownByARawImage) {
    auto* texCamGo = GameObject::Create("Texture Camera");
    texCamGo->transform()->position({100.f, 0.f, -10.f});
    auto* texCam = texCamGo->AddComponent<Camera>();
    texCam->orthographicSize(1.f);
    texCam->backgroundColor(Color::green());
    texCam->targetTexture(Texture::CreateRenderTarget(64, 64, "rt"));
    texCam->depth(-1.f);

    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    auto* imgGo = GameObject::Create("Picture", canvasGo->transform());
    auto* rt = imgGo->AddComponent<RectTransform>();
    rt->sizeDelta({100.f, 100.f});
    auto* raw = imgGo->AddComponent<RawImage>();
    raw->texture(texCam->targetTexture());
    Draw();
    Rgba c = At(270, 480);
    EXPECT_GT(c.g, 240);
    EXPECT_LT(c.r, 16);
}

TEST_F(SceneRenderTest, MaterialEffectsChangeThePixels) {
    // Greyscale: a red square turns grey.
    SpriteRenderer* grey = Square("grey", {-1.5f, 3.f, 0.f}, 1.f, Color::red(), 0);
    grey->material(Material::Create("Greyscale"));
    // Outline: a blue square grows a yellow rim outside its own edge.
    SpriteRenderer* outlined = Square("outlined", {1.5f, 3.f, 0.f}, 1.f, Color::blue(), 0);
    outlined->sprite(Sprite::Create(ArtKit::RoundedPanel(8)->texture(), 20.f));  // 24 pixels: 1.2 units
    auto outline = Material::Create("Outline");
    outline->SetColor("_OutlineColor", Color::yellow());
    outline->SetFloat("_OutlineWidth", 4.f);
    outlined->material(outline);
    // Shine: a band of light across a dark square, at its middle.
    SpriteRenderer* shiny = Square("shiny", {0.f, -3.f, 0.f}, 2.f, Color(0.2f, 0.2f, 0.2f, 1.f), 0);
    auto shine = Material::Create("Shine");
    shine->SetFloat("_ShineLocation", 0.5f);
    shine->SetFloat("_ShineWidth", 0.3f);
    shiny->material(shine);
    Draw();

    Vector3 g = camera->WorldToScreenPoint({-1.5f, 3.f, 0.f});
    Rgba gc = At(int(g.x), 960 - int(g.y));
    EXPECT_NEAR(gc.r, gc.g, 3);
    EXPECT_NEAR(gc.g, gc.b, 3);
    EXPECT_GT(gc.r, 50);

    Vector3 o = camera->WorldToScreenPoint({1.5f, 3.f, 0.f});
    Rgba inside = At(int(o.x), 960 - int(o.y));
    EXPECT_GT(inside.b, 200);
    // The sprite spans 0.6 units (57.6 pixels) each side; the rim is just beyond.
    Rgba rim = At(int(o.x) + 61, 960 - int(o.y));
    EXPECT_GT(rim.r, 200);
    EXPECT_GT(rim.g, 200);
    EXPECT_LT(rim.b, 60);

    Vector3 sh = camera->WorldToScreenPoint({0.f, -3.f, 0.f});
    Rgba middle = At(int(sh.x), 960 - int(sh.y));
    Rgba side = At(int(sh.x) - 80, 960 - int(sh.y));
    EXPECT_GT(middle.r, side.r + 60) << "the shine brightens the middle";
    EXPECT_NEAR(side.r, 51, 4);
}

// A stretched (sliced) picture comes as neighbouring quads of one picture: its shine is one band
// at the middle of the whole, none at the middle of each part; a picture of its own beside it
// with the same material has its own band.
TEST_F(SceneRenderTest, AShineCrossesASlicedPictureOnceAndEachPictureOfItsOwn) {
    Texture* white = ArtKit::White()->texture().get();
    ASSERT_NE(white, nullptr);
    auto shine = Material::Create("Shine");
    shine->SetFloat("_ShineLocation", 0.5f);
    shine->SetFloat("_ShineWidth", 0.2f);
    DrawList list;
    auto quad = [&](float x0, float y0, float x1, float y1) {
        const Color dark(0.2f, 0.2f, 0.2f, 1.f);
        RenderVertex v[4] = {{x0, y0, dark, 0.f, 0.f}, {x1, y0, dark, 1.f, 0.f}, {x1, y1, dark, 1.f, 1.f}, {x0, y1, dark, 0.f, 1.f}};
        SortKey key;
        key.sequence = list.NextSequence();
        list.AddQuad(white, v, key, shine.get());
    };
    // Three parts of one picture 500 pixels wide: its middle is at 270, theirs at 70, 270 and 470.
    quad(20.f, 100.f, 120.f, 200.f);
    quad(120.f, 100.f, 420.f, 200.f);
    quad(420.f, 100.f, 520.f, 200.f);
    // A picture of its own below, added later under another sorting order.
    list.NextSequence();
    quad(20.f, 400.f, 120.f, 500.f);
    renderer->Clear(Color::black());
    list.Sort();
    list.Submit(*renderer);
    renderer->Present();
    const Rgba middle = At(270, 150), left = At(70, 150), right = At(470, 150), inner = At(170, 150);
    EXPECT_GT(middle.r, 120) << "the band crosses the middle of the whole picture";
    for (const Rgba& c : {left, right, inner}) EXPECT_NEAR(c.r, 51, 4) << "no band in the middle of a part";
    EXPECT_GT(At(70, 450).r, 120) << "the picture of its own has its band";
}

TEST_F(SceneRenderTest, HalfTransparentPixelsBlendExactlyAndTheFrameStaysOpaque) {
    // A texture's own alpha, drawn untinted and scaled: the one blend that had a CPU-specific
    // path in the software blitter (x86 left alpha 253 and colours a step or two off).
    auto tex = Texture::Create(4, 4, "half red");
    SDL_Surface* s = tex->surface();
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 4; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 4; ++x) {
            row[x * 4 + 0] = 255, row[x * 4 + 1] = 0, row[x * 4 + 2] = 0, row[x * 4 + 3] = 128;
        }
    }
    tex->MarkDirty();
    SpriteRenderer* sr = Square("half", {0.f, 0.f, 0.f}, 1.f, Color::white(), 0);
    sr->sprite(Sprite::Create(tex, 2.f));  // 4 pixels at 2 per unit: 2 units, 192 pixels
    Draw();
    Rgba c = At(270, 480);
    // Straight alpha over the background 0x102040.
    auto over = [](int src, int dst) { return (src * 128 + dst * 127) / 255.0; };
    EXPECT_EQ(c.a, 255);
    EXPECT_NEAR(c.r, over(255, 0x10), 1.0);
    EXPECT_NEAR(c.g, over(0, 0x20), 1.0);
    EXPECT_NEAR(c.b, over(0, 0x40), 1.0);
}

// Parts of a 27-pixel label picture, with the texture coordinates the wheel's labels have,
// drawn at their own size: each comes out pixel for pixel. SDL's ARM build works such a part out
// in fused floats and lost a row or a column of it, so the arm64 frames differed from x86-64.
TEST(SoftwareCopiesTest, APartOfAPictureDrawnAtItsSizeCopiesEveryPixel) {
    HeadlessFixture fx;
    auto renderer = SdlRenderer::CreateSoftware(64, 64);
    ASSERT_NE(renderer, nullptr);
    constexpr int kSize = 27;
    auto tex = Texture::Create(kSize, kSize, "glyphs");
    SDL_Surface* s = tex->surface();
    ASSERT_NE(s, nullptr);
    auto source = [](int x, int y) { return Rgba{8 * x, 8 * y, 255 - 8 * x, 255}; };
    for (int y = 0; y < kSize; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < kSize; ++x) {
            const Rgba c = source(x, y);
            row[x * 4 + 0] = std::uint8_t(c.r), row[x * 4 + 1] = std::uint8_t(c.g);
            row[x * 4 + 2] = std::uint8_t(c.b), row[x * 4 + 3] = std::uint8_t(c.a);
        }
    }
    tex->MarkDirty();
    // 9/27, 14/27 and 19/27 across, 5/27, 14/27 and 23/27 down, each a hair off.
    constexpr float k9 = 0x1.555556p-2f, k14 = 0x1.097b42p-1f, k19 = 0x1.684bdap-1f;
    constexpr float k5 = 0x1.7b425ep-3f, k23 = 0x1.b425ecp-1f;
    const struct {
        float u0, v0, u1, v1;
        int x, y, w, h;  // in pixels of the picture
    } parts[] = {{k9, k5, k19, k14, 9, 5, 10, 9}, {k9, k14, k14, k23, 9, 14, 5, 9}, {k14, k14, k19, k23, 14, 14, 5, 9}};
    for (const auto& part : parts) {
        SCOPED_TRACE(::testing::Message() << part.x << "," << part.y << " " << part.w << "x" << part.h);
        renderer->Clear(Color::black());
        const float u0 = part.u0, u1 = part.u1, v0 = part.v0, v1 = part.v1;
        const float x0 = 20.f, y0 = 30.f, x1 = x0 + float(part.w), y1 = y0 + float(part.h);
        const Color white = Color::white();
        const RenderVertex quad[4] = {{x0, y0, white, u0, v0}, {x1, y0, white, u1, v0}, {x1, y1, white, u1, v1},
                                      {x0, y1, white, u0, v1}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->DrawTriangles(tex.get(), quad, 4, indices, 6, BlendMode::Alpha);
        renderer->Present();
        int wrong = 0;
        for (int y = 0; y < part.h; ++y)
            for (int x = 0; x < part.w; ++x) {
                const Rgba got = Unpack(renderer->ReadPixel(20 + x, 30 + y));
                const Rgba want = source(part.x + x, part.y + y);
                wrong += got.r != want.r || got.g != want.g || got.b != want.b;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(Unpack(renderer->ReadPixel(20, 30 + part.h)).g, 0) << "nothing below the part";
    }
}

TEST(SaveScreenshotTest, WritesAPngOfTheWorld) {
    HeadlessFixture fx;
    auto* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>();
    fx.Step(1);
    std::string path = fx.dataDir() + "/shot.png";
    ASSERT_TRUE(SaveScreenshot(fx.world(), 54, 96, path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 50u);
}

}  // namespace
}  // namespace qb::engine
