#include "platform/engine/render/surface_ops.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log.h"

namespace qb::engine::pixels {

namespace {

inline std::uint8_t* At(SDL_Surface* s, int x, int y) {
    return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}
inline const std::uint8_t* At(const SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// Premultiplied float pixel.
struct P {
    float r = 0, g = 0, b = 0, a = 0;
};

inline P Load(const SDL_Surface* s, int x, int y) {
    const std::uint8_t* p = At(s, x, y);
    float a = p[3] / 255.f;
    return {p[0] / 255.f * a, p[1] / 255.f * a, p[2] / 255.f * a, a};
}

inline void Over(SDL_Surface* d, int x, int y, P s) {
    if (s.a <= 0.f) return;
    std::uint8_t* p = At(d, x, y);
    float da = p[3] / 255.f;
    float keep = da * (1.f - s.a);
    float oa = s.a + keep;
    auto ch = [&](float sc, std::uint8_t dc) {
        float v = (sc + dc / 255.f * keep) / oa;
        return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    p[0] = ch(s.r, p[0]);
    p[1] = ch(s.g, p[1]);
    p[2] = ch(s.b, p[2]);
    p[3] = std::uint8_t(std::clamp(oa, 0.f, 1.f) * 255.f + 0.5f);
}

bool IsRgba(const SDL_Surface* s) { return s && s->format->format == SDL_PIXELFORMAT_RGBA32; }

}  // namespace

SDL_Surface* NewSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Pixels", std::string("cannot create surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return s;
}

SDL_Surface* CopyRgba(const SDL_Surface* src) {
    if (!src) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(src), SDL_PIXELFORMAT_RGBA32, 0);
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return s;
}

namespace {
// BlitOver's rows [rowFrom, rowTo) of dst; picture row py is `rows` row py - first.
void DrawRows(const SDL_Surface* src, int first, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect,
              int rowFrom, int rowTo, Color tint) {
    const float sx = srcRect.w / dstRect.w, sy = srcRect.h / dstRect.h;
    const int x0 = std::max(0, int(std::floor(dstRect.x))), y0 = std::max(rowFrom, std::max(0, int(std::floor(dstRect.y))));
    const int x1 = std::min(dst->w, int(std::ceil(dstRect.x + dstRect.w)));
    const int y1 = std::min(rowTo, std::min(dst->h, int(std::ceil(dstRect.y + dstRect.h))));
    const float tr = tint.r * tint.a, tg = tint.g * tint.a, tb = tint.b * tint.a, ta = tint.a;
    const int sy0 = srcRect.y - first;
    for (int y = y0; y < y1; ++y) {
        // Footprint of this destination row in source pixels.
        float fy0 = (y - dstRect.y) * sy, fy1 = (y + 1 - dstRect.y) * sy;
        fy0 = std::clamp(fy0, 0.f, float(srcRect.h));
        fy1 = std::clamp(fy1, 0.f, float(srcRect.h));
        if (fy1 <= fy0) continue;
        for (int x = x0; x < x1; ++x) {
            float fx0 = std::clamp((x - dstRect.x) * sx, 0.f, float(srcRect.w));
            float fx1 = std::clamp((x + 1 - dstRect.x) * sx, 0.f, float(srcRect.w));
            if (fx1 <= fx0) continue;
            // Coverage of the destination pixel by the destination rectangle (soft edges).
            float cover = (fx1 - fx0) / sx * (fy1 - fy0) / sy;
            P acc;
            float wsum = 0;
            if (sx <= 1.f && sy <= 1.f) {
                // Growing: bilinear sample at the footprint centre.
                float cx = (fx0 + fx1) * 0.5f - 0.5f, cy = (fy0 + fy1) * 0.5f - 0.5f;
                int ix = int(std::floor(cx)), iy = int(std::floor(cy));
                float ax = cx - ix, ay = cy - iy;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        int px = std::clamp(ix + i, 0, srcRect.w - 1), py = std::clamp(iy + j, 0, srcRect.h - 1);
                        float w = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
                        P p = Load(src, srcRect.x + px, sy0 + py);
                        acc.r += p.r * w, acc.g += p.g * w, acc.b += p.b * w, acc.a += p.a * w;
                    }
                wsum = 1.f;
            } else {
                // Shrinking: average the covered source pixels, weighted by overlap.
                for (int py = int(fy0); py < int(std::ceil(fy1)) && py < srcRect.h; ++py) {
                    float wy = std::min(fy1, float(py + 1)) - std::max(fy0, float(py));
                    for (int px = int(fx0); px < int(std::ceil(fx1)) && px < srcRect.w; ++px) {
                        float w = wy * (std::min(fx1, float(px + 1)) - std::max(fx0, float(px)));
                        P p = Load(src, srcRect.x + px, sy0 + py);
                        acc.r += p.r * w, acc.g += p.g * w, acc.b += p.b * w, acc.a += p.a * w;
                        wsum += w;
                    }
                }
            }
            if (wsum <= 0) continue;
            float k = cover / wsum;
            Over(dst, x, y, {acc.r * k * tr, acc.g * k * tg, acc.b * k * tb, acc.a * k * ta});
        }
    }
}
}  // namespace

void BlitOver(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect, Color tint) {
    if (!IsRgba(src) || !IsRgba(dst) || srcRect.w <= 0 || srcRect.h <= 0 || dstRect.w <= 0 || dstRect.h <= 0) return;
    DrawRows(src, 0, srcRect, dst, dstRect, 0, dst->h, tint);
}

namespace detail {
void DstRows(const SDL_Surface* dst, const SDL_FRect& dstRect, int& y0, int& y1) {
    y0 = std::max(0, int(std::floor(dstRect.y)));
    y1 = dst ? std::min(dst->h, int(std::ceil(dstRect.y + dstRect.h))) : 0;
}

void RowsRead(const SDL_Rect& srcRect, const SDL_FRect& dstRect, int y0, int y1, int& first, int& last) {
    first = last = 0;
    if (y1 <= y0 || srcRect.h <= 0 || dstRect.h <= 0) return;
    const float sy = srcRect.h / dstRect.h;
    // A row reads its footprint, or two rows around its centre when growing: one row either
    // side more is always enough.
    const float top = (y0 - dstRect.y) * sy, bottom = (y1 - dstRect.y) * sy;
    first = std::clamp(int(std::floor(top)) - 1, 0, srcRect.h);
    last = std::clamp(int(std::ceil(bottom)) + 1, 0, srcRect.h);
}

void BlitOverRows(const SDL_Surface* rows, int first, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect,
                  int y0, int y1, Color tint) {
    if (!IsRgba(rows) || !IsRgba(dst) || srcRect.w <= 0 || srcRect.h <= 0 || dstRect.w <= 0 || dstRect.h <= 0) return;
    // The band holds the picture's columns from srcRect.x at its own column 0, row `first` at its row 0.
    const SDL_Rect local{0, 0, srcRect.w, srcRect.h};
    DrawRows(rows, first, local, dst, dstRect, y0, y1, tint);
}

SDL_Surface* BandSurface(int width, int height) { return NewSurface(width, height); }
void FreeBand(SDL_Surface* s) {
    if (s) SDL_FreeSurface(s);
}
}  // namespace detail

void Greyscale(SDL_Surface* s, float amount) {
    if (!IsRgba(s)) return;
    amount = std::clamp(amount, 0.f, 1.f);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t* p = At(s, x, y);
            float l = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::clamp(p[c] + (l - p[c]) * amount, 0.f, 255.f) + 0.5f);
        }
}

namespace {
// One box pass along a line of premultiplied pixels (four channels each), pixels outside the
// line counting as transparent: out[i] is the sum of in[i - r .. i + r], not divided.
void BoxLine(const std::uint32_t* in, std::uint32_t* out, int n, int r) {
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < r && i < n; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += in[i * 4 + c];
    for (int i = 0; i < n; ++i) {
        const int add = i + r, sub = i - r - 1;
        for (int c = 0; c < 4; ++c) {
            if (add < n) sum[c] += in[add * 4 + c];
            if (sub >= 0) sum[c] -= in[sub * 4 + c];
            out[i * 4 + c] = sum[c];
        }
    }
}
}  // namespace

void BlurRows(int w, int h, int radius, const std::function<void(int, std::uint8_t*)>& read,
              const std::function<void(int, const std::uint8_t*)>& write) {
    // Two box passes across, two down, in whole numbers: the same pixels on every CPU. The
    // passes down run as the rows come (each row's passes across, then running sums over the
    // last rows), so the work needs a few rows, not a copy of the picture (a whole 1080 x 1920
    // screen in floats was 33 MB), and each row is written back once no later row needs it.
    if (w <= 0 || h <= 0 || radius <= 0) return;
    // 255 x 255 x 255 x 255 still fits the sums below in 32 bits.
    const int r = std::min(radius, 127);
    const int d = 2 * r + 1;
    const std::uint32_t across = std::uint32_t(d) * std::uint32_t(d);
    const std::size_t row = std::size_t(w) * 4;
    std::vector<std::uint32_t> line(row), once(row), rowsAcross(row * std::size_t(d)), rowsDown(row * std::size_t(d)),
        sumAcross(row, 0), sumDown(row, 0);
    std::vector<std::uint8_t> in(row), out(row);
    for (int t = 0; t < h + 2 * r; ++t) {
        // Row t across (alpha and colours premultiplied, each out of 255 x 255), divided by the
        // passes' width, into the running sum of the last d rows.
        std::uint32_t* slot = rowsAcross.data() + std::size_t(t % d) * row;
        if (t - d >= 0 && t - d < h)
            for (std::size_t k = 0; k < row; ++k) sumAcross[k] -= slot[k];
        if (t < h) {
            read(t, in.data());
            const std::uint8_t* p = in.data();
            for (int x = 0; x < w; ++x, p += 4) {
                const std::uint32_t a = p[3];
                line[std::size_t(x) * 4 + 0] = p[0] * a;
                line[std::size_t(x) * 4 + 1] = p[1] * a;
                line[std::size_t(x) * 4 + 2] = p[2] * a;
                line[std::size_t(x) * 4 + 3] = a * 255u;
            }
            BoxLine(line.data(), once.data(), w, r);
            BoxLine(once.data(), line.data(), w, r);
            for (std::size_t k = 0; k < row; ++k) {
                slot[k] = (line[k] + across / 2) / across;
                sumAcross[k] += slot[k];
            }
        }
        // The first pass down of row t - r; the second sums the last d of those.
        const int y1 = t - r;
        if (y1 < 0) continue;
        std::uint32_t* down = rowsDown.data() + std::size_t(y1 % d) * row;
        if (y1 - d >= 0 && y1 - d < h)
            for (std::size_t k = 0; k < row; ++k) sumDown[k] -= down[k];
        if (y1 < h)
            for (std::size_t k = 0; k < row; ++k) {
                down[k] = sumAcross[k];
                sumDown[k] += down[k];
            }
        const int y = t - 2 * r;
        if (y < 0 || y >= h) continue;
        // sumDown holds row y, premultiplied, times d x d; straight colours out of 255.
        std::uint8_t* o = out.data();
        for (int x = 0; x < w; ++x, o += 4) {
            const std::uint32_t* q = sumDown.data() + std::size_t(x) * 4;
            const std::uint64_t alpha = q[3];
            if (alpha == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                o[c] = std::uint8_t(std::min<std::uint64_t>(255, (std::uint64_t(q[c]) * 255u + alpha / 2) / alpha));
            const std::uint64_t full = 255ull * across;
            o[3] = std::uint8_t(std::min<std::uint64_t>(255, (alpha + full / 2) / full));
        }
        write(y, out.data());
    }
}

void Blur(SDL_Surface* s, int radius) {
    if (!IsRgba(s) || radius <= 0) return;
    // In place: row y is written after every row that reads it was read.
    const std::size_t bytes = std::size_t(s->w) * 4;
    BlurRows(
        s->w, s->h, radius, [&](int y, std::uint8_t* row) { std::copy_n(At(s, 0, y), bytes, row); },
        [&](int y, const std::uint8_t* row) { std::copy_n(row, bytes, At(s, 0, y)); });
}

bool BlurInBands(int w, int h, int radius, int bandRows, const std::function<bool(int, int, std::uint8_t*)>& read,
                 const std::function<bool(int, int, const std::uint8_t*)>& write) {
    if (w <= 0 || h <= 0 || radius <= 0) return true;
    bandRows = std::max(1, bandRows);
    const std::size_t rowBytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> in(rowBytes * std::size_t(bandRows)), out(rowBytes * std::size_t(bandRows));
    int inFirst = 0, inCount = 0, outFirst = 0, outCount = 0;
    bool ok = true;
    BlurRows(
        w, h, radius,
        [&](int y, std::uint8_t* row) {
            if (y >= inFirst + inCount) {
                inFirst = y, inCount = std::min(bandRows, h - y);
                ok = ok && read(inFirst, inCount, in.data());
            }
            std::copy_n(in.data() + std::size_t(y - inFirst) * rowBytes, rowBytes, row);
        },
        [&](int y, const std::uint8_t* row) {
            std::copy_n(row, rowBytes, out.data() + std::size_t(y - outFirst) * rowBytes);
            if (++outCount < bandRows && y < h - 1) return;
            ok = ok && write(outFirst, outCount, out.data());
            outFirst += outCount;
            outCount = 0;
        });
    return ok;
}

SDL_Surface* Outline(const SDL_Surface* s, Color color, int width) {
    if (!IsRgba(s)) return nullptr;
    width = std::max(0, width);
    SDL_Surface* out = NewSurface(s->w + 2 * width, s->h + 2 * width);
    if (!out) return nullptr;
    // Dilate the alpha by a disc of the given radius; draw the outline colour there, then the picture.
    const std::uint8_t oc[3] = {color.r8(), color.g8(), color.b8()};
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            int best = 0;
            for (int dy = -width; dy <= width && best < 255; ++dy)
                for (int dx = -width; dx <= width; ++dx) {
                    if (dx * dx + dy * dy > width * width) continue;
                    int sx = x - width + dx, sy = y - width + dy;
                    if (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h) continue;
                    best = std::max<int>(best, At(s, sx, sy)[3]);
                }
            std::uint8_t* d = At(out, x, y);
            d[0] = oc[0], d[1] = oc[1], d[2] = oc[2];
            d[3] = std::uint8_t(best * color.a + 0.5f);
        }
    SDL_Rect all{0, 0, s->w, s->h};
    BlitOver(s, all, out, SDL_FRect{float(width), float(width), float(s->w), float(s->h)});
    return out;
}

void Tint(SDL_Surface* s, Color tint) {
    if (!IsRgba(s)) return;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t* p = At(s, x, y);
            p[0] = Color::ToByte(p[0] / 255.f * tint.r);
            p[1] = Color::ToByte(p[1] / 255.f * tint.g);
            p[2] = Color::ToByte(p[2] / 255.f * tint.b);
            p[3] = Color::ToByte(p[3] / 255.f * tint.a);
        }
}

}  // namespace qb::engine::pixels
