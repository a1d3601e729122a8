/*
 * Steps a list of particles on the CPU and turns each living one into a textured quad. Update
 * passes the frame time to Simulate, which fires due bursts and rate emission through Emit, then
 * ages, moves and removes particles; CollectDraw later reads what is left. Play and Stop only
 * switch the cycle, so particles already born live on unless cleared. The object is in
 * RenderRegistry from construction to destruction.
 */
#include "platform/engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sorting_layer.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb::engine {

ParticleSystem::ParticleSystem() { RenderRegistry::Add(static_cast<IWorldDrawable*>(this)); }
// Copies the settings only: particles, cycle clock, play state and random generator start at their
// defaults, so a copy begins empty and stopped. A new setting has to be added to this list or
// copies lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o), IWorldDrawable(),
      duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), startLifetime(o.startLifetime),
      startSpeed(o.startSpeed), startSize(o.startSize), startRotationRange(o.startRotationRange),
      angularVelocityRange(o.angularVelocityRange), startColor(o.startColor), endColor(o.endColor),
      endSizeMultiplier(o.endSizeMultiplier), gravityModifier(o.gravityModifier), maxParticles(o.maxParticles),
      rateOverTime(o.rateOverTime), bursts(o.bursts), shape(o.shape), shapeRadius(o.shapeRadius),
      shapeAngle(o.shapeAngle), simulationSpace(o.simulationSpace), sprite(o.sprite),
      sortingLayerID(o.sortingLayerID), sortingOrder(o.sortingOrder), useUnscaledTime(o.useUnscaledTime) {
    RenderRegistry::Add(static_cast<IWorldDrawable*>(this));
}
ParticleSystem::~ParticleSystem() { RenderRegistry::Remove(static_cast<IWorldDrawable*>(this)); }

// The distribution requires lo <= hi, so the settings passed as a ± range must not be negative.
float ParticleSystem::Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Only a stopped system starts a new cycle; on a paused one Play resumes where the clock
    // stood, with fired bursts still marked.
    if (!playing_) {
        time_ = 0.f;
        emitDebt_ = 0.f;
        burstDone_.assign(bursts.size(), false);
    }
    playing_ = true;
    paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) particles_.clear();
}

// Works while stopped or paused too. Particles beyond maxParticles are dropped, not queued, and a
// count of zero or less adds none.
void ParticleSystem::Emit(int count) {
    Transform* t = transform();
    const Matrix4x4 m = t ? t->localToWorldMatrix() : Matrix4x4::identity();
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vector3 local, dir{0.f, 1.f, 0.f};
        if (shape == Shape::Circle) {
            // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at
            // half the radius, which encloses a quarter of the area.
            float a = Range(0.f, 2.f * Mathf::PI), r = shapeRadius * std::sqrt(Range(0.f, 1.f));
            local = {std::cos(a) * r, std::sin(a) * r, 0.f};
            dir = Vector3(std::cos(a), std::sin(a), 0.f);
        } else if (shape == Shape::Cone) {
            // The angle is measured from +y, hence sine for x and cosine for y; a spread of 0
            // points straight up.
            float spread = Range(-shapeAngle, shapeAngle) * Mathf::Deg2Rad;
            dir = {std::sin(spread), std::cos(spread), 0.f};
            local = {Range(-shapeRadius, shapeRadius), 0.f, 0.f};
        }
        p.velocity = dir * startSpeed;
        // World particles take the object's matrix once, at birth, and don't follow it afterwards;
        // local ones get it in CollectDraw.
        if (simulationSpace == SimulationSpace::World) {
            p.position = m.MultiplyPoint(local);
            p.velocity = m.MultiplyVector(p.velocity);
        } else {
            p.position = local;
        }
        // The floor keeps the division by lifetime in CollectDraw away from zero.
        p.lifetime = std::max(0.01f, startLifetime);
        p.size = startSize;
        p.rotation = Range(-startRotationRange, startRotationRange);
        p.angularVelocity = Range(-angularVelocityRange, angularVelocityRange);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f || paused_) return;
    // Living particles move every frame; a playing system emits on its own clock.
    if (!particles_.empty()) FrameChanges::Mark();
    if (playing_) FrameChanges::KeepAwake();
    if (playing_) {
        time_ += dt;
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            // The public burst list may have grown since Play; the added slots start as not fired.
            if (burstDone_.size() <= i) burstDone_.resize(bursts.size(), false);
            if (!burstDone_[i] && bursts[i].time <= time_) {
                Emit(bursts[i].count);
                burstDone_[i] = true;
            }
        }
        // The fraction carries over between steps: at rate 10 and dt 0.016 the debt grows by 0.16,
        // so the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += rateOverTime * dt;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Emit(n);
        if (time_ >= duration) {
            if (loop) {
                // Keeps the overshoot, so 5.02 in a cycle of 5 goes on from 0.02. Bursts were
                // checked above, so one at time 0 fires again on the next step.
                time_ = std::fmod(time_, std::max(0.001f, duration));
                burstDone_.assign(bursts.size(), false);
            } else {
                playing_ = false;
            }
        }
    }
    // Runs for stopped systems as well, letting the last particles finish. Those emitted in this
    // step already age and move by the full dt.
    const float g = -9.81f * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Survivors keep their order, so the list stays oldest first and is drawn that way.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Covers a list that was empty before this step; the check at the top covers one that empties
    // during it.
    if (!particles_.empty()) FrameChanges::Mark();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? qb::Clock().unscaledDeltaTime() : qb::Clock().deltaTime()); }

void ParticleSystem::CollectDraw(DrawContext& ctx) {
    SpritePtr s = sprite ? sprite : ArtKit::Circle(32);
    if (!s || !s->texture()) return;
    Transform* t = transform();
    const Matrix4x4 m = simulationSpace == SimulationSpace::Local && t ? t->localToWorldMatrix() : Matrix4x4::identity();
    SortKey key;
    key.bucket = ctx.bucket;
    // The whole system sorts at its object's position; its particles differ only in sequence,
    // taken in list order.
    key.levels[0] = {SortingLayer::GetLayerValueFromID(sortingLayerID), sortingOrder,
                     ctx.camera && t ? ctx.camera->SortDepth(t->position()) : 0.f};
    float u0, v0, u1, v1;
    s->uv(u0, v0, u1, v1);
    for (const Particle& p : particles_) {
        // Stays below 1, because Simulate removes a particle once its age reaches its lifetime.
        float k = p.age / p.lifetime;
        Color c = Color::Lerp(p.color, p.color * endColor, k);
        // With size 0.2, multiplier 0.5 and k 0.5 this gives 0.2 * 0.75 = 0.15.
        float size = p.size * (1.f + (endSizeMultiplier - 1.f) * k);
        float h = size * 0.5f;
        float cr = std::cos(p.rotation * Mathf::Deg2Rad), sr = std::sin(p.rotation * Mathf::Deg2Rad);
        // Turns the corner about the particle's centre in simulation space, before the matrix is
        // applied.
        auto corner = [&](float x, float y) { return Vector2(p.position.x + x * cr - y * sr, p.position.y + x * sr + y * cr); };
        Vector2 q[4] = {corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h)};
        key.sequence = ctx.list->NextSequence();
        EmitQuad(ctx, m, q, u0, v0, u1, v1, c, s->texture().get(), key, nullptr);
    }
}

}  // namespace qb::engine
