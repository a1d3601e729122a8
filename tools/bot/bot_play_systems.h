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
#include "platform/ecs/systems.h"
#include "tools/bot/solver.h"

namespace qb::bot {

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

private:
    struct Running {
        std::shared_ptr<SolveJob> job;
        std::vector<std::string> colours;
        float startedAt = 0.f;
        bool cancelled = false;
    };
    void Finish(ZRCRobotEntity& e, Running& run);
    Contexts* contexts_;
    std::map<ZRCRobotEntity*, Running> running_;
};

/// "ZRCRobot Systems": starting, the play turn, then the bot context's event systems (left out
/// where another group already runs them, so that a listener hears each result once).
class ZRCRobotFeature final : public Feature {
public:
    explicit ZRCRobotFeature(Contexts& contexts, bool withEventSystems = true);
};

}  // namespace qb::bot
