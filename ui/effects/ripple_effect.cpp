/*
 * Keeps a list of droplets, ages them each frame and feeds the front one to a material that the
 * camera draws as its image effect. AppendRipple switches the component on and hands the camera
 * the material; Update switches it off when the list runs empty, and OnDisable takes the material
 * away again. The material is made in Awake, from two lookup textures built in the constructor.
 */
#include "ui/effects/ripple_effect.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/time/clock.h"

#include <SDL2/SDL.h>
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "ui/effects/fx_settings.h"

namespace qb {

using namespace qb::engine;

namespace {

/// A droplet's life in its own time units.
constexpr float kDropletLife = 2.f;

/// The wave's ring and its fading along the droplet's life, as one-row lookup pictures.
TexturePtr Curve(const std::string& name, float (*f)(float)) {
    constexpr int kWidth = 64;
    TexturePtr t = Texture::Create(kWidth, 1, name);
    if (SDL_Surface* s = t ? t->surface() : nullptr) {
        auto* px = static_cast<std::uint32_t*>(s->pixels);
        for (int i = 0; i < kWidth; ++i) {
            // Dividing by 63 puts the last pixel at exactly 1, and the clamp keeps the product
            // within a byte. A value of 0.5 becomes 127.
            const auto v = static_cast<std::uint32_t>(std::clamp(f(static_cast<float>(i) / (kWidth - 1)), 0.f, 1.f) * 255.f);
            px[i] = v | v << 8 | v << 16 | 0xFFu << 24;
        }
        t->MarkDirty();
    }
    return t;
}

// Three sine turns around 0.5 that shrink towards the end: x = 1/12 gives about 0.96, x = 1 gives
// 0.5.
float Waveform(float x) { return 0.5f + 0.5f * std::sin(x * 6.2831853f * 3.f) * (1.f - x); }
float Fadeform(float x) { return 1.f - x; }

}  // namespace

RippleEffect::RippleEffect()
    : _gradTexture(Curve("RippleGradient", Waveform)), _fadeTexture(Curve("RippleFade", Fadeform)) {}

RippleEffect* RippleEffect::OnMainCamera() {
    GameObject* go = GameObject::Find("Main Camera");
    if (!go || !go->GetComponent<Camera>()) return nullptr;
    if (auto* r = go->GetComponent<RippleEffect>()) return r;
    auto* r = go->AddComponent<RippleEffect>();
    // Only a newly added ripple takes the settings; one already on the camera keeps its values.
    FxSettings::Shared().Apply(*r);
    return r;
}

bool RippleEffect::AppendAtWorld(Vector3 world) {
    Camera* camera = Camera::main();
    RippleEffect* ripple = RippleEffect::OnMainCamera();
    if (!camera || !ripple) return false;
    const Vector3 v = camera->WorldToViewportPoint(world);
    ripple->AppendRipple(Vector2{v.x, v.y});
    return true;
}

void RippleEffect::Awake() {
    if (!_gradTexture || !_fadeTexture) Log::Error("Ripple", "RippleEffect grad texture missing");
    _material = Material::Create("Ripple");
    _material->name("RippleEffect");
    _material->SetTexture("_GradTex", _gradTexture);
    _material->SetTexture("_FadeTex", _fadeTexture);
    UpdateShaderParameters();
}

float RippleEffect::Aspect() const {
    if (auto* camera = gameObject()->GetComponent<Camera>()) {
        const float a = camera->aspect();
        if (a > 0.f && std::isfinite(a)) return a;
    }
    return 1.f;
}

void RippleEffect::AppendRipple(Vector2 position) {
    enabled(true);
    _droplets.push_back({position, 0.f});
    if (auto* camera = gameObject()->GetComponent<Camera>()) camera->imageEffect(_material);
    UpdateShaderParameters();
}

void RippleEffect::Update() {
    const float step = _speed * Clock().deltaTime();
    for (Droplet& d : _droplets) d.time += step;
    // At _speed 1 a droplet lasts 2 seconds, at _speed 2 one second. All age by the same step, so
    // the front one stays the oldest.
    std::erase_if(_droplets, [](const Droplet& d) { return d.time >= kDropletLife; });
    if (_droplets.empty()) {
        enabled(false);
        return;
    }
    UpdateShaderParameters();
}

void RippleEffect::OnDisable() {
    auto* camera = gameObject()->GetComponent<Camera>();
    // Another effect set on the camera in the meantime is left in place.
    if (camera && camera->imageEffect() == _material) camera->imageEffect(nullptr);
}

void RippleEffect::OnDestroy() { OnDisable(); }

void RippleEffect::UpdateShaderParameters() {
    if (!_material) return;
    const float a = Aspect();
    // The picture has room for one drop: the oldest one shows until it ends.
    if (!_droplets.empty()) {
        const Droplet& d = _droplets.front();
        // x is scaled by the aspect: at 1.5, a drop at 0.5 goes in as 0.75. The time is held at 1
        // for the second half of the droplet's life.
        _material->SetVector("_Drop1", {a * d.position.x, d.position.y, std::clamp(d.time, 0.f, 1.f), 0.f});
    }
    _material->SetColor("_Reflection", _reflectionColor);
    _material->SetVector("_Params1", {a, 1.f, _power, _radius});
    // _scale goes in as its inverse, 0.5 as 2, with 1 standing in when it is zero; Aspect() never
    // returns zero.
    _material->SetVector("_Params2", {1.f, 1.f / a, _scale != 0.f ? 1.f / _scale : 1.f, _reflectionStrength});
}

}  // namespace qb
