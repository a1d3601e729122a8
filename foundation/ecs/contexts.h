#pragma once
// The role of the data model's root: the list of its contexts.
#include <vector>

namespace qb::ecs {

class IContext;

class IContexts {
public:
    virtual ~IContexts() = default;
    /// A new list of the contexts, in the root's fixed order.
    virtual std::vector<IContext*> allContexts() = 0;
};

/// Marks component classes for the generator; nothing reads it at run time.
class ContextAttribute {
public:
    explicit ContextAttribute(const char* contextName) : contextName_(contextName) {}
    const char* contextName() const { return contextName_; }

private:
    const char* contextName_;
};

}  // namespace qb::ecs
