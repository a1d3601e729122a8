// A frame redrawn only where it changed, over the picture of the frame before, must come out
// exactly as the same frame drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <SDL2/SDL_surface.h>

#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

constexpr int kW = 540, kH = 960;

class FrameDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize(5.f);
        camera->backgroundColor(Color::FromHex(0x102040));
        kept = SdlRenderer::CreateSoftware(kW, kH);
        whole = SdlRenderer::CreateSoftware(kW, kH);
        ASSERT_TRUE(kept && whole);
    }

    SpriteRenderer* Square(Vector3 pos, float scale, Color c, int order) {
        auto* go = GameObject::Create("square");
        go->transform()->position(pos);
        go->transform()->localScale({scale, scale, 1.f});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::White());
        sr->color(c);
        sr->sortingOrder(order);
        return sr;
    }

    // Draws the first frame whole into the kept picture.
    void First() {
        fx.Step(1);
        scene.Build(fx.world(), {float(kW), float(kH)});
        shown.Take(scene);
        scene.Submit(*kept);
        kept->Flush();
    }

    // Draws the next frame into the kept picture only where it changed, and whole elsewhere;
    // returns the parts redrawn.
    std::vector<Rect> Next() {
        fx.Step(1);
        scene.Build(fx.world(), {float(kW), float(kH)});
        FrameDamage now;
        now.Take(scene);
        std::vector<Rect> parts = now.DamageSince(shown, {float(kW), float(kH)});
        for (const Rect& r : parts) {
            kept->SetFrameClip(&r);
            scene.Submit(*kept);
        }
        kept->SetFrameClip(nullptr);
        shown = now;
        scene.Submit(*whole);
        kept->Flush();
        whole->Flush();
        return parts;
    }

    bool SamePictures() const {
        const SDL_Surface* a = keptSurface ? keptSurface : kept->surface();
        const SDL_Surface* b = wholeSurface ? wholeSurface : whole->surface();
        for (int y = 0; y < kH; ++y)
            if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                            static_cast<const char*>(b->pixels) + y * b->pitch, std::size_t(kW) * 4) != 0)
                return false;
        return true;
    }

    static float Area(const std::vector<Rect>& parts) {
        float a = 0.f;
        for (const Rect& r : parts) a += r.width * r.height;
        return a;
    }

    HeadlessFixture fx;
    Camera* camera = nullptr;
    SceneRenderer scene;
    FrameDamage shown;
    std::unique_ptr<SdlRenderer> kept, whole;
    SDL_Surface* keptSurface = nullptr;  // set when the renderers draw into surfaces of their own
    SDL_Surface* wholeSurface = nullptr;
};

// Drawing into a window's own surface: upright pictures are drawn as copies of a kept copy
// scaled to their size, turned ones as triangles.
class WindowSurfaceDamageTest : public FrameDamageTest {
protected:
    void SetUp() override {
        FrameDamageTest::SetUp();
        // The layout an X11 window's surface has.
        keptSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        wholeSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(keptSurface && wholeSurface);
        kept = SdlRenderer::CreateForWindowSurface(keptSurface);
        whole = SdlRenderer::CreateForWindowSurface(wholeSurface);
        ASSERT_TRUE(kept && whole && kept->keepsPicture());
    }
    void TearDown() override {
        kept.reset();
        whole.reset();
        SDL_FreeSurface(keptSurface);
        SDL_FreeSurface(wholeSurface);
    }

    SpriteRenderer* Picture(SpritePtr sprite, Vector3 pos, Vector3 scale, int order) {
        auto* go = GameObject::Create("picture");
        go->transform()->position(pos);
        go->transform()->localScale(scale);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(std::move(sprite));
        sr->sortingOrder(order);
        return sr;
    }
};

TEST_F(FrameDamageTest, ChangesRedrawOnlyTheirPartsAndMatchAWholeFrame) {
    SpriteRenderer* a = Square({-1.5f, 3.f, 0.f}, 1.f, Color::red(), 0);
    SpriteRenderer* b = Square({-1.2f, 2.8f, 0.f}, 1.f, Color::green(), 1);
    SpriteRenderer* c = Square({1.5f, -3.f, 0.f}, 1.f, Color::blue(), 0);
    Square({0.f, 0.f, 0.f}, 3.f, Color(1.f, 1.f, 0.f, 0.5f), 2);
    First();

    struct Step {
        const char* what;
        std::function<void()> change;
        int parts;  // -1: any number
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, 0},
        {"a colour", [&] { c->color(Color::white()); }, 1},
        {"a move under a half-clear square", [&] { c->transform()->position({0.5f, -0.5f, 0.f}); }, -1},
        {"a colour, and a jump far away (where it was, where it is)", [&] {
             a->color(Color::black());
             c->transform()->position({1.5f, -3.5f, 0.f});
         }, 3},
        {"the order of two overlapping", [&] {
             a->sortingOrder(5);
             b->sortingOrder(0);
         }, 1},
        {"one hidden", [&] { b->enabled(false); }, 1},
        {"one shown again", [&] { b->enabled(true); }, 1},
    };
    for (const Step& s : steps) {
        s.change();
        const std::vector<Rect> parts = Next();
        SCOPED_TRACE(s.what);
        if (s.parts >= 0) {
            EXPECT_EQ(int(parts.size()), s.parts);
        }
        EXPECT_LT(Area(parts), 0.2f * kW * kH);
        EXPECT_TRUE(SamePictures());
    }
}

TEST_F(FrameDamageTest, ABlurOverAChangeRedrawsItsWholeAreaAndMostOfTheScreenRedrawsAll) {
    SpriteRenderer* under = Square({0.f, 0.f, 0.f}, 0.5f, Color::red(), 0);
    SpriteRenderer* glass = Square({0.f, 0.f, 0.f}, 3.f, Color::white(), 1);
    auto blur = Material::Create("Blur");
    blur->SetFloat("_Size", 4.f);
    blur->SetFloat("_Opacity", 0.2f);
    glass->material(blur);
    First();

    under->transform()->position({0.3f, 0.2f, 0.f});
    std::vector<Rect> parts = Next();
    ASSERT_EQ(parts.size(), 1u);
    const Vector3 corner = camera->WorldToScreenPoint({-1.5f, 1.5f, 0.f});
    EXPECT_LE(parts[0].x, corner.x) << "the part takes the blurred square's whole width";
    EXPECT_GE(parts[0].width, 3.f * 96.f);
    EXPECT_TRUE(SamePictures());

    glass->transform()->localScale({9.f, 12.f, 1.f});
    parts = Next();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], Rect(0.f, 0.f, float(kW), float(kH)));
    EXPECT_TRUE(SamePictures());
}

TEST_F(WindowSurfaceDamageTest, PartsOfScaledAndTurnedPicturesMatchAWholeFrame) {
    // A backdrop larger than the screen on every side, a scaled picture, a turned one.
    Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, {12.f, 12.f, 1.f}, 0);
    SpriteRenderer* ball = Picture(ArtKit::Circle(), {-1.f, 1.f, 0.f}, {2.3f, 2.3f, 1.f}, 1);
    SpriteRenderer* turned = Picture(ArtKit::TileFrame(), {1.f, -2.f, 0.f}, {1.7f, 1.7f, 1.f}, 2);
    turned->transform()->localEulerAngles({0.f, 0.f, 20.f});
    // A shine in one corner and a grey picture in another: effects outside a part are left out.
    auto shine = Material::Create("Shine");
    shine->SetFloat("_ShineLocation", 0.3f);
    Picture(ArtKit::TileBack(), {1.8f, 3.5f, 0.f}, {1.f, 1.f, 1.f}, 3)->material(shine);
    auto grey = Material::Create("Greyscale");
    grey->SetFloat("_GrayscaleAmount", 1.f);
    Picture(ArtKit::Circle(), {-0.6f, -3.4f, 0.f}, {1.f, 1.f, 1.f}, 3)->material(grey);
    First();
    EXPECT_GE(kept->scaledCopies(), 2u) << "the backdrop and the ball are scaled copies";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a colour", [&] { ball->color(Color(1.f, 0.5f, 0.5f, 0.8f)); }},
        {"a small move", [&] { ball->transform()->position({-0.9f, 1.05f, 0.f}); }},
        {"a new size (a breath)", [&] { ball->transform()->localScale({2.41f, 2.37f, 1.f}); }},
        {"the size before again", [&] { ball->transform()->localScale({2.3f, 2.3f, 1.f}); }},
        {"a turn", [&] { turned->transform()->localEulerAngles({0.f, 0.f, 27.f}); }},
        {"a move over the turned one", [&] { ball->transform()->position({0.6f, -1.6f, 0.f}); }},
        {"the shine moves on", [&] { shine->SetFloat("_ShineLocation", 0.6f); }},
        {"a move across the grey one", [&] { ball->transform()->position({0.1f, -2.4f, 0.f}); }},
    };
    for (const Step& s : steps) {
        s.change();
        const std::vector<Rect> parts = Next();
        SCOPED_TRACE(s.what);
        EXPECT_FALSE(parts.empty());
        EXPECT_LT(Area(parts), 0.3f * kW * kH);
        EXPECT_TRUE(SamePictures());
    }
}

// The scaled copies keep to their byte budget: a picture breathing through many sizes leaves at
// most the budget behind (beyond it only the copies the current frame drew), the least recently
// drawn go first, and what is drawn is still what a whole frame with every copy kept shows.
TEST_F(WindowSurfaceDamageTest, ScaledCopiesKeepToTheirBudgetLeastRecentlyDrawnFirst) {
    Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, {12.f, 12.f, 1.f}, 0);  // the backdrop, drawn every frame
    SpriteRenderer* ball = Picture(ArtKit::Circle(), {-1.f, 1.f, 0.f}, {2.f, 2.f, 1.f}, 1);
    First();
    const std::size_t backdrop = kept->scaledBytes();
    ASSERT_GT(backdrop, 0u);
    EXPECT_GE(kept->scaledBudget(), std::size_t(8) << 20) << "a window surface starts with at least 8 MiB";
    // Room for the backdrop and a few of the ball's sizes.
    const std::size_t budget = backdrop + std::size_t(3) * 4 * 200 * 200;
    kept->scaledBudget(budget);
    std::size_t most = 0;
    for (int k = 0; k < 24; ++k) {
        const float size = 2.f + 0.05f * float(k);
        ball->transform()->localScale({size, size, 1.f});
        ball->transform()->position({-1.f + 0.01f * float(k % 3), 1.f, 0.f});
        Next();
        SCOPED_TRACE(k);
        ASSERT_TRUE(SamePictures());
        most = std::max(most, kept->scaledBytes());
        EXPECT_LE(kept->scaledBytes(), budget);
    }
    EXPECT_GT(most, backdrop) << "the ball's sizes were kept while they fit";
    // A budget below what one frame draws: the frame still gets every copy it needs and
    // draws the same picture; they all go once it ends.
    kept->scaledBudget(1);
    EXPECT_EQ(kept->scaledBytes(), 0u);
    ball->transform()->localScale({3.3f, 3.3f, 1.f});
    Next();
    EXPECT_TRUE(SamePictures());
    EXPECT_EQ(kept->scaledCopies(), 0u);
}

// A picture drawn only scaled is not uploaded (its scaled copies come from its own pixels); an
// upload not drawn for a while goes, and the one made again when the picture comes back draws
// the same bytes as the first.
TEST_F(WindowSurfaceDamageTest, UploadsAreMadeOnlyForWhatIsDrawnUnscaledAndGoWhenUnused) {
    Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, {12.f, 12.f, 1.f}, 0);
    Picture(ArtKit::Circle(), {-1.f, 1.f, 0.f}, {2.3f, 2.3f, 1.f}, 1);
    SpriteRenderer* turned = Picture(ArtKit::TileFrame(), {1.f, -2.f, 0.f}, {1.7f, 1.7f, 1.f}, 2);
    turned->transform()->localEulerAngles({0.f, 0.f, 20.f});
    First();
    EXPECT_GE(kept->scaledCopies(), 2u);
    EXPECT_EQ(kept->cachedTextures(), 1u) << "only the turned picture, drawn as triangles, is uploaded";
    const std::vector<std::uint8_t> first(static_cast<const std::uint8_t*>(keptSurface->pixels),
                                          static_cast<const std::uint8_t*>(keptSurface->pixels) +
                                              std::size_t(keptSurface->pitch) * kH);

    turned->enabled(false);
    for (int k = 0; k < 160; ++k) Next();
    EXPECT_EQ(kept->cachedTextures(), 0u) << "an upload unused for 120 drawn frames goes";
    EXPECT_EQ(whole->cachedTextures(), 0u);

    turned->enabled(true);
    Next();
    EXPECT_EQ(kept->cachedTextures(), 1u);
    EXPECT_TRUE(SamePictures());
    EXPECT_EQ(std::memcmp(keptSurface->pixels, first.data(), first.size()), 0)
        << "the picture uploaded again draws what it drew at first";
}

// Small pictures keep copies in their tint and opaque ones are copied without blending: each
// comes out as the tinted blend over the background would, each tint of a picture is one copy
// kept for the next frames, and a redrawn part still matches a whole frame.
TEST_F(WindowSurfaceDamageTest, TintedAndOpaqueCopiesDrawAsTheTintedBlend) {
    const Color bg = Color::FromHex(0x102040);
    struct Case {
        const char* what;
        Color tint;
    };
    const Case cases[] = {
        {"untinted", Color::white()},
        {"a covered tile's shade", Color(0.6f, 0.6f, 0.6f, 1.f)},
        {"a colour", Color(1.f, 0.5f, 0.25f, 1.f)},
        {"half see-through", Color(0.6f, 0.8f, 1.f, 0.5f)},
        {"black", Color(0.f, 0.f, 0.f, 1.f)},
    };
    std::vector<SpriteRenderer*> squares;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        squares.push_back(Square({-2.f + float(k), 0.f, 0.f}, 0.8f, cases[k].tint, 0));
    First();
    const std::size_t copies = kept->scaledCopies();
    EXPECT_EQ(copies, std::size(cases)) << "one copy per tint";
    auto at = [&](float x, float y) {
        const Vector3 p = camera->WorldToScreenPoint({x, y, 0.f});
        const int px = int(p.x), py = kH - 1 - int(p.y);
        const auto* row = static_cast<const std::uint8_t*>(keptSurface->pixels) + py * keptSurface->pitch;
        const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(row + px * 4);  // XRGB
        return std::array<int, 3>{int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    };
    auto expect = [&](const Case& c) {
        const float a = c.tint.a;
        return std::array<int, 3>{int(std::lround((c.tint.r * a + bg.r * (1.f - a)) * 255.f)),
                                  int(std::lround((c.tint.g * a + bg.g * (1.f - a)) * 255.f)),
                                  int(std::lround((c.tint.b * a + bg.b * (1.f - a)) * 255.f))};
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        const std::array<int, 3> got = at(-2.f + float(k), 0.f), want = expect(cases[k]);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], want[ch], 2) << "channel " << ch;
    }
    // A later frame finds its copies; a tint that changes makes one more and still draws as a
    // whole frame does.
    squares[0]->transform()->position({-2.f, 0.125f, 0.f});  // twelve whole pixels: the same size
    Next();
    EXPECT_EQ(kept->scaledCopies(), copies);
    EXPECT_TRUE(SamePictures());
    squares[1]->color(Color(0.7f, 0.7f, 0.7f, 1.f));
    Next();
    EXPECT_EQ(kept->scaledCopies(), copies + 1);
    EXPECT_TRUE(SamePictures());
}

// A picture scaled far past the screen keeps only the tiles of it that show, finds them again
// as it moves, and draws what its whole copy drew: the same bytes as a renderer keeping every
// picture whole, in whole frames and in redrawn parts.
TEST_F(WindowSurfaceDamageTest, APictureFarPastTheScreenKeepsOnlyTheTilesThatShow) {
    SDL_Surface* referenceSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(referenceSurface);
    auto reference = SdlRenderer::CreateForWindowSurface(referenceSurface);
    ASSERT_TRUE(reference);
    reference->scaledTile(0);
    // 1920 pixels a side (a whole copy would take 14 MiB), off the screen on every side.
    SpriteRenderer* building = Picture(ArtKit::TileBack(), {0.7f, -0.4f, 0.f}, {20.f, 20.f, 1.f}, 0);
    SpriteRenderer* ball = Picture(ArtKit::Circle(), {-1.f, 1.f, 0.f}, {2.3f, 2.3f, 1.f}, 1);
    First();
    const int side = kept->scaledTile();
    ASSERT_GT(side, 0);
    // Tiles meeting the screen, a part-tile more on each side at most.
    const std::size_t mostTiles = std::size_t((kW + side - 1) / side + 1) * std::size_t((kH + side - 1) / side + 1);
    const std::size_t tileBytes = std::size_t(side) * std::size_t(side) * 4;
    EXPECT_LE(kept->scaledBytes(), (mostTiles + 1) * tileBytes) << "a screen of tiles and the ball, not the whole";
    const std::size_t firstCopies = kept->scaledCopies();
    kept->scaledBudget(std::size_t(256) << 20);  // every tile made stays: the count below shows the reuse

    // The colours only: an opaque tile is copied where the whole picture, having see-through
    // corners, was blended, and the two set the window's unused fourth byte apart.
    auto sameAsReference = [&](const SDL_Surface* drawn) {
        scene.Submit(*reference);
        reference->Flush();
        for (int y = 0; y < kH; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(drawn->pixels) + y * drawn->pitch);
            const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(referenceSurface->pixels) +
                                                                   y * referenceSurface->pitch);
            for (int x = 0; x < kW; ++x)
                if ((a[x] & 0xffffffu) != (b[x] & 0xffffffu)) return false;
        }
        return true;
    };
    EXPECT_TRUE(sameAsReference(keptSurface));

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a ball moves over it (parts redrawn)", [&] { ball->transform()->position({-0.8f, 1.2f, 0.f}); }},
        {"a pan by less than a tile", [&] { building->transform()->position({1.2f, -0.1f, 0.f}); }},
        {"a pan across a tile's edge", [&] { building->transform()->position({-1.9f, 2.3f, 0.f}); }},
        {"a tint", [&] { building->color(Color(0.8f, 0.9f, 1.f, 0.7f)); }},
        {"a pan back", [&] { building->transform()->position({0.7f, -0.4f, 0.f}); }},
    };
    for (const Step& s : steps) {
        s.change();
        Next();
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(SamePictures());
        EXPECT_TRUE(sameAsReference(wholeSurface));
    }
    // The pans found most of their tiles kept: far fewer copies than a new screen of tiles each.
    EXPECT_LT(kept->scaledCopies(), firstCopies * 2);
    reference.reset();
    SDL_FreeSurface(referenceSurface);
}


// A frame drawing more copies than the budget keeps only what fits and draws the rest without
// keeping them: the same bytes as a renderer keeping them all, and each later frame makes again
// only what did not fit (the copies kept stay, though each was drawn before this frame).
TEST_F(WindowSurfaceDamageTest, AFrameDrawingPastTheBudgetKeepsWithinItAndDrawsTheSame) {
    std::vector<SpriteRenderer*> balls;
    for (int k = 0; k < 8; ++k)
        balls.push_back(Picture(ArtKit::Circle(), {-1.8f + 1.2f * float(k % 4), -2.5f + 3.f * float(k / 4), 0.f},
                                {1.4f + 0.15f * float(k), 1.4f + 0.15f * float(k), 1.f}, k));
    whole->scaledBudget(std::size_t(64) << 20);
    // Every copy the frame draws, kept by the whole frame's renderer.
    fx.Step(1);
    scene.Build(fx.world(), {float(kW), float(kH)});
    scene.Submit(*whole);
    whole->Flush();
    const std::size_t all = whole->scaledBytes();
    ASSERT_EQ(whole->scaled().scratchCopies(), 0u);
    const std::size_t budget = all / 2;
    kept->scaledBudget(budget);
    First();
    const std::size_t kept0 = kept->scaledCopies();
    const std::uint64_t overflow = kept->scaled().scratchCopies();
    EXPECT_LE(kept->scaledBytes(), budget);
    EXPECT_GT(kept0, 0u);
    EXPECT_GT(overflow, 0u) << "what did not fit was drawn without being kept";
    EXPECT_TRUE(SamePictures());

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::uint64_t before = kept->scaled().scratchCopies();
        First();  // a whole frame again
        EXPECT_EQ(kept->scaled().scratchCopies() - before, overflow) << "only what did not fit is made again";
        EXPECT_EQ(kept->scaledCopies(), kept0);
        EXPECT_LE(kept->scaledBytes(), budget);
        EXPECT_TRUE(SamePictures());
    }
    // Parts redrawn over the kept picture, some balls moving at their sizes, others resting.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        balls[std::size_t(k)]->transform()->position({-1.5f + 0.7f * float(k), 0.3f * float(k % 3) - 0.5f, 0.f});
        Next();
        EXPECT_LE(kept->scaledBytes(), budget);
        EXPECT_TRUE(SamePictures());
    }
}

// The looks a picture passes through while its size or tint changes from frame to frame are
// kept only in room the copies at rest leave, and go first: an animation under a tight budget
// lets no copy at rest go, and the look it ends in joins them once drawn again at rest.
TEST_F(WindowSurfaceDamageTest, APictureChangingFromFrameToFrameLetsNoCopyAtRestGo) {
    struct Case {
        const char* what;
        std::function<SpriteRenderer*()> make;
        std::function<void(SpriteRenderer*, int)> change;
    };
    const std::vector<Case> cases = {
        {"growing", [&] { return Picture(ArtKit::Circle(), {-1.f, 1.f, 0.f}, {2.f, 2.f, 1.f}, 1); },
         [](SpriteRenderer* p, int k) {
             const float s = 2.f + 0.05f * float(k);  // one tile at every size
             p->transform()->localScale({s, s, 1.f});
         }},
        {"a small picture fading in its tint", [&] { return Square({1.f, -1.f, 0.f}, 0.8f, Color::white(), 1); },
         [](SpriteRenderer* p, int k) {
             const float c = 1.f - 0.04f * float(k);
             p->color(Color(c, c, c, 1.f));
         }},
    };
    Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, {12.f, 12.f, 1.f}, 0);
    SpriteRenderer* last = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (last) last->gameObject()->SetActive(false);
        kept->scaledBudget(std::size_t(64) << 20);
        First();
        const std::size_t rest = kept->scaledBytes();
        SpriteRenderer* p = last = c.make();
        Next();
        // Room for what rests and three of the picture's first look (the growing one grows past it).
        const std::size_t look = kept->scaledBytes() - rest;
        ASSERT_GT(look, 0u);
        const std::size_t budget = kept->scaledBytes() + look * 3;
        kept->scaledBudget(budget);
        const std::size_t atRest = kept->scaledCopies();
        const std::uint64_t changing = kept->scaled().changingCopies();
        constexpr int kSteps = 10;
        for (int k = 1; k <= kSteps; ++k) {
            c.change(p, k);
            Next();
            EXPECT_TRUE(SamePictures());
            EXPECT_LE(kept->scaledBytes(), budget);
        }
        EXPECT_GE(kept->scaled().changingCopies() - changing, std::uint64_t(kSteps - 1)) << "seen changing";
        EXPECT_LE(kept->scaled().passingCopies(), 2u);
        EXPECT_GT(kept->scaled().passingCopies(), 0u) << "kept while there was room";
        // At rest: a whole frame finds every copy it draws, the look the picture ended in among them.
        const std::uint64_t made = kept->scaled().made();
        First();  // a whole frame again
        EXPECT_EQ(kept->scaled().made(), made) << "no copy at rest was let go for the animation";
        EXPECT_LE(kept->scaledCopies(), atRest + 3);
        // Moved by whole pixels at rest: found again, nothing made.
        p->transform()->position(p->transform()->position() + Vector3{0.125f, 0.f, 0.f});
        Next();
        EXPECT_TRUE(SamePictures());
        EXPECT_EQ(kept->scaled().made(), made);
    }
}

// A small part of a large picture drawn at its own size (an emoji on its page) is drawn from a
// copy of its rectangle, not an upload of the whole page, with the bytes the same rectangle
// gives from a texture of its own.
TEST_F(WindowSurfaceDamageTest, APartOfALargePictureAtItsOwnSizeIsCopiedWithoutThePage) {
    constexpr int kPage = 1024, kSide = 64, kAtX = 320, kAtY = 448;
    TexturePtr page = Texture::Create(kPage, kPage, "page");
    TexturePtr own = Texture::Create(kSide, kSide, "own");
    auto fill = [](Texture& t, int x0, int y0) {
        SDL_Surface* s = t.surface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const int px = x0 + x, py = y0 + y;
                auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = std::uint8_t(px * 7), p[1] = std::uint8_t(py * 5), p[2] = std::uint8_t(px ^ py);
                p[3] = std::uint8_t((px + py) % 3 == 0 ? 255 : (px * 3 + py) & 0xff);  // see-through and opaque
            }
        t.MarkDirty();
    };
    fill(*page, 0, 0);
    fill(*own, kAtX, kAtY);
    // 96 pixels a unit: the sprite lands on whole pixels at its own size.
    auto* go = GameObject::Create("emoji");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(Sprite::Create(page, Rect{float(kAtX), float(kAtY), float(kSide), float(kSide)}, {0.5f, 0.5f}, 96.f));
    First();
    EXPECT_EQ(kept->cachedTextures(), 0u) << "the page is not uploaded";
    EXPECT_EQ(kept->scaledCopies(), 1u);
    EXPECT_EQ(kept->scaledBytes(), std::size_t(kSide) * kSide * 4);

    sr->sprite(Sprite::Create(own, 96.f));
    scene.Build(fx.world(), {float(kW), float(kH)});
    scene.Submit(*whole);
    whole->Flush();
    EXPECT_EQ(whole->cachedTextures(), 1u) << "a small picture at its own size is uploaded";
    EXPECT_TRUE(SamePictures());
}

}  // namespace
}  // namespace qb::engine

namespace qb::engine {
namespace {

// Neighbours of one texture are drawn as one batch, and a lone quad keeps its rounded size
// while a batch's quads round their edges: a picture left alone by its neighbour's going (or
// joined by a new one) is drawn again although its own command did not change.
TEST_F(WindowSurfaceDamageTest, APictureWhoseBatchChangesIsDrawnAgain) {
    Picture(ArtKit::TileBack(), {0.f, 0.f, 0.f}, {12.f, 12.f, 1.f}, 0);
    SpriteRenderer* left = Picture(ArtKit::TileFrame(), {-0.537f, 0.313f, 0.f}, {1.113f, 1.113f, 1.f}, 1);
    SpriteRenderer* right = Picture(ArtKit::TileFrame(), {0.461f, 0.287f, 0.f}, {1.113f, 1.113f, 1.f}, 1);
    (void)left;
    First();
    for (bool shown : {false, true, false}) {
        right->gameObject()->SetActive(shown);
        Next();
        SCOPED_TRACE(shown ? "joined again" : "left alone");
        EXPECT_TRUE(SamePictures());
    }
}

}  // namespace
}  // namespace qb::engine
