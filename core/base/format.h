#pragma once
// .NET-style composite formatting ("'{0}' cannot be greater than {1}.") and the invariant
// text forms of numbers that messages, saves and string tables share.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qb {

/// Shortest round-trip text of a float as .NET prints it ("0.1", "1E+10", "-0", "NaN", "Infinity").
std::string FloatToString(float value);
/// Shortest round-trip text of a double as .NET prints it ("0.1", "1E+15", "1E-05").
std::string DoubleToString(double value);

/// One argument of Format: a number, a bool, a text, or any value with ToString() /
/// ToString(std::string_view format).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };

    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
    FormatArg(T v) : kind_(Kind::Signed), i_(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
    FormatArg(T v) : kind_(Kind::Unsigned), u_(v) {}
    template <class T>
        requires std::is_enum_v<T>
    FormatArg(T v) : kind_(Kind::Signed), i_(static_cast<std::int64_t>(v)) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    template <class T>
        requires requires(const T& t, std::string_view f) {
            { t.ToString(f) } -> std::convertible_to<std::string>;
        }
    FormatArg(const T& v) : kind_(Kind::Text), text_(v.ToString()), object_(&v), render_(&RenderWith<T>) {}
    template <class T>
        requires(!requires(const T& t, std::string_view f) { t.ToString(f); } &&
                 requires(const T& t) {
                     { t.ToString() } -> std::convertible_to<std::string>;
                 })
    FormatArg(const T& v) : kind_(Kind::Text), text_(v.ToString()) {}

    /// The argument's text under a format item's spec ("X8", "N0", "F2", "D3"; empty = default).
    std::string Render(std::string_view spec) const;

private:
    template <class T>
    static std::string RenderWith(const void* object, std::string_view spec) {
        return static_cast<const T*>(object)->ToString(spec);
    }

    Kind kind_;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0;
    std::string text_;
    const void* object_ = nullptr;
    std::string (*render_)(const void*, std::string_view) = nullptr;
};

/// Composite formatting over a list of arguments: "{index[,alignment][:spec]}", "{{" and "}}"
/// for braces. A malformed item or an index beyond the list throws FormatException.
std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list, sizeof...(Args));
    }
}

/// Integer text under a .NET numeric spec: "D[n]", "X[n]"/"x[n]", "N[n]", "F[n]", "G" or "".
std::string FormatInteger(std::int64_t value, std::string_view spec);
/// Double text under a .NET numeric spec: "F[n]", "N[n]", "G" or "" (shortest), "R".
std::string FormatDouble(double value, std::string_view spec, bool single = false);
/// Inserts "," every three digits into the integer part of a plain decimal text ("-1234.5" -> "-1,234.5").
std::string GroupThousands(std::string_view plain);

}  // namespace qb
