#pragma once
// A four-part version number (major.minor[.build[.revision]]) as the profile stores it.
// Parts not given are -1 and compare lower than any given part, so 0.3.13 < 0.3.13.0.
#include <cstdint>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/errors.h"

namespace qb {

struct Version {
    std::int32_t _Major = 0;
    std::int32_t _Minor = 0;
    std::int32_t _Build = -1;     ///< -1: not given
    std::int32_t _Revision = -1;  ///< -1: not given

    Version() = default;
    Version(int major, int minor) : _Major(major), _Minor(minor) {}
    Version(int major, int minor, int build) : _Major(major), _Minor(minor), _Build(build) {}
    Version(int major, int minor, int build, int revision)
        : _Major(major), _Minor(minor), _Build(build), _Revision(revision) {}

    int Major() const { return _Major; }
    int Minor() const { return _Minor; }
    int Build() const { return _Build; }
    int Revision() const { return _Revision; }

    /// "1.2", "1.2.3" or "1.2.3.4"; none for anything else (2 to 4 non-negative decimal parts).
    static std::optional<Version> TryParse(std::string_view text) {
        std::int32_t parts[4] = {0, 0, -1, -1};
        int count = 0;
        std::size_t pos = 0;
        while (true) {
            // Tested before the next piece is read, so a fifth piece fails here instead of being
            // written past the array.
            if (count == 4) return std::nullopt;
            std::size_t end = text.find('.', pos);
            std::string_view piece = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            // Ten digits are enough for INT32_MAX (2147483647) and cannot overflow the 64-bit sum
            // before the range check. The empty test rejects "" and "1..2".
            if (piece.empty() || piece.size() > 10) return std::nullopt;
            std::int64_t value = 0;
            for (char ch : piece) {
                if (ch < '0' || ch > '9') return std::nullopt;
                value = value * 10 + (ch - '0');
            }
            if (value > INT32_MAX) return std::nullopt;
            parts[count++] = static_cast<std::int32_t>(value);
            if (end == std::string_view::npos) break;
            // After a trailing dot pos equals the text's length, which substr accepts; for "1.2."
            // the next piece is empty and is rejected.
            pos = end + 1;
        }
        if (count < 2) return std::nullopt;
        return Version(parts[0], parts[1], parts[2], parts[3]);
    }
    /// As TryParse; throws qb::ArgumentException on bad text.
    static Version Parse(std::string_view text) {
        auto version = TryParse(text);
        if (!version) throw ArgumentException("Version string portion was too short or too long.");
        return *version;
    }
    /// The given parts joined with '.'.
    std::string ToString() const {
        std::string text = std::to_string(_Major) + "." + std::to_string(_Minor);
        if (_Build >= 0) {
            text.append(".").append(std::to_string(_Build));
            // Printed only after a build, since a revision directly after the minor part would
            // read as the build.
            if (_Revision >= 0) text.append(".").append(std::to_string(_Revision));
        }
        return text;
    }

    // Compares the fields in declaration order, so reordering them would change which version
    // counts as newer.
    friend auto operator<=>(const Version&, const Version&) = default;
    friend bool operator==(const Version&, const Version&) = default;
};

}  // namespace qb
