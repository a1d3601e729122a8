/*
 * Converts a console variable's stored value, which may be nothing, text, a double, an integer of
 * either width or a flag, into the type a reader asks for. Each Try method visits the stored
 * alternative: text goes through the parsers here, and a number headed for a narrower integer type
 * is range-checked. The To methods call their Try counterpart and turn a refusal into an exception
 * that names the variable. Reading leaves the stored value as it is, and a refused conversion
 * leaves the output untouched.
 */
#include "model/manage/manage_components.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/format.h"

namespace qb {
namespace {

// Returns a view into the caller's text, so that text must outlive the result. Null characters
// count as blanks, and text made only of blanks comes back empty.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only the letters A to Z, which keeps the result independent of the locale. The size test
// comes first so that one index serves both texts.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Integer text as the invariant culture reads it: blanks around, one leading sign, digits.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Refuses blank text and a lone sign.
    if (text.empty()) return false;
    // Accumulate toward the sign so that the most negative value fits.
    T value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        if (negative) {
            // Tests before multiplying, as signed overflow is undefined. For 32 bits with
            // -214748364 so far, digit 8 gives a bound of -214748364 and passes to reach
            // -2147483648, while digit 9 gives -214748363 and is refused.
            if (value < (std::numeric_limits<T>::min() + digit) / 10) return false;
            value = static_cast<T>(value * 10 - digit);
        } else {
            // The mirror test: after 214748364, digit 7 passes and reaches 2147483647, while digit
            // 8 lowers the bound to 214748363 and is refused.
            if (value > (std::numeric_limits<T>::max() - digit) / 10) return false;
            value = static_cast<T>(value * 10 + digit);
        }
    }
    out = value;
    return true;
}

// Floating-point text as the invariant culture reads it: blanks around, a sign, group
// separators in the integer part, a '.' decimal point, an exponent, or the named values.
bool ParseDouble(std::string_view text, double& out) {
    text = Trim(text);
    if (text.empty()) return false;
    // The named values are matched before the scan below, which refuses their letters.
    if (EqualsIgnoreCase(text, "NaN")) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (EqualsIgnoreCase(text, "Infinity") || EqualsIgnoreCase(text, "+Infinity")) {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    if (EqualsIgnoreCase(text, "-Infinity")) {
        out = -std::numeric_limits<double>::infinity();
        return true;
    }
    std::string cleaned;
    cleaned.reserve(text.size());
    bool integerPart = true;
    std::size_t start = 0;
    // The plus is dropped because from_chars does not accept one in front; a minus is passed on.
    if (text.front() == '+') {
        start = 1;
    } else if (text.front() == '-') {
        cleaned.push_back('-');
        start = 1;
    }
    bool sawDigit = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            sawDigit = true;
            cleaned.push_back(c);
        } else if (c == ',' && integerPart && sawDigit) {
            // Group sizes are not checked: "1,234.5" becomes 1234.5, and "1,2" becomes 12. A comma
            // before the first digit, or after a point or exponent, is refused.
            continue;
        } else if (c == '.' || c == 'e' || c == 'E' || ((c == '+' || c == '-') && !cleaned.empty() &&
                                                          (cleaned.back() == 'e' || cleaned.back() == 'E'))) {
            integerPart = false;
            cleaned.push_back(c);
        } else {
            return false;
        }
    }
    if (cleaned.empty() || cleaned == "-") return false;
    double value = 0;
    const char* first = cleaned.data();
    const char* last = cleaned.data() + cleaned.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The scan lets some malformed text through, and this catches it: "1.2.3" stops at the second
    // point, short of the end. A number too large for a double, such as "1e999", fails through the
    // error code.
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}

// Rounds half to even and checks the target range, as Convert does for a double.
template <class T>
bool DoubleToInteger(double value, T& out) {
    if (std::isnan(value)) return false;
    // So 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    // The largest 64-bit integer has no exact double, so the bound is the power of two above it,
    // compared with a strict less-than. For 32 bits, 2147483647.5 rounds to 2147483648 and is
    // refused.
    constexpr double high = -low;  // 2^(bits-1), one past the largest value
    if (!(rounded >= low && rounded < high)) return false;
    out = static_cast<T>(rounded);
    return true;
}

std::string Describe(const CVarComponent& c) { return "'" + ToString(c.value) + "' of console variable '" + c.name + "'"; }

}  // namespace

// A missing value prints as "null", and flags print as the words TryToBool reads back.
std::string ToString(const CVarValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const { return DoubleToString(d); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

// Does not convert: a stored number gives nothing here, which makes CVar's text read fall back to
// its default.
std::optional<std::string> CVarComponent::ToStringValue() const {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::nullopt;
}

// Only text can fail here. A 64-bit integer beyond 2^53 may lose its lowest digits in the double.
bool CVarComponent::TryToDouble(double& out) const {
    struct Visitor {
        double& out;
        // The comma operator stores the result first and then yields true, as in the other
        // visitors.
        bool operator()(std::monostate) const { return out = 0, true; }
        bool operator()(const std::string& s) const { return ParseDouble(s, out); }
        bool operator()(double d) const { return out = d, true; }
        bool operator()(std::int64_t v) const { return out = static_cast<double>(v), true; }
        bool operator()(std::int32_t v) const { return out = v, true; }
        bool operator()(bool b) const { return out = b ? 1 : 0, true; }
    };
    return std::visit(Visitor{out}, value);
}

// Text and doubles follow different rules: the text "2.5" is refused for its point, while a stored
// double of 2.5 rounds to 2.
bool CVarComponent::TryToLong(std::int64_t& out) const {
    struct Visitor {
        std::int64_t& out;
        bool operator()(std::monostate) const { return out = 0, true; }
        bool operator()(const std::string& s) const { return ParseInteger(s, out); }
        bool operator()(double d) const { return DoubleToInteger(d, out); }
        bool operator()(std::int64_t v) const { return out = v, true; }
        bool operator()(std::int32_t v) const { return out = v, true; }
        bool operator()(bool b) const { return out = b ? 1 : 0, true; }
    };
    return std::visit(Visitor{out}, value);
}

bool CVarComponent::TryToInt(std::int32_t& out) const {
    struct Visitor {
        std::int32_t& out;
        bool operator()(std::monostate) const { return out = 0, true; }
        bool operator()(const std::string& s) const { return ParseInteger(s, out); }
        bool operator()(double d) const { return DoubleToInteger(d, out); }
        bool operator()(std::int64_t v) const {
            // Checked before the cast, which would otherwise change the number: 2147483648 does
            // not fit and is refused.
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
            return out = static_cast<std::int32_t>(v), true;
        }
        bool operator()(std::int32_t v) const { return out = v, true; }
        bool operator()(bool b) const { return out = b ? 1 : 0, true; }
    };
    return std::visit(Visitor{out}, value);
}

// Text must be one of the two words in any letter case, with blanks around it allowed, so the text
// "1" is refused although the number 1 reads as true.
bool CVarComponent::TryToBool(bool& out) const {
    struct Visitor {
        bool& out;
        bool operator()(std::monostate) const { return out = false, true; }
        bool operator()(const std::string& s) const {
            const std::string_view t = Trim(s);
            if (EqualsIgnoreCase(t, "True")) return out = true, true;
            if (EqualsIgnoreCase(t, "False")) return out = false, true;
            return false;
        }
        bool operator()(double d) const { return out = d != 0, true; }  // NaN is true
        bool operator()(std::int64_t v) const { return out = v != 0, true; }
        bool operator()(std::int32_t v) const { return out = v != 0, true; }
        bool operator()(bool b) const { return out = b, true; }
    };
    return std::visit(Visitor{out}, value);
}

double CVarComponent::ToDouble() const {
    double out = 0;
    if (!TryToDouble(out)) throw FormatException("Cannot read " + Describe(*this) + " as a number.");
    return out;
}

std::int64_t CVarComponent::ToLong() const {
    std::int64_t out = 0;
    if (TryToLong(out)) return out;
    // Text that fails is reported as a format error, even when its digits were fine but too many.
    // Past this test only a double can have failed, by being NaN or out of range.
    if (std::holds_alternative<std::string>(value)) {
        throw FormatException("Cannot read " + Describe(*this) + " as a long integer.");
    }
    throw OverflowException("Value " + Describe(*this) + " was either too large or too small for an Int64.");
}

std::int32_t CVarComponent::ToInt() const {
    std::int32_t out = 0;
    if (TryToInt(out)) return out;
    if (std::holds_alternative<std::string>(value)) {
        throw FormatException("Cannot read " + Describe(*this) + " as an integer.");
    }
    // Reached by a double that is NaN or out of range, or by a 64-bit integer too wide for 32
    // bits.
    throw OverflowException("Value " + Describe(*this) + " was either too large or too small for an Int32.");
}

bool CVarComponent::ToBool() const {
    bool out = false;
    if (!TryToBool(out)) throw FormatException("Cannot read " + Describe(*this) + " as a boolean.");
    return out;
}

const char* ToString(UIBackButtonComponent::Source value) {
    switch (value) {
        case UIBackButtonComponent::Source::Meta: return "Meta";
        case UIBackButtonComponent::Source::Popup: return "Popup";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "";
}

const char* ToString(UITriggerActionComponent::Type value) {
    switch (value) {
        case UITriggerActionComponent::Type::AfterLevelWin: return "AfterLevelWin";
        case UITriggerActionComponent::Type::BeforeLevelStart: return "BeforeLevelStart";
        case UITriggerActionComponent::Type::BeforeGotoNextBuilderScene: return "BeforeGotoNextBuilderScene";
        case UITriggerActionComponent::Type::AfterMiniGameSkip: return "AfterMiniGameSkip";
        case UITriggerActionComponent::Type::AfterLevelLose: return "AfterLevelLose";
    }
    return "";
}

}  // namespace qb
