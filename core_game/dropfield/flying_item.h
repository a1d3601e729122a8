#pragma once
// Something that flies between two places, seen by what follows it (its shadow).
namespace qb {

class IFlyingItem {
public:
    virtual ~IFlyingItem() = default;
    /// How much of the flight is still ahead: 1 at its start, 0 at rest.
    virtual float GetFlyRatio() const = 0;
};

}  // namespace qb
