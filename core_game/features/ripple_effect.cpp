/*
 * Drives a screen ripple through the camera's image effect slot. AppendRipple restarts the clock
 * and installs a fresh material; Update then moves the progress in _Drop1 from 0 to 1 and frees
 * the slot at the end. The component has to sit on the camera's own object, which OnMainCamera
 * sees to.
 */
#include "core_game/features/ripple_effect.h"

#include <algorithm>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/material.h"

namespace qb {

RippleEffect* RippleEffect::OnMainCamera() {
    engine::GameObject* go = engine::GameObject::Find("Main Camera");
    if (!go || !go->GetComponent<engine::Camera>()) return nullptr;
    if (auto* r = go->GetComponent<RippleEffect>()) return r;
    return go->AddComponent<RippleEffect>();
}

void RippleEffect::AppendRipple(float x, float y) {
    x_ = x;
    y_ = y;
    time_ = 0.f;
    running_ = true;
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera) return;
    auto material = engine::Material::Create("Ripple");
    const engine::Vector2 screen = engine::Camera::ScreenSize();
    // On a 1080 by 1920 screen the aspect is 0.5625 and its inverse in _Params2 about 1.778.
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 1.f;
    material->SetVector("_Params1", {aspect, 1.f, _power, _radius});
    material->SetVector("_Params2", {1.f, aspect > 0.f ? 1.f / aspect : 1.f, 1.f, 0.f});
    material->SetVector("_Drop1", {x_, y_, 0.f, 0.f});
    material_ = material;
    camera->imageEffect(material);
}

void RippleEffect::Update() {
    if (!running_) return;
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    time_ += Clock().deltaTime();
    const float t = _duration > 0.f ? std::min(1.f, time_ / _duration) : 1.f;
    // Another effect may have taken the slot since; then this ripple neither writes to the
    // material nor clears the slot.
    const bool ours = camera && material_ && camera->imageEffect() == material_;
    if (ours) material_->SetVector("_Drop1", {x_, y_, t, 0.f});
    if (t >= 1.f) {
        running_ = false;
        if (ours) camera->imageEffect(nullptr);
        material_.reset();
    }
}

}  // namespace qb
