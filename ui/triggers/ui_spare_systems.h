#pragma once
// Two UI systems that the trigger feature does not install: a trigger at start-up, and a lock of
// all input while the UI root reports a window transition. Kept for features that want them.
#include <memory>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;

/// At initialise, unless a dialogue start is pending, a plain trigger "Инициализация систем".
class UIEmitterInitSystem : public ecs::IInitializeSystem {
public:
    explicit UIEmitterInitSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Initialize() override;

private:
    Contexts* _contexts;
};

/// While `UILock` is set, one lock-request entity holds camera input and UI controls; it goes when
/// the flag leaves an entity that carried it, and at tear-down.
class UIBlockUserInputSystem : public ecs::ReactiveSystem<ManageEntity>, public ecs::ITearDownSystem {
public:
    explicit UIBlockUserInputSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    void TearDown() override { Release(); }
    /// The lock-request entity, or null while none is held.
    ManageEntity* lock() const;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity*) override { return true; }
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Release();
    Contexts* _contexts;
    ManageEntity* _lock = nullptr;
    int _lockCreation = -1;
    std::vector<ManageEntity*> _blockingEntities;
};

}  // namespace qb
