#pragma once
// Hand-written component structs of the generator's test contexts.
#include <string>

#include "foundation/ecs/types.h"

namespace qb::gentest {

struct NoteBase : qb::ecs::IComponent {
    std::string text;
    double weight = 0;
};

struct NoteComponent : NoteBase {
    /// Behaviour a hand-written component may carry.
    bool heavy() const { return weight > 10; }
};

struct HiddenBase : qb::ecs::IComponent {
    int counter = 0;
};

}  // namespace qb::gentest
