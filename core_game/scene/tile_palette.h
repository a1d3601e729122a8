#pragma once
// The pictures of the tile colours: a colour's name picks an emoji of the palette (names "1" to
// "54" by number, other names by a stable hash), so every colour reads apart on screen.
#include <string>

namespace qb {

class TilePalette {
public:
    static constexpr int kSize = 54;
    /// The emoji of a colour name; the empty name has none ("").
    static const std::string& EmojiFor(const std::string& color);
    /// The palette entry i (0-based, wraps).
    static const std::string& Entry(int i);
};

}  // namespace qb
