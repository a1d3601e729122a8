#pragma once
// The value of a console variable: nothing, or a boxed text, double, long, int or bool.
#include <cstdint>
#include <string>
#include <variant>

namespace qb {

using CVarValue = std::variant<std::monostate, std::string, double, std::int64_t, std::int32_t, bool>;

/// Whether the console variable holds a value.
inline bool HasValue(const CVarValue& value) { return !std::holds_alternative<std::monostate>(value); }

/// Invariant text of the value for logs ("null" when empty).
std::string ToString(const CVarValue& value);

}  // namespace qb
