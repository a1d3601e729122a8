/*
 * Does decimal arithmetic, rounding, conversion and hashing on whole numbers, so that digits are
 * lost only at one rounding step. An operation widens the 96-bit mantissas of its operands into
 * U256, lines up the scales where it has to, computes there, and hands mantissa, scale and sign to
 * DecimalAccess::Make, which narrows them back or throws OverflowException. Rounding to a number
 * of decimals goes through RoundTo, which Truncate, Floor, Ceiling, the "F" and "N" formats and
 * ToInt64 share. Parsing and the floating-point constructors also build a U256 digit by digit and
 * finish in Make. The functions work on copies and share no mutable state.
 */
#include "core/values/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base/errors.h"
#include "core/base/format.h"

namespace qb {
namespace {

constexpr const char* kOverflow = "Value was either too large or too small for a Decimal.";

// A fixed 256-bit unsigned integer: enough for a 96 x 96 bit product and for a 96-bit value
// scaled by 10^28 (about 189 bits).
struct U256 {
    // Least significant word first. The zero initializer matters: callers declare a U256 and start
    // accumulating digits into it at once.
    std::uint32_t w[8] = {};

    static U256 From(std::uint64_t v) {
        U256 r;
        r.w[0] = static_cast<std::uint32_t>(v);
        r.w[1] = static_cast<std::uint32_t>(v >> 32);
        return r;
    }
    bool IsZero() const {
        for (auto x : w)
            if (x) return false;
        return true;
    }
    // True when words 3 to 7 are zero, which means the value can be stored in lo, mid and hi.
    bool Fits96() const {
        for (int i = 3; i < 8; ++i)
            if (w[i]) return false;
        return true;
    }
    bool Odd() const { return w[0] & 1; }
    // Multiplies in place. The 64-bit temporary cannot overflow, since a 32 x 32 bit product plus
    // a 32-bit carry still fits; a carry out of the top word is dropped, so callers must stay
    // below 256 bits.
    void MulSmall(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (auto& x : w) {
            std::uint64_t t = static_cast<std::uint64_t>(x) * m + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void AddSmall(std::uint32_t a) {
        std::uint64_t carry = a;
        for (auto& x : w) {
            if (!carry) break;
            std::uint64_t t = static_cast<std::uint64_t>(x) + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    // Divides in place and returns the remainder: 1234 divided by 10 leaves 123 and returns 4. It
    // runs from the top word down because each remainder becomes the high half of the next step;
    // as that remainder is below d, each partial quotient fits 32 bits. d must not be zero.
    std::uint32_t DivSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (int i = 7; i >= 0; --i) {
            std::uint64_t cur = (rem << 32) | w[i];
            w[i] = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint32_t>(rem);
    }
    void Add(const U256& o) {
        std::uint64_t carry = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t t = static_cast<std::uint64_t>(w[i]) + o.w[i] + carry;
            w[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void Sub(const U256& o) {  // requires *this >= o
        std::int64_t borrow = 0;
        for (int i = 0; i < 8; ++i) {
            std::int64_t t = static_cast<std::int64_t>(w[i]) - o.w[i] - borrow;
            // A negative difference borrows 2^32 from the next word up, which repays it as 1 in
            // the following round.
            borrow = t < 0;
            w[i] = static_cast<std::uint32_t>(t + (borrow ? (1LL << 32) : 0));
        }
    }
    // The highest word that differs decides, so the scan starts at the top.
    static int Cmp(const U256& a, const U256& b) {
        for (int i = 7; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }
    static U256 Mul(const U256& a, const U256& b) {
        U256 r;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t carry = 0;
            for (int j = 0; i + j < 8; ++j) {
                // The largest possible sum here is exactly 2^64 - 1, so product, earlier column
                // and carry fit together. Columns past word 7 are cut off, which loses nothing for
                // two 96-bit factors.
                std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
                r.w[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
        }
        return r;
    }
    // Position of the highest set bit plus one, or 0 for zero; 5 gives 3. The test on the word
    // also keeps __builtin_clz away from zero, for which its result is undefined.
    int Bits() const {
        for (int i = 7; i >= 0; --i)
            if (w[i]) return i * 32 + 32 - __builtin_clz(w[i]);
        return 0;
    }
    bool Bit(int i) const { return (w[i / 32] >> (i % 32)) & 1; }
    void ShiftLeft1() {
        for (int i = 7; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 31);
        w[0] <<= 1;
    }
    // Long division, bit by bit: fine for the few divisions a decimal needs.
    static void DivMod(const U256& n, const U256& d, U256& q, U256& r) {
        // The outputs are cleared before n and d are read, so q and r must not be the same objects
        // as the inputs. A zero d is not detected here; Divide and Remainder throw before they
        // call.
        q = U256();
        r = U256();
        for (int i = n.Bits() - 1; i >= 0; --i) {
            // Brings down the next bit of n. r is below d before the shift, so one subtraction is
            // enough to bring it below d again.
            r.ShiftLeft1();
            r.w[0] |= n.Bit(i) ? 1u : 0u;
            if (Cmp(r, d) >= 0) {
                r.Sub(d);
                q.w[i / 32] |= 1u << (i % 32);
            }
        }
    }
    static U256 Pow10(int k) {
        U256 r = From(1);
        for (int i = 0; i < k; ++i) r.MulSmall(10);
        return r;
    }
    std::string ToDigits() const {
        // The loop below would produce an empty string for zero.
        if (IsZero()) return "0";
        U256 t = *this;
        std::string s;
        while (!t.IsZero()) s.insert(s.begin(), static_cast<char>('0' + t.DivSmall(10)));
        return s;
    }
};

}  // namespace

// A friend of Decimal that lets the helpers of this file reach the private fields and constructor.
// It sits outside the unnamed namespace because the friend declaration names qb::DecimalAccess.
struct DecimalAccess {
    static U256 Mant(const Decimal& d) {
        U256 r;
        r.w[0] = d.lo_;
        r.w[1] = d.mid_;
        r.w[2] = d.hi_;
        return r;
    }
    // Rounds an exact value (mantissa m at scale s) half to even into the 96-bit, scale <= 28 form.
    static Decimal Make(U256 m, int scale, bool neg) {
        // A negative scale stands for trailing zeros not yet written out: 5 at scale -2 becomes
        // 500 at scale 0.
        while (scale < 0) {
            m.MulSmall(10);
            ++scale;
            if (!m.Fits96()) throw OverflowException(kOverflow);
        }
        // The outer loop is there for the rounding carry: adding 1 to a mantissa of all one bits
        // gives 2^96, which no longer fits and must lose another digit.
        while (!m.Fits96() || scale > 28) {
            // At scale 0 only integer digits are left, and dropping one would change the
            // magnitude.
            if (scale == 0) throw OverflowException(kOverflow);
            bool sticky = false;
            std::uint32_t last = 0;
            while (!m.Fits96() || scale > 28) {
                if (scale == 0) throw OverflowException(kOverflow);
                // last holds the digit dropped most recently, and sticky remembers whether a
                // nonzero digit was dropped before it. Together they tell an exact half from
                // slightly more than half.
                sticky = sticky || last != 0;
                last = m.DivSmall(10);
                --scale;
            }
            // Rounds half to even: 25 at scale 29 becomes 2 at scale 28, while 35 becomes 4.
            if (last > 5 || (last == 5 && (sticky || m.Odd()))) m.AddSmall(1);
        }
        // Results that come out as zero lose their sign, so -0.4 rounded to an integer is plain 0.
        if (m.IsZero()) neg = false;
        return Decimal(m.w[0], m.w[1], m.w[2], neg, static_cast<std::uint8_t>(scale), 0);
    }
    static const Decimal& Self(const Decimal& d) { return d; }
    static int ScaleOf(const Decimal& d) { return d.scale_; }
    static bool Neg(const Decimal& d) { return d.neg_; }
    // Both mantissas brought to the larger scale.
    static int Align(const Decimal& a, const Decimal& b, U256& ma, U256& mb) {
        ma = Mant(a);
        mb = Mant(b);
        // Multiplying by at most 10^28 keeps both mantissas exact within 256 bits. For 1.5 and
        // 0.25 the result is 150 and 25 at scale 2.
        int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
        for (int i = a.scale_; i < s; ++i) ma.MulSmall(10);
        for (int i = b.scale_; i < s; ++i) mb.MulSmall(10);
        return s;
    }
};

using DA = DecimalAccess;

// The signed parts are taken as bit patterns, so -1 stands for a word of 32 one bits.
Decimal::Decimal(std::int32_t lo, std::int32_t mid, std::int32_t hi, bool isNegative, std::uint8_t scale)
    : lo_(static_cast<std::uint32_t>(lo)), mid_(static_cast<std::uint32_t>(mid)), hi_(static_cast<std::uint32_t>(hi)),
      scale_(scale), neg_(isNegative) {
    if (scale > 28) throw ArgumentOutOfRangeException("Decimal's scale value must be between 0 and 28, inclusive.");
}

namespace {
// Lets snprintf round to the wanted number of significant digits, then rebuilds mantissa and scale
// from the text. With 15 digits, 1234.5 prints as 1.23450000000000e+03, giving 123450000000000 at
// scale 14 - 3 = 11, which is trimmed to 12345 at scale 1.
Decimal FromFloating(double value, int digits) {
    if (std::isnan(value) || std::isinf(value) || std::fabs(value) >= 7.922816251426434e28)
        throw OverflowException(kOverflow);
    if (value == 0) return Decimal();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    std::string s = buf;
    bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    auto e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    std::string mant;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') mant += s[i];
    int scale = digits - 1 - exp;
    // Drops the zeros that padding added after the point, but stops at scale 0 so that integer
    // zeros survive: 100.0 ends as 100, not as 1.
    while (mant.size() > 1 && mant.back() == '0' && scale > 0) {
        mant.pop_back();
        --scale;
    }
    U256 m;
    for (char c : mant) {
        m.MulSmall(10);
        m.AddSmall(static_cast<std::uint32_t>(c - '0'));
    }
    // Scale can be negative for large values or above 28 for tiny ones; Make expands the first and
    // rounds the second, possibly to zero.
    return DA::Make(m, scale, neg);
}
}  // namespace

Decimal::Decimal(double value) : Decimal(FromFloating(value, 15)) {}
Decimal::Decimal(float value) : Decimal(FromFloating(value, 7)) {}

std::array<std::int32_t, 4> Decimal::GetBits() const {
    // For -1.50 the result is 150, 0, 0 and flags 0x80020000.
    std::uint32_t flags = (static_cast<std::uint32_t>(scale_) << 16) | (neg_ ? 0x80000000u : 0u);
    return {static_cast<std::int32_t>(lo_), static_cast<std::int32_t>(mid_), static_cast<std::int32_t>(hi_),
            static_cast<std::int32_t>(flags)};
}

Decimal Decimal::Add(const Decimal& a, const Decimal& b) {
    U256 ma, mb;
    int s = DA::Align(a, b, ma, mb);
    if (a.neg_ == b.neg_) {
        ma.Add(mb);
        return DA::Make(ma, s, a.neg_);
    }
    // With opposite signs the smaller magnitude is taken from the larger, as Sub requires, and the
    // larger one gives the sign: 1.5 + -2.25 compares 150 with 225 and yields -0.75.
    if (U256::Cmp(ma, mb) >= 0) {
        ma.Sub(mb);
        return DA::Make(ma, s, a.neg_);
    }
    mb.Sub(ma);
    return DA::Make(mb, s, b.neg_);
}

Decimal Decimal::Subtract(const Decimal& a, const Decimal& b) { return Add(a, Negate(b)); }

// Flips the sign of zero too, so a zero with neg_ set can exist. That is why Compare, ToString and
// GetHashCode test for zero before they look at the sign.
Decimal Decimal::Negate(const Decimal& d) {
    Decimal r = d;
    r.neg_ = !d.neg_;
    return r;
}

Decimal Decimal::Multiply(const Decimal& a, const Decimal& b) {
    U256 p = U256::Mul(DA::Mant(a), DA::Mant(b));
    // Scales add up and trailing zeros stay: 1.5 * 1.20 is 15 * 120 = 1800 at scale 3, or 1.800. A
    // combined scale can reach 56 before Make reduces it.
    return DA::Make(p, a.scale_ + b.scale_, a.neg_ != b.neg_);
}

Decimal Decimal::Divide(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) throw DivideByZeroException();
    U256 n = DA::Mant(a), d = DA::Mant(b);
    // A negative scale is removed by enlarging the dividend: 1 / 0.5 starts at scale -1, turns 1
    // into 10, and 10 / 5 gives 2 at scale 0.
    int scale = a.scale_ - b.scale_;
    while (scale < 0) {
        n.MulSmall(10);
        ++scale;
    }
    U256 q, r;
    U256::DivMod(n, d, q, r);
    // More digits while the remainder is not zero and the quotient still fits.
    while (!r.IsZero() && scale < 28) {
        // Each round appends one decimal digit, as in long division by hand. For 1 / 4 the
        // quotient goes 0, 2, 25 and the remainder reaches zero at scale 2, giving 0.25.
        U256 q10 = q;
        q10.MulSmall(10);
        U256 r10 = r;
        r10.MulSmall(10);
        U256 digit, rest;
        U256::DivMod(r10, d, digit, rest);
        q10.Add(digit);
        // Leaves before q and r are replaced, so the remainder still belongs to the quotient that
        // is rounded below.
        if (!q10.Fits96()) break;
        q = q10;
        r = rest;
        ++scale;
    }
    if (!r.IsZero()) {
        // Compares the remainder with half the divisor by doubling it, which avoids a fraction. 2
        // / 3 stops at scale 28 with remainder 2; 4 is above 3, so the last digit becomes 7.
        U256 twice = r;
        twice.ShiftLeft1();
        int c = U256::Cmp(twice, d);
        if (c > 0 || (c == 0 && q.Odd())) q.AddSmall(1);
    }
    return DA::Make(q, scale, a.neg_ != b.neg_);
}

Decimal Decimal::Remainder(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) throw DivideByZeroException();
    U256 ma, mb;
    int s = DA::Align(a, b, ma, mb);
    U256 q, r;
    U256::DivMod(ma, mb, q, r);
    // The remainder keeps the common scale and the dividend's sign: 5.5 % 2 is 55 mod 20 = 15 at
    // scale 1, or 1.5, and -7 % 3 is -1.
    return DA::Make(r, s, a.neg_);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    bool az = a.IsZero(), bz = b.IsZero();
    // Zero counts as sign 0 whatever its neg_ or scale, so all zeros compare equal. Different
    // signs settle the order without any scaling.
    int sa = az ? 0 : (a.neg_ ? -1 : 1);
    int sb = bz ? 0 : (b.neg_ ? -1 : 1);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    U256 ma, mb;
    DA::Align(a, b, ma, mb);
    int c = U256::Cmp(ma, mb);
    // Among negatives the larger magnitude is the smaller value, so the result is reversed.
    return sa > 0 ? c : -c;
}

namespace {
// Down means toward negative infinity and Up toward positive infinity; Away sends only halves away
// from zero.
enum class Dir { Even, Away, Zero, Down, Up };
Decimal RoundTo(const Decimal& d, int decimals, Dir dir) {
    int scale = DA::ScaleOf(d);
    // A value that already has few enough decimals comes back with its own scale; it is not padded
    // with zeros.
    if (scale <= decimals) return d;
    U256 m = DA::Mant(d);
    bool neg = DA::Neg(d);
    bool sticky = false;
    std::uint32_t last = 0;
    while (scale > decimals) {
        sticky = sticky || last != 0;
        last = m.DivSmall(10);
        --scale;
    }
    bool inexact = last != 0 || sticky;
    bool up = false;
    switch (dir) {
        case Dir::Even: up = last > 5 || (last == 5 && (sticky || m.Odd())); break;
        // The first dropped digit is enough here, because 5 or more means at least half whatever
        // follows.
        case Dir::Away: up = last >= 5; break;
        case Dir::Zero: up = false; break;
        // Floor grows the magnitude only for negatives with a lost fraction: -1.2 becomes -2,
        // while 1.2 becomes 1. Ceiling is the mirror image.
        case Dir::Down: up = neg && inexact; break;
        case Dir::Up: up = !neg && inexact; break;
    }
    if (up) m.AddSmall(1);
    return DA::Make(m, scale, neg);
}
}  // namespace

Decimal Decimal::Round(const Decimal& d, int decimals, MidpointRounding mode) {
    if (decimals < 0 || decimals > 28) throw ArgumentOutOfRangeException("Decimal can only round to between 0 and 28 digits of precision.");
    // With ToEven 2.5 gives 2 and 3.5 gives 4; with AwayFromZero 2.5 gives 3.
    return RoundTo(d, decimals, mode == MidpointRounding::ToEven ? Dir::Even : Dir::Away);
}
Decimal Decimal::Truncate(const Decimal& d) { return RoundTo(d, 0, Dir::Zero); }
Decimal Decimal::Floor(const Decimal& d) { return RoundTo(d, 0, Dir::Down); }
Decimal Decimal::Ceiling(const Decimal& d) { return RoundTo(d, 0, Dir::Up); }

std::string Decimal::ToString() const {
    std::string digits = DA::Mant(*this).ToDigits();
    if (scale_ > 0) {
        // Pads so that at least one digit stands before the point: mantissa 1 at scale 3 becomes
        // 0001 and then 0.001.
        if (digits.size() <= scale_) digits.insert(0, scale_ - digits.size() + 1, '0');
        digits.insert(digits.end() - static_cast<std::ptrdiff_t>(scale_), '.');
    }
    if (neg_ && !IsZero()) digits.insert(digits.begin(), '-');
    return digits;
}

std::string Decimal::ToString(std::string_view format) const {
    if (format.empty() || format == "G" || format == "g") return ToString();
    char letter = format[0];
    // Used when the letter stands alone, so "F" means "F2".
    int precision = 2;
    if (format.size() > 1) {
        precision = 0;
        for (std::size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') throw FormatException("Format specifier was invalid.");
            precision = precision * 10 + (format[i] - '0');
            // Checked after each digit, so a long run of digits cannot overflow precision.
            if (precision > 28) throw FormatException("Format specifier was invalid.");
        }
    }
    if (letter != 'F' && letter != 'f' && letter != 'N' && letter != 'n') throw FormatException("Format specifier was invalid.");
    Decimal r = RoundTo(*this, precision, Dir::Away);
    std::string digits = DA::Mant(r).ToDigits();
    int scale = r.scale_;
    if (scale > 0 && static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<std::size_t>(scale) - digits.size() + 1, '0');
    std::string intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(scale));
    std::string frac = digits.substr(digits.size() - static_cast<std::size_t>(scale));
    // RoundTo never raises the scale, so missing decimals are filled in here: 1.5 with "F3" gives
    // 1.500.
    frac.append(static_cast<std::size_t>(precision - scale), '0');
    std::string out = intPart + (precision > 0 ? "." + frac : "");
    if (letter == 'N' || letter == 'n') out = GroupThousands(out);
    // The sign goes on after grouping and comes from the rounded value, so -0.001 with "F2" prints
    // 0.00.
    if (r.neg_ && !r.IsZero()) out.insert(out.begin(), '-');
    return out;
}

// Returns false for malformed text and leaves result untouched then; result is assigned only once
// the whole text has been read.
bool Decimal::TryParse(std::string_view text, Decimal& result) {
    std::size_t i = 0, n = text.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < n && space(text[i])) ++i;
    while (n > i && space(text[n - 1])) --n;
    bool neg = false, signSeen = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        neg = text[i] == '-';
        signSeen = true;
        ++i;
        while (i < n && space(text[i])) ++i;
    }
    // A trailing sign is accepted only without a leading one: "5-" is -5, while "-5-" fails at the
    // digit check.
    if (!signSeen && n > i && (text[n - 1] == '-' || text[n - 1] == '+')) {
        neg = text[n - 1] == '-';
        --n;
        while (n > i && space(text[n - 1])) --n;
    }
    U256 m;
    int scale = 0, significant = 0;
    bool any = false, point = false, sticky = false;
    std::uint32_t dropped = 0;  // first digit beyond what we keep
    bool droppedSet = false;
    int dropScaleShift = 0;
    for (; i < n; ++i) {
        char c = text[i];
        // Commas are skipped anywhere after the first digit and before the point, with no check of
        // group size. A second point falls through to the digit check and is refused.
        if (c == ',' && !point && any) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        any = true;
        std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
        // Leading zeros do not use up the 60-digit allowance, but those after the point still
        // count in the scale: 0.05 is 5 at scale 2.
        if (significant == 0 && digit == 0) {
            if (point) ++scale;
            continue;
        }
        // 60 decimal digits need about 200 bits, so the accumulator cannot overflow.
        if (significant < 60) {
            m.MulSmall(10);
            m.AddSmall(digit);
            ++significant;
            if (point) ++scale;
        } else {
            // Beyond 60 digits only the rounding matters.
            if (!droppedSet) {
                dropped = digit;
                droppedSet = true;
            } else if (digit) {
                sticky = true;
            }
            // Integer digits that are not stored still count in the magnitude. They make the final
            // scale negative, and Make then throws OverflowException.
            if (!point) ++dropScaleShift;
        }
    }
    // Text without a digit, such as an empty string, a lone sign or a lone point, is refused.
    if (!any) return false;
    if (droppedSet && (dropped > 5 || (dropped == 5 && (sticky || m.Odd())))) m.AddSmall(1);
    try {
        result = DA::Make(m, scale - dropScaleShift, neg);
    } catch (const OverflowException&) {
        throw;
    }
    return true;
}

Decimal Decimal::Parse(std::string_view text) {
    Decimal r;
    // Only malformed text becomes FormatException; an OverflowException raised during parsing
    // passes through unchanged.
    if (!TryParse(text, r)) throw FormatException("Input string was not in a correct format.");
    return r;
}

// Goes through the decimal text so that strtod picks the double from the full value in one
// conversion.
double Decimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

std::int64_t Decimal::ToInt64() const {
    Decimal t = Truncate(*this);
    U256 m = DA::Mant(t);
    std::uint64_t low = static_cast<std::uint64_t>(m.w[0]) | (static_cast<std::uint64_t>(m.w[1]) << 32);
    // The negative limit is one larger, so the lowest Int64 value converts as well.
    if (m.w[2] != 0 || low > (t.neg_ ? 0x8000000000000000ULL : 0x7FFFFFFFFFFFFFFFULL))
        throw OverflowException("Value was either too large or too small for an Int64.");
    // Negates in unsigned arithmetic, because the magnitude 2^63 has no positive Int64
    // counterpart.
    return t.neg_ ? static_cast<std::int64_t>(0 - low) : static_cast<std::int64_t>(low);
}

std::int32_t Decimal::ToInt32() const {
    std::int64_t v;
    try {
        v = ToInt64();
    } catch (const OverflowException&) {
        // Replaces the Int64 message, so the caller sees the type it asked for.
        throw OverflowException("Value was either too large or too small for an Int32.");
    }
    if (v < INT32_MIN || v > INT32_MAX) throw OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<std::int32_t>(v);
}

int Decimal::GetHashCode() const {
    // Zeros of any scale or sign are equal, so they must share one hash.
    if (IsZero()) return 0;
    U256 m = DA::Mant(*this);
    int scale = scale_;
    while (scale > 0) {
        // Strips trailing zeros so that 1.50 (150 at scale 2) hashes like 1.5 (15 at scale 1). The
        // division runs on a copy because DivSmall would spoil m when the last digit is not zero.
        U256 t = m;
        if (t.DivSmall(10) != 0) break;
        m = t;
        --scale;
    }
    std::uint32_t h = m.w[0] ^ (m.w[1] * 31u) ^ (m.w[2] * 961u) ^ (static_cast<std::uint32_t>(scale) << 24) ^ (neg_ ? 0x80000000u : 0u);
    return static_cast<int>(h);
}

}  // namespace qb
