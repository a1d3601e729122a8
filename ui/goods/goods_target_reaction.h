#pragma once
// What the target of a goods flight does as the pieces land on it: a map building's flag punches.
// A fly effect asks the target's object for a component answering this on every landing after
// the first.

namespace qb {

class IGoodsItemTargetReaction {
public:
    virtual ~IGoodsItemTargetReaction() = default;
    virtual void OnGoodsItemTargetReaction() = 0;
};

}  // namespace qb
