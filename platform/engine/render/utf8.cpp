/*
 * Converts between UTF-8 bytes and codepoints and measures emoji sequences in bytes. Next is the
 * base step: EmojiClusterLength decodes through it, looks one codepoint ahead, and uses the range
 * predicates to decide whether the sequence goes on. Nothing is stored between calls; position
 * travels in the caller's pos or in the returned length.
 */
#include "platform/engine/render/utf8.h"

namespace qb::engine::utf8 {

// Requires pos < s.size(), because the first byte is read unchecked. pos moves by at least one on
// every path, so a decoding loop always ends.
char32_t Next(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    // The high bits of the lead byte give the length: 110 means 2 bytes, 1110 means 3, 11110 means
    // 4. A stray continuation byte (10xxxxxx) matches none and gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return len == 1 ? c : 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < len; ++i) {
        unsigned char cc = byte(pos + i);
        if ((cc >> 6) != 2) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh by
            // the next call.
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += len;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example 0x20AC splits into 2, 02 and 2C, written as E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsEmojiPresentation(char32_t cp) {
    return (cp >= 0x1F300 && cp <= 0x1F5FF) || (cp >= 0x1F600 && cp <= 0x1F64F) ||
           (cp >= 0x1F680 && cp <= 0x1F6FF) || (cp >= 0x1F900 && cp <= 0x1F9FF) ||
           (cp >= 0x1FA70 && cp <= 0x1FAFF) || (cp >= 0x1F1E6 && cp <= 0x1F1FF) ||
           cp == 0x1F004 || cp == 0x1F0CF || cp == 0x1F18E || (cp >= 0x1F191 && cp <= 0x1F19A) ||
           cp == 0x231A || cp == 0x231B || (cp >= 0x23E9 && cp <= 0x23EC) || cp == 0x23F0 || cp == 0x23F3 ||
           cp == 0x25FD || cp == 0x25FE || cp == 0x2614 || cp == 0x2615 || (cp >= 0x2648 && cp <= 0x2653) ||
           cp == 0x267F || cp == 0x2693 || cp == 0x26A1 || cp == 0x26AA || cp == 0x26AB || cp == 0x26BD ||
           cp == 0x26BE || cp == 0x26C4 || cp == 0x26C5 || cp == 0x26CE || cp == 0x26D4 || cp == 0x26EA ||
           cp == 0x26F2 || cp == 0x26F3 || cp == 0x26F5 || cp == 0x26FA || cp == 0x26FD || cp == 0x2705 ||
           cp == 0x270A || cp == 0x270B || cp == 0x2728 || cp == 0x274C || cp == 0x274E ||
           (cp >= 0x2753 && cp <= 0x2755) || cp == 0x2757 || (cp >= 0x2795 && cp <= 0x2797) || cp == 0x27B0 ||
           cp == 0x27BF || cp == 0x2B1B || cp == 0x2B1C || cp == 0x2B50 || cp == 0x2B55;
}

// A superset of IsEmojiPresentation. The extra symbols count as a picture only when U+FE0F follows
// or when they are joined to an earlier part.
bool IsEmojiCandidate(char32_t cp) {
    return IsEmojiPresentation(cp) || (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2190 && cp <= 0x21FF) ||
           (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0x00A9 || cp == 0x00AE ||
           cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 || cp == 0x3030 || cp == 0x303D ||
           cp == 0x3297 || cp == 0x3299 || (cp >= 0x1F000 && cp <= 0x1FAFF);
}

namespace {
bool IsSkinTone(char32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool IsRegional(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool IsKeycapBase(char32_t cp) { return cp == '#' || cp == '*' || (cp >= '0' && cp <= '9'); }
bool IsTag(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }
}  // namespace

std::size_t EmojiClusterLength(std::string_view s, std::size_t start) {
    if (start >= s.size()) return 0;
    std::size_t pos = start;
    char32_t first = Next(s, pos);
    // Decodes without moving pos; after receives the position behind the codepoint. At the end of
    // the text it returns 0, which matches none of the tests below.
    auto peek = [&](std::size_t at, std::size_t& after) -> char32_t {
        after = at;
        if (at >= s.size()) return 0;
        return Next(s, after);
    };
    std::size_t after = 0;
    char32_t next = peek(pos, after);

    if (IsKeycapBase(first)) {
        // digit [FE0F] 20E3
        std::size_t p = pos;
        if (next == 0xFE0F) {
            p = after;
            next = peek(p, after);
        }
        // "1" FE0F 20E3 gives 1 + 3 + 3 = 7 bytes. Without the closing 20E3 the digit is plain
        // text, hence 0.
        return next == 0x20E3 ? after - start : 0;
    }
    if (IsRegional(first)) {
        // A pair takes 8 bytes. A lone regional indicator is still a cluster, of 4 bytes.
        return IsRegional(next) ? after - start : pos - start;
    }
    bool picture = IsEmojiPresentation(first);
    // U+2764 alone gives 0, but followed by FE0F it starts a cluster.
    if (!picture && !(IsEmojiCandidate(first) && next == 0xFE0F)) return 0;

    // Modifiers and joined parts.
    for (;;) {
        next = peek(pos, after);
        if (next == 0xFE0F || IsSkinTone(next) || IsTag(next) || next == 0x20E3) {
            pos = after;
            continue;
        }
        // The joiner is taken only together with a candidate after it; otherwise the cluster ends
        // before the joiner. 1F468 200D 1F469 gives 4 + 3 + 4 = 11 bytes.
        if (next == 0x200D) {
            std::size_t joined = 0;
            char32_t part = peek(after, joined);
            if (part != 0 && IsEmojiCandidate(part)) {
                pos = joined;
                continue;
            }
        }
        break;
    }
    return pos - start;
}

}  // namespace qb::engine::utf8
