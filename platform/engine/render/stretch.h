#pragma once
// Scaling of 4-byte pixels (any byte order) that gives SDL's software stretch's pixels
// (SDL_SoftStretch nearest, SDL_SoftStretchLinear bilinear, as SDL 2.26 samples) for any part
// of the scaled picture: a picture scaled far past the screen is then made only where it shows,
// in tiles that join without a seam.
#include <SDL2/SDL_rect.h>

#include <cstdint>

namespace qb::engine::pixels {

/// Writes the part `part` (in the scaled picture's own pixels, inside width x height) of
/// `from`'s rectangle src scaled to width x height into `to`, whose first pixel is the part's
/// top left. Pitches are in bytes. Nothing is written for an empty part or size.
void StretchPart(const std::uint8_t* from, int fromPitch, const SDL_Rect& src, int width, int height,
                 const SDL_Rect& part, bool linear, std::uint8_t* to, int toPitch);

}  // namespace qb::engine::pixels
