#include "tools/bot/bot_play_systems.h"

#include <limits>

#include "board/regular/regular_algorithm.h"
#include "board/shelf/shelf.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "model/bot/ZRCRobotEventSystems.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "ZRCRobot";

// Per tile the colour of its regular feature, empty for none.
std::vector<std::string> ColourTable(const LevelStructureMutable& structure) {
    std::vector<std::string> out;
    if (const auto* features = structure.features()) {
        for (const auto& list : *features) {
            std::string colour;
            for (const AlgoData& d : list)
                if (auto* m = dynamic_cast<const RegularFeatureMemento*>(d.Value.get())) colour = m->color;
            out.push_back(colour);
        }
    }
    return out;
}

}  // namespace

void StartPlayingSystem::Execute() {
    for (ZRCRobotEntity* e : contexts_->zRCRobot().GetEntities())
        if (e->hasPlaygroundId() && e->hasState() && e->hasStateData() &&
            e->state().value == StateComponent::State::ReadyToPlay)
            e->ReplaceState(StateComponent::State::Playing);
}

void PlayTurnSystem::Execute() {
    for (ZRCRobotEntity* e : contexts_->zRCRobot().GetEntities()) {
        if (!e->hasState() || !e->hasStateData() || e->state().value != StateComponent::State::Playing) continue;
        auto it = running_.find(e);
        if (it == running_.end()) {
            Running run;
            try {
                const auto& data = e->stateData();
                if (!data.value || !data.info) throw ArgumentNullException("the run has no level structure");
                run.colours = ColourTable(*data.value);
                auto solver = std::make_shared<Solver>(*data.info, data.value, Solver::kShelfLimit,
                                                       e->hasCollectorState() ? e->collectorState().value.get() : nullptr);
                run.job = SolveJob::Start(solver, Solver::kMaxCycles);
                run.startedAt = Clock().unscaledTime();
            } catch (const std::exception& ex) {
                Log::Error(kTag, Format("playground {0} could not start: {1}", e->hasPlaygroundId() ? e->playgroundId().pid : -1,
                                        ex.what()));
                e->ReplaceResults(ResultsComponent::Result::Loose, {}, 0);
                e->ReplaceState(StateComponent::State::Failed);
                continue;
            }
            it = running_.emplace(e, std::move(run)).first;
        }
        Running& run = it->second;
        if (!run.job->Done()) {
            const float limit = static_cast<float>(Solver::kTimeout.count()) / 1000.f;
            if (!run.cancelled && Clock().unscaledTime() - run.startedAt > limit) {
                // The worker stops at its next step; its best line is read once it has.
                run.cancelled = true;
                run.job->Cancel();
                Log::Warning(kTag, "Time to find a solution is up: the run is lost");
            }
            continue;
        }
        Finish(*e, run);
        running_.erase(it);
    }
}

void PlayTurnSystem::Finish(ZRCRobotEntity& e, Running& run) {
    bool solved = false;
    try {
        solved = run.job->Solved();
    } catch (const std::exception& ex) {
        Log::Error(kTag, Format("the search failed: {0}", ex.what()));
    }
    std::vector<ResultsComponent::Move> moves;
    for (int index : run.job->Moves()) moves.push_back(ResultsComponent::Move{index});
    if (solved) {
        e.ReplaceMetrics(MetricsComponent::Data{ShelfLengthList(moves, run.colours)});
        e.ReplaceResults(ResultsComponent::Result::Win, moves, 0);
    } else {
        e.ReplaceResults(ResultsComponent::Result::Loose, moves, 0);
    }
    e.ReplaceState(StateComponent::State::Finished);
}

void PlayTurnSystem::TearDown() {
    for (auto& [e, run] : running_) run.job->Cancel();
    running_.clear();
}

std::vector<int> PlayTurnSystem::ShelfLengthList(const std::vector<ResultsComponent::Move>& moves,
                                                 const std::vector<std::string>& colours) {
    std::vector<int> out;
    out.reserve(moves.size());
    Shelf<std::string> shelf(std::numeric_limits<int>::max());
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const std::size_t i = static_cast<std::size_t>(it->index);
        if (it->index >= 0 && i < colours.size() && !colours[i].empty()) {
            try {
                shelf.AddTile(colours[i]);
            } catch (const Exception&) {
            }
        }
        out.push_back(shelf.Count());
    }
    return out;
}

ZRCRobotFeature::ZRCRobotFeature(Contexts& contexts, bool withEventSystems) : Feature("ZRCRobot Systems") {
    Add(std::make_unique<StartPlayingSystem>(contexts));
    Add(std::make_unique<PlayTurnSystem>(contexts));
    if (withEventSystems) Add(std::make_unique<ZRCRobotEventSystems>(contexts));
}

}  // namespace qb::bot
