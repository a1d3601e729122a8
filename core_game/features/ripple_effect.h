#pragma once
// The ripple a landing bonus pawn leaves on the screen: a full-screen ripple on the camera's
// picture, spreading from a viewport point for a second. Several ripples run one after another
// on the camera's one effect slot, the newest replacing the older.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/render/material.h"

namespace qb {

class RippleEffect final : public engine::Behaviour {
public:
    float _duration = 1.f;  // seconds
    float _power = 0.6f;
    float _radius = 0.35f;

    /// Adds a ripple at a viewport point (0..1 on both axes).
    void AppendRipple(float x, float y);
    /// The ripple of "Main Camera", made on first use; null without that camera.
    static RippleEffect* OnMainCamera();

    bool running() const { return running_; }
    void Update() override;
    std::string TypeName() const override { return "RippleEffect"; }

private:
    engine::MaterialPtr material_;  // ours while it is the camera's effect
    bool running_ = false;
    float time_ = 0.f;
    float x_ = 0.5f, y_ = 0.5f;
};

}  // namespace qb
