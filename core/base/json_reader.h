#pragma once
// The one way the game reads JSON. Everything read from outside (assets, settings, preferences,
// saves, remote values) is checked for size and nesting before it is built, so a hostile file
// costs a clear error instead of a stack overflow in a recursive dump or minutes of parsing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qb {

struct JsonLimits {
    /// Our own assets nest 7 deep at most and weigh under 100 KB; a level of the largest
    /// accepted size stays well under the byte limit.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{16} << 20;
    static constexpr int kDefaultMaxDepth = 64;

    std::size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;
};

class JsonReader {
public:
    /// Parses text; throws FormatException naming the source and the limit or syntax error.
    static nlohmann::json Parse(std::string_view text, std::string_view source, const JsonLimits& limits = {});
    static nlohmann::ordered_json ParseOrdered(std::string_view text, std::string_view source,
                                               const JsonLimits& limits = {});

    /// As Parse, but nullopt with the message in *error instead of throwing.
    static std::optional<nlohmann::json> TryParse(std::string_view text, std::string_view source, std::string* error,
                                                  const JsonLimits& limits = {});

    /// The text of a file, refused before reading when it is larger than limits.maxBytes.
    /// Throws FormatException when it can't be read or is too large.
    static std::string ReadFile(const std::string& path, const JsonLimits& limits = {});

    /// The deepest nesting of arrays and objects in text, strings skipped; stops early once
    /// past `stop`. Exact for well-formed text.
    static int NestingDepth(std::string_view text, int stop);
};

}  // namespace qb
