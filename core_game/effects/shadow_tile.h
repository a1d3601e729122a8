#pragma once
// The drop shadow of a field tile: hidden while the tile stands still, it shows when the tile
// moves, falls further below it the more the tile swells on its way, and fades out when the
// tile slows down.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/color.h"

namespace qb {

namespace engine {
class SpriteRenderer;
}

class ShadowTile final : public engine::Behaviour {
public:
    /// Visibility factor 0..1: up while the tile moves, down when it stops.
    float zoommn = 1.f;
    /// Disables itself once at rest; the owner of the tile's view enables it when it moves.
    bool sleepAtRest = false;

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "ShadowTile"; }

private:
    float _startsize = 0.f;   ///< the tile's local x scale at rest
    float _startscale = 0.f;  ///< the shadow's own local x scale at rest
    engine::Vector3 _lpos;
    engine::Vector3 _prevpos;
    engine::Color _shadowColor;
    engine::SpriteRenderer* _renderer = nullptr;
};

}  // namespace qb
