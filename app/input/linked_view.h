#pragma once
// What a map object on screen answers the gesture input: the game entity it shows.
namespace qb {

class GameEntity;

/// Put on a scene object with a collider (or on its parent) to make presses reach its entity.
class ILinkedView {
public:
    virtual ~ILinkedView() = default;
    /// Null when the object shows no entity (yet).
    virtual GameEntity* linkedEntity() const = 0;
};

}  // namespace qb
