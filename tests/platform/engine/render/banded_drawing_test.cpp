// Work that holds a few rows instead of a whole picture, and pictures drawn without their atlas
// page, must draw the bytes the whole-picture way drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/surface_ops.h"
#include "platform/engine/render/texture.h"

namespace qb::engine {
namespace {

// Fills surfaces with repeatable random bytes, draws the same thing in two ways and compares the
// results byte by byte. The tests cover reductions read in bands, the backdrop blur, quads through
// a draw list, and turned sprites taken from a large page. The reference is either a simpler path
// through the same engine or plain SDL on a second surface. Both surfaces must start with equal
// contents, and each renderer must be flushed or destroyed before its surface is read.
void Fill(SDL_Surface* s, std::uint32_t seed, bool seeThrough) {
    std::mt19937 rng(seed);
    for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w * 4; ++x) p[x] = std::uint8_t(rng());
        // Byte 3 of a pixel is alpha in RGBA32 and, on a little-endian machine, in ARGB8888. A
        // layout without an alpha mask keeps its random fourth byte, which is why SameBytes can be
        // told to look at colours only.
        if (!seeThrough && s->format->Amask)
            for (int x = 0; x < s->w; ++x) p[x * 4 + 3] = 255;
    }
}

// Takes the size from the first surface, so the second must be at least as large, and both must
// use four bytes a pixel. Rows are found through each surface's own pitch, so padding at the end
// of a row is never compared.
bool SameBytes(const SDL_Surface* a, const SDL_Surface* b, bool coloursOnly = false) {
    // For RGB888 the three colour masks join to 0x00ffffff, which drops the unused top byte.
    const std::uint32_t mask = coloursOnly ? a->format->Rmask | a->format->Gmask | a->format->Bmask : 0xffffffffu;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            std::uint32_t p, q;
            std::memcpy(&p, static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch + x * 4, 4);
            std::memcpy(&q, static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch + x * 4, 4);
            if ((p & mask) != (q & mask)) return false;
        }
    return true;
}

// Reduces one source twice, once from the whole surface and once through a callback that supplies
// source rows on demand, then requires equal bytes and a bound on how many rows were asked for at
// once.
TEST(BandedDrawingTest, AReductionReadInBandsIsTheWholeReduction) {
    struct Case {
        int srcW, srcH;
        SDL_FRect to;
        int bandRows;
    };
    const Case cases[] = {
        {120, 200, {0, 0, 30, 50}, 16},     // a blur's reduction by 4
        {121, 203, {0, 0, 40, 67}, 3},      // by about 3, rows of the result straddling the source's
        {64, 48, {2.5f, 1.25f, 31, 23}, 1}, // placed between pixels
        {10, 9, {0, 0, 25, 31}, 4},         // growing: bilinear
        {50, 40, {-3.f, -5.f, 40, 60}, 7},  // reaching past the result's edges
    };
    for (const Case& k : cases) {
        SDL_Surface* src = pixels::NewSurface(k.srcW, k.srcH);
        SDL_Surface* whole = pixels::NewSurface(48, 70);
        SDL_Surface* banded = pixels::NewSurface(48, 70);
        ASSERT_TRUE(src && whole && banded);
        Fill(src, 7, true);
        // The target starts with random, partly transparent pixels, and both targets get the same
        // ones. A difference in blending, or a write outside the placed rectangle, then shows up
        // as well as a wrong reduction.
        Fill(whole, 9, true);
        std::memcpy(banded->pixels, whole->pixels, std::size_t(whole->pitch) * whole->h);
        const SDL_Rect all{0, 0, k.srcW, k.srcH};
        pixels::BlitOver(src, all, whole, k.to);
        int most = 0;
        // The callback gets the first source row, the number of rows and a surface to put them in,
        // starting at its row 0. The surface may be taller than the count, so only that many rows
        // are written.
        const bool ok = pixels::BlitOverInBands(all, banded, k.to, k.bandRows, [&](int first, int count, SDL_Surface* band) {
            EXPECT_GE(first, 0);
            EXPECT_LE(first + count, k.srcH);
            EXPECT_GE(band->h, count);
            most = std::max(most, count);
            for (int y = 0; y < count; ++y)
                std::memcpy(static_cast<std::uint8_t*>(band->pixels) + y * band->pitch,
                            static_cast<std::uint8_t*>(src->pixels) + (first + y) * src->pitch, std::size_t(k.srcW) * 4);
            return true;
        });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(SameBytes(whole, banded)) << k.srcW << "x" << k.srcH << " in bands of " << k.bandRows;
        // Source rows per result row. In the first case 200 / 50 is 4, so bands of 16 result rows
        // may ask for at most 64 + 3 = 67 source rows; the 3 leaves room for rows shared at a
        // band's edges.
        const float rowsPerRow = float(k.srcH) / k.to.h;
        EXPECT_LE(most, int(std::ceil(rowsPerRow * k.bandRows)) + 3) << "a band holds what its rows need";
        SDL_FreeSurface(src);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(banded);
    }
}

// The backdrop blur as it was made before: the whole area grabbed, reduced, blurred, and the
// reduced picture (RGBA) stretched back by SDL.
void WholeAreaBlur(SDL_Renderer* renderer, const SDL_Rect& r, float radius) {
    // Half the radius, cut to a whole number and held between 1 and 4: radius 3 gives 1, radius 4
    // gives 2, 6.5 gives 3 and 9 gives 4. Radius 1 would give 0, which the lower bound turns into
    // full size.
    const int factor = std::clamp(int(radius / 2.f), 1, 4);
    const int sw = std::max(1, r.w / factor), sh = std::max(1, r.h / factor);
    SDL_Surface* grab = pixels::NewSurface(r.w, r.h);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, grab->pixels, grab->pitch), 0);
    // The fourth byte read back is not picture data when the target has no alpha, so each pixel is
    // made opaque before it is reduced.
    for (int y = 0; y < grab->h; ++y)
        for (int x = 0; x < grab->w; ++x) static_cast<std::uint8_t*>(grab->pixels)[y * grab->pitch + x * 4 + 3] = 255;
    SDL_Surface* small = grab;
    if (factor > 1) {
        small = pixels::NewSurface(sw, sh);
        pixels::BlitOver(grab, SDL_Rect{0, 0, r.w, r.h}, small, SDL_FRect{0, 0, float(sw), float(sh)});
    }
    // The radius shrinks with the picture: radius 9 at factor 4 is 2.25, blurred with 2 on the
    // small surface. The lower bound keeps it at 1 or more.
    pixels::Blur(small, std::max(1, int(std::lround(radius / float(factor)))));
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, sw, sh);
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(t, nullptr, &pixels, &pitch), 0);
    // The locked texture has a pitch of its own, which may differ from the surface's, so rows are
    // copied one at a time.
    for (int y = 0; y < sh; ++y)
        std::memcpy(static_cast<std::uint8_t*>(pixels) + y * pitch, static_cast<std::uint8_t*>(small->pixels) + y * small->pitch,
                    std::size_t(sw) * 4);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, t, nullptr, &r);
    // SDL may hold the copy in its queue; the flush carries it out while the texture still exists.
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(t);
    // At factor 1 both names point to the same surface, which must be freed only once.
    if (small != grab) SDL_FreeSurface(small);
    SDL_FreeSurface(grab);
}

TEST(BandedDrawingTest, TheBackdropBlurDrawsWhatTheWholeAreaBlurDrewOnAWindowsSurface) {
    constexpr int kW = 200, kH = 330;
    struct Case {
        float radius;
        Rect area;
    };
    const Case cases[] = {
        {1.f, {0, 0, kW, kH}},           // full size, read and drawn back in bands
        {3.f, {13.4f, 7.6f, 151, 250}},  // full size, an inner area
        {4.f, {0, 0, kW, kH}},           // reduced by 2, stretched back in the output's layout
        {6.5f, {-20, 40, 300, 101}},     // by 3, reaching past the edges
        {9.f, {5, 5, 190, 320}},         // by 4
    };
    for (Uint32 format : {Uint32(SDL_PIXELFORMAT_RGB888), Uint32(SDL_PIXELFORMAT_ARGB8888)}) {
        for (const Case& k : cases) {
            SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
            SDL_Surface* before = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
            ASSERT_TRUE(ours && before);
            Fill(ours, 11, false);
            // Both surfaces have the same size and layout, hence the same pitch, so one block copy
            // gives them equal starting pixels.
            std::memcpy(before->pixels, ours->pixels, std::size_t(ours->pitch) * ours->h);
            {
                // The renderer lives in an inner block so that it is gone before its surface is
                // compared and freed.
                std::unique_ptr<SdlRenderer> renderer = SdlRenderer::CreateForWindowSurface(ours);
                ASSERT_TRUE(renderer);
                renderer->BackdropBlur(k.area, k.radius);
                renderer->Flush();
            }
            SDL_Renderer* plain = SDL_CreateSoftwareRenderer(before);
            ASSERT_TRUE(plain);
            // The area is widened to whole pixels and cut to the surface. The one at 13.4, 7.6 of
            // size 151 x 250 becomes x 13 to 165 and y 7 to 258, so 152 x 251 pixels; the one
            // starting at -20 is cut to x 0 to 200.
            const int x0 = std::max(0, int(std::floor(k.area.x))), y0 = std::max(0, int(std::floor(k.area.y)));
            const int x1 = std::min(kW, int(std::ceil(k.area.xMax()))), y1 = std::min(kH, int(std::ceil(k.area.yMax())));
            WholeAreaBlur(plain, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, k.radius);
            SDL_DestroyRenderer(plain);
            // A layout without alpha has a byte no one reads: SDL's stretched copy left it as it
            // was, a stretch in that layout writes it.
            EXPECT_TRUE(SameBytes(ours, before, ours->format->Amask == 0)) << SDL_GetPixelFormatName(format) << " radius "
                                                                           << k.radius;
            SDL_FreeSurface(ours);
            SDL_FreeSurface(before);
        }
    }
}

// Quads of one texture drawn by the window's renderer, through a draw list or straight.
struct QuadsDrawn {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    QuadsDrawn() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 32, SDL_PIXELFORMAT_RGB888);
        // A background that is not black lets blending of half-transparent texels show in the
        // result.
        SDL_FillRect(surface, nullptr, 0x203040);
        renderer = SdlRenderer::CreateForWindowSurface(surface);
    }
    ~QuadsDrawn() {
        // Members are destroyed only after this body has run, so without the reset the renderer
        // would outlive the surface it draws on.
        renderer.reset();
        SDL_FreeSurface(surface);
    }
};

RenderVertex Corner(float x, float y, float u, float v) {
    RenderVertex c;
    c.x = x, c.y = y, c.u = u, c.v = v, c.color = Color::white();
    return c;
}

TEST(BandedDrawingTest, FlatQuadsAreLeftOutOfTheirBatchWithTheSamePixels) {
    TexturePtr page = Texture::Create(64, 64, "page");
    // Random alpha makes the quads blend with the background, so drawing one twice or not at all
    // changes the pixels.
    Fill(page->surface(), 5, true);
    page->MarkDirty();
    // Quads scaled from the page (copies, no upload) and one at scale 0, as a burst starts.
    const std::vector<std::array<RenderVertex, 4>> scaled = {
        {Corner(10.3f, 10.f, 0, 0), Corner(40.6f, 10.f, 0.5f, 0), Corner(40.6f, 37.f, 0.5f, 0.5f), Corner(10.3f, 37.f, 0, 0.5f)},
        {Corner(50.f, 20.2f, 0.5f, 0), Corner(95.f, 20.2f, 1, 0), Corner(95.f, 70.f, 1, 0.5f), Corner(50.f, 70.f, 0.5f, 0.5f)},
    };
    const std::array<RenderVertex, 4> flat = {Corner(60, 5, 0, 0.5f), Corner(60, 5, 0.5f, 0.5f), Corner(60, 5, 0.5f, 1),
                                              Corner(60, 5, 0, 1)};
    // Growing from nothing: less than a pixel high, between two pixel centres, on one edge rounded.
    const std::array<RenderVertex, 4> sliver = {Corner(70.2f, 30.6f, 0, 0.5f), Corner(71.4f, 30.6f, 0.5f, 0.5f),
                                                Corner(71.4f, 31.3f, 0.5f, 1), Corner(70.2f, 31.3f, 0, 1)};
    // Less than a pixel high too, but over a pixel centre: drawn.
    const std::array<RenderVertex, 4> low = {Corner(80.2f, 40.4f, 0, 0.5f), Corner(84.4f, 40.4f, 0.5f, 0.5f),
                                             Corner(84.4f, 41.1f, 0.5f, 1), Corner(80.2f, 41.1f, 0, 1)};
    struct Case {
        std::vector<int> quads;  // -1: the flat one, -2 the sliver, -3 the low one
        bool uploads;            // whether the page is uploaded to draw the batch
    };
    // Dropping the flat quad from three leaves two, still a batch drawn from scaled copies.
    // Dropping it from a pair would leave one, so that pair stays whole and the page is uploaded
    // once.
    const Case cases[] = {
        {{-1, 0, 1}, false},  // left out: two quads stay a batch
        {{0, -1, 1}, false},
        {{-1}, false},        // nothing left to draw
        {{-1, 0}, true},      // kept: the lone quad left would be rounded to a size of its own
        {{0, -2, 1, -1}, false},
        {{0, -3, 1}, false},  // drawn, a pixel high
    };
    for (const Case& k : cases) {
        // Fresh renderers for each case keep the texture count from carrying over.
        QuadsDrawn listed, straight;
        DrawList list;
        std::vector<RenderVertex> vertices;
        std::vector<int> indices;
        for (int q : k.quads) {
            // Negative numbers pick the named quads, others index the scaled ones. The same
            // corners go to the list and to the plain arrays in the same order, so overlaps are
            // painted alike.
            const auto& c = q == -1 ? flat : q == -2 ? sliver : q == -3 ? low : scaled[std::size_t(q)];
            list.AddQuad(page.get(), c.data(), SortKey{});
            const int b = int(vertices.size());
            vertices.insert(vertices.end(), c.begin(), c.end());
            // Two triangles share the diagonal from corner 0 to corner 2. The base b moves them on
            // by four vertices a quad: the second quad uses 4, 5, 6 and 4, 6, 7.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        list.Submit(*listed.renderer, 0, list.size());
        straight.renderer->DrawTriangles(page.get(), vertices.data(), int(vertices.size()), indices.data(),
                                         int(indices.size()), BlendMode::Alpha);
        listed.renderer->Flush();
        straight.renderer->Flush();
        EXPECT_TRUE(SameBytes(listed.surface, straight.surface)) << k.quads.size() << " quads";
        EXPECT_EQ(listed.renderer->cachedTextures(), k.uploads ? 1u : 0u) << k.quads.size() << " quads";
    }
}

TEST(BandedDrawingTest, AnEmojiAloneHasItsPixelsInATextureOfItsOwnAndTurnsAsOnItsPage) {
    EmojiAtlas& atlas = EmojiAtlas::Instance();
    const SpritePtr placed = atlas.Get("\xF0\x9F\x90\xB1");  // a cat's face
    const SpritePtr alone = atlas.Alone("\xF0\x9F\x90\xB1");
    ASSERT_TRUE(placed && alone);
    EXPECT_EQ(atlas.Alone("\xF0\x9F\x90\xB1"), alone) << "made once";
    EXPECT_EQ(atlas.Alone("Q"), nullptr);
    const Rect& r = placed->rect();
    ASSERT_EQ(alone->texture()->width(), int(r.width));
    ASSERT_EQ(alone->texture()->height(), int(r.height));
    // Pivot and scale must match as well as pixels, or swapping one sprite for the other would
    // move or resize it.
    EXPECT_EQ(alone->pivot(), placed->pivot());
    EXPECT_EQ(alone->pixelsPerUnit(), placed->pixelsPerUnit());
    for (int y = 0; y < int(r.height); ++y)
        for (int x = 0; x < int(r.width); ++x)
            ASSERT_EQ(alone->texture()->GetPixel(x, y), placed->texture()->GetPixel(int(r.x) + x, int(r.y) + y)) << x << "," << y;
    // Turned a few degrees, as the mascot's head turns: the same pixels from either texture.
    for (float degrees : {3.f, -5.f, 8.f, 0.f}) {
        QuadsDrawn fromPage, fromOwn;
        const float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
        const auto quad = [&](const Sprite& sprite, SdlRenderer& renderer) {
            float u0, v0, u1, v1;
            // The two sprites cover different parts of their textures, so the texture coordinates
            // come from the sprite while the corner positions stay the same.
            sprite.uv(u0, v0, u1, v1);
            const float hw = 30.f, hh = 28.f, cx = 60.f, cy = 40.f;
            const float px[4] = {-hw, hw, hw, -hw}, py[4] = {-hh, -hh, hh, hh}, us[4] = {u0, u1, u1, u0},
                        vs[4] = {v0, v0, v1, v1};
            RenderVertex v[4];
            // Each corner is turned about the centre 60, 40. Even at 8 degrees the quad reaches
            // only about 32 pixels above and below it, so it stays inside the 80 rows.
            for (int i = 0; i < 4; ++i) v[i] = Corner(cx + px[i] * c - py[i] * s, cy + px[i] * s + py[i] * c, us[i], vs[i]);
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            renderer.DrawTriangles(sprite.texture().get(), v, 4, idx, 6, BlendMode::Alpha);
            renderer.Flush();
        };
        quad(*placed, *fromPage.renderer);
        quad(*alone, *fromOwn.renderer);
        EXPECT_TRUE(SameBytes(fromPage.surface, fromOwn.surface)) << degrees << " degrees";
    }
}

TEST(BandedDrawingTest, ATurnedPartOfALargePictureIsDrawnFromACopyOfThatPartWithThePagesPixels) {
    // A page past 1 MB, as the emoji pages are; the reference draws it as SDL does, uploaded whole.
    TexturePtr page = Texture::Create(1024, 1024, "page");
    Fill(page->surface(), 11, true);
    page->MarkDirty();
    struct Case {
        SDL_Rect sprite;  // the turned part, in the page's pixels
        float degrees;
        Color tint;
    };
    const Case cases[] = {
        {{276, 130, 150, 140}, 8.f, Color::white()},
        {{276, 130, 150, 140}, -31.f, Color(1.f, 0.8f, 0.6f, 0.7f)},
        {{0, 0, 64, 64}, 45.f, Color::white()},          // at the page's corner
        {{960, 990, 64, 34}, 90.5f, Color::white()},     // at its far edges
        {{513, 257, 37, 51}, 170.f, Color::white()},     // odd sides between powers of two
    };
    for (const Case& k : cases) {
        QuadsDrawn ours;
        SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 32, SDL_PIXELFORMAT_RGB888);
        // Must be the same size, layout and background as QuadsDrawn makes, since the whole
        // surface is compared.
        SDL_FillRect(expected, nullptr, 0x203040);
        SDL_Renderer* plain = SDL_CreateSoftwareRenderer(expected);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(page->surface(), SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Texture* whole = SDL_CreateTexture(plain, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 1024);
        ASSERT_TRUE(plain && argb && whole);
        ASSERT_EQ(SDL_UpdateTexture(whole, nullptr, argb->pixels, argb->pitch), 0);
        SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);

        const float a = k.degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
        const float hw = 26.f, hh = 22.f, cx = 60.f, cy = 40.f;
        const float px[4] = {-hw, hw, hw, -hw}, py[4] = {-hh, -hh, hh, hh};
        // Dividing by 1024 is exact in a float, as 276 / 1024 = 0.26953125 shows, so the part's
        // edges fall exactly on texel borders.
        const float u0 = float(k.sprite.x) / 1024.f, v0 = float(k.sprite.y) / 1024.f;
        const float u1 = float(k.sprite.x + k.sprite.w) / 1024.f, v1 = float(k.sprite.y + k.sprite.h) / 1024.f;
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        RenderVertex v[4];
        SDL_Vertex sv[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Corner(cx + px[i] * c - py[i] * s, cy + px[i] * s + py[i] * c, us[i], vs[i]);
            v[i].color = k.tint;
            // The reference gets corners rounded to whole pixels while the engine gets them
            // unrounded and must arrive at the same picture. At 8 degrees the first corner, about
            // 37.3, 14.6, becomes 37, 15.
            sv[i].position = SDL_FPoint{std::round(v[i].x), std::round(v[i].y)};
            sv[i].color = {k.tint.r8(), k.tint.g8(), k.tint.b8(), k.tint.a8()};
            sv[i].tex_coord = SDL_FPoint{us[i], vs[i]};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        ours.renderer->DrawTriangles(page.get(), v, 4, idx, 6, BlendMode::Alpha);
        ours.renderer->Flush();
        ASSERT_EQ(SDL_RenderGeometry(plain, whole, sv, 4, idx, 6), 0);
        SDL_RenderFlush(plain);

        EXPECT_TRUE(SameBytes(ours.surface, expected)) << k.degrees << " degrees at " << k.sprite.x << "," << k.sprite.y;
        EXPECT_EQ(ours.renderer->cachedTextures(), 0u) << "the page is not uploaded";
        EXPECT_GT(ours.renderer->scaledCopies(), 0u);
        // The page takes 4 MB at four bytes a pixel, while a part of 150 x 140 takes 84000 bytes,
        // so a copy of the whole page would break this bound.
        EXPECT_LT(ours.renderer->scaledBytes(), std::size_t(1024) * 1024) << "only the part is kept";
        // The texture goes before its renderer, because destroying an SDL renderer also frees its
        // textures, and the renderer goes before the surface it draws on.
        SDL_DestroyTexture(whole);
        SDL_FreeSurface(argb);
        SDL_DestroyRenderer(plain);
        SDL_FreeSurface(expected);
    }
}

}  // namespace
}  // namespace qb::engine
