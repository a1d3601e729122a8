#pragma once
// The before-level chain: five steps between a level-start intent and the switch to the core
// scene. A step passes by marking the intent with its type; a step that waits removes the intent
// (keeping what it named) and, on a go-ahead, raises a fresh one marked with its own type and the
// marks it had read, so the chain resumes at the next step.
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/systems/feature.h"
#include "core/systems/reactive_skip_system.h"
#include "core_game/flow/level_flow_host.h"
#include "model/manage/ManageEntity.h"
#include "foundation/ecs/types.h"

namespace qb {

class Contexts;
class ManageContext;
class ProfileContext;
class IDevoVarizSettings;

class BeforeLevelStep : public ReactiveSkipSystem<ManageEntity, SkipSystemComponent> {
public:
    using Marks = std::unordered_set<qb::ecs::Type>;
    BeforeLevelStep(Contexts& contexts, ILevelFlowHost& host);
    using ReactiveSkipSystem<ManageEntity, SkipSystemComponent>::Execute;

protected:
    /// A start that waits: the marks read first, then the intent removed.
    struct Pending {
        Marks marks;
        std::optional<LevelStartIntentMemento> memento;
    };
    std::unique_ptr<qb::ecs::Collector<ManageEntity>> GetTrigger(qb::ecs::Context<ManageEntity>& context) override;
    bool FilterUnskipped(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;
    virtual void Step(ManageEntity* intent) = 0;

    void Pass(ManageEntity* intent) { SkipSystem(intent, nullptr); }
    Pending Suspend(ManageEntity* intent);
    /// The go-ahead: a fresh intent from the memento, marked with this step and the marks read.
    /// A call that arrives after the step is gone does nothing.
    std::function<void()> Resumer(Pending pending);
    /// Sends the player to the current meta scene (unless already there, with onlyFromCore: unless
    /// outside the core scene).
    void GoToMetaScene(bool onlyFromCore);

    ManageContext& _manage;
    ProfileContext& _profile;
    ILevelFlowHost& _host;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Step 1: a heart, or the lives popup.
class CheckHeartSystem final : public BeforeLevelStep {
public:
    using BeforeLevelStep::BeforeLevelStep;

protected:
    void Step(ManageEntity* intent) override;
};

/// Step 2: the before-level trigger sequence.
class WaitForTriggerSystem final : public BeforeLevelStep {
public:
    using BeforeLevelStep::BeforeLevelStep;

protected:
    void Step(ManageEntity* intent) override;
};

/// Step 3: the level-start popup (with the streak gift, or after an earlier try of the level).
class AskForExtraSlotSystem final : public BeforeLevelStep {
public:
    AskForExtraSlotSystem(Contexts& contexts, ILevelFlowHost& host, const IDevoVarizSettings* settings)
        : BeforeLevelStep(contexts, host), _settings(settings) {}
    /// The level the memento names (else the profile's) has been tried before.
    bool LooseOnceThisLevel(const std::optional<LevelStartIntentMemento>& memento);

protected:
    void Step(ManageEntity* intent) override;

private:
    const IDevoVarizSettings* _settings;
};

/// Step 4: takes a heart (the win gives it back); the immortal pay nothing.
class SpendHeartSystem final : public BeforeLevelStep {
public:
    using BeforeLevelStep::BeforeLevelStep;

protected:
    void Step(ManageEntity* intent) override;
};

/// Step 5: the switch to the core scene, with input and UI raycasting off until it is ready.
class GoToDevovarizSystem final : public BeforeLevelStep {
public:
    using BeforeLevelStep::BeforeLevelStep;

protected:
    void Step(ManageEntity* intent) override;
};

class BeforeLevelFeature final : public Feature {
public:
    BeforeLevelFeature(Contexts& contexts, ILevelFlowHost& host, const IDevoVarizSettings* settings);
};

}  // namespace qb
