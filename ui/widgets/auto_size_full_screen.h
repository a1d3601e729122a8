#pragma once
// A backdrop sprite that grows (or shrinks) once, when it starts, so that it covers the main
// camera's view whatever the window's shape.
#include <string>

#include "platform/engine/component.h"

namespace qb {

class AutoSizeFullScreen : public engine::Behaviour {
public:
    /// Nothing without a sprite renderer or a main camera.
    void Start() override;
    /// The uniform scale that makes a sprite of drawn size (w, h) with world extents (ex, ey)
    /// cover a view of orthographic size `ortho` and aspect `aspect`, from its current scale.
    static float CoverScale(float w, float h, float ex, float ey, float ortho, float aspect, float scaleX, float scaleY);
    std::string TypeName() const override { return "AutoSizeFullScreen"; }
};

}  // namespace qb
