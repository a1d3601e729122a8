// The shortcuts a window's frame takes to cost less must not change what it draws: the draw
// list's sort that reuses the last frame's order, the damage matching that skips what both
// frames begin with, and the backdrop blur done in whole numbers a few rows at a time.
#include <gtest/gtest.h>

#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/surface_ops.h"

namespace qb::engine {
namespace {

struct Quad {
    float x, y, size;
    Color color;
    int order;
};

void AddQuad(DrawList& list, const Quad& q) {
    const Color c = q.color;
    RenderVertex v[4] = {{q.x, q.y, c, 0.f, 0.f}, {q.x + q.size, q.y, c, 1.f, 0.f},
                         {q.x + q.size, q.y + q.size, c, 1.f, 1.f}, {q.x, q.y + q.size, c, 0.f, 1.f}};
    SortKey key;
    key.levels[0].order = q.order;
    key.sequence = list.NextSequence();
    list.AddQuad(nullptr, v, key);
}

// Frames of the same count in a new order each, some in the order of the frame before, some
// not: each comes out in the order a stable sort of its keys gives.
TEST(DrawListSortTest, EachFrameIsInItsOwnKeysOrderWhateverTheFrameBeforeTook) {
    std::mt19937 rng(5);
    DrawList list;
    std::vector<int> orders(40);
    for (int frame = 0; frame < 60; ++frame) {
        // Every third frame keeps the orders of the one before; the others deal new ones, with ties.
        if (frame % 3 != 1)
            for (int& o : orders) o = int(rng() % 8);
        if (frame % 7 == 5) orders.push_back(3);  // now and then one more
        list.Clear();
        for (std::size_t i = 0; i < orders.size(); ++i)
            AddQuad(list, {float(i), 0.f, 1.f, Color::white(), orders[i]});
        list.Sort();
        std::vector<std::pair<int, std::uint32_t>> expected;
        for (std::size_t i = 0; i < orders.size(); ++i) expected.emplace_back(orders[i], std::uint32_t(i));
        std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list.commands()[i].key.levels[0].order, expected[i].first) << "frame " << frame << " at " << i;
            ASSERT_EQ(list.commands()[i].key.sequence, expected[i].second) << "frame " << frame << " at " << i;
            // Each command keeps its own vertices.
            ASSERT_FLOAT_EQ(list.vertices()[list.commands()[i].firstVertex].x, float(expected[i].second));
        }
    }
}

// Random frames of coloured squares, each the one before with a few edits (moved, recoloured,
// gone, new, two swapped in the drawing order, copies of one another), drawn only in their
// damaged parts over the picture before: every frame equals the same frame drawn whole.
TEST(FrameDamageMatchTest, PartsRedrawnOverThePictureBeforeEqualTheWholeFrame) {
    constexpr int kSize = 96;
    auto kept = SdlRenderer::CreateSoftware(kSize, kSize);
    auto whole = SdlRenderer::CreateSoftware(kSize, kSize);
    ASSERT_TRUE(kept && whole);
    std::mt19937 rng(11);
    auto coord = [&] { return float(rng() % 80); };
    const Color palette[] = {Color::FromHex(0xd04040), Color::FromHex(0x40a0d0), Color(1.f, 1.f, 1.f, 0.5f),
                             Color::FromHex(0x30c060)};
    std::vector<Quad> quads;
    for (int i = 0; i < 30; ++i) quads.push_back({coord(), coord(), 12.f, palette[i % 4], 0});
    const auto draw = [&](const std::vector<Quad>& qs, std::vector<DrawList>& lists) {
        lists.assign(1, DrawList());
        for (const Quad& q : qs) AddQuad(lists[0], q);
        lists[0].Sort();
    };
    std::vector<DrawList> before, now;
    draw(quads, before);
    FrameDamage shown, next;
    shown.Take(before);
    kept->Clear(Color::black());
    before[0].Submit(*kept);
    kept->Flush();
    for (int frame = 0; frame < 150; ++frame) {
        for (int edit = int(rng() % 3); edit >= 0; --edit) {
            const std::size_t i = rng() % quads.size();
            switch (rng() % 6) {
                case 0: quads[i].x = coord(), quads[i].y = coord(); break;
                case 1: quads[i].color = palette[rng() % 4]; break;
                case 2: if (quads.size() > 5) quads.erase(quads.begin() + std::ptrdiff_t(i)); break;
                case 3: quads.insert(quads.begin() + std::ptrdiff_t(i), {coord(), coord(), 10.f, palette[rng() % 4], 0}); break;
                case 4: std::swap(quads[i], quads[rng() % quads.size()]); break;
                case 5: quads.insert(quads.begin() + std::ptrdiff_t(rng() % quads.size()), quads[i]); break;
            }
        }
        draw(quads, now);
        next.Take(now);
        const std::vector<Rect> parts = next.DamageSince(shown, {float(kSize), float(kSize)});
        for (const Rect& part : parts) {
            kept->SetFrameClip(&part);
            kept->Clear(Color::black());
            now[0].Submit(*kept);
        }
        kept->SetFrameClip(nullptr);
        kept->Flush();
        whole->Clear(Color::black());
        now[0].Submit(*whole);
        whole->Flush();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(kept->ReadPixel(x, y), whole->ReadPixel(x, y)) << "frame " << frame << " at " << x << "," << y;
        std::swap(shown, next);
    }
}

// The blur in exact arithmetic: premultiplied colours, two box passes across and two down,
// pixels outside transparent.
std::vector<std::uint8_t> ReferenceBlur(const std::vector<std::uint8_t>& in, int w, int h, int r) {
    std::vector<double> p(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const double a = in[i * 4 + 3] / 255.0;
        for (int c = 0; c < 3; ++c) p[i * 4 + c] = in[i * 4 + c] / 255.0 * a;
        p[i * 4 + 3] = a;
    }
    auto pass = [&](bool across) {
        std::vector<double> out(p.size(), 0.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = -r; k <= r; ++k) {
                    const int sx = across ? x + k : x, sy = across ? y : y + k;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    for (int c = 0; c < 4; ++c) out[(std::size_t(y) * w + x) * 4 + c] += p[(std::size_t(sy) * w + sx) * 4 + c] / (2 * r + 1);
                }
        p.swap(out);
    };
    pass(true), pass(false), pass(true), pass(false);
    std::vector<std::uint8_t> out(in.size());
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const double a = p[i * 4 + 3];
        for (int c = 0; c < 3; ++c) out[i * 4 + c] = a > 0 ? std::uint8_t(std::lround(std::clamp(p[i * 4 + c] / a, 0.0, 1.0) * 255)) : 0;
        out[i * 4 + 3] = std::uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
    return out;
}

// Pictures of random blotches, opaque and see-through, from smaller than the blur to wider: the
// blur is the exact one to within one step of 255 (colours where a pixel is all but
// transparent aside), and a flat opaque middle stays its colour.
TEST(BlurTest, IsTheExactBlurWithinOneStepAndKeepsAFlatMiddleItsColour) {
    struct Case {
        int w, h, radius;
        bool seeThrough;
    };
    const Case cases[] = {{40, 30, 1, false}, {40, 30, 3, true}, {7, 50, 4, false}, {3, 3, 5, true}, {64, 20, 12, true}};
    std::mt19937 rng(3);
    for (const Case& k : cases) {
        SDL_Surface* s = pixels::NewSurface(k.w, k.h);
        ASSERT_TRUE(s);
        std::vector<std::uint8_t> in(std::size_t(k.w) * k.h * 4);
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                std::uint8_t* p = &in[(std::size_t(y) * k.w + x) * 4];
                const bool blotch = ((x / 5) + (y / 4)) % 3 == 0;
                p[0] = blotch ? 230 : std::uint8_t(rng() % 256), p[1] = std::uint8_t(rng() % 256), p[2] = blotch ? 20 : 128;
                p[3] = k.seeThrough ? std::uint8_t(rng() % 256) : 255;
            }
        for (int y = 0; y < k.h; ++y) std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, &in[std::size_t(y) * k.w * 4], std::size_t(k.w) * 4);
        pixels::Blur(s, k.radius);
        const std::vector<std::uint8_t> want = ReferenceBlur(in, k.w, k.h, k.radius);
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                const std::uint8_t* got = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                const std::uint8_t* ref = &want[(std::size_t(y) * k.w + x) * 4];
                ASSERT_NEAR(got[3], ref[3], 1) << k.w << "x" << k.h << " r" << k.radius << " at " << x << "," << y;
                if (ref[3] < 8) continue;
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(got[c], ref[c], 1) << k.w << "x" << k.h << " r" << k.radius << " channel " << c << " at " << x << "," << y;
            }
        SDL_FreeSurface(s);
    }
    // A flat opaque picture: its colour everywhere the blur stays inside, fading out at the edges.
    SDL_Surface* flat = pixels::NewSurface(30, 30);
    ASSERT_TRUE(flat);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            std::uint8_t* p = static_cast<std::uint8_t*>(flat->pixels) + y * flat->pitch + x * 4;
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
        }
    pixels::Blur(flat, 3);
    const auto at = [&](int x, int y) { return static_cast<const std::uint8_t*>(flat->pixels) + y * flat->pitch + x * 4; };
    for (int y = 6; y < 24; ++y)
        for (int x = 6; x < 24; ++x) ASSERT_EQ(std::vector<int>(at(x, y), at(x, y) + 4), (std::vector<int>{200, 100, 50, 255}));
    EXPECT_LT(at(0, 15)[3], at(3, 15)[3]);
    EXPECT_LT(at(0, 0)[3], at(0, 15)[3]);
    EXPECT_EQ(at(0, 0)[0], 200);  // the colour stays; only its alpha fades
    SDL_FreeSurface(flat);
}

}  // namespace
}  // namespace qb::engine
