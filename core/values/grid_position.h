#pragma once
// An integer grid cell.
#include <cstdint>
#include <functional>

namespace qb {

struct GridPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr GridPosition() = default;
    constexpr GridPosition(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(GridPosition a, GridPosition b) = default;
    bool Equals(GridPosition o) const { return *this == o; }
    /// x + (y << 16), wrapping in 32 bits.
    std::int32_t GetHashCode() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + (static_cast<std::uint32_t>(y) << 16));
    }
    /// (a.x - b.x)^2 + (a.y - b.y)^2 in 32-bit integers, wrapping.
    static std::int32_t DistanceSqr(GridPosition a, GridPosition b) {
        std::uint32_t dx = static_cast<std::uint32_t>(a.x) - static_cast<std::uint32_t>(b.x);
        std::uint32_t dy = static_cast<std::uint32_t>(a.y) - static_cast<std::uint32_t>(b.y);
        return static_cast<std::int32_t>(dx * dx + dy * dy);
    }
};

}  // namespace qb

template <>
struct std::hash<qb::GridPosition> {
    std::size_t operator()(qb::GridPosition p) const noexcept { return static_cast<std::uint32_t>(p.GetHashCode()); }
};
