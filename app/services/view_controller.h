#pragma once
// The scene view linked to a game entity (the game component `View`).
#include <vector>

#include "foundation/ecs/types.h"

namespace qb {

/// One component-typed field of a view object, with the copy that option binding makes of it.
struct BindOption {
    const ecs::IComponent* component = nullptr;
    /// Copies every field of `from` into `to` (both of the component's class).
    void (*copy)(const ecs::IComponent& from, ecs::IComponent& to) = nullptr;

    template <class C>
    static BindOption Of(const C& component) {
        return {&component, [](const ecs::IComponent& from, ecs::IComponent& to) {
                    static_cast<C&>(to) = static_cast<const C&>(from);
                }};
    }
};

class IViewController {
public:
    virtual ~IViewController() = default;
    /// The component-typed fields declared by the view's own class (not inherited ones), in
    /// declaration order; option binding adds copies of them to the view's entity.
    virtual std::vector<BindOption> GetBindOptions() const { return {}; }
};

}  // namespace qb
