// The software pieces of a camera outline: the pool that lends passes their pictures, the layer
// names, the mask shader (opaque pixels white) and the outline shader (a blurred mask around
// the silhouette, nothing inside it, nothing past the kernel).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <SDL2/SDL_surface.h>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/outline_pass.h"
#include "platform/engine/render/render_texture_pool.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

TEST(RenderTexturePoolTest, LendsByShapeTakesBackAndKeepsAFewIdle) {
    RenderTexturePool pool;
    RenderTexture* a = pool.GetTemporary(64, 32, 0, RenderTextureFormat::R8);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 64);
    EXPECT_EQ(a->height(), 32);
    EXPECT_EQ(a->bytes(), 64u * 32u);
    RenderTexture* b = pool.GetTemporary(64, 32, 0, RenderTextureFormat::R8);
    EXPECT_NE(a, b) << "one lent texture is not lent twice";
    EXPECT_EQ(pool.inUse(), 2u);
    pool.ReleaseTemporary(a);
    EXPECT_EQ(pool.GetTemporary(64, 32, 0, RenderTextureFormat::R8), a) << "a returned one is lent again";
    EXPECT_EQ(pool.created(), 2u);
    // Another size or format is another texture.
    RenderTexture* c = pool.GetTemporary(64, 32, 0, RenderTextureFormat::ARGB32);
    EXPECT_EQ(c->bytes(), 64u * 32u * 4u);
    RenderTexture* d = pool.GetTemporary(32, 64, 0, RenderTextureFormat::R8);
    EXPECT_EQ(pool.created(), 4u);
    for (RenderTexture* t : {a, b, c, d}) pool.ReleaseTemporary(t);
    EXPECT_EQ(pool.inUse(), 0u);
    EXPECT_EQ(pool.idle(), 4u);
    // Given back twice, or never lent: logged and ignored.
    pool.ReleaseTemporary(a);
    RenderTexture stranger(8, 8, 0, RenderTextureFormat::R8);
    pool.ReleaseTemporary(&stranger);
    EXPECT_EQ(pool.idle(), 4u);
    // Past the idle limit the longest idle goes.
    RenderTexture* e = pool.GetTemporary(16, 16, 0, RenderTextureFormat::R8);
    pool.ReleaseTemporary(e);
    EXPECT_EQ(pool.idle(), RenderTexturePool::kKeptIdle);
    EXPECT_EQ(pool.GetTemporary(64, 32, 0, RenderTextureFormat::R8), b) << "a, returned first, went";
}

TEST(RenderTexturePoolTest, ATextureNobodyAsksForAgainIsLetGo) {
    HeadlessFixture fx;
    RenderTexturePool pool;
    pool.ReleaseTemporary(pool.GetTemporary(64, 32, 0, RenderTextureFormat::R8));
    fx.Step(int(RenderTexturePool::kIdleFrames));
    pool.Trim();
    EXPECT_EQ(pool.idle(), 1u) << "kept while it may be asked for again";
    fx.Step(2);
    pool.Trim();
    EXPECT_EQ(pool.idle(), 0u);
}

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Outline"), LayerMask::kOutline);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(LayerMask::kOutline), "Outline");
    EXPECT_EQ(LayerMask::GetMask({"Outline", "Nowhere", "Default"}), (1 << LayerMask::kOutline) | 1);
}

void Quad(DrawList& list, Texture* t, float x0, float y0, float x1, float y1, float alpha) {
    const Color c(1.f, 1.f, 1.f, alpha);
    const RenderVertex q[4] = {{x0, y0, c, 0.f, 0.f}, {x1, y0, c, 1.f, 0.f}, {x1, y1, c, 1.f, 1.f}, {x0, y1, c, 0.f, 1.f}};
    list.AddQuad(t, q, SortKey{});
}

TEST(OutlineMaskTest, OpaquePixelsOfEveryCommandAreWhiteTheRestBlack) {
    // A 4 x 4 picture: its left half opaque, its right half a faint shadow.
    auto picture = Texture::Create(4, 4);
    auto* px = static_cast<std::uint8_t*>(picture->surface()->pixels);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[y * picture->surface()->pitch + x * 4 + 3] = x < 2 ? 255 : 100;
    picture->MarkDirty();
    DrawList list;
    Quad(list, picture.get(), 10.f, 10.f, 18.f, 18.f, 1.f);     // drawn twice its size
    Quad(list, picture.get(), 30.f, 30.f, 38.f, 38.f, 0.4f);    // see-through: not in the mask
    Quad(list, nullptr, 2.f, 30.f, 5.f, 32.f, 1.f);             // a flat colour
    RenderTexture mask(40, 40, 0, RenderTextureFormat::R8);
    std::fill(mask.data(), mask.data() + mask.bytes(), std::uint8_t(9));  // what a last user left
    const PixelBox white = DrawMask(list, mask);
    EXPECT_EQ(white, (PixelBox{2, 10, 12, 22}));
    int count = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t m = mask.row(y)[x];
            ASSERT_TRUE(m == 0 || m == 255) << x << "," << y;
            const bool expected = (x >= 10 && x < 14 && y >= 10 && y < 18) || (x >= 2 && x < 5 && y >= 30 && y < 32);
            EXPECT_EQ(m == 255, expected) << x << "," << y;
            count += m == 255;
        }
    EXPECT_EQ(count, 4 * 8 + 3 * 2);
    DrawList empty;
    EXPECT_TRUE(DrawMask(empty, mask).empty());
}

TEST(OutlineComposeTest, TheKernelSpreadsTheMaskOutsideItAndNothingInside) {
    RenderTexture mask(9, 9, 0, RenderTextureFormat::R8);
    mask.row(4)[4] = 255;
    Material m;
    m.SetFloatArray("_kernel", {0.25f, 0.5f, 0.25f, 7.f});  // a fourth weight past the width
    m.SetInt("_kernelWidth", 3);
    m.SetFloat("_OutlineStrength", 1.f);
    m.SetColor("_OutlineColor", Color(1.f, 0.5f, 0.f, 1.f));
    auto picture = Texture::Create(9, 9);
    SDL_Surface* s = picture->surface();
    std::fill(static_cast<std::uint8_t*>(s->pixels), static_cast<std::uint8_t*>(s->pixels) + s->pitch * 9, std::uint8_t(0x7f));
    const PixelBox area = ComposeOutline(mask, {4, 4, 1, 1}, m, *picture);
    EXPECT_EQ(area, (PixelBox{3, 3, 3, 3}));
    EXPECT_EQ(OutlineBox(mask, {4, 4, 1, 1}, m), area);
    // The box's corner is the picture's top-left.
    auto alpha = [&](int x, int y) { return int(picture->GetPixel(x - 3, y - 3) & 255); };
    struct Case {
        int x, y, alpha;
    } cases[] = {
        {4, 4, 0},   // the mask's own pixel
        {3, 4, 32},  // beside it: 0.25 across, 0.5 down
        {4, 3, 32},
        {5, 5, 16},  // corner: 0.25 both ways
        {3, 3, 16},
        {6, 4, 0x7f},  // past the box: not written
    };
    for (const Case& c : cases) EXPECT_EQ(alpha(c.x, c.y), c.alpha) << c.x << "," << c.y;
    EXPECT_EQ(picture->GetPixel(0, 1) >> 8, 0xff8000u) << "in the outline's colour";
    EXPECT_EQ(picture->GetPixel(1, 1), 0u) << "transparent inside";
    // A picture smaller than the box is left alone.
    auto small = Texture::Create(2, 2);
    EXPECT_TRUE(ComposeOutline(mask, {4, 4, 1, 1}, m, *small).empty());
    // A silhouette on the edge: the box stops at the mask's edge.
    RenderTexture edge(9, 9, 0, RenderTextureFormat::R8);
    edge.row(0)[0] = 255;
    EXPECT_EQ(ComposeOutline(edge, {0, 0, 1, 1}, m, *picture), (PixelBox{0, 0, 2, 2}));
    // No kernel, or an empty mask: nothing.
    Material none;
    EXPECT_TRUE(ComposeOutline(mask, {4, 4, 1, 1}, none, *picture).empty());
    EXPECT_TRUE(ComposeOutline(mask, {}, m, *picture).empty());
}

}  // namespace
}  // namespace qb::engine
