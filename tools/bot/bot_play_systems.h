#pragma once
// The bot context's play systems: a run (a playground entity) that is ready starts playing, and
// the play turn solves it on the worker, polled frame by frame, then stores the outcome (win or
// loss with the best line, the shelf lengths of a win) for the Results listeners.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/systems/feature.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"
#include "tools/bot/solver.h"

namespace qb::bot {

/// A run asked for from a level asset (`Playground`, no id yet): the level is spawned once per
/// level, each run coloured with its own seed and given its own copy of the structure, an id and
/// ReadyToPlay. Ids count from 1: 0 belongs to the core's robot play on the live field.
class LoadingSystem final : public ecs::ReactiveSystem<ZRCRobotEntity> {
public:
    explicit LoadingSystem(Contexts& contexts);
    /// The next id and seed (tests).
    static int NextPlaygroundId() { return _playgroundId; }
    static void ResetForTest() { _playgroundId = 1; }

protected:
    std::unique_ptr<ecs::Collector<ZRCRobotEntity>> GetTrigger(ecs::Context<ZRCRobotEntity>& context) override;
    bool Filter(ZRCRobotEntity* entity) override;
    void Execute(std::vector<ZRCRobotEntity*>& entities) override;

private:
    static inline int _playgroundId = 1;
    Contexts* contexts_;
};

/// ReadyToPlay with its data -> Playing.
class StartPlayingSystem final : public ecs::IExecuteSystem {
public:
    explicit StartPlayingSystem(Contexts& contexts) : contexts_(&contexts) {}
    void Execute() override;

private:
    Contexts* contexts_;
};

/// Solves each Playing run on a worker; never blocks the frame and never throws out of it: a
/// failure or a time-out is a lost run with the best line found.
class PlayTurnSystem final : public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit PlayTurnSystem(Contexts& contexts) : contexts_(&contexts) {}
    void Execute() override;
    /// Cancels the searches still running.
    void TearDown() override;

    /// The coloured tiles in the tray after each move, moves given latest first (no slot limit).
    static std::vector<int> ShelfLengthList(const std::vector<ResultsComponent::Move>& moves,
                                            const std::vector<std::string>& colours);
    /// For reading a line of play: one text line per stretch of moves ending in a match (the
    /// indexes joined by ", "), then the moves after the last match; moves given latest first.
    static std::vector<std::string> StringifyMoves(const std::vector<ResultsComponent::Move>& moves,
                                                   const std::vector<std::string>& colours);

private:
    struct Running {
        std::shared_ptr<SolveJob> job;
        std::vector<std::string> colours;
        const LevelStructureMutable* structure = nullptr;
        float startedAt = 0.f;
        bool cancelled = false;
    };
    void Finish(ZRCRobotEntity& e, Running& run);
    Contexts* contexts_;
    // By the entity's creation index: a pooled entity pointer outlives the run it carried.
    std::map<int, Running> running_;
};

/// "ZRCRobot Systems": starting, the play turn, then the bot context's event systems (left out
/// where another group already runs them, so that a listener hears each result once).
class ZRCRobotFeature final : public Feature {
public:
    explicit ZRCRobotFeature(Contexts& contexts, bool withEventSystems = true);
};

/// The bot's group as one entry of a scene's system set.
class CoreRobotFeature final : public Feature {
public:
    explicit CoreRobotFeature(Contexts& contexts, bool withEventSystems = true);
};

}  // namespace qb::bot
