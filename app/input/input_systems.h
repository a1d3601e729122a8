#pragma once
// Gesture elements become one-frame input entities (the resident `InputSystems`), and the map
// hands taps and clicks to the view under the finger (`InteractionSystem`); `CleanInputSystem`
// flushes what is left when the map goes.
#include <memory>
#include <vector>

#include "core/systems/feature.h"
#include "model/input/InputEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class IInputService;

class InputGeneratorSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    InputGeneratorSystem(Contexts& contexts, int playerId) : _contexts(contexts), _playerId(playerId) {}
    void Initialize() override;
    void Execute() override;
    void TearDown() override;

private:
    Contexts& _contexts;
    int _playerId;
    IInputService* _service = nullptr;
};

class InputSystems final : public Feature {
public:
    explicit InputSystems(Contexts& contexts) { Add(std::make_unique<InputGeneratorSystem>(contexts, 0)); }
};

class InteractionSystem final : public ecs::ReactiveSystem<InputEntity> {
public:
    explicit InteractionSystem(Contexts& contexts);
    using ecs::ReactiveSystem<InputEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<InputEntity>> GetTrigger(ecs::Context<InputEntity>& context) override;
    bool Filter(InputEntity* entity) override;
    void Execute(std::vector<InputEntity*>& entities) override;
};

class CleanInputSystem final : public ecs::ITearDownSystem {
public:
    explicit CleanInputSystem(Contexts& contexts) : _contexts(contexts) {}
    void TearDown() override;

private:
    Contexts& _contexts;
};

}  // namespace qb
