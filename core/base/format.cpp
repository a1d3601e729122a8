/*
 * Turns numbers into invariant text and fills composite templates with it. FormatList walks the
 * template once and hands each item's spec to FormatArg::Render, which picks FormatInteger,
 * FormatDouble or the argument's own text by kind. Those two split the spec with ParseSpec and
 * build on ShortestToString, FixedText and GroupThousands. The functions keep no state between
 * calls, and a malformed template or spec ends in a FormatException.
 */
#include "core/base/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base/errors.h"

namespace qb {
namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";

// .NET's general format over shortest round-trip digits: plain notation unless the decimal
// exponent is beyond max(digits, precision) or below -4.
template <class F>
std::string ShortestToString(F value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars yields the fewest digits that read back as the same value.
    // Scientific form gives them one fixed shape, so sign, digits and exponent can be cut apart:
    // -1.5e-05 becomes a minus, "15" and -5.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exp = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // Zero leaves early but after the sign was taken, so -0.0 gives "-0".
    if (digits == "0") return out + "0";
    // For 1234.5 the digits are "12345" and exp is 3, so four of them stand before the point.
    int digPos = exp + 1;  // digits before the decimal point
    int maxDigits = std::max<int>(static_cast<int>(digits.size()), precision);
    // With precision 7 a float of 1000000 has digPos 7 and stays plain, while 10000000 has 8 and
    // becomes "1E+07". At the small end 0.0001 has digPos -3 and stays plain; 0.00001 has -4 and
    // becomes "1E-05".
    if (digPos > maxDigits || digPos < -3) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out += exp < 0 ? "E-" : "E+";
        int a = std::abs(exp);
        // The exponent has at least two digits.
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    if (digPos <= 0) {
        out += "0.";
        // For 0.001, digPos is -2, so two zeros go between the point and the "1".
        out.append(static_cast<std::size_t>(-digPos), '0');
        out += digits;
    } else if (digPos >= static_cast<int>(digits.size())) {
        out += digits;
        // Restores the trailing zeros stripped above: 1200 arrives as "12" with digPos 4 and gets
        // two back.
        out.append(static_cast<std::size_t>(digPos - static_cast<int>(digits.size())), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(digPos)) + "." + digits.substr(static_cast<std::size_t>(digPos));
    }
    return out;
}

// Splits "X8" into the letter and the precision (-1 when absent).
bool ParseSpec(std::string_view spec, char& letter, int& precision) {
    // Letter 0 stands for an empty spec, which callers treat as the default format.
    letter = 0;
    precision = -1;
    if (spec.empty()) return true;
    letter = spec[0];
    if (spec.size() > 1) {
        int p = 0;
        for (std::size_t i = 1; i < spec.size(); ++i) {
            if (spec[i] < '0' || spec[i] > '9') return false;
            p = p * 10 + (spec[i] - '0');
            // Checked after each digit, so p cannot overflow however long the spec is.
            if (p > 999) return false;
        }
        precision = p;
    }
    return true;
}

std::string FixedText(double value, int decimals) {
    // Digits well past the cut, then half away from zero on them, as .NET's formatting rounds.
    if (decimals > 100) decimals = 100;
    // Large enough for the widest double: 309 integer digits, a sign, a point and at most 120
    // decimals.
    char buf[1024];
    // The 20 extra decimals keep printf's own rounding away from the cut. Asked for no decimals
    // directly, printf would usually turn 2.5 into "2"; here the digit after the cut is a '5' and
    // the result is "3".
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 20, value);
    std::string s = buf;
    bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    std::size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1);
    // Counts digits with the point already removed, so digits[keep] is the first one dropped.
    std::size_t keep = point + static_cast<std::size_t>(decimals);
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        // The carry ran through nothing but nines, so the number grows by one integer digit and
        // the point moves with it. 9.99 to one decimal keeps "99", which turns to "00", then "100"
        // with point 2, giving "10.0".
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    std::string out = digits.substr(0, point);
    if (decimals > 0) out.append(".").append(digits, point);
    // .NET prints no negative zero in fixed notation.
    if (neg && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string FloatToString(float value) { return ShortestToString(value, 7); }
std::string DoubleToString(double value) { return ShortestToString(value, 15); }

std::string GroupThousands(std::string_view plain) {
    std::string s(plain);
    std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    std::size_t end = s.find('.');
    // Without a point the whole text is the integer part.
    if (end == std::string::npos) end = s.size();
    std::string out = s.substr(0, start);
    std::size_t n = end - start;
    for (std::size_t i = 0; i < n; ++i) {
        out += s[start + i];
        // Integer digits still to come; a comma goes in when they form whole groups of three. In
        // "-1234.5" three are left after the '1', so the comma lands there, and the sign is never
        // counted.
        std::size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    out += s.substr(end);
    return out;
}

std::string FormatInteger(std::int64_t value, std::string_view spec) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) throw FormatException("Format specifier was invalid.");
    switch (letter) {
        case 0:
        case 'G':
        case 'g':
            return std::to_string(value);
        case 'D':
        case 'd': {
            bool neg = value < 0;
            // Negated as unsigned because the smallest int64 has no positive int64 counterpart.
            std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            std::string digits = std::to_string(mag);
            // The precision is a minimum digit count that leaves out the sign: -5 under "D3" gives
            // "-005". An absent precision is -1 and never pads.
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return neg ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            char buf[32];
            std::snprintf(buf, sizeof buf, letter == 'X' ? "%llX" : "%llx",
                          static_cast<unsigned long long>(value));
            std::string digits = buf;
            // A negative 32-bit value prints as its 32-bit pattern, as .NET does for int.
            if (value < 0 && value >= INT32_MIN) digits = digits.substr(8);
            // Pads after the cut to 32 bits, so -1 under "X8" stays "FFFFFFFF".
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'N':
        case 'n':
            return GroupThousands(FixedText(static_cast<double>(value), precision < 0 ? 2 : precision)) ;
        case 'F':
        case 'f':
            return FixedText(static_cast<double>(value), precision < 0 ? 2 : precision);
        default:
            throw FormatException("Format specifier was invalid.");
    }
}

std::string FormatDouble(double value, std::string_view spec, bool single) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) throw FormatException("Format specifier was invalid.");
    // FixedText relies on finding a decimal point, which NaN and infinity don't have. With the
    // letter cleared they print as words under any spec that ParseSpec accepts.
    if (std::isnan(value) || std::isinf(value)) letter = 0;
    switch (letter) {
        case 0:
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            // Narrowing back to float matters: 0.1f carried as a double would otherwise show the
            // digits of its conversion error instead of "0.1".
            return single ? FloatToString(static_cast<float>(value)) : DoubleToString(value);
        case 'F':
        case 'f':
            return FixedText(value, precision < 0 ? 2 : precision);
        case 'N':
        case 'n':
            return GroupThousands(FixedText(value, precision < 0 ? 2 : precision));
        default:
            throw FormatException("Format specifier was invalid.");
    }
}

std::string FormatArg::Render(std::string_view spec) const {
    switch (kind_) {
        case Kind::Signed:
            return FormatInteger(i_, spec);
        case Kind::Unsigned:
            if (u_ > static_cast<std::uint64_t>(INT64_MAX)) {
                if (spec.empty()) return std::to_string(u_);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(u_));
                return buf;
            }
            return FormatInteger(static_cast<std::int64_t>(u_), spec);
        case Kind::Float:
            return FormatDouble(d_, spec, true);
        case Kind::Double:
            return FormatDouble(d_, spec, false);
        case Kind::Bool:
            return i_ ? "True" : "False";
        case Kind::Text:
            // render_ is set only for types whose ToString takes a format. object_ points at the
            // caller's own value, so that value must outlive this FormatArg; other texts ignore
            // the spec.
            if (render_ && !spec.empty()) return render_(object_, spec);
            return text_;
    }
    return text_;
}

std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count) {
    std::string out;
    std::size_t i = 0, n = format.size();
    while (i < n) {
        char c = format[i];
        // Outside an item a closing brace is legal only as a pair.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatException(kBadFormat);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // Tested before item parsing, so "{{0}}" prints "{0}" and uses no argument.
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        std::size_t index = 0;
        bool any = false;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            any = true;
            // Checked inside the loop so that a long run of digits cannot overflow the index.
            if (index > 1000000) throw FormatException(kBadFormat);
            ++i;
        }
        if (!any) throw FormatException(kBadFormat);
        while (i < n && format[i] == ' ') ++i;
        // Positive aligns right, negative aligns left, and 0 means no padding.
        int align = 0;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            bool digits = false;
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                align = align * 10 + (format[i] - '0');
                digits = true;
                if (align > 100000) throw FormatException(kBadFormat);
                ++i;
            }
            if (!digits) throw FormatException(kBadFormat);
            if (left) align = -align;
            while (i < n && format[i] == ' ') ++i;
        }
        std::string spec;
        if (i < n && format[i] == ':') {
            ++i;
            while (i < n && format[i] != '}') {
                // The spec runs to the first closing brace, so it can hold no brace of either
                // kind.
                if (format[i] == '{') throw FormatException(kBadFormat);
                spec += format[i++];
            }
        }
        // Also catches a template that ends inside an item.
        if (i >= n || format[i] != '}') throw FormatException(kBadFormat);
        ++i;
        // Tested before args is touched, so Format may pass a null list with count 0.
        if (index >= count)
            throw FormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::string text = args[index].Render(spec);
        // The width is a minimum and longer text is never cut. For the value 7, "{0,5:D3}" puts
        // two spaces before "007", while "{0,-5:D3}" puts them after it.
        std::size_t width = static_cast<std::size_t>(std::abs(align));
        if (text.size() < width) {
            if (align > 0) text.insert(0, width - text.size(), ' ');
            else text.append(width - text.size(), ' ');
        }
        out += text;
    }
    return out;
}

}  // namespace qb
