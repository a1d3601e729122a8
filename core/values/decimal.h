#pragma once
// A .NET System.Decimal: a 96-bit unsigned mantissa, a sign and a power-of-ten scale 0..28.
// Arithmetic is exact and rounds half to even where the result needs more than 96 bits or a
// scale beyond 28, as .NET does; the text form is .NET's invariant ToString (trailing zeros of
// the scale kept: 1.50m prints "1.50").
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qb {

enum class MidpointRounding { ToEven = 0, AwayFromZero = 1 };

class Decimal {
public:
    static const Decimal Zero;
    static const Decimal One;
    static const Decimal MinusOne;
    static const Decimal MaxValue;  // 79228162514264337593543950335
    static const Decimal MinValue;

private:
    // Defined before the constructors that use it: clang evaluates the constants below while the
    // class is read, and a member defined later is not usable there.
    template <class T>
    static constexpr std::make_unsigned_t<T> Magnitude(T v) {
        using U = std::make_unsigned_t<T>;
        return v < 0 ? static_cast<U>(0 - static_cast<U>(v)) : static_cast<U>(v);
    }

public:
    constexpr Decimal() = default;
    constexpr Decimal(int value) : lo_(Magnitude(value)), neg_(value < 0) {}
    constexpr Decimal(long value) : Decimal(static_cast<long long>(value)) {}
    constexpr Decimal(long long value)
        : lo_(static_cast<std::uint32_t>(Magnitude(value))), mid_(static_cast<std::uint32_t>(Magnitude(value) >> 32)), neg_(value < 0) {}
    constexpr Decimal(unsigned value) : lo_(value) {}
    constexpr Decimal(unsigned long value) : Decimal(static_cast<unsigned long long>(value)) {}
    constexpr Decimal(unsigned long long value)
        : lo_(static_cast<std::uint32_t>(value)), mid_(static_cast<std::uint32_t>(value >> 32)) {}
    /// Rounded to 15 significant digits as .NET; OverflowException for NaN, infinities and
    /// magnitudes beyond MaxValue.
    explicit Decimal(double value);
    /// Rounded to 7 significant digits as .NET.
    explicit Decimal(float value);
    /// The parts of .NET's decimal(lo, mid, hi, isNegative, scale); ArgumentOutOfRangeException
    /// for a scale above 28.
    Decimal(std::int32_t lo, std::int32_t mid, std::int32_t hi, bool isNegative, std::uint8_t scale);

    /// {lo, mid, hi, flags} with flags = scale << 16 | sign << 31, as .NET's GetBits.
    std::array<std::int32_t, 4> GetBits() const;
    int Scale() const { return scale_; }
    bool IsNegative() const { return neg_; }
    bool IsZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }

    friend Decimal operator+(const Decimal& a, const Decimal& b) { return Add(a, b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return Subtract(a, b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return Multiply(a, b); }
    /// DivideByZeroException for a zero divisor.
    friend Decimal operator/(const Decimal& a, const Decimal& b) { return Divide(a, b); }
    /// Sign of the dividend, scale of the larger of the two; DivideByZeroException for zero.
    friend Decimal operator%(const Decimal& a, const Decimal& b) { return Remainder(a, b); }
    Decimal operator-() const { return Negate(*this); }
    Decimal& operator+=(const Decimal& o) { return *this = Add(*this, o); }
    Decimal& operator-=(const Decimal& o) { return *this = Subtract(*this, o); }
    Decimal& operator*=(const Decimal& o) { return *this = Multiply(*this, o); }
    Decimal& operator/=(const Decimal& o) { return *this = Divide(*this, o); }
    /// Equal by value: 1.0m == 1m.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        int c = Compare(a, b);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    /// OverflowException when a result does not fit.
    static Decimal Add(const Decimal& a, const Decimal& b);
    static Decimal Subtract(const Decimal& a, const Decimal& b);
    static Decimal Multiply(const Decimal& a, const Decimal& b);
    static Decimal Divide(const Decimal& a, const Decimal& b);
    static Decimal Remainder(const Decimal& a, const Decimal& b);
    static Decimal Negate(const Decimal& d);
    static int Compare(const Decimal& a, const Decimal& b);
    /// Rounds to the given number of decimals (0..28, else ArgumentOutOfRangeException).
    static Decimal Round(const Decimal& d, int decimals = 0, MidpointRounding mode = MidpointRounding::ToEven);
    static Decimal Round(const Decimal& d, MidpointRounding mode) { return Round(d, 0, mode); }
    static Decimal Truncate(const Decimal& d);
    static Decimal Floor(const Decimal& d);
    static Decimal Ceiling(const Decimal& d);

    double ToDouble() const;
    float ToSingle() const { return static_cast<float>(ToDouble()); }
    /// Truncated toward zero; OverflowException when out of range.
    std::int32_t ToInt32() const;
    std::int64_t ToInt64() const;
    int CompareTo(const Decimal& other) const { return Compare(*this, other); }
    /// Equal values hash alike whatever their scale.
    int GetHashCode() const;

    /// Invariant text: "-1.50", "0.001", "79228162514264337593543950335".
    std::string ToString() const;
    /// "F[n]", "N[n]" (rounded half away from zero, as .NET's formatting), "G" or "".
    std::string ToString(std::string_view format) const;
    /// Invariant number text: white space, a leading or trailing sign, "," group separators and
    /// one "." ; FormatException / OverflowException otherwise.
    static Decimal Parse(std::string_view text);
    static bool TryParse(std::string_view text, Decimal& result);

private:
    friend struct DecimalAccess;
    constexpr Decimal(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool neg, std::uint8_t scale, int)
        : lo_(lo), mid_(mid), hi_(hi), scale_(scale), neg_(neg) {}

    std::uint32_t lo_ = 0;
    std::uint32_t mid_ = 0;
    std::uint32_t hi_ = 0;
    std::uint8_t scale_ = 0;
    bool neg_ = false;
};

inline constexpr Decimal Decimal::Zero{};
inline constexpr Decimal Decimal::One{1};
inline constexpr Decimal Decimal::MinusOne{-1};
inline constexpr Decimal Decimal::MaxValue{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0, 0};
inline constexpr Decimal Decimal::MinValue{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 0, 0};

}  // namespace qb

template <>
struct std::hash<qb::Decimal> {
    std::size_t operator()(const qb::Decimal& d) const noexcept { return static_cast<std::size_t>(d.GetHashCode()); }
};
