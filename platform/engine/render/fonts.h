#pragma once
// The two typefaces the game draws with: DejaVu for text and Noto Color Emoji for pictures.
// Opened lazily and kept for the life of the process; main thread only.
#include <cstddef>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace qb::engine {

enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

class Fonts {
public:
    /// The bitmap emoji font only exists at this size; pictures are scaled from it.
    static constexpr int kEmojiNativeSize = 109;

    static Fonts& Instance();

    /// DejaVu Sans at pixelSize (clamped to 1..1000); null when the font files are missing
    /// (logged once). A few sizes of each style are kept open; past them the least recently
    /// asked one is set to the new size, so the font is at pixelSize until the next call: use
    /// it before asking for another.
    TTF_Font* Text(int pixelSize, FontStyle style = FontStyle::Regular);
    /// Sizes of one style kept open at once. Each open font holds its own copy of the face's
    /// tables and of HarfBuzz's shaping data (about 200 KB), and a layout that fits its text
    /// tries many sizes.
    static constexpr std::size_t kSizesKept = 4;
    /// Noto Color Emoji at its native size; null when missing (logged once).
    TTF_Font* Emoji();
    /// True when the text font has a glyph for the codepoint.
    bool TextHasGlyph(char32_t codepoint);
    /// True when the emoji font has a glyph for the codepoint.
    bool EmojiHasGlyph(char32_t codepoint);

    /// Folder of the DejaVu files (default /usr/share/fonts/truetype/dejavu; QB_FONT_DIR overrides).
    static std::string TextFontDir();
    /// Path of the emoji font (QB_EMOJI_FONT overrides).
    static std::string EmojiFontPath();

    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    Fonts();
    struct Impl;
    Impl* impl_;
};

}  // namespace qb::engine
