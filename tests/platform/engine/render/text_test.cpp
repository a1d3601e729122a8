// Text: rich-text tags, wrapping, alignment, auto-size, emoji clusters and the emoji atlas.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/text.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {
namespace {

// Feeds short strings to the UTF-8 helpers, the emoji atlas and the layout functions, and checks
// the byte lengths, sprites, elements and bounds that come back. Expected positions are mostly
// worked out from a measured width or from the layout's own bounds rather than fixed in pixels.
// The atlas is reached through one shared instance and inline sprites through static calls, so
// those tests count relative to a starting point or clear what they registered. The layout tests
// reuse one settings object, and a changed field stays changed for the calls after it.
const std::string kApple = "\xF0\x9F\x8D\x8E";

// Lengths are in bytes, not characters. The family is three 4-byte people and two 3-byte joiners:
// 4 + 3 + 4 + 3 + 4 = 18. Zero means that no emoji starts there, so a plain digit or a heart
// without its selector stays text.
TEST(Utf8Test, EmojiClustersTakeModifiersJoinersFlagsAndKeycaps) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        {kApple + "x", 4},
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", 8},                                   // thumbs up + skin tone
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 18},  // a family (joined)
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 8},                                   // a flag pair
        {"1\xEF\xB8\x8F\xE2\x83\xA3", 7},                                          // keycap 1
        {"\xE2\x9D\xA4\xEF\xB8\x8F", 6},                                           // heart + emoji selector
        {"\xE2\x9D\xA4", 0},                                                       // heart as text
        {"a", 0},
        {"1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::EmojiClusterLength(c.text, 0), c.length) << c.text;
    // Next moves pos past what it decoded, so pos has to go back to 0 before the second string is
    // read.
    std::size_t pos = 0;
    EXPECT_EQ(utf8::Next("\xC3\xA9", pos), char32_t(0xE9));
    pos = 0;
    EXPECT_EQ(utf8::Next("\xFF", pos), char32_t(0xFFFD));  // malformed: one byte, replacement
    EXPECT_EQ(pos, 1u);
}

TEST(EmojiAtlasTest, RendersOnceAndCachesByText) {
    EmojiAtlas& atlas = EmojiAtlas::Instance();
    SpritePtr a = atlas.Get(kApple);
    ASSERT_NE(a, nullptr);
    // The count is taken after the first Get, so whatever is already in the atlas does not matter;
    // only growth caused by the repeated Get would show.
    std::size_t count = atlas.count();
    EXPECT_EQ(atlas.Get(kApple), a);
    EXPECT_EQ(atlas.count(), count);
    SpritePtr b = atlas.Get("\xF0\x9F\x8D\x8B");  // lemon
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->texture(), b->texture()) << "one atlas page";
    // Colour pixels: the apple is mostly red.
    const Rect& r = a->rect();
    // Samples the middle column at 60% of the height. Red sits in the top byte of the packed pixel
    // and green in the next one down.
    std::uint32_t p = a->texture()->GetPixel(int(r.x + r.width / 2), int(r.y + r.height * 0.6f));
    EXPECT_GT(int(p >> 24), 150);
    EXPECT_LT(int((p >> 16) & 255), 120);
    // Text without a picture gives null and is remembered as such.
    LogCapture log;
    // Two lookups but one warning: the second must be answered from the remembered null, without
    // trying to render again.
    EXPECT_EQ(atlas.Get("A"), nullptr);
    EXPECT_EQ(atlas.Get("A"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(RichTextTest, TagsStyleTheTextAndUnknownTagsStayAsText) {
    TextSettings s;
    s.fontSize = 20.f;
    s.color = Color::white();
    TextLayout t = LayoutText("a<color=#FF0000>b</color><size=40>c</size><b>d</b> <foo>", s, {1000.f, 100.f});
    EXPECT_EQ(t.plainText, "abcd <foo>");
    // At least five rather than exactly five, since the space before <foo> may be an element of
    // its own; the last one is therefore read with back().
    ASSERT_GE(t.elements.size(), 5u);
    EXPECT_EQ(t.elements[0].text, "a");
    EXPECT_EQ(t.elements[1].text, "b");
    EXPECT_EQ(t.elements[1].color, Color::red());
    EXPECT_EQ(t.elements[2].pixelSize, 40);
    EXPECT_EQ(t.elements[3].style, FontStyle::Bold);
    EXPECT_EQ(t.elements.back().text, "<foo>");
    // Rich text off: the tags are text.
    s.richText = false;
    EXPECT_EQ(LayoutText("<b>x</b>", s, {1000.f, 100.f}).plainText, "<b>x</b>");
    // Stripping drops the sprite tag without a substitute, which leaves the leading space, and
    // turns <br> into a newline.
    EXPECT_EQ(StripRichText("<sprite name=\"rub\"> 5<br>x"), " 5\nx");
}

TEST(RichTextTest, InlineSpritesAndEmojiArePictures) {
    InlineSprites::RegisterEmoji("diamond_icon", "\xF0\x9F\x92\x8E");
    TextSettings s;
    s.fontSize = 30.f;
    TextLayout t = LayoutText("5 <sprite name=diamond_icon> and " + kApple, s, {1000.f, 100.f});
    int pictures = 0;
    // Each comparison adds 0 or 1; the two expected are the registered sprite and the apple typed
    // straight into the text.
    for (const auto& e : t.elements) pictures += e.kind == TextElement::Kind::Picture;
    EXPECT_EQ(pictures, 2);
    LogCapture log;
    TextLayout unknown = LayoutText("<sprite name=\"nothing\">x", s, {1000.f, 100.f});
    EXPECT_EQ(unknown.plainText, "x");
    EXPECT_TRUE(log.Contains("nothing"));
    // Registration goes through static calls and would outlast this test, so it is cleared here.
    // The checks above are all EXPECTs, which do not return early, so this line is reached even
    // when one fails.
    InlineSprites::Clear();
}

TEST(TextLayoutTest, WrapsAtTheBoxAndBreaksWordsLongerThanALine) {
    TextSettings s;
    s.fontSize = 20.f;
    s.alignment = TextAnchor::UpperLeft;
    float word = MeasureText("word", s).x;
    // Two and a half words of width hold two words and the space between them, so the third wraps
    // to line two.
    TextLayout t = LayoutText("word word word", s, {word * 2.5f, 500.f});
    EXPECT_EQ(t.lineCount, 2);
    for (const auto& e : t.elements) EXPECT_LE(e.rect.xMax(), word * 2.5f + 0.5f);
    TextLayout longWord = LayoutText("abcdefghijklmnopqrstuvwxyz", s, {word, 500.f});
    EXPECT_GT(longWord.lineCount, 3);
    s.wrap = false;
    EXPECT_EQ(LayoutText("word word word", s, {word, 500.f}).lineCount, 1);
    // Wrapping is still off here: newlines break lines regardless, and the empty line between b
    // and c counts, giving four.
    EXPECT_EQ(LayoutText("a\nb\n\nc", s, {1000.f, 500.f}).lineCount, 4);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
    TextSettings s;
    s.fontSize = 20.f;
    const Vector2 box{400.f, 200.f};
    struct Case {
        TextAnchor anchor;
        float xFraction, yFraction;  // where the content's free space goes
    } cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                 {TextAnchor::LowerRight, 1, 1},  {TextAnchor::UpperRight, 1, 0}};
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        TextLayout t = LayoutText("Hi", s, box);
        // For a block 40 wide in the 400 box, 360 is free, so x should be 0, 180 or 360 for
        // fractions 0, 0.5 and 1. Y grows downwards: a lower anchor puts all the free height above
        // the block.
        float freeX = box.x - t.bounds.width, freeY = box.y - t.bounds.height;
        EXPECT_NEAR(t.bounds.x, freeX * c.xFraction, 2.f) << int(c.anchor);
        EXPECT_NEAR(t.bounds.y, freeY * c.yFraction, 4.f) << int(c.anchor);
    }
}

TEST(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
    TextSettings s;
    s.autoSize = true;
    s.fontSizeMin = 8.f;
    s.fontSizeMax = 200.f;
    s.wrap = false;
    TextLayout t = LayoutText("Hello", s, {100.f, 100.f});
    EXPECT_FALSE(t.overflowed);
    EXPECT_LT(t.fontSize, 200.f);
    EXPECT_GT(t.fontSize, 20.f);
    // Together with the no-overflow check this brackets the chosen size: it fits, and a size two
    // larger is already wider than the box.
    s.fontSize = t.fontSize + 2.f;
    EXPECT_GT(MeasureText("Hello", s).x, 100.f) << "two pixels more would not fit";
    // The canvas scale multiplies the sizes.
    TextLayout scaled = LayoutText("Hello", s, {200.f, 200.f}, 2.f);
    // Box and scale are both doubled, so the same fit is found at twice the size; fontSize is
    // reported with the scale already applied.
    EXPECT_NEAR(scaled.fontSize, 2.f * t.fontSize, 2.f);
}

}  // namespace
}  // namespace qb::engine
