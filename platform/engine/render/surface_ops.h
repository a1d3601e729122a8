#pragma once
// CPU pixel work on RGBA32 surfaces: straight-alpha compositing with area-averaged scaling,
// and the effect filters the software paths use. Slow but only run when a picture changes.
#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <functional>

#include "platform/engine/render/color.h"

struct SDL_Surface;

namespace qb::engine::pixels {

/// A new RGBA32 surface, cleared to transparent (null and a logged error on failure).
SDL_Surface* NewSurface(int width, int height);
/// A copy of src converted to RGBA32.
SDL_Surface* CopyRgba(const SDL_Surface* src);

/// Draws src's rectangle srcRect into dst's rectangle dstRect (scaled, area-averaged when
/// shrinking, bilinear when growing), multiplied by tint, "over" what dst holds. Both RGBA32.
void BlitOver(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect,
              Color tint = Color::white());

/// BlitOver of a picture that is read a band of rows at a time: `read(first, count, band)` fills
/// `band` (srcRect.w x count, RGBA32) with the rows srcRect.y + first .. + count of the picture
/// and gives false on failure. The same pixels as BlitOver over the whole picture, holding only
/// the rows about `bandRows` rows of dst need (a screen read to be shrunk need not be held whole).
/// False when a read failed.
template <class Read>
bool BlitOverInBands(const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect, int bandRows, Read&& read);

/// Mixes every pixel toward its luminance by amount (0 none, 1 full grey).
void Greyscale(SDL_Surface* s, float amount);
/// Box blur of the given radius in pixels (two passes each way, close to a gaussian).
void Blur(SDL_Surface* s, int radius);
/// The same blur of a w x h RGBA32 picture taken and given a row at a time: `read(y, row)` fills
/// row y (rows in order, each once), `write(y, row)` takes row y of the result, once every row
/// it needs has been read (so it may go where the picture's row y was).
void BlurRows(int w, int h, int radius, const std::function<void(int, std::uint8_t*)>& read,
              const std::function<void(int, const std::uint8_t*)>& write);
/// BlurRows a band of rows at a time, rows packed w x 4 bytes: `read(first, count, rows)` fills
/// rows first .. first + count of the picture, `write(first, count, rows)` takes them blurred;
/// a band is written once no later row needs its rows, so the picture's own rows may take it.
/// False when a read or a write failed.
bool BlurInBands(int w, int h, int radius, int bandRows, const std::function<bool(int, int, std::uint8_t*)>& read,
                 const std::function<bool(int, int, const std::uint8_t*)>& write);
/// A copy grown by width pixels on each side with an outline of colour around opaque parts.
SDL_Surface* Outline(const SDL_Surface* s, Color color, int width);
/// Multiplies every pixel's colour and alpha by tint.
void Tint(SDL_Surface* s, Color tint);

namespace detail {
/// The rows of srcRect's picture (relative to it, [first, last)) that dst rows [y0, y1) read.
void RowsRead(const SDL_Rect& srcRect, const SDL_FRect& dstRect, int y0, int y1, int& first, int& last);
/// BlitOver's dst rows [y0, y1), reading the picture's rows from `rows` (row `first` of the
/// picture is its row 0, columns from srcRect.x).
void BlitOverRows(const SDL_Surface* rows, int first, const SDL_Rect& srcRect, SDL_Surface* dst,
                  const SDL_FRect& dstRect, int y0, int y1, Color tint);
SDL_Surface* BandSurface(int width, int height);
void FreeBand(SDL_Surface* s);
/// The dst rows BlitOver may write: [y0, y1).
void DstRows(const SDL_Surface* dst, const SDL_FRect& dstRect, int& y0, int& y1);
}  // namespace detail

template <class Read>
bool BlitOverInBands(const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& dstRect, int bandRows, Read&& read) {
    int y0 = 0, y1 = 0;
    detail::DstRows(dst, dstRect, y0, y1);
    bandRows = bandRows < 1 ? 1 : bandRows;
    SDL_Surface* band = nullptr;
    int bandHeight = 0;
    bool ok = true;
    for (int y = y0; ok && y < y1; y += bandRows) {
        const int end = y + bandRows < y1 ? y + bandRows : y1;
        int first = 0, last = 0;
        detail::RowsRead(srcRect, dstRect, y, end, first, last);
        if (last <= first) continue;
        if (!band || bandHeight < last - first) {
            detail::FreeBand(band);
            bandHeight = last - first;
            band = detail::BandSurface(srcRect.w, bandHeight);
            if (!band) return false;
        }
        ok = read(first, last - first, band);
        if (ok) detail::BlitOverRows(band, first, srcRect, dst, dstRect, y, end, Color::white());
    }
    detail::FreeBand(band);
    return ok;
}

}  // namespace qb::engine::pixels
