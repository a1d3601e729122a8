#pragma once
// A full-screen water ripple over a camera's picture, started at a viewport point. Each ripple
// is a droplet that lives two units of time; while several run, the picture shows the oldest
// until it ends. The component switches itself off once no droplet is left.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/texture.h"

namespace qb {

class RippleEffect final : public engine::Behaviour {
public:
    struct Droplet {
        engine::Vector2 position;  ///< viewport units
        float time = 0.f;
    };

    RippleEffect();

    engine::Color _reflectionColor = engine::Color(1.f, 1.f, 1.f, 1.f);
    float _reflectionStrength = 0.5f;
    float _speed = 1.f;
    float _power = 0.03f;
    float _radius = 0.3f;
    float _scale = 0.5f;
    engine::TexturePtr _gradTexture;
    engine::TexturePtr _fadeTexture;

    /// Starts a ripple at a viewport point (0..1 on both axes).
    void AppendRipple(engine::Vector2 position);
    void AppendRipple(float x, float y) { AppendRipple(engine::Vector2{x, y}); }
    /// Starts a ripple where a world point shows on the main camera; false without one.
    static bool AppendAtWorld(engine::Vector3 world);
    /// The ripple of "Main Camera", made on first use; null without that camera.
    static RippleEffect* OnMainCamera();

    bool running() const { return enabled() && !_droplets.empty(); }
    const std::vector<Droplet>& droplets() const { return _droplets; }
    const engine::MaterialPtr& material() const { return _material; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "RippleEffect"; }

private:
    void UpdateShaderParameters();
    float Aspect() const;

    std::vector<Droplet> _droplets;
    engine::MaterialPtr _material;
};

}  // namespace qb
