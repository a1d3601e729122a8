#pragma once
// The shadow under a flying tray tile: it drops below the tile and fades to half at mid-flight,
// and sits hidden under it at rest.
#include <string>

#include "core_game/dropfield/flying_item.h"
#include "platform/engine/component.h"
#include "platform/engine/render/color.h"

namespace qb {

namespace engine {
class SpriteRenderer;
}

class ShadowObject final : public engine::Behaviour {
public:
    /// The item it follows (not owned; must outlive the shadow or be cleared).
    const IFlyingItem* _item = nullptr;

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "ShadowObject"; }

private:
    engine::SpriteRenderer* _renderer = nullptr;
    engine::Color _startColor;
};

}  // namespace qb
