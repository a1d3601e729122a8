#include "platform/engine/render/stretch.h"

#include <algorithm>
#include <vector>

namespace qb::engine::pixels {

namespace {

// Weights in sevenths of a bit: SDL's vector code multiplies 8-bit channels by them in 16-bit lanes.
constexpr int kBits = 7;
constexpr int kOne = 1 << kBits;

// Where one scaled pixel samples along an axis: two source pixels and the second one's weight.
struct Sample {
    int first = 0, second = 0, weight = 0;
};

// The bilinear sampling along one axis of `count` scaled pixels from `start`, for a source of
// `from` pixels scaled to `to`. Positions are 16.16 fixed point; the first pixel's centre is
// rounded as SDL rounds it. Pixels left of the first source centre take the first pixel, those
// right of the last but one take the last.
void LinearSamples(int from, int to, int start, int count, std::vector<Sample>& out) {
    const auto step = std::int64_t(std::int32_t((std::uint32_t(from) << 16) / std::uint32_t(to)));
    const std::int64_t origin = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    out.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const std::int64_t at = origin + std::int64_t(start + k) * step;
        const int index = int(std::uint32_t(at) >> 16);
        Sample& s = out[std::size_t(k)];
        if (at < 0) s = {0, 0, 0};
        else if (index > from - 2) s = {std::max(0, from - 2), from - 1, kOne};
        else s = {index, index + 1, int((std::uint32_t(at >> (16 - kBits))) & (kOne - 1))};
    }
}

// The nearest source pixel of each of `count` scaled pixels from `start`.
void NearestSamples(int from, int to, int start, int count, std::vector<int>& out) {
    const std::uint64_t step = (std::uint64_t(from) << 16) / std::uint64_t(to);
    out.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) out[std::size_t(k)] = int((step / 2 + std::uint64_t(start + k) * step) >> 16);
}

}  // namespace

void StretchPart(const std::uint8_t* from, int fromPitch, const SDL_Rect& src, int width, int height,
                 const SDL_Rect& part, bool linear, std::uint8_t* to, int toPitch) {
    if (width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 || src.w <= 0 || src.h <= 0) return;
    const std::uint8_t* origin = from + std::ptrdiff_t(src.y) * fromPitch + std::ptrdiff_t(src.x) * 4;
    if (!linear) {
        std::vector<int> xs, ys;
        NearestSamples(src.w, width, part.x, part.w, xs);
        NearestSamples(src.h, height, part.y, part.h, ys);
        for (int y = 0; y < part.h; ++y) {
            const std::uint8_t* row = origin + std::ptrdiff_t(ys[std::size_t(y)]) * fromPitch;
            std::uint8_t* out = to + std::ptrdiff_t(y) * toPitch;
            for (int x = 0; x < part.w; ++x, out += 4) std::copy_n(row + xs[std::size_t(x)] * 4, 4, out);
        }
        return;
    }
    std::vector<Sample> xs, ys;
    LinearSamples(src.w, width, part.x, part.w, xs);
    LinearSamples(src.h, height, part.y, part.h, ys);
    // Down first, kept whole, then across, one shift at the end: SDL's SSE2 and NEON paths (its
    // plain C path shifts after each step and gives other pixels). A row's mix down is made once
    // for the source columns the part reads (the samples' columns only grow along the row), two
    // channels to a 64-bit word: a mix across stays below 2^22 in its 32-bit half.
    const int lo = xs.front().first, hi = xs.back().second;
    std::vector<std::uint64_t> down(std::size_t(hi - lo + 1) * 2);
    for (int y = 0; y < part.h; ++y) {
        const Sample& sy = ys[std::size_t(y)];
        const std::uint8_t* top = origin + std::ptrdiff_t(sy.first) * fromPitch + lo * 4;
        const std::uint8_t* bottom = origin + std::ptrdiff_t(sy.second) * fromPitch + lo * 4;
        const unsigned lower = unsigned(sy.weight), upper = unsigned(kOne - sy.weight);
        for (std::size_t i = 0; i < down.size(); ++i) {
            const std::uint8_t *t = top + i * 2, *b = bottom + i * 2;
            down[i] = std::uint64_t(t[0] * upper + b[0] * lower) | std::uint64_t(t[1] * upper + b[1] * lower) << 32;
        }
        std::uint8_t* out = to + std::ptrdiff_t(y) * toPitch;
        for (int x = 0; x < part.w; ++x, out += 4) {
            const Sample& sx = xs[std::size_t(x)];
            const std::uint64_t* a = down.data() + (sx.first - lo) * 2;
            const std::uint64_t* b = down.data() + (sx.second - lo) * 2;
            const auto right = std::uint64_t(sx.weight), left = std::uint64_t(kOne - sx.weight);
            const std::uint64_t first = a[0] * left + b[0] * right, second = a[1] * left + b[1] * right;
            out[0] = std::uint8_t(first >> (2 * kBits)), out[1] = std::uint8_t(first >> (32 + 2 * kBits));
            out[2] = std::uint8_t(second >> (2 * kBits)), out[3] = std::uint8_t(second >> (32 + 2 * kBits));
        }
    }
}

}  // namespace qb::engine::pixels
