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
    for (int y = 0; y < part.h; ++y) {
        const Sample& sy = ys[std::size_t(y)];
        const std::uint8_t* top = origin + std::ptrdiff_t(sy.first) * fromPitch;
        const std::uint8_t* bottom = origin + std::ptrdiff_t(sy.second) * fromPitch;
        const unsigned down = unsigned(sy.weight), up = unsigned(kOne - sy.weight);
        std::uint8_t* out = to + std::ptrdiff_t(y) * toPitch;
        for (int x = 0; x < part.w; ++x, out += 4) {
            const Sample& sx = xs[std::size_t(x)];
            const std::uint8_t* a = top + sx.first * 4;
            const std::uint8_t* b = top + sx.second * 4;
            const std::uint8_t* c = bottom + sx.first * 4;
            const std::uint8_t* d = bottom + sx.second * 4;
            const unsigned right = unsigned(sx.weight), left = unsigned(kOne - sx.weight);
            // Down first, kept whole, then across, one shift at the end: SDL's SSE2 and NEON
            // paths (its plain C path shifts after each step and gives other pixels).
            for (int ch = 0; ch < 4; ++ch) {
                const unsigned first = a[ch] * up + c[ch] * down, second = b[ch] * up + d[ch] * down;
                out[ch] = std::uint8_t((first * left + second * right) >> (2 * kBits));
            }
        }
    }
}

}  // namespace qb::engine::pixels
