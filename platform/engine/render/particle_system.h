#pragma once
// A simple particle emitter drawn as sprites: emission over time and bursts from a point, circle
// or cone, with lifetime, speed, size, colour fading over life, gravity and rotation. Steps with
// the scaled frame time; its random draws come from its own seeded generator (repeatable).
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/sprite.h"

namespace qb::engine {

class ParticleSystem : public Behaviour, public IWorldDrawable {
public:
    enum class Shape { Point, Circle, Cone };
    enum class SimulationSpace { Local, World };
    struct Burst {
        float time = 0.f;  ///< seconds into the cycle
        int count = 10;
    };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.f, lifetime = 1.f;
        float size = 1.f;
        float rotation = 0.f, angularVelocity = 0.f;
        Color color;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // Settings (public fields, like the engine's modules).
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.f;
    float startSpeed = 2.f;
    float startSize = 0.2f;
    float startRotationRange = 0.f;        ///< degrees, drawn in ±range
    float angularVelocityRange = 0.f;      ///< degrees per second, ±range
    Color startColor = Color::white();
    Color endColor = Color(1.f, 1.f, 1.f, 0.f);  ///< colour at the end of life (multiplied)
    float endSizeMultiplier = 1.f;
    float gravityModifier = 0.f;            ///< times 9.81 units per second², downwards
    int maxParticles = 200;
    float rateOverTime = 10.f;
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 0.25f;
    float shapeAngle = 25.f;                ///< cone half-angle, degrees, around +y
    SimulationSpace simulationSpace = SimulationSpace::World;
    SpritePtr sprite;                       ///< null: a soft white disc
    int sortingLayerID = 0;
    int sortingOrder = 0;
    bool useUnscaledTime = false;

    void Play();
    /// Stops emitting; clear also removes the living particles.
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    /// Emits count particles now.
    void Emit(int count);
    /// Advances by dt seconds (emits and moves).
    void Simulate(float dt);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && !paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }
    void randomSeed(std::uint32_t seed) { rng_.seed(seed); }

    void Awake() override;
    void Update() override;
    std::string TypeName() const override { return "ParticleSystem"; }

    GameObject* drawableObject() const override { return gameObject(); }
    bool drawableEnabled() const override { return enabled() && !particles_.empty(); }
    void CollectDraw(DrawContext& ctx) override;

private:
    float Range(float lo, float hi);
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false;
    float time_ = 0.f, emitDebt_ = 0.f;
    std::vector<bool> burstDone_;
    std::mt19937 rng_{12345u};
};

}  // namespace qb::engine
