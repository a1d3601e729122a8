/*
 * Drives robot runs as entities whose state component carries them from loading through
 * ReadyToPlay and Playing to Finished or Failed. The loading system gives each run its own
 * randomised structure and an id, the next system marks it as playing, and the play system starts
 * one background search per run and polls it on each Execute. Searches live in running_, keyed by
 * the entity's creation index, until they end or their run stops playing. The results are written
 * before the final state, and two helpers replay a move list on a plain shelf to describe it.
 */
#include "tools/bot/bot_play_systems.h"

#include <algorithm>
#include <limits>

#include "board/regular/regular_algorithm.h"
#include "board/shelf/shelf.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "levels/asset/level.h"
#include "levels/spawner/level_spawner.h"
#include "model/bot/ZRCRobotMatcher.h"
#include "model/bot/ZRCRobotEventSystems.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "ZRCRobot";

// Per tile the colour of its regular feature, empty for none.
std::vector<std::string> ColourTable(const LevelStructureMutable& structure) {
    // Tile i must stay at entry i, so a tile without a regular feature still gets an empty string.
    // If a tile had several regular features, the last one would set the colour.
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

LoadingSystem::LoadingSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ZRCRobotEntity>(contexts.zRCRobot()), contexts_(&contexts) {}

std::unique_ptr<ecs::Collector<ZRCRobotEntity>> LoadingSystem::GetTrigger(ecs::Context<ZRCRobotEntity>& context) {
    // The id doubles as the mark of a loaded run: once it is added, the entity no longer matches
    // and is not loaded twice.
    return context.CreateCollector(
        {ZRCRobotMatcher::AllOf({ZRCRobotMatcher::Playground()}).NoneOf({ZRCRobotMatcher::PlaygroundId()})});
}

bool LoadingSystem::Filter(ZRCRobotEntity* e) {
    // The conditions are tested again because an entity may have changed since it was collected.
    // One without a state counts as waiting to load, while a Failed one, which may have no id, is
    // kept out by its state.
    return e->hasPlayground() && !e->hasPlaygroundId() &&
           (!e->hasState() || e->state().value == StateComponent::State::Load);
}

void LoadingSystem::Execute(std::vector<ZRCRobotEntity*>& entities) {
    // Runs of one level share its spawn and balance.
    std::vector<std::pair<std::shared_ptr<ILevel>, std::vector<ZRCRobotEntity*>>> groups;
    for (ZRCRobotEntity* e : entities) {
        const auto& level = e->playground().level;
        // Levels are compared by pointer, so two separately loaded objects of the same level form
        // two groups.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == level; });
        if (it == groups.end()) groups.push_back({level, {e}});
        else it->second.push_back(e);
    }
    for (auto& [level, group] : groups) {
        auto* asset = dynamic_cast<const Level*>(level.get());
        // A null level ends up here too, since dynamic_cast of null gives null; hence the check
        // before its name is read.
        if (!asset) {
            Log::Warning(kTag, std::string("Уровень `") + (level ? level->name() : std::string()) + "` не найден");
            continue;
        }
        try {
            LevelSpawner spawner(*asset);
            // The balance is tuned once per group, seeded with the id its first run will get. If
            // the next id is 5 and the group has three runs, the balance uses 5 and the runs are
            // randomised with 5, 6 and 7.
            auto balance =
                std::make_shared<LevelRuntimeBalance>(spawner.TuneBalance(-1, 0, _playgroundId, Solver::kShelfLimit));
            const std::vector<TileModel*>& tiles = spawner.Spawn(*balance, {});
            std::shared_ptr<LevelStructureMutable> structure = spawner.ConstructStructure(false);
            for (ZRCRobotEntity* e : group) {
                spawner.Randomize(tiles, *balance, _playgroundId);
                // Each run needs its own copy, because the bot's field takes the structure over
                // and points its tile list at its own bridges. The features are rebuilt from the
                // tiles after Randomize, so they carry this run's result and not the previous
                // one's.
                std::shared_ptr<LevelStructureMutable> copy = LevelStructureMutable::Copy(*structure);
                copy->features(LevelSpawner::ConstructFeatures(tiles));
                const int id = _playgroundId++;
                e->AddPlaygroundId(id);
                e->ReplaceState(StateComponent::State::ReadyToPlay);
                e->AddStateData(copy, balance);
            }
            // The loop reuses the spawned tiles for every run, so the spawner is disposed of only
            // after the last one.
            spawner.Dispose();
        } catch (const std::exception& ex) {
            // A level that cannot be spawned fails its runs instead of the frame.
            Log::Error(kTag, Format("the level `{0}` could not be loaded: {1}", asset->name(), ex.what()));
            for (ZRCRobotEntity* e : group)
                if (!e->hasPlaygroundId()) e->ReplaceState(StateComponent::State::Failed);
        }
    }
}

void StartPlayingSystem::Execute() {
    // The state data is required as well, since the play system skips an entity without it.
    for (ZRCRobotEntity* e : contexts_->zRCRobot().GetEntities())
        if (e->hasPlaygroundId() && e->hasState() && e->hasStateData() &&
            e->state().value == StateComponent::State::ReadyToPlay)
            e->ReplaceState(StateComponent::State::Playing);
}

void PlayTurnSystem::Execute() {
    // A search belongs to one life of its entity: the context hands a destroyed entity out again,
    // so it is known by its creation index, and a run no longer playing drops its search.
    // The solver holds its structure, so no other run's structure can take its address.
    std::vector<std::pair<int, const LevelStructureMutable*>> playing;
    for (ZRCRobotEntity* e : contexts_->zRCRobot().GetEntities())
        if (e->hasState() && e->hasStateData() && e->state().value == StateComponent::State::Playing)
            playing.emplace_back(e->creationIndex(), e->stateData().value.get());
    for (auto it = running_.begin(); it != running_.end();) {
        // Both the creation index and the structure must match: a living entity that was given new
        // state data also loses its old search.
        if (std::find(playing.begin(), playing.end(), std::make_pair(it->first, it->second.structure)) !=
            playing.end()) {
            ++it;
            continue;
        }
        it->second.job->Cancel();
        it = running_.erase(it);
    }
    for (ZRCRobotEntity* e : contexts_->zRCRobot().GetEntities()) {
        if (!e->hasState() || !e->hasStateData() || e->state().value != StateComponent::State::Playing) continue;
        auto it = running_.find(e->creationIndex());
        if (it == running_.end()) {
            Running run;
            try {
                const auto& data = e->stateData();
                if (!data.value || !data.info) throw ArgumentNullException("the run has no level structure");
                // Read before the solver takes the structure over, so the table holds the starting
                // colours even if play changes a tile's colour.
                run.colours = ColourTable(*data.value);
                auto solver = std::make_shared<Solver>(*data.info, data.value, Solver::kShelfLimit,
                                                       e->hasCollectorState() ? e->collectorState().value.get() : nullptr);
                run.structure = data.value.get();
                run.job = SolveJob::Start(solver, Solver::kMaxCycles);
                // Unscaled time keeps the limit independent of any change to the game's time
                // scale.
                run.startedAt = Clock().unscaledTime();
            } catch (const std::exception& ex) {
                Log::Error(kTag, Format("playground {0} could not start: {1}", e->hasPlaygroundId() ? e->playgroundId().pid : -1,
                                        ex.what()));
                e->ReplaceResults(ResultsComponent::Result::Loose, {}, 0);
                // Leaving Playing also stops the next Execute from trying the same start again.
                e->ReplaceState(StateComponent::State::Failed);
                continue;
            }
            it = running_.emplace(e->creationIndex(), std::move(run)).first;
        }
        Running& run = it->second;
        if (!run.job->Done()) {
            // The timeout is in milliseconds and the clock in seconds: 2500 would become 2.5.
            const float limit = static_cast<float>(Solver::kTimeout.count()) / 1000.f;
            // The flag makes the cancel and the warning happen once, while the entry stays in the
            // map until the worker reports that it is done.
            if (!run.cancelled && Clock().unscaledTime() - run.startedAt > limit) {
                // The worker stops at its next step; its best line is read once it has.
                run.cancelled = true;
                run.job->Cancel();
                Log::Warning(kTag, "Time to find a solution is up: the run is lost");
            }
            continue;
        }
        // The run is a reference into the map entry, so it must be used up before the erase.
        Finish(*e, run);
        running_.erase(it);
    }
}

void PlayTurnSystem::Finish(ZRCRobotEntity& e, Running& run) {
    bool solved = false;
    try {
        // A search that failed may throw here; it then counts as a loss, because solved is still
        // false.
        solved = run.job->Solved();
    } catch (const std::exception& ex) {
        Log::Error(kTag, Format("the search failed: {0}", ex.what()));
    }
    std::vector<ResultsComponent::Move> moves;
    // The moves are taken for a loss as well, so the result keeps the line the search reached.
    for (int index : run.job->Moves()) moves.push_back(ResultsComponent::Move{index});
    if (solved) {
        e.ReplaceMetrics(MetricsComponent::Data{ShelfLengthList(moves, run.colours)});
        e.ReplaceResults(ResultsComponent::Result::Win, moves, 0);
    } else {
        e.ReplaceResults(ResultsComponent::Result::Loose, moves, 0);
    }
    // Set last, so whoever reacts to Finished finds the results in place.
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
    // The shelf has practically no limit, so a long line is measured and not cut off by a full
    // tray.
    Shelf<std::string> shelf(std::numeric_limits<int>::max());
    // The list is walked from back to front. With colours {a, none, b} and moves {2, 1, 0}, tile 0
    // gives 1, the colourless tile 1 leaves it at 1, and tile 2 gives 2: the output is {1, 1, 2}.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const std::size_t i = static_cast<std::size_t>(it->index);
        if (it->index >= 0 && i < colours.size() && !colours[i].empty()) {
            try {
                shelf.AddTile(colours[i]);
            } catch (const Exception&) {
            }
        }
        // Pushed even when nothing was added, so the output has one length per move.
        out.push_back(shelf.Count());
    }
    return out;
}

std::vector<std::string> PlayTurnSystem::StringifyMoves(const std::vector<ResultsComponent::Move>& moves,
                                                        const std::vector<std::string>& colours) {
    std::vector<std::string> lines;
    Shelf<std::string> shelf(7);
    std::string queued;
    // Indexes gather in the queue until a match closes the line. If moves {4, 2, 0} match only at
    // tile 4, the single line is "0, 2, 4".
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const int index = it->index;
        queued += (queued.empty() ? "" : ", ") + std::to_string(index);
        bool matched = false;
        if (index >= 0 && index < static_cast<int>(colours.size()) && !colours[static_cast<std::size_t>(index)].empty()) {
            try {
                // A negative return is read as a match. If the shelf throws, matched stays false
                // and the index waits for a later line.
                matched = shelf.AddTile(colours[static_cast<std::size_t>(index)]) < 0;
            } catch (const Exception&) {
            }
        }
        if (matched) {
            lines.push_back(queued + "\n");
            queued.clear();
        }
    }
    // Moves after the last match still get a line of their own.
    if (!queued.empty()) lines.push_back(queued + "\n");
    return lines;
}

ZRCRobotFeature::ZRCRobotFeature(Contexts& contexts, bool withEventSystems) : Feature("ZRCRobot Systems") {
    // The order follows a run's states, so a run loaded in one pass can be marked as playing and
    // have its search started in that same pass. The event systems come last, after the changes
    // they may report.
    Add(std::make_unique<LoadingSystem>(contexts));
    Add(std::make_unique<StartPlayingSystem>(contexts));
    Add(std::make_unique<PlayTurnSystem>(contexts));
    if (withEventSystems) Add(std::make_unique<ZRCRobotEventSystems>(contexts));
}

CoreRobotFeature::CoreRobotFeature(Contexts& contexts, bool withEventSystems) : Feature("") {
    Add(std::make_unique<ZRCRobotFeature>(contexts, withEventSystems));
}

}  // namespace qb::bot
