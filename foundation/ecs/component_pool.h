#pragma once
// Per-index stacks of component instances that are not on any entity, handed out again on the next add.
#include <vector>

#include "foundation/ecs/types.h"

namespace qb::ecs {

/// Instances of one component index that are free for reuse. The pool does not own them:
/// the context that made them does (see Context::CreateComponent).
class ComponentPool {
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void Push(IComponent* component) { items_.push_back(component); }
    /// The most recently pushed instance; nullptr when empty.
    IComponent* Pop() {
        if (items_.empty()) return nullptr;
        IComponent* c = items_.back();
        items_.pop_back();
        return c;
    }
    void Clear() { items_.clear(); }

private:
    std::vector<IComponent*> items_;
};

}  // namespace qb::ecs
