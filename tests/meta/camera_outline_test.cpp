// The camera's outline around what is in the layer "Outline": a ring around the whole silhouette
// over the camera's picture, nothing inside it touched, nothing at all with the layer empty, the
// mask borrowed from the pool for one drawing and given back, and a window drawn in parts or
// from its resting layer showing the same picture as one drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <SDL2/SDL_surface.h>

#include "meta/camera/camera_outline.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/outline_pass.h"
#include "platform/engine/render/render_texture_pool.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/resting_layer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

using namespace qb::engine;

// Each weight is the normal density 1 / (sigma sqrt(2 pi)) times e^(-x² / (2 sigma²)), with x =
// index - size / 2 in whole numbers. For sigma 2 and size 4, index 0 is x = -2 and gives 0.1995 x
// e^-0.5 = 0.1210, while index 3 is x = 1 and gives 0.1760, so an even size is lopsided.
TEST(GaussianKernelTest, WeightsFollowTheBellCurveUnnormalised) {
    struct Case {
        float sigma;
        int size, index;
        float weight;
    } cases[] = {
        {5.f, 21, 10, 0.0797885f},  // the centre: 1 / (5 sqrt(2 pi))
        {5.f, 21, 0, 0.0107982f},   // x = -10
        {5.f, 21, 20, 0.0107982f},  // x = 10
        {5.f, 21, 5, 0.0483941f},   // x = -5: e^-0.5 of the centre
        {1.f, 3, 0, 0.2419707f},
        {1.f, 3, 1, 0.3989423f},
        {2.f, 4, 0, 0.1209854f},  // an even size: x runs from -2 to 1
        {2.f, 4, 3, 0.1760327f},
    };
    for (const Case& c : cases) {
        const std::vector<float> k = GaussianKernel::Calculate(c.sigma, c.size);
        ASSERT_EQ(k.size(), std::size_t(c.size));
        EXPECT_NEAR(k[std::size_t(c.index)], c.weight, 2e-7f) << "sigma " << c.sigma << " size " << c.size << " i " << c.index;
    }
    const std::vector<float> k = GaussianKernel::Calculate(5.f, 21);
    float sum = 0.f;
    for (float w : k) sum += w;
    // A kernel scaled to add up to one would fail here: the sum stays below one by the share of
    // the curve that lies outside the 21 samples.
    EXPECT_NEAR(sum, 0.9645785f, 1e-5f) << "the tails past ten are cut, not made up for";
    // A sigma or a size of zero gives no weights at all, so the division by sigma never shows up
    // as infinities in the kernel.
    EXPECT_TRUE(GaussianKernel::Calculate(0.f, 21).empty());
    EXPECT_TRUE(GaussianKernel::Calculate(5.f, 0).empty());
}

// The pixel numbers in the tests below follow from this size and the camera's half height of 5: a
// world point (x, y) falls at pixel (100 + 20x, 100 - 20y), as y runs down the picture. Changing
// either one moves all of them.
constexpr int kW = 200, kH = 200;  // the camera shows 10 units of height: 20 pixels a unit
const Color kBackground = Color::FromHex(0x102040);

// One pixel split into channels as plain ints, so that tests can subtract and compare them without
// wrapping, and whole pictures compare with ==.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

class CameraOutlineTest : public ::testing::Test {
protected:
    // The camera stands at z = -10 looking at sprites placed at z = 0. The closing step runs one
    // frame, so that the outline behaviour has started before a test looks at its kernel, material
    // or second camera.
    void SetUp() override {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag("MainCamera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize(5.f);
        camera->backgroundColor(kBackground);
        outline = camGo->AddComponent<CameraOutlineBehaviour>();
        renderer = SdlRenderer::CreateSoftware(kW, kH);
        ASSERT_NE(renderer, nullptr);
        fx.Step(1);
    }

    // The white sprite takes its size from the scale and its colour from the tint, so a size of 2
    // gives a plain block of 40 x 40 pixels. The returned pointer is not owned by the test.
    SpriteRenderer* Square(Vector3 pos, float size, Color c, int layer) {
        auto* go = GameObject::Create("square");
        go->transform()->position(pos);
        go->transform()->localScale({size, size, 1.f});
        go->layer(layer);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::White());
        sr->color(c);
        return sr;
    }

    // Runs one frame first, so that changes a test has just made to layers or colours reach the
    // picture, then draws with a fresh SceneRenderer and reads back every pixel. The rows follow
    // one another from the top, which is the order At() relies on.
    std::vector<Rgba> Draw() {
        fx.Step(1);
        SceneRenderer scene;
        scene.Draw(fx.world(), *renderer);
        renderer->Present();
        std::vector<Rgba> pixels;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // A pixel comes packed with red in the top byte and alpha in the lowest:
                // 0xFF0000FF unpacks to {255, 0, 0, 255}.
                const std::uint32_t p = renderer->ReadPixel(x, y);
                pixels.push_back({int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)});
            }
        return pixels;
    }
    /// The picture without the outline (the behaviour off).
    std::vector<Rgba> DrawPlain() {
        // The behaviour is switched back on before returning, so a test may go on drawing with the
        // outline after asking for the plain picture.
        outline->enabled(false);
        std::vector<Rgba> p = Draw();
        outline->enabled(true);
        return p;
    }
    // Needs x and y inside the picture, as nothing checks them: (100, 78) is entry 78 x 200 + 100
    // = 15700.
    static const Rgba& At(const std::vector<Rgba>& p, int x, int y) { return p[std::size_t(y * kW + x)]; }

    // Declared first and so destroyed last: the renderer goes while the engine's world still
    // stands. The camera and outline pointers are only borrowed from that world.
    HeadlessFixture fx;
    Camera* camera = nullptr;
    CameraOutlineBehaviour* outline = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(CameraOutlineTest, StartsWithTheOutlineLayerTheKernelAndADisabledSecondCamera) {
    // The culling mask holds one bit per layer, so a single shifted bit means this layer and no
    // other.
    EXPECT_EQ(outline->cullingMask(), 1 << LayerMask::NameToLayer("Outline"));
    EXPECT_EQ(outline->kernel(), GaussianKernel::Calculate(5.f, 21));
    ASSERT_NE(outline->outlineMaterial(), nullptr);
    // The width and the weights reach the material as separate properties and have to agree, so
    // both are compared with the kernel the behaviour holds.
    EXPECT_EQ(outline->outlineMaterial()->GetInt("_kernelWidth"), 21);
    EXPECT_EQ(outline->outlineMaterial()->GetFloatArray("_kernel"), outline->kernel());
    ASSERT_NE(outline->tempCamera(), nullptr);
    EXPECT_EQ(outline->tempCamera()->gameObject()->name(), "Outline Camera");
    EXPECT_FALSE(outline->tempCamera()->enabled());
    EXPECT_EQ(Camera::allCameras().size(), 1u) << "the second camera never draws a pass of its own";
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraOutlineTest, ASquareInTheLayerGetsARingAndNothingInsideOrFarOffChanges) {
    SpriteRenderer* square = Square({0.f, 0.f, 0.f}, 2.f, Color::red(), LayerMask::kDefault);
    const std::vector<Rgba> plain = Draw();
    square->gameObject()->layer(LayerMask::kOutline);
    RenderTexturePool& pool = RenderTexturePool::Shared();
    // The pool is shared by the whole process and may hold textures from earlier tests, so the
    // count is compared with this starting value and not with a fixed number.
    const std::size_t made = pool.created();
    const std::vector<Rgba> lit = Draw();
    // The square covers pixels 80..119 each way.
    ASSERT_EQ(At(plain, 100, 100), (Rgba{255, 0, 0, 255}));
    int changedInside = 0, changedFar = 0, ring = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 80 && x < 120 && y >= 80 && y < 120;
            // The largest of the four signed distances is the one that counts: zero or less on the
            // square, and the number of pixels off it outside. At (78, 100) they are 2, -41, -20
            // and -19, so the gap is 2. Corners measure the same way, so the area searched for the
            // ring is itself a square.
            const int gap = std::max({80 - x, x - 119, 80 - y, y - 119});  // pixels off the square
            const bool differs = !(At(plain, x, y) == At(lit, x, y));
            if (inside) changedInside += differs;
            else if (gap > 11) changedFar += differs;
            else if (differs) ++ring;
        }
    EXPECT_EQ(changedInside, 0) << "the silhouette itself is drawn as it was";
    EXPECT_EQ(changedFar, 0) << "the ring ends within half the kernel";
    // Six pixels deep along each of the four 40-pixel sides, 960 in all. The floor leaves room for
    // the faint outer pixels, which may round to no change.
    EXPECT_GT(ring, 4 * 40 * 6) << "a ring runs all round the square";
    // Next to each edge the outline's warm colour stands over the dark blue.
    for (auto [x, y] : {std::pair{100, 78}, std::pair{100, 121}, std::pair{78, 100}, std::pair{121, 100}}) {
        const Rgba& c = At(lit, x, y);
        // The background's red is only 16 and its green 32, so values this high can come from
        // nothing but the outline.
        EXPECT_GT(c.r, 200) << x << "," << y;
        EXPECT_GT(c.g, 180) << x << "," << y;
    }
    // Fainter further out.
    EXPECT_GT(At(lit, 100, 77).r, At(lit, 100, 72).r);
    EXPECT_EQ(pool.inUse(), 0u) << "the mask goes back after drawing";
    // At most one more, as the pool may hand out a texture it already has.
    EXPECT_LE(pool.created(), made + 1);
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(pool.inUse(), 0u);
    EXPECT_LE(pool.created(), made + 1) << "no mask is made per frame";

    // Out of the layer: the picture is the plain one again.
    square->gameObject()->layer(LayerMask::kDefault);
    // Exact equality over all pixels: a leftover mask or a stale ring would show up here.
    EXPECT_EQ(Draw(), plain);
    EXPECT_TRUE(outline->outlineArea().empty());
}

TEST_F(CameraOutlineTest, PartsOfOneSilhouetteShareOneRing) {
    // Two squares side by side make one 4 x 2 unit shape: pixels 60..139 across, 80..119 down.
    Square({-1.f, 0.f, 0.f}, 2.f, Color::red(), LayerMask::kOutline);
    Square({1.f, 0.f, 0.f}, 2.f, Color::green(), LayerMask::kOutline);
    const std::vector<Rgba> lit = Draw();
    const std::vector<Rgba> plain = DrawPlain();
    // Comparing the inside of both squares at once catches a ring drawn around each one, since the
    // ring of one would then fall on its neighbour.
    for (int y = 80; y < 120; ++y)
        for (int x = 60; x < 140; ++x) ASSERT_EQ(At(lit, x, y), At(plain, x, y)) << "inside at " << x << "," << y;
    // Above the seam the ring is as bright as above the middle of either square.
    EXPECT_NEAR(At(lit, 100, 78).r, At(lit, 80, 78).r, 2);
    EXPECT_GT(At(lit, 100, 78).r, 200);
}

TEST_F(CameraOutlineTest, AnEmptyLayerBorrowsNothingAndAddsNothing) {
    Square({0.f, 0.f, 0.f}, 2.f, Color::red(), LayerMask::kDefault);
    RenderTexturePool& pool = RenderTexturePool::Shared();
    const std::size_t made = pool.created();
    fx.Step(1);
    SceneRenderer scene;
    // Build only gathers the drawing commands, so their number shows whether the outline asked for
    // anything, with no pixels involved.
    scene.Build(fx.world(), {float(kW), float(kH)});
    const std::size_t withHook = scene.passes()[0].size();
    EXPECT_EQ(pool.created(), made);
    EXPECT_EQ(outline->mask(), nullptr);
    outline->enabled(false);
    scene.Build(fx.world(), {float(kW), float(kH)});
    EXPECT_EQ(scene.passes()[0].size(), withHook) << "no command is added";
    outline->enabled(true);
    // A hidden object in the layer is not outlined either.
    SpriteRenderer* hidden = Square({2.f, 2.f, 0.f}, 1.f, Color::white(), LayerMask::kOutline);
    // The same count also holds for the square itself: an inactive object adds neither its own
    // sprite nor a ring.
    hidden->gameObject()->SetActive(false);
    scene.Build(fx.world(), {float(kW), float(kH)});
    EXPECT_EQ(scene.passes()[0].size(), withHook);
    EXPECT_EQ(pool.created(), made);
}

TEST_F(CameraOutlineTest, AWindowDrawnInPartsShowsTheSameOutlineAsOneDrawnWhole) {
    // Two surfaces of the same format get the same frames by two routes, one through damage and
    // the resting layer and one drawn whole, and have to stay identical byte for byte.
    SDL_Surface* layeredSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* wholeSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(layeredSurface && wholeSurface);
    {
        // Both renderers draw into surfaces the test owns. The inner block ends their lives before
        // the surfaces are freed below.
        auto layered = SdlRenderer::CreateForWindowSurface(layeredSurface);
        auto whole = SdlRenderer::CreateForWindowSurface(wholeSurface);
        ASSERT_TRUE(layered && whole);
        Square({0.f, 0.f, 0.f}, 9.f, Color::FromHex(0x4a8c3a), LayerMask::kDefault);  // the ground
        SpriteRenderer* building = Square({-1.f, 1.f, 0.f}, 2.f, Color::red(), LayerMask::kDefault);
        building->sortingOrder(1);
        SpriteRenderer* other = Square({2.f, -2.f, 0.f}, 1.f, Color::white(), LayerMask::kDefault);
        other->sortingOrder(1);
        SceneRenderer scene;
        RestingLayer layer;
        FrameDamage shown;
        bool first = true;
        // Builds the scene once and feeds both renderers from it, so any difference comes from the
        // way of drawing. The damage is taken against the frame shown before, and the very first
        // frame passes null because there is nothing to compare with yet.
        auto frame = [&] {
            fx.Step(1);
            const Vector2 size{float(kW), float(kH)};
            scene.Build(fx.world(), size);
            FrameDamage now;
            now.Take(scene);
            const std::vector<Rect> parts = now.DamageSince(shown, size);
            layer.Draw(scene, now, *layered, first ? nullptr : &parts);
            first = false;
            shown = now;
            scene.Submit(*whole);
            layered->Flush();
            whole->Flush();
            for (int y = 0; y < kH; ++y)
                if (std::memcmp(static_cast<const char*>(layeredSurface->pixels) + y * layeredSurface->pitch,
                                static_cast<const char*>(wholeSurface->pixels) + y * wholeSurface->pitch, std::size_t(kW) * 4))
                    return false;
            return true;
        };
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame()) << "resting " << i;
        // The sprite keeps its place and colour here, so the damage has to come from the ring,
        // which reaches beyond the sprite's own box.
        building->gameObject()->layer(LayerMask::kOutline);
        EXPECT_TRUE(frame()) << "selected";
        EXPECT_FALSE(outline->outlineArea().empty());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame()) << "held " << i;
        // It moves: the ring goes with it, the old one is drawn over.
        building->transform()->position({-0.5f, 1.2f, 0.f});
        EXPECT_TRUE(frame()) << "moved";
        // This square covers pixels 130 to 149 each way, clear of the ring, so the ring has to
        // survive a redraw of some other part of the window.
        other->color(Color::blue());
        EXPECT_TRUE(frame()) << "something else changed";
        building->gameObject()->layer(LayerMask::kDefault);
        EXPECT_TRUE(frame()) << "deselected";
        EXPECT_TRUE(outline->outlineArea().empty());
        // One more frame with nothing changed, to show that no trace of the ring comes back from
        // the resting layer.
        EXPECT_TRUE(frame());
    }
    SDL_FreeSurface(layeredSurface);
    SDL_FreeSurface(wholeSurface);
}

}  // namespace
}  // namespace qb
