#pragma once
// CPU pixel work on RGBA32 surfaces: straight-alpha compositing with area-averaged scaling,
// and the effect filters the software paths use. Slow but only run when a picture changes.
#include <SDL2/SDL_rect.h>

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

/// Mixes every pixel toward its luminance by amount (0 none, 1 full grey).
void Greyscale(SDL_Surface* s, float amount);
/// Box blur of the given radius in pixels (two passes each way, close to a gaussian).
void Blur(SDL_Surface* s, int radius);
/// A copy grown by width pixels on each side with an outline of colour around opaque parts.
SDL_Surface* Outline(const SDL_Surface* s, Color color, int width);
/// Multiplies every pixel's colour and alpha by tint.
void Tint(SDL_Surface* s, Color tint);

}  // namespace qb::engine::pixels
