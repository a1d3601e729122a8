#pragma once
// Text layout and rasterising for labels: DejaVu runs and emoji pictures, rich-text tags,
// alignment, wrapping and auto-sizing. Sizes here are in target pixels; the caller scales.
//
// Rich-text tags: <color=#RRGGBB[AA]> or <color=name> </color>, <alpha=#AA>, <size=N>,
// <size=N%>, <size=+N>/<size=-N> </size>, <b> </b>, <i> </i>, <br>, <sprite name="x">
// (also name=x or name='x', and <sprite="x">), <noparse> </noparse>. Unknown tags stay as text.
// Emoji in the text are drawn as pictures from the emoji atlas.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/fonts.h"
#include "platform/engine/render/sprite.h"

namespace qb::engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
    float fontSize = 36.f;             ///< pixels (before the caller's scale)
    FontStyle style = FontStyle::Regular;
    Color color = Color::white();      ///< base colour; tags override it
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;                  ///< break lines at the box width
    bool richText = true;              ///< tags are read; false draws them as text
    float lineSpacing = 1.f;           ///< multiple of the font's line height
    bool autoSize = false;             ///< shrink (or grow) to fit the box within min..max
    float fontSizeMin = 10.f;
    float fontSizeMax = 72.f;
    bool operator==(const TextSettings&) const = default;
};

/// Named pictures for <sprite name="..."> tags: a sprite, or an emoji drawn from the atlas.
class InlineSprites {
public:
    static void Register(const std::string& name, SpritePtr sprite);
    static void RegisterEmoji(const std::string& name, const std::string& emoji);
    /// Null when unknown.
    static SpritePtr Find(const std::string& name);
    static void Clear();
};

/// One placed piece: a run of glyphs in one style, or a picture.
struct TextElement {
    enum class Kind { Glyphs, Picture };
    Kind kind = Kind::Glyphs;
    std::string text;       ///< the run's UTF-8 (glyphs) or the picture's name / emoji
    int pixelSize = 0;      ///< font size of the run
    FontStyle style = FontStyle::Regular;
    Color color;
    SpritePtr sprite;       ///< pictures only
    Rect rect;              ///< placement, pixels, relative to the box's top-left, y down
    int line = 0;
    int ascent = 0;         ///< glyph runs: the font's ascent, for the baseline
    int baseline = 0;       ///< y of the line's baseline, relative to the box's top
};

struct TextLayout {
    std::vector<TextElement> elements;
    Vector2 box;            ///< the box laid out into, pixels
    Rect bounds;            ///< the drawn content, relative to the box's top-left, y down
    int lineCount = 0;
    float fontSize = 0.f;   ///< the size used (after auto-size), pixels
    std::string plainText;  ///< the text without tags
    bool overflowed = false;  ///< the content does not fit the box
};

/// Lays out text into a box of the given pixel size. fontSize and the min/max sizes are
/// multiplied by scale (the canvas scale factor).
TextLayout LayoutText(std::string_view text, const TextSettings& settings, Vector2 box, float scale = 1.f);
/// The size the text needs without wrapping limits (or wrapped at maxWidth when > 0), pixels.
Vector2 MeasureText(std::string_view text, const TextSettings& settings, float maxWidth = 0.f, float scale = 1.f);
/// The text with rich-text tags removed (sprites become nothing).
std::string StripRichText(std::string_view text);

/// One drawn character of a layout: the glyphs of a run one by one, a picture as one; spaces and
/// line breaks are not characters. rect: pixels relative to the box's top-left, y down.
struct TextCharacter {
    Rect rect;
    int line = 0;
};
/// The characters of a layout in reading order.
std::vector<TextCharacter> LayoutCharacters(const TextLayout& layout);
/// How many characters LayoutCharacters gives for this text, without laying it out.
int CountTextCharacters(std::string_view text, const TextSettings& settings);

/// Rasterises a layout into a new texture covering the union of the box and the content.
/// origin receives the texture's top-left relative to the box's top-left. Null for empty text.
TexturePtr RenderTextLayout(const TextLayout& layout, Vector2& origin);

}  // namespace qb::engine
