#pragma once
// Pictures drawn as shapes at start instead of shipped as files: rounded panels (sliced, so one
// small texture serves every size), circles, tile backs and tile frames. Each is made once per
// set of parameters and cached.
#include "platform/engine/render/color.h"
#include "platform/engine/render/sprite.h"

namespace qb::engine {

struct ArtKit {
    /// A sliced rounded rectangle: corners of radius pixels, optional border of borderWidth.
    /// Its slice borders equal the radius, so it stretches to any size (Image type Sliced).
    static SpritePtr RoundedPanel(int radius = 24, Color fill = Color::white(), Color border = Color::clear(),
                                  int borderWidth = 0);
    /// A filled, anti-aliased disc.
    static SpritePtr Circle(int diameter = 64, Color fill = Color::white());
    /// The back of a tile: a rounded square lit from the top, with a darker rim and a lip below.
    static SpritePtr TileBack(int size = 128, Color face = Color::FromHex(0xFFF6E0), Color rim = Color::FromHex(0xC9A46B));
    /// A rounded square outline only (highlight frames).
    static SpritePtr TileFrame(int size = 128, Color edge = Color::FromHex(0xFFD34D), int width = 8);
    /// A 4x4 white square (flat colour fills).
    static SpritePtr White();
    /// Made so far.
    static std::size_t cacheSize();
};

}  // namespace qb::engine
