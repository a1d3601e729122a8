/*
 * Holds a colour as four bytes, opaque black by default, compared channel by channel.
 */
#pragma once
// An 8-bit-per-channel colour.
#include <cstdint>

namespace qb {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend constexpr bool operator==(Color32, Color32) = default;
};

}  // namespace qb
