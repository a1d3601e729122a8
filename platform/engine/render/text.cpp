/*
 * Turns a string with optional rich-text tags into placed runs of glyphs and pictures, and can
 * then paint those into a texture. Text passes through three steps: Parser cuts it into styled
 * atoms, Lay packs the atoms into lines, and Build aligns the lines in the box and copies the
 * result into a TextLayout. The pieces made by Lay point into the atom vector, so that vector has
 * to stay alive and unchanged until Build returns. Auto-sizing repeats the first two steps in a
 * search over pixel sizes. The public functions near the end either run these steps or read a
 * finished layout, and the table of named sprites is the one piece of shared state declared here.
 */
#include "platform/engine/render/text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "core/base/log.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/surface_ops.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {

// ---------------------------------------------------------------------------------------------
// Inline sprites

namespace {
// One of the two members is set: sprite for Register, emoji for RegisterEmoji. An entry with
// neither reads as unknown in Find.
struct InlineEntry {
    SpritePtr sprite;
    std::string emoji;
};
// The table is a local static, so it is built on first use and names can be registered before any
// other setup here has run.
std::unordered_map<std::string, InlineEntry>& InlineTable() {
    static std::unordered_map<std::string, InlineEntry> table;
    return table;
}
}  // namespace

// Registering a name again replaces the whole entry, so a name that held an emoji does not keep it
// beside the new sprite.
void InlineSprites::Register(const std::string& name, SpritePtr sprite) { InlineTable()[name] = {std::move(sprite), {}}; }
void InlineSprites::RegisterEmoji(const std::string& name, const std::string& emoji) { InlineTable()[name] = {nullptr, emoji}; }
void InlineSprites::Clear() { InlineTable().clear(); }
// Names are matched exactly, case included. The atlas is asked for an emoji here, at lookup, and
// not when the emoji is registered.
SpritePtr InlineSprites::Find(const std::string& name) {
    auto it = InlineTable().find(name);
    if (it == InlineTable().end()) return nullptr;
    if (it->second.sprite) return it->second.sprite;
    return it->second.emoji.empty() ? nullptr : EmojiAtlas::Instance().Get(it->second.emoji);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing

struct Style {
    float size = 0.f;  // reference pixels (before scale)
    FontStyle font = FontStyle::Regular;
    Color color;
    // AppendText uses this comparison to decide whether new text may join the previous atom, so a
    // field added to Style also becomes a reason to split runs.
    bool operator==(const Style&) const = default;
};

// The smallest unit the layout sees. Text holds characters of one style, Space holds a count
// instead of text, and Picture has a non-null sprite, which MakePiece relies on.
struct Atom {
    enum class Kind { Text, Space, Newline, Picture };
    Kind kind = Kind::Text;
    std::string text;
    Style style;
    SpritePtr sprite;
    int spaces = 0;
};

// Works byte by byte, so the result has the same length as the input and offsets found in it are
// valid in the original. The cast is needed because tolower is undefined for negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

// Value of attribute `key` inside a tag body ("sprite name=\"x\" tint=1").
std::string Attribute(std::string_view body, std::string_view key) {
    std::string lower = Lower(body);
    std::size_t at = 0;
    while ((at = lower.find(key, at)) != std::string::npos) {
        // The key must start the body or follow a space, so looking for "name" does not match
        // inside "filename=". The search runs in the lower-cased copy, so key itself must be given
        // in lower case.
        bool startOk = at == 0 || lower[at - 1] == ' ';
        std::size_t eq = at + key.size();
        while (eq < lower.size() && lower[eq] == ' ') ++eq;
        if (startOk && eq < lower.size() && lower[eq] == '=') {
            std::size_t v = eq + 1;
            while (v < body.size() && body[v] == ' ') ++v;
            if (v < body.size() && (body[v] == '"' || body[v] == '\'')) {
                char q = body[v];
                std::size_t end = body.find(q, v + 1);
                // The value is cut from the original body to keep its case. With no closing quote
                // it runs to the end of the body.
                return std::string(body.substr(v + 1, end == std::string_view::npos ? std::string_view::npos : end - v - 1));
            }
            std::size_t end = body.find(' ', v);
            return std::string(body.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
        }
        at += key.size();
    }
    return {};
}

// Holds the tag state while it walks the text once. Run moves the atoms out at the end, so a
// parser serves for one text; plain stays readable afterwards.
class Parser {
public:
    Parser(const TextSettings& s) {
        base_.size = s.fontSize;
        base_.font = s.style;
        base_.color = s.color;
        base_.color.a = 1.f;  // alpha is applied when drawing
        rich_ = s.richText;
    }

    // Every branch moves i forward, and their order matters: tags come before any drawing, and
    // whole emoji clusters come before single code points, or a joined emoji would fall apart into
    // its members.
    std::vector<Atom> Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (rich_ && c == '<') {
                // A result of 0 means no tag was recognised. Only the '<' is then taken as text,
                // and scanning goes on right behind it, so a real tag later in the line is still
                // found.
                if (std::size_t used = Tag(text, i)) {
                    i += used;
                    continue;
                }
            }
            if (c == '\n') {
                Push(Atom::Kind::Newline);
                ++i;
                continue;
            }
            // Dropping the carriage return makes "\r\n" count as one line break.
            if (c == '\r') {
                ++i;
                continue;
            }
            if (c == ' ' || c == '\t') {
                Space();
                ++i;
                continue;
            }
            if (std::size_t len = utf8::EmojiClusterLength(text, i)) {
                // If the atlas has no picture for the cluster, control falls through and its first
                // code point is handled on its own.
                if (SpritePtr pic = EmojiAtlas::Instance().Get(text.substr(i, len))) {
                    Atom& a = Push(Atom::Kind::Picture);
                    a.sprite = pic;
                    a.text = std::string(text.substr(i, len));
                    i += len;
                    continue;
                }
            }
            std::size_t next = i;
            char32_t cp = utf8::Next(text, next);
            // Second chance for symbols that are not emoji clusters: they become pictures only
            // when the text font lacks them and the emoji font has them. ASCII is excluded first,
            // so digits and punctuation stay text.
            if (cp >= 0x80 && !Fonts::Instance().TextHasGlyph(cp) && Fonts::Instance().EmojiHasGlyph(cp)) {
                if (SpritePtr pic = EmojiAtlas::Instance().Get(text.substr(i, next - i))) {
                    Atom& a = Push(Atom::Kind::Picture);
                    a.sprite = pic;
                    a.text = std::string(text.substr(i, next - i));
                    i = next;
                    continue;
                }
            }
            if (cp == 0xFE0F || cp == 0x200D) {  // stray joiners and selectors draw nothing
                i = next;
                continue;
            }
            AppendText(text.substr(i, next - i));
            i = next;
        }
        return std::move(atoms_);
    }

    std::string plain;

private:
    // Works out the style from the base settings and the open tags. The innermost size and colour
    // win, and an <alpha> value replaces the alpha of whichever colour is in force, even one
    // opened after it.
    Style Current() const {
        Style s = base_;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        if (alpha_ >= 0.f) s.color.a = alpha_;
        // Bold is bit 1 and italic bit 2, combined with the base style. Closing tags can therefore
        // undo only what tags added: text whose base is bold stays bold after </b>.
        int f = (bold_ > 0 ? 1 : 0) | (italic_ > 0 ? 2 : 0) | int(base_.font);
        s.font = FontStyle(f);
        return s;
    }

    // The returned reference points into atoms_ and is valid only until the next Push.
    Atom& Push(Atom::Kind kind) {
        atoms_.push_back({});
        atoms_.back().kind = kind;
        atoms_.back().style = Current();
        if (kind == Atom::Kind::Newline) plain += '\n';
        return atoms_.back();
    }

    void Space() {
        if (atoms_.empty() || atoms_.back().kind != Atom::Kind::Space) Push(Atom::Kind::Space);
        atoms_.back().spaces++;
        // A run of spaces is one atom, and its last space sets the style for all of it. In "a
        // <size=50> b" both spaces are measured at size 50.
        atoms_.back().style = Current();
        plain += ' ';
    }

    // Joins text to the previous atom while the style is unchanged, so that a run is measured and
    // drawn as a whole. A tag pair that changes nothing, as in "ab<b></b>cd", leaves a single
    // atom.
    void AppendText(std::string_view piece) {
        Style s = Current();
        if (atoms_.empty() || atoms_.back().kind != Atom::Kind::Text || !(atoms_.back().style == s)) {
            Push(Atom::Kind::Text);
        }
        atoms_.back().text += piece;
        plain += piece;
    }

    // Returns the bytes consumed by a recognised tag at text[i], or 0 to draw '<' as text.
    std::size_t Tag(std::string_view text, std::size_t i) {
        std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) return 0;
        std::string_view body = text.substr(i + 1, close - i - 1);
        // Another '<' before the '>' means this one opens no tag: in "x < y <b>" the first is
        // drawn and the <b> is still read.
        if (body.find('<') != std::string_view::npos) return 0;
        std::size_t used = close - i + 1;
        std::string lower = Lower(body);
        // The name ends at the first '=' or space, so "size=50" gives "size" and 'sprite name="x"'
        // gives "sprite".
        std::string name = lower.substr(0, lower.find_first_of("= "));
        std::string_view value;
        if (std::size_t eq = body.find('='); eq != std::string_view::npos) value = Trim(body.substr(eq + 1));

        if (name == "noparse") {
            std::size_t end = Lower(text).find("</noparse>", close + 1);
            std::string_view inner = text.substr(close + 1, end == std::string::npos ? std::string_view::npos : end - close - 1);
            // Feeding single bytes is enough for UTF-8: the style cannot change inside this loop,
            // so the bytes of one character land next to each other in the same atom. Emoji are
            // not looked up here and remain text.
            for (char c : inner) {
                if (c == '\n') Push(Atom::Kind::Newline);
                else if (c == ' ') Space();
                else AppendText(std::string_view(&c, 1));
            }
            // The 10 is the length of "</noparse>". For "<noparse><b></noparse>" at i = 0, end is
            // 12 and 22 bytes are consumed. Without a closing tag the rest of the text is taken
            // literally.
            return end == std::string::npos ? text.size() - i : end + 10 - i;
        }
        if (name == "color") {
            Color c;
            if (!Color::TryParse(value, c)) return 0;
            colors_.push_back(c);
            return used;
        }
        if (name == "/color") {
            if (!colors_.empty()) colors_.pop_back();
            return used;
        }
        if (name == "alpha") {
            Color c;
            std::string v(value);
            if (!v.empty() && v[0] == '#') v.erase(0, 1);
            // Two digits are completed to a black colour so that the colour parser can read them:
            // "#80" becomes "#00000080", and only its alpha is kept.
            if (v.size() != 2 || !Color::TryParse("#000000" + v, c)) return 0;
            alpha_ = c.a;
            return used;
        }
        if (name == "/alpha") {
            alpha_ = -1.f;
            return used;
        }
        if (name == "size") {
            std::string v(value);
            if (v.empty()) return 0;
            float current = Current().size;
            char* end = nullptr;
            bool rel = v[0] == '+' || v[0] == '-';
            float n = std::strtof(v.c_str(), &end);
            if (end == v.c_str()) return 0;
            std::string unit = Lower(std::string_view(end));
            // Percent and em refer to the base size, while a signed number changes the current
            // one. With a base of 36, "50%" gives 18, "2em" gives 72, and "+4" inside that 50%
            // gives 22. The unit is tested first, so "+50%" is a percentage.
            float size = unit == "%" ? base_.size * n / 100.f : unit == "em" ? base_.size * n : rel ? current + n : n;
            sizes_.push_back(std::max(1.f, size));
            return used;
        }
        if (name == "/size") {
            if (!sizes_.empty()) sizes_.pop_back();
            return used;
        }
        if (name == "b") return ++bold_, used;
        // Counting the open tags lets them nest. Stopping at zero keeps a stray </b> from
        // cancelling a later <b>.
        if (name == "/b") return bold_ = std::max(0, bold_ - 1), used;
        if (name == "i") return ++italic_, used;
        if (name == "/i") return italic_ = std::max(0, italic_ - 1), used;
        if (name == "br" || name == "br/") {
            Push(Atom::Kind::Newline);
            return used;
        }
        if (name == "sprite") {
            std::string spriteName = Attribute(body, "name");
            if (spriteName.empty() && lower.rfind("sprite=", 0) == 0) spriteName = std::string(value);
            SpritePtr sprite = spriteName.empty() ? nullptr : InlineSprites::Find(spriteName);
            if (!sprite) {
                Log::Warning("Text", "unknown inline sprite \"" + spriteName + "\"");
                return used;  // the tag is consumed; nothing is drawn
            }
            Atom& a = Push(Atom::Kind::Picture);
            a.sprite = sprite;
            a.text = spriteName;
            return used;
        }
        return 0;
    }

    Style base_;
    bool rich_ = true;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    // A negative value means that no <alpha> is in force. It is not a stack, so </alpha> drops the
    // override altogether and does not return to an earlier one.
    float alpha_ = -1.f;
    int bold_ = 0, italic_ = 0;
    std::vector<Atom> atoms_;
};

// ---------------------------------------------------------------------------------------------
// Layout

int PixelSize(float size, float scale) { return std::max(1, int(std::lround(size * scale))); }

struct Metrics {
    int ascent = 0, descent = 0, skip = 0;
};

// Descent is returned as a positive distance, while SDL_ttf reports it as negative. Without a
// font, fixed shares of the pixel size stand in, so layout still gives usable line heights.
Metrics FontMetrics(TTF_Font* f, int px) {
    if (!f) return {int(px * 0.76f), int(px * 0.24f), int(px * 1.17f)};
    return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
}

int TextWidth(TTF_Font* f, const std::string& s, int px) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    // The estimate used without a font, or when measuring fails, counts bytes, so a multi-byte
    // character is taken as wider than an ASCII one.
    if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return int(s.size() * px * 0.55f);
    return w;
}

// A part of a word ready to be placed. It borrows its atom, so the atom vector must not be resized
// or destroyed while pieces exist.
struct Piece {
    const Atom* atom = nullptr;
    std::string text;  // may be a part of the atom's text when a word is broken
    int px = 0;
    float width = 0, height = 0;  // pictures: drawn size; glyphs: width and font height
    Metrics m;
};

struct Line {
    std::vector<std::pair<float, Piece>> items;  // x and piece
    float width = 0;
    int ascent = 0, descent = 0, skip = 0;
};

Piece MakePiece(const Atom& a, const std::string& text, float scale) {
    Piece p;
    p.atom = &a;
    p.text = text;
    p.px = PixelSize(a.style.size, scale);
    if (a.kind == Atom::Kind::Picture) {
        const Rect& r = a.sprite->rect();
        // The picture is slightly taller than the font size and keeps its aspect ratio. At 40 px
        // it is 46 high, a 2:1 sprite is 92 wide, and the height is divided into 38 above the
        // baseline and 8 below.
        float h = std::round(p.px * 1.15f);
        p.height = h;
        p.width = r.height > 0 ? std::round(h * r.width / r.height) : h;
        p.m = {int(std::lround(h * 0.82f)), int(std::lround(h * 0.18f)), int(std::lround(h * 1.05f))};
    } else {
        TTF_Font* f = Fonts::Instance().Text(p.px, a.style.font);
        p.m = FontMetrics(f, p.px);
        p.width = float(TextWidth(f, text, p.px));
        p.height = float(p.m.ascent + p.m.descent);
    }
    return p;
}

struct LayoutResult {
    std::vector<Line> lines;
    float maxWidth = 0;
    float height = 0;
    bool brokeWord = false;
};

// Splits a glyph piece into a prefix that fits `room` pixels (at least one character) and the rest.
std::pair<std::string, std::string> SplitToFit(const Atom& a, const std::string& text, int px, float room) {
    TTF_Font* f = Fonts::Instance().Text(px, a.style.font);
    std::size_t pos = 0, lastFit = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        utf8::Next(text, next);
        // The whole prefix is measured each time, not single characters added up, so kerning is
        // included. The first character is taken whatever its width; otherwise a very narrow box
        // would never shorten the rest.
        if (lastFit > 0 && TextWidth(f, text.substr(0, next), px) > room) break;
        lastFit = next;
        pos = next;
    }
    return {text.substr(0, lastFit), text.substr(lastFit)};
}

// Greedy line filling. Spaces are held back in pendingSpace and added only when another word
// follows on the same line, so spaces at either end of a line take no width.
LayoutResult Lay(const std::vector<Atom>& atoms, const TextSettings& s, float boxW, float scale, int basePx) {
    LayoutResult out;
    TTF_Font* baseFont = Fonts::Instance().Text(basePx, s.style);
    Metrics base = FontMetrics(baseFont, basePx);
    // There is at least one line from here on, which keeps lines.back() valid and gives empty text
    // the height of one line.
    out.lines.emplace_back();
    auto finishLine = [&]() {
        Line& l = out.lines.back();
        // A line without items has no metrics of its own and takes those of the base font, so
        // blank lines keep their height.
        if (l.items.empty()) {
            l.ascent = base.ascent, l.descent = base.descent, l.skip = base.skip;
        }
        out.maxWidth = std::max(out.maxWidth, l.width);
        out.lines.emplace_back();
    };
    auto place = [&](Piece p) {
        Line& l = out.lines.back();
        l.items.emplace_back(l.width, p);
        l.width += p.width;
        l.ascent = std::max(l.ascent, p.m.ascent);
        l.descent = std::max(l.descent, p.m.descent);
        l.skip = std::max(l.skip, p.m.skip);
    };
    float pendingSpace = 0;
    std::size_t i = 0;
    while (i < atoms.size()) {
        const Atom& a = atoms[i];
        if (a.kind == Atom::Kind::Newline) {
            finishLine();
            pendingSpace = 0;
            ++i;
            continue;
        }
        if (a.kind == Atom::Kind::Space) {
            int px = PixelSize(a.style.size, scale);
            TTF_Font* f = Fonts::Instance().Text(px, a.style.font);
            pendingSpace += float(TextWidth(f, std::string(std::size_t(a.spaces), ' '), px));
            ++i;
            continue;
        }
        // A word: consecutive text and picture atoms.
        std::vector<Piece> word;
        float w = 0;
        // Atoms with no space or newline between them form one word, even across styles, so
        // "foo<b>bar</b>" is not parted at the tag.
        while (i < atoms.size() && (atoms[i].kind == Atom::Kind::Text || atoms[i].kind == Atom::Kind::Picture)) {
            word.push_back(MakePiece(atoms[i], atoms[i].text, scale));
            w += word.back().width;
            ++i;
        }
        Line* line = &out.lines.back();
        // A line that is still empty takes the word however long it is. With a box of 100, a line
        // of 60, a space of 10 and a word of 40, the total of 110 moves the word down. The 0.01
        // absorbs float rounding.
        if (s.wrap && !line->items.empty() && line->width + pendingSpace + w > boxW + 0.01f) {
            finishLine();
            pendingSpace = 0;
            // finishLine appends to the vector, which may move the lines, so the pointer has to be
            // fetched again.
            line = &out.lines.back();
        }
        if (!line->items.empty()) line->width += pendingSpace;
        pendingSpace = 0;
        if (s.wrap && w > boxW + 0.01f) {
            // Too long for any line: break it wherever it reaches the edge.
            out.brokeWord = true;
            for (Piece& p : word) {
                while (true) {
                    float room = boxW - out.lines.back().width;
                    if (p.width <= room + 0.01f) {
                        place(p);
                        break;
                    }
                    // Pictures cannot be split, and less than a pixel of room is not worth
                    // splitting for. Both go to a new line, but on an empty line the piece is
                    // placed even if it sticks out, or the loop would not end.
                    if (p.atom->kind == Atom::Kind::Picture || room < 1.f) {
                        if (!out.lines.back().items.empty()) {
                            finishLine();
                            continue;
                        }
                        place(p);
                        break;
                    }
                    auto [head, tail] = SplitToFit(*p.atom, p.text, p.px, room);
                    Piece hp = MakePiece(*p.atom, head, scale);
                    // SplitToFit returns at least one character, which may be wider than the room
                    // left. It is tried again on a fresh line before being allowed to overflow.
                    if (hp.width > room + 0.01f && !out.lines.back().items.empty()) {
                        finishLine();
                        continue;
                    }
                    place(hp);
                    if (tail.empty()) break;
                    finishLine();
                    // The remainder replaces the piece and goes round again, so one word can fill
                    // several lines.
                    p = MakePiece(*p.atom, tail, scale);
                }
            }
        } else {
            for (Piece& p : word) place(p);
        }
    }
    Line& last = out.lines.back();
    if (last.items.empty()) last.ascent = base.ascent, last.descent = base.descent, last.skip = base.skip;
    out.maxWidth = std::max(out.maxWidth, last.width);
    // Drop a trailing empty line made by a final newline only when other lines exist.
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        const Line& l = out.lines[k];
        float adv = std::max<float>(float(l.skip), float(l.ascent + l.descent));
        // Line spacing applies between lines, so the last adds only its ascent and descent. Three
        // lines with ascent 30, descent 10 and skip 44 at spacing 1 give 44 + 44 + 40 = 128.
        out.height += (k + 1 == out.lines.size()) ? float(l.ascent + l.descent) : adv * s.lineSpacing;
    }
    return out;
}

// Positions the lines and copies what drawing needs out of the atoms, so the returned layout holds
// no pointer into them.
TextLayout Build(const std::vector<Atom>& atoms, const LayoutResult& r, const TextSettings& s, Vector2 box, float px) {
    TextLayout t;
    t.box = box;
    t.fontSize = px;
    // Depends on the order of TextAnchor, three columns per row: MiddleRight is 5, which gives
    // column 2 and row 1. Content larger than the box gets a negative offset when centred or
    // aligned right or bottom.
    int col = int(s.alignment) % 3, row = int(s.alignment) / 3;
    float top = row == 0 ? 0.f : row == 1 ? std::round((box.y - r.height) / 2.f) : box.y - r.height;
    float y = top;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int lineNo = 0;
    for (std::size_t k = 0; k < r.lines.size(); ++k) {
        const Line& l = r.lines[k];
        float x0 = col == 0 ? 0.f : col == 1 ? std::round((box.x - l.width) / 2.f) : box.x - l.width;
        // The baseline is a whole pixel shared by the line. Each piece hangs from it by its own
        // ascent, so mixed sizes line up at the bottom of their letters.
        int baseline = int(std::lround(y)) + l.ascent;
        for (const auto& [x, p] : l.items) {
            TextElement e;
            e.kind = p.atom->kind == Atom::Kind::Picture ? TextElement::Kind::Picture : TextElement::Kind::Glyphs;
            e.text = p.text;
            e.pixelSize = p.px;
            e.style = p.atom->style.font;
            e.color = p.atom->style.color;
            e.sprite = p.atom->sprite;
            e.line = lineNo;
            e.baseline = baseline;
            e.ascent = p.m.ascent;
            float ey = float(baseline - p.m.ascent);
            e.rect = Rect(x0 + x, ey, p.width, p.height);
            minX = std::min(minX, e.rect.x), minY = std::min(minY, e.rect.y);
            maxX = std::max(maxX, e.rect.xMax()), maxY = std::max(maxY, e.rect.yMax());
            t.elements.push_back(std::move(e));
        }
        float adv = std::max<float>(float(l.skip), float(l.ascent + l.descent));
        y += adv * s.lineSpacing;
        ++lineNo;
    }
    t.lineCount = int(r.lines.size());
    // With no elements the minimum and maximum still hold their start values, so bounds is left at
    // its default.
    if (!t.elements.empty()) t.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    t.overflowed = r.height > box.y + 0.5f || r.maxWidth > box.x + 0.5f;
    (void)atoms;
    return t;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings, Vector2 box, float scale) {
    // Written as a negation so that NaN is replaced too, along with zero and negative scales.
    if (!(scale > 0.f)) scale = 1.f;
    TextSettings s = settings;
    Parser parser(s);
    if (!s.autoSize) {
        std::vector<Atom> atoms = parser.Run(text);
        int px = PixelSize(s.fontSize, scale);
        LayoutResult r = Lay(atoms, s, box.x, scale, px);
        TextLayout t = Build(atoms, r, s, box, float(px));
        t.plainText = std::move(parser.plain);
        return t;
    }
    // Auto-size: the largest whole pixel size in min..max whose layout fits the box.
    int lo = PixelSize(std::min(s.fontSizeMin, s.fontSizeMax), scale);
    int hi = PixelSize(std::max(s.fontSizeMin, s.fontSizeMax), scale);
    auto attempt = [&](int px, std::vector<Atom>& atoms, std::string& plain) {
        TextSettings t = s;
        t.fontSize = float(px) / scale;
        // The text is parsed again for each size because percent, em and signed size tags are
        // resolved against the base size during parsing.
        Parser p(t);
        atoms = p.Run(text);
        plain = p.plain;
        return Lay(atoms, t, box.x, scale, px);
    };
    auto fits = [&](const LayoutResult& r) {
        // A layout that had to break a word is refused even if it fits, so a smaller size with
        // whole words is preferred.
        return r.height <= box.y + 0.5f && r.maxWidth <= box.x + 0.5f && !r.brokeWord;
    };
    // The smallest size is the answer if nothing fits; the layout may then overflow. Between 10
    // and 72 the search tries 41 first, then continues in 42..72 if that fits or in 10..40 if not.
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        std::vector<Atom> atoms;
        std::string plain;
        if (fits(attempt(mid, atoms, plain))) best = mid, lo = mid + 1;
        else hi = mid - 1;
    }
    std::vector<Atom> atoms;
    std::string plain;
    // The best size is laid out once more because the last attempt of the search may have been
    // another size, and because the pieces in r must point into this atoms vector.
    LayoutResult r = attempt(best, atoms, plain);
    TextSettings t = s;
    t.fontSize = float(best) / scale;
    TextLayout out = Build(atoms, r, t, box, float(best));
    out.plainText = std::move(plain);
    return out;
}

Vector2 MeasureText(std::string_view text, const TextSettings& settings, float maxWidth, float scale) {
    TextSettings s = settings;
    s.autoSize = false;
    // Without a positive maxWidth, wrapping is off and only line breaks in the text start new
    // lines. The size measured is fontSize, whatever autoSize says.
    s.wrap = maxWidth > 0.f;
    Parser parser(s);
    std::vector<Atom> atoms = parser.Run(text);
    LayoutResult r = Lay(atoms, s, maxWidth > 0.f ? maxWidth : 1e9f, scale > 0.f ? scale : 1.f,
                         PixelSize(s.fontSize, scale > 0.f ? scale : 1.f));
    return {r.maxWidth, r.height};
}

std::string StripRichText(std::string_view text) {
    TextSettings s;
    Parser parser(s);
    // The atoms are thrown away; the text collects in plain as a side effect of parsing. Emoji
    // drawn as pictures are left out of it as well.
    parser.Run(text);
    return parser.plain;
}

std::vector<TextCharacter> LayoutCharacters(const TextLayout& layout) {
    std::vector<TextCharacter> out;
    for (const TextElement& e : layout.elements) {
        if (e.kind == TextElement::Kind::Picture) {
            out.push_back({e.rect, e.line});
            continue;
        }
        // Each glyph spans from the width of the run before it to the width with it, so that
        // kerning stays as the run was drawn.
        TTF_Font* f = Fonts::Instance().Text(e.pixelSize, e.style);
        float left = 0.f;
        std::size_t at = 0;
        while (at < e.text.size()) {
            utf8::Next(e.text, at);
            // Prefix widths of 10, 18 and 30 give characters at 0..10, 10..18 and 18..30. The
            // limit keeps the last one inside the run, and left never moves back, so no width is
            // negative.
            const float right = std::min(e.rect.width, float(TextWidth(f, e.text.substr(0, at), e.pixelSize)));
            out.push_back({Rect(e.rect.x + left, e.rect.y, std::max(0.f, right - left), e.rect.height), e.line});
            left = std::max(left, right);
        }
    }
    return out;
}

// Parsing is enough for the count, since wrapping moves or splits runs between characters but does
// not add or drop any.
int CountTextCharacters(std::string_view text, const TextSettings& settings) {
    Parser parser(settings);
    int count = 0;
    for (const Atom& a : parser.Run(text)) {
        if (a.kind == Atom::Kind::Picture) ++count;
        if (a.kind != Atom::Kind::Text) continue;
        for (std::size_t at = 0; at < a.text.size(); ++count) utf8::Next(a.text, at);
    }
    return count;
}

TexturePtr RenderTextLayout(const TextLayout& layout, Vector2& origin) {
    origin = {0.f, 0.f};
    if (layout.elements.empty()) return nullptr;
    float minX = std::min(0.f, layout.bounds.x), minY = std::min(0.f, layout.bounds.y);
    float maxX = std::max(layout.box.x, layout.bounds.xMax()), maxY = std::max(layout.box.y, layout.bounds.yMax());
    // Rounding outwards keeps partly covered edge pixels: content starting at -3.5 gives -4, and a
    // piece at x is then drawn at x + 4 in the texture.
    minX = std::floor(minX), minY = std::floor(minY);
    int w = int(std::ceil(maxX - minX)), h = int(std::ceil(maxY - minY));
    // Empty or oversized results return null, with origin still at zero.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        Log::Warning("Text", "text of " + std::to_string(w) + "x" + std::to_string(h) + " pixels not drawn");
        return nullptr;
    }
    SDL_Surface* dst = pixels::NewSurface(w, h);
    if (!dst) return nullptr;
    for (const TextElement& e : layout.elements) {
        SDL_FRect at{e.rect.x - minX, e.rect.y - minY, e.rect.width, e.rect.height};
        if (e.kind == TextElement::Kind::Picture) {
            if (!e.sprite || !e.sprite->texture() || !e.sprite->texture()->surface()) continue;
            const Rect& r = e.sprite->rect();
            SDL_Rect src{int(r.x), int(r.y), int(r.width), int(r.height)};
            // Only the alpha of the text colour reaches a picture, so its own colours are kept.
            pixels::BlitOver(e.sprite->texture()->surface(), src, dst, at, Color(1.f, 1.f, 1.f, e.color.a));
            continue;
        }
        TTF_Font* f = Fonts::Instance().Text(e.pixelSize, e.style);
        if (!f || e.text.empty()) continue;
        // Glyphs are rendered white, so that blitting with e.color gives them their final colour
        // and alpha.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, e.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_Surface* rgba = pixels::CopyRgba(glyphs);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        SDL_Rect src{0, 0, rgba->w, rgba->h};
        // The target takes the size of the rendered surface, not of the layout rect, so glyphs are
        // not stretched if the two differ.
        pixels::BlitOver(rgba, src, dst, SDL_FRect{at.x, at.y, float(rgba->w), float(rgba->h)}, e.color);
        SDL_FreeSurface(rgba);
    }
    origin = {minX, minY};
    return Texture::FromSurface(dst, "text");
}

}  // namespace qb::engine
