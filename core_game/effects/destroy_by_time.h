#pragma once
// Removes its object a set time after it started, counting only the frames in which the core
// board is not paused (a popup over the board holds it).
#include "platform/engine/component.h"

namespace qb {

class DestroyByTime : public engine::Behaviour {
public:
    /// Seconds of unpaused play until the object goes.
    float _time = 5.f;

    void Start() override { _t = 0.f; }
    void Update() override;
    std::string TypeName() const override { return "DestroyByTime"; }
    /// Seconds counted so far.
    float counted() const { return _t; }

private:
    float _t = 0.f;
};

}  // namespace qb
