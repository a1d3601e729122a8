#pragma once
// The map camera's systems, in the order they run each frame: save and load, the input lock
// while an eased move runs, the reset on a new map scene, velocity, gesture input, the soft
// limits' overshoot shares, the finger's measured velocity, the glide after a flick, the
// spring back, framing focused views, the presented target, the hard limits and the engine
// camera. One camera entity (the game context's unique `Camera`).
#include <memory>
#include <optional>
#include <vector>

#include "core/systems/feature.h"
#include "model/game/GameEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class CameraSaveSystem final : public ecs::ITearDownSystem {
public:
    explicit CameraSaveSystem(Contexts& contexts) : _contexts(contexts) {}
    void TearDown() override;

private:
    Contexts& _contexts;
};

class CameraLoadSystem final : public ecs::ReactiveSystem<GameEntity>, public ecs::IInitializeSystem {
public:
    explicit CameraLoadSystem(Contexts& contexts);
    using ecs::ReactiveSystem<GameEntity>::Execute;
    void Initialize() override;

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* e) override { return e->hasCamera(); }
    void Execute(std::vector<GameEntity*>& entities) override;

private:
    void Load(GameEntity* camera);
    Contexts& _contexts;
};

class CameraSerializeSystems final : public Feature {
public:
    explicit CameraSerializeSystems(Contexts& contexts);
};

/// While an eased move runs, neither the map nor the UI takes input.
class CameraBlockUIWhileAnimated final : public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit CameraBlockUIWhileAnimated(Contexts& contexts) : _contexts(contexts) {}
    void Execute() override;
    void TearDown() override;

private:
    void Hold(bool on);
    Contexts& _contexts;
    ManageEntity* _holder = nullptr;
};

class CameraResetBuilderSceneSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit CameraResetBuilderSceneSystem(Contexts& contexts);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* e) override { return e->hasCamera(); }
    void Execute(std::vector<GameEntity*>& entities) override;

private:
    Contexts& _contexts;
};

class VelocitySystem final : public ecs::IExecuteSystem {
public:
    explicit VelocitySystem(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

class CameraInputSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraInputSystem(Contexts& contexts);
    void Execute() override;

private:
    Contexts& _contexts;
    ecs::Group<InputEntity>& _inputs;
};

class CameraConstrainSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraConstrainSystem(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

class CameraMannedVelocitySystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit CameraMannedVelocitySystem(Contexts& contexts) : ecs::ReactiveSystem<GameEntity>(contexts.game()) {}
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* e) override { return e->hasDisplace(); }
    void Execute(std::vector<GameEntity*>& entities) override;
};

class CameraInertiaSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraInertiaSystem(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

class CameraOverscroll2System final : public ecs::IExecuteSystem {
public:
    explicit CameraOverscroll2System(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

/// Frames every focused view that gives its bounds; the camera takes no input meanwhile. It
/// recomputes when told that a focus was set, replaced or removed anywhere in the game context,
/// through the listeners on an entity of its own.
class CameraFocusSystem final : public ecs::IInitializeSystem,
                                public ecs::ICleanupSystem,
                                public ecs::ITearDownSystem,
                                public IAnyFocusListener,
                                public IAnyFocusRemovedListener {
public:
    explicit CameraFocusSystem(Contexts& contexts);
    void Initialize() override;
    void Cleanup() override;
    void TearDown() override;
    void OnAnyFocus(GameEntity* entity, bool autoClear) override;
    void OnAnyFocusRemoved(GameEntity* entity) override;

private:
    void Refocus();
    void Recompute(const std::vector<GameEntity*>& focused);
    void DropListener();
    Contexts& _contexts;
    ecs::Group<GameEntity>& _group;
    GameEntity* _listener = nullptr;
    std::vector<GameEntity*> _last;
    std::optional<Vec3> _remembered;
};

class CameraTranslationSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraTranslationSystem(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

class CameraConstrainHardSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraConstrainHardSystem(Contexts& contexts);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _group;
};

class CameraPresenterSystem final : public ecs::IExecuteSystem {
public:
    explicit CameraPresenterSystem(Contexts& contexts) : _contexts(contexts) {}
    void Execute() override;

private:
    Contexts& _contexts;
};

class CameraSystems final : public Feature {
public:
    explicit CameraSystems(Contexts& contexts);
};

}  // namespace qb
