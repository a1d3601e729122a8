/*
 * Checks JSON text against size and depth limits before nlohmann builds it. Parse and ParseOrdered
 * share ParseChecked, which runs CheckLimits and then the parser, turning library errors into
 * FormatException. TryParse wraps Parse for callers that want no exception, and ReadFile applies
 * the byte limit to files but parses nothing.
 */
#include "core/base/json_reader.h"

#include "core/base/data_file.h"
#include "core/base/errors.h"

namespace qb {
namespace {

// Size and nesting first: nlohmann builds any depth, but its dump and comparisons recurse.
void CheckLimits(std::string_view text, std::string_view source, const JsonLimits& limits) {
    // Text of exactly maxBytes is accepted.
    if (text.size() > limits.maxBytes)
        throw FormatException(std::string(source) + ": " + std::to_string(text.size()) + " bytes, over the limit of " +
                              std::to_string(limits.maxBytes) + " bytes");
    // The limit is also the stop value, so the scan of an overly deep text ends at the first
    // bracket past it.
    if (JsonReader::NestingDepth(text, limits.maxDepth) > limits.maxDepth)
        throw FormatException(std::string(source) + ": nested deeper than the limit of " +
                              std::to_string(limits.maxDepth) + " levels");
}

template <typename J>
J ParseChecked(std::string_view text, std::string_view source, const JsonLimits& limits) {
    CheckLimits(text, source, limits);
    try {
        return J::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Both JSON types share this exception base, so one handler serves either instantiation.
        throw FormatException(std::string(source) + ": not valid JSON: " + e.what());
    }
}

}  // namespace

int JsonReader::NestingDepth(std::string_view text, int stop) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" doesn't end the string and brackets after it
            // aren't counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // Siblings don't add up: [[],[]] is 2 deep.
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stop) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closer can't push the depth below zero; rejecting it is left to the
                // parser.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

nlohmann::json JsonReader::Parse(std::string_view text, std::string_view source, const JsonLimits& limits) {
    return ParseChecked<nlohmann::json>(text, source, limits);
}

nlohmann::ordered_json JsonReader::ParseOrdered(std::string_view text, std::string_view source,
                                                const JsonLimits& limits) {
    return ParseChecked<nlohmann::ordered_json>(text, source, limits);
}

std::optional<nlohmann::json> JsonReader::TryParse(std::string_view text, std::string_view source, std::string* error,
                                                   const JsonLimits& limits) {
    try {
        return Parse(text, source, limits);
    } catch (const FormatException& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string JsonReader::ReadFile(const std::string& path, const JsonLimits& limits) {
    // Opened without blocking and sized before reading: a FIFO or a device is refused, never waited on.
    std::string text, error;
    if (!ReadDataFile(path, limits.maxBytes, text, error)) {
        // The case is told by the wording of ReadDataFile's message, so the two must change
        // together. Both branches throw the same type and differ only in text.
        if (error.find("over the limit") != std::string::npos) throw FormatException(path + ": " + error + " bytes");
        throw FormatException(path + ": cannot read: " + error);
    }
    return text;
}

}  // namespace qb
