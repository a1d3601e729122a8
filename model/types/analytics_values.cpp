/*
 * Formats an analytics value as text by visiting the variant, with one overload for each
 * alternative.
 */
#include "model/types/analytics_values.h"

#include <charconv>

namespace qb {
namespace {

template <class F>
std::string Shortest(F v) {
    char buffer[64];
    // Without a precision argument to_chars writes the fewest digits that read back to the same
    // value.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string AnalyticsText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        // Stays a float: 0.1f gives "0.1", but widened to double it would give
        // "0.10000000149011612".
        std::string operator()(float v) const { return Shortest(v); }
        std::string operator()(double v) const { return Shortest(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace qb
