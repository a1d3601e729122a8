#pragma once
// A shine that sweeps across a UI image once per Duration, waits Pause and sweeps again; the
// first sweep waits Delay. The image carries a "Shine" material; this drives its location.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/material.h"

namespace qb {

class BlickController : public engine::Behaviour {
public:
    float Duration = 1.f;
    float Pause = 1.f;
    engine::Color Color = engine::Color::white();
    /// Radians.
    float Rotate = 0.f;
    float Width = 0.15f;
    float Glow = 1.f;
    /// An ambient shine: while the player leaves the game alone it finishes its sweep and
    /// waits parked until they come back.
    bool Ambient = false;

    float Delay() const { return _delay; }
    /// Starts the wait over.
    void Delay(float seconds);
    float timer() const { return _timer; }
    const engine::MaterialPtr& material() const { return _material; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    std::string TypeName() const override { return "BlickController"; }

private:
    /// Between sweeps the band waits off the picture, where it draws nothing.
    void Park();
    float _delay = 0.f;
    float _timer = 0.f;
    engine::MaterialPtr _material;
};

}  // namespace qb
