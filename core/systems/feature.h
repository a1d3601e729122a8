#pragma once
// Feature: the game's group of systems, run in insertion order through every phase.
#include <string_view>

#include "foundation/ecs/systems.h"

namespace qb {

/// A system list. The name given to the constructor is dropped: features carry no name at run time.
class Feature : public qb::ecs::Systems {
public:
    Feature() = default;
    explicit Feature(std::string_view /*name*/) {}
};

}  // namespace qb
