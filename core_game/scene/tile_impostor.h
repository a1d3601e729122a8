#pragma once
// A stand-alone copy of a field tile's look (back plate and face, no logic), for effects that
// carry a tile somewhere the field's own view can't go: the automove tile flying in from the
// mascot's paw. A tile handed over while the impostor is inactive is copied when it wakes.
#include <string>

#include "platform/engine/component.h"

namespace qb {

class TileModel;

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class TileImpostor final : public engine::Behaviour {
public:
    /// The copy's back plate and face sort at this order and the next.
    int sortingOrder = 22;

    void Awake() override;
    void OnEnable() override;
    std::string TypeName() const override { return "TileImpostor"; }

    /// Copies the tile's look now when active, else when the impostor wakes.
    void CopyFromTile(TileModel& tile);
    /// The copy (the child named "Impostor"), null until the impostor woke.
    engine::GameObject* Copy() const { return _tileBase; }
    /// The face the copy shows ("" before a tile was copied).
    const std::string& Picture() const { return picture_; }
    /// The copy shows a tile whose side is this long in world units.
    void Side(float worldSide);
    /// Hands the copy's place over: the target takes the copy's world position, rotation and
    /// world scale (as its local scale) and the copy hides.
    void CopyTransformTo(engine::Transform& target);

private:
    void CopyNow(TileModel& tile);

    engine::GameObject* _tileBase = nullptr;
    engine::SpriteRenderer* back_ = nullptr;
    engine::SpriteRenderer* pic_ = nullptr;
    TileModel* _tileToCopy = nullptr;
    std::string picture_;
};

}  // namespace qb
