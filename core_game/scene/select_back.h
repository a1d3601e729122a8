#pragma once
// The core scene's backdrop holder: at each field set-up it replaces what it holds with one of
// its backdrops, at random or by the player's level, so levels in a row change scenery.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class Rand;

namespace engine {
class GameObject;
}

class SelectBack final : public engine::Behaviour {
public:
    enum class SelectType : int { Random = 0, Level = 1 };

    /// The backdrop templates (inactive objects outside the holder; at least one).
    std::vector<engine::Handle<engine::GameObject>> _backs;
    SelectType _selectType = SelectType::Level;

    /// Leaves the holder with one copy of the chosen backdrop. permLevel: the player's level
    /// (0 without one); rnd feeds the Random kind. Logged and nothing done without backdrops.
    void Init(int permLevel, Rand& rnd);
    /// The index Init picks for a level (Level kind).
    int LevelIndexOf(int permLevel) const;
    std::string TypeName() const override { return "SelectBack"; }
};

}  // namespace qb
