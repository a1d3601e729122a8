#pragma once
// The goods interface of the profile's countable components (coins, hearts, power-ups, ...).
// Reward and spend rules find goods by this interface on whatever an entity carries.
#include "foundation/ecs/types.h"

namespace qb {

class IGoodsItem {
public:
    virtual ~IGoodsItem() = default;
    /// The run-time class of the component (PowerupHintComponent, never its base).
    virtual qb::ecs::Type Type() const = 0;
    /// The component's amount field.
    virtual int Amount() const = 0;
    /// Stores the amount as given, negative values included.
    virtual void OverrideAmount(int amount) = 0;
};

/// Implements IGoodsItem over the `amount` field of the final class C.
template <class C>
class GoodsItemBase : public IGoodsItem {
public:
    qb::ecs::Type Type() const override { return qb::ecs::TypeOf(*this); }
    int Amount() const override { return static_cast<const C&>(*this).amount; }
    void OverrideAmount(int amount) override { static_cast<C&>(*this).amount = amount; }
};

}  // namespace qb
