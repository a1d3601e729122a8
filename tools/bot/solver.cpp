/*
 * Searches for a line of tile moves that clears a level, on a worker thread or on the caller's
 * own. SolveJob::Start runs FindSolution, which calls Playout; that enters BranchAt at the graph's
 * root, and BranchAt weighs the uncovered tiles and recurses into its choice until the field
 * clears or the line is lost. After a loss FindSolution calls Rebuild, changes one choice through
 * turnAside_ and plays again. While the worker runs, its caller shares just the mutex-guarded
 * State and the solver's atomics, so the best line, log and field are to be read once the job is
 * done.
 */
#include "tools/bot/solver.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "board/framework/feature_queries.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "tools/bot/solver_graph.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "ZRCRobot";

bool AnyTile(BotField& field, const std::function<bool(TileBridge&)>& test) {
    for (int i = 0; i < field.TileCount(); ++i)
        if (test(field.tile(i))) return true;
    return false;
}

bool HasTag(TileBridge& t, const char* tag) { return t.Tags().Has(FeatureTag(tag)); }

}  // namespace

Solver::Solver(LevelRuntimeBalance balanceInfo, std::shared_ptr<LevelStructureMutable> levelStruct, int shelfLimit,
               const CollectorState* collectorState)
    : balance_(balanceInfo), shelfLimit_(shelfLimit) {
    if (!levelStruct) throw ArgumentNullException("levelStruct");
    // The untouched copy has to be taken here: further down the structure is moved into the field,
    // whose moves then change it. The features are copied entry by entry with DeepCopy, so that a
    // replay starts from the feature data of the untouched level.
    pristine_ = LevelStructureMutable::Copy(*levelStruct);
    if (const auto* features = levelStruct->features()) {
        std::vector<IReadOnlyLevelStructure::FeatureList> copy;
        for (const auto& list : *features) {
            IReadOnlyLevelStructure::FeatureList l;
            for (const AlgoData& d : list) l.push_back(d.DeepCopy());
            copy.push_back(std::move(l));
        }
        pristine_->features(std::move(copy));
    }
    // Kept for Rebuild, which starts each replay with the same tiles in the tray. Without a
    // collector state the list stays empty.
    if (collectorState) startTray_ = collectorState->TilesIndexes();
    field_ = std::make_unique<BotField>(std::move(balanceInfo), std::move(levelStruct), shelfLimit, collectorState);
    field_->Initialize(true);
    BotField& f = *field_;
    // The weighers are given this solver, so they are made after the field is initialized. The
    // regular one is unconditional; the others join when the starting field has a tile with their
    // feature. This choice and the three flags below are made once and outlive every Rebuild.
    featureWeighers_.push_back(std::make_unique<RegularWeighter>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasShelfBox(t); }))
        featureWeighers_.push_back(std::make_unique<ShelfBoxWeigher>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasFlipper(t); }))
        featureWeighers_.push_back(std::make_unique<FlipperWeigher>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasFlycatcher(t); }))
        featureWeighers_.push_back(std::make_unique<FlycatcherWeigher>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasCurtain(t); }))
        featureWeighers_.push_back(std::make_unique<CurtainWeigher>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasPickax(t); }))
        featureWeighers_.push_back(std::make_unique<PickaxeWeigher>(*this));
    if (AnyTile(f, [](TileBridge& t) { return HasRockLocked(t); }))
        featureWeighers_.push_back(std::make_unique<RockLockedWeigher>(*this));
    hasLocked_ = AnyTile(f, [](TileBridge& t) {
        return HasTag(t, "IRopeFeature") || HasTag(t, "IFlycatcherFeature") || HasTag(t, "ICurtainFeature") ||
               HasTag(t, "IIceFeature");
    });
    hasSpider_ = AnyTile(f, [](TileBridge& t) { return HasTag(t, "ISpiderFeature"); });
    hasShelfBox_ = AnyTile(f, [](TileBridge& t) { return HasShelfBox(t); });
}

// Shared by the job and its worker through a shared_ptr, so it lives as long as either needs it.
// The mutex guards the three result fields, and solved and error have a meaning only once finished
// is true.
struct SolveJob::State {
    mutable std::mutex mutex;
    mutable std::condition_variable done;
    bool finished = false;
    bool solved = false;
    std::exception_ptr error;
};

std::shared_ptr<SolveJob> SolveJob::Start(const std::shared_ptr<Solver>& solver, int maxCycles) {
    if (!solver) throw ArgumentNullException("solver");
    // Both settings are written before the thread exists, so the worker sees them without a lock.
    // Clearing timedOut_ also drops a Cancel made before the start.
    solver->maxCycles_ = maxCycles;
    solver->timedOut_.store(false);
    auto job = std::make_shared<SolveJob>();
    job->state_ = std::make_shared<State>();
    job->solver_ = solver;
    // The worker shares the solver and the state: after a cancel it may still finish its step.
    std::thread([solver, state = job->state_] {
        bool solved = false;
        std::exception_ptr error;
        // An exception that left the thread function would end the process, so each one is caught
        // and carried to the caller, where Solved rethrows it.
        try {
            solved = solver->FindSolution();
        } catch (...) {
            error = std::current_exception();
        }
        // The outcome and the finished flag are set under one lock: a caller that sees finished
        // also sees everything the worker wrote before it, the solver's best line included.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->solved = solved;
        state->error = error;
        state->finished = true;
        state->done.notify_all();
    }).detach();
    return job;
}

bool SolveJob::Done() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->finished;
}

bool SolveJob::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // The predicate covers both a spurious wake-up and a worker that ended before the wait began,
    // whose notification would otherwise be missed.
    return state_->done.wait_for(lock, timeout, [&] { return state_->finished; });
}

// Sets just an atomic flag, which BranchAt reads at its next step and answers with
// SolverTimeoutException. A step in progress, such as a long weighing, is not interrupted.
void SolveJob::Cancel() { solver_->Cancel(); }

bool SolveJob::Solved() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->finished) throw InvalidOperationException("the search is still running");
    if (state_->error) std::rethrow_exception(state_->error);
    return state_->solved;
}

std::vector<int> SolveJob::Moves() const {
    if (!Done()) throw InvalidOperationException("the search is still running");
    return solver_->ChooseBestHistory();
}

Solver::Result Solver::Solve(const std::shared_ptr<Solver>& solver, std::chrono::milliseconds timeout, int maxCycles) {
    std::shared_ptr<SolveJob> job = SolveJob::Start(solver, maxCycles);
    // Once the timeout has passed the call ends in an exception, even if the worker finishes
    // during the short wait below. The solver stays alive through the worker's own shared_ptr if
    // it needs longer than that.
    if (!job->WaitFor(timeout)) {
        job->Cancel();
        // The worker stops at its next step; a short wait lets it go before the caller moves on
        // (and before a process that is ending unloads what it uses).
        job->WaitFor(std::chrono::milliseconds(200));
        throw SolverTimeoutException(
            Format("Time to find a solution is up. Iterations done: {0}", solver->iterationsDone()));
    }
    const bool solved = job->Solved();
    return Result{solved, job->Moves()};
}

// Gives the next playout a fresh field, since moves are not undone on the old one. The structure
// is copied again from pristine_, which must stay unchanged for later replays. The old field goes
// with its move history, so a line worth keeping has to be in bestHistory_ by then.
void Solver::Rebuild() {
    auto structure = std::shared_ptr<LevelStructureMutable>(LevelStructureMutable::Copy(*pristine_));
    if (const auto* features = pristine_->features()) {
        std::vector<IReadOnlyLevelStructure::FeatureList> copy;
        for (const auto& list : *features) {
            IReadOnlyLevelStructure::FeatureList l;
            for (const AlgoData& d : list) l.push_back(d.DeepCopy());
            copy.push_back(std::move(l));
        }
        structure->features(std::move(copy));
    }
    const CollectorState state(startTray_);
    field_ = std::make_unique<BotField>(balance_, std::move(structure), shelfLimit_, &state);
    field_->Initialize(true);
}

// One playout on the current model: true when it cleared the field with no coloured tile left.
bool Solver::Playout() {
    depth_ = 0;
    maxDepth_ = 0;
    try {
        // A cleared field is not yet a win: coloured tiles still in the tray make the playout a
        // loss.
        if (BranchAt(field_->RootIdx())) {
            for (ITileModel* m : field_->tray().Tiles())
                if (IsColored(*m)) return false;
            const auto& moves = field_->tray().history().Moves();
            // The history runs oldest first and is stored reversed. A win replaces bestHistory_
            // even when an earlier lost line was longer, because the winning line is the one to
            // report.
            bestHistory_ = std::vector<int>(moves.rbegin(), moves.rend());
            return true;
        }
    } catch (const OverflowException& e) {
        DebugLog(e.what());
    }
    return false;
}


bool Solver::FindSolution() {
    try {
        bool solved = Playout();
        // Turn aside from the lost line, nearest the loss first, each time on a fresh model; a
        // turn that gets further is kept and the search goes on from its new loss.
        int deepest = maxDepth_;
        int replays = 0;
        for (bool further = true; !solved && further && replays < maxReplays_;) {
            further = false;
            // The turns that have already paid off, and the base of each trial in this pass. Say
            // the first playout reaches depth 12: depth 11 is tried with ranks 1 and 2, then depth
            // 10. If rank 1 at depth 10 reaches 15, that turn is kept and the next pass starts at
            // depth 14, skipping 10. A pass without gain ends the search.
            const std::map<int, int> kept = turnAside_;
            // maxDepth_ counts the choices made on a line and depths count from 0, so the last
            // choice before the loss sits at deepest - 1.
            for (int d = deepest - 1; d >= 0 && !solved && !further && replays < maxReplays_; --d) {
                if (kept.count(d)) continue;
                for (int rank = 1; rank <= 2 && !solved && !further && replays < maxReplays_; ++rank) {
                    turnAside_ = kept;
                    turnAside_[d] = rank;
                    Rebuild();
                    ++replays;
                    solved = Playout();
                    if (!solved && maxDepth_ > deepest) {
                        deepest = maxDepth_;
                        further = true;
                    }
                }
            }
            // The last trial brought nothing, so its turn is dropped again.
            if (!solved && !further) turnAside_ = kept;
        }
        turnAside_.clear();
        if (solved) {
            DebugLog(Format("Solution has been found! Iterations: {0}", iterationsDone()));
            return true;
        }
        DebugLog(Format("The level is unpassable! Iterations: {0}", iterationsDone()));
        return false;
    } catch (const SolverCancelledException& e) {
        DebugLog(e.what());
        return false;
    } catch (const SolverTimeoutException&) {
        throw;
    } catch (...) {
        DebugLog(Format("Solution was not found. Iterations: {0}", iterationsDone()));
        throw;
    }
}

// Plays one tile, then the best follow-up, recursively; true means the field is complete. False
// unwinds the whole line unless the tray merely refused the tile, which the caller learns through
// refused_.
bool Solver::BranchAt(int index) {
    ChooseBestHistory();
    // The counter starts at -1, so the root is step 0 and a limit of 10000 lets steps 0 to 9999
    // run. It is not reset between playouts.
    const int step = ++iterationsDone_;
    if (timedOut_.load()) throw SolverTimeoutException("");
    // The step limit bounds the whole search, replays included.
    if (step >= maxCycles_) throw SolverCancelledException(Format("Достигнут лимит шагов {0}", step));
    if (onStep_) onStep_(step);
    if (GraphDumpRequested()) debugThisIteration_ = true;

    BotField& f = *field_;
    if (!f.TryRemoveChip(index)) {
        // The tray took the tile and is now full: the playout is lost, and going on would play a
        // model whose tile stands both in the tray and on the field.
        if (index < f.TileCount() && f.tray().Count() >= f.tray().Limit())
            throw OverflowException(Format("Поражение после сбора плитки #{0}", index));
        refused_ = true;
        return false;
    }
    refused_ = false;
    // With a single free slot left, groups that fit are played at once, before the remaining tiles
    // are weighed. These tiles enter the history but add no depth, so depth is not the number of
    // tiles played.
    if (f.tray().shelf().Free() == 1) RemoveTriplets(false);
    if (f.CheckLevelComplete()) return true;

    std::vector<int> frontier;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.IsAvailable(i)) frontier.push_back(i);
    const std::vector<float> totals = PrepareWeights(featureWeighers_, frontier, f.TileCount());
    std::vector<int> moves = FindBestMoveIn(totals);
    if (debugThisIteration_ && allowDebug_) {
        DebugGraphOncePerIteration(WeighingOverride(totals, moves), false);
        DebugGraphOncePerIteration(
            [index](int v) { return v == index ? std::optional<std::string>("color=pink") : std::nullopt; }, false);
    }
    // Moves the choice of the given rank to the front and keeps the others in order: rank 2 turns
    // 4, 9, 7, 3 into 7, 4, 9, 3. A rank beyond the list is ignored, and the best move is played
    // as before.
    if (auto it = turnAside_.find(depth_); it != turnAside_.end() && it->second < static_cast<int>(moves.size()))
        std::rotate(moves.begin(), moves.begin() + it->second, moves.begin() + it->second + 1);
    // Restores the depth on return and on an exception alike. It is created after the turnAside_
    // lookup, so the choice that follows the root has depth 0.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d, int& deepest) : depth(d) { deepest = std::max(deepest, ++depth); }
        ~Deeper() { --depth; }
    } deeper(depth_, maxDepth_);
    for (int move : moves) {
        const int before = iterationsDone_.load();
        if (BranchAt(move)) return true;
        // A refusal further down also leaves refused_ set, so the step count tells the two apart.
        // From 40, a move refused directly ends at 41; one that was played and whose follow-up was
        // refused ends at 42 or more and counts as a lost line. On levels with spider, locked or
        // shelf box features even a direct refusal ends the line.
        refused_ = refused_ && iterationsDone_.load() == before + 1;
        // A move the tray refused changed nothing but its tile: the next one is tried. After a
        // line that was played and lost, the model is not the one these moves were weighed on;
        // the replays try the other lines on a fresh model.
        if (hasSpider_ || hasLocked_ || hasShelfBox_ || !refused_) return false;
    }
    return false;
}

int Solver::AvailableTilesIfRemove(int index) const {
    const BotField& f = *field_;
    int freed = 0;
    for (int c : f.GetChilds(index)) {
        if (c >= f.TileCount()) continue;
        bool othersFree = true;
        // A child counts when each other edge into it starts at a tile that IsAvailable accepts; a
        // child with no other edge counts at once. The result serves as the last tie-break in
        // FindBestMoveIn.
        for (const auto& e : f.structure().graph().InEdges(c)) {
            if (e.Source == index) continue;
            if (e.Source >= f.TileCount() || !f.IsAvailable(e.Source)) othersFree = false;
        }
        if (othersFree) ++freed;
    }
    return freed;
}

std::vector<int> Solver::FindBestMoveIn(const std::vector<float>& weights) const {
    const BotField& f = *field_;
    struct Candidate {
        int index, layer, freed;
        float weight;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < f.TileCount() && i < static_cast<int>(weights.size()); ++i) {
        // Weights are indexed by tile. NaN and minus infinity both take a tile out of the choice;
        // NaN must not reach the sort, where its comparisons would break the ordering the
        // algorithm requires.
        const float w = weights[static_cast<std::size_t>(i)];
        if (!f.IsAvailable(i) || f.IsLocked(i) || std::isnan(w) || w == -std::numeric_limits<float>::infinity())
            continue;
        candidates.push_back({i, f.Layer(i), AvailableTilesIfRemove(i), w});
    }
    // The layer outranks the weight: a tile on layer 0 with weight 1 goes before one on layer 1
    // with weight 50. Remaining ties keep index order, so equal input gives the same line each
    // time.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.freed > b.freed;
    });
    std::vector<int> out;
    out.reserve(candidates.size());
    for (const auto& c : candidates) out.push_back(c.index);
    return out;
}

std::vector<int> Solver::RemoveTriplets(bool allPossibilities) {
    BotField& f = *field_;
    const int free = f.tray().shelf().Free();
    std::vector<int> recorded;
    for (;;) {
        const std::size_t before = recorded.size();
        std::vector<std::pair<int, std::vector<int>>> groups;
        for (int i = 0; i < f.TileCount(); ++i) {
            if (!f.IsAvailable(i) || f.IsABonus(i) || f.IsLocked(i) ||
                !f.IsVisible(i, ITileBase::Coverity::Distinguishable))
                continue;
            const int c = f.types()[static_cast<std::size_t>(i)];
            // A vector keeps the colours in the order of their lowest tile index, which makes the
            // order of play repeatable.
            auto it = std::find_if(groups.begin(), groups.end(), [c](const auto& g) { return g.first == c; });
            if (it == groups.end()) groups.emplace_back(c, std::vector<int>{i});
            else it->second.push_back(i);
        }
        for (auto& [color, members] : groups) {
            int k = static_cast<int>(members.size());
            const int onTray = f.tray().shelf().CountOf(color);
            // Trims the group so that field and tray together make whole triples. Four on the
            // field and one in the tray give 5, so 4 - 5 % 3 = 2 are played and complete three.
            if (k + onTray > 2) k -= (k + onTray) % 3;
            if (k > 0 && free >= k) {
                std::stable_sort(members.begin(), members.end(),
                                 [&](int a, int b) { return f.Layer(a) < f.Layer(b); });
                for (int j = 0; j < k; ++j)
                    if (f.TryRemoveChip(members[static_cast<std::size_t>(j)]))
                        recorded.push_back(members[static_cast<std::size_t>(j)]);
            }
            // Played tiles can uncover others, so the groups are out of date after the first one
            // that played something. They are gathered again only when all possibilities are
            // wanted.
            if (recorded.size() > before) break;
        }
        if (!allPossibilities || recorded.size() == before) break;
    }
    return recorded;
}

namespace {

// Set by whoever asks for a dump and read by the searching thread, hence atomic.
std::atomic<bool> graphDumpRequested{false};
std::mutex openerMutex;

std::function<void(const std::string&)>& Opener() {
    static std::function<void(const std::string&)> opener = [](const std::string& path) {
#if defined(QB_CHEATS) && QB_CHEATS
        OpenWithDesktop(path);
#else
        (void)path;
#endif
    };
    return opener;
}

const char* CoverityText(ITileBase::Coverity c) {
    switch (c) {
        case ITileBase::Coverity::None: return "None";
        case ITileBase::Coverity::Distinguishable: return "Distinguishable";
        case ITileBase::Coverity::Detectible: return "Detectible";
        case ITileBase::Coverity::Full: return "Full";
    }
    return "";
}

}  // namespace

void Solver::RequestGraphDump() { graphDumpRequested.store(true); }

// Reading the request also clears it, in one atomic exchange, so one request is taken by one step
// even with several searches running.
bool Solver::GraphDumpRequested() { return graphDumpRequested.exchange(false); }

void Solver::GraphDumpOpener(std::function<void(const std::string&)> open) {
    std::lock_guard<std::mutex> lock(openerMutex);
    Opener() = std::move(open);
}

std::function<std::optional<std::string>(int)> Solver::WeighingOverride(const std::vector<float>& totals,
                                                                        const std::vector<int>& moves) const {
    std::vector<int> potentials;
    for (const auto& w : featureWeighers_)
        if (auto* regular = dynamic_cast<const RegularWeighter*>(w.get())) potentials = regular->potentials();
    // The lists are captured by value, but the field is read through this solver when the function
    // is called. It must therefore be used while the solver lives and before the next move changes
    // the field.
    return [this, totals, moves, potentials](int v) -> std::optional<std::string> {
        const BotField& f = *field_;
        std::vector<std::string> parts;
        if (std::find(potentials.begin(), potentials.end(), v) != potentials.end())
            parts.push_back("color=orange");
        else if (v < f.TileCount())
            parts.push_back("style=invis");
        if (v < f.TileCount() && !f.IsRemoved(v) && !f.IsVisible(v, ITileBase::Coverity::Distinguishable))
            parts.push_back(Format("label=\"{0}\"", CoverityText(f.structure().coverity()[static_cast<std::size_t>(v)])));
        // A tile in moves came from FindBestMoveIn, which stays within the size of totals, so the
        // lookup is in range. Tile 12 with a total of 3.5 is labelled "#12 3.50".
        if (std::find(moves.begin(), moves.end(), v) != moves.end())
            parts.push_back(Format("xlabel=\"#{0} {1:F2}\"", v, totals[static_cast<std::size_t>(v)]));
        if (parts.empty()) return std::nullopt;
        std::string joined;
        for (const auto& p : parts) joined += (joined.empty() ? "" : ",") + p;
        return joined;
    };
}

void Solver::DebugGraphOncePerIteration(const std::function<std::optional<std::string>(int)>& override, bool force) {
    if (!(force || debugThisIteration_) || !allowDebug_) return;
    debugThisIteration_ = false;
    DebugGraph(std::to_string(iterationsDone()), override);
}

std::string Solver::DebugGraph(const std::string& suffix, const std::function<std::optional<std::string>(int)>& override) {
    const std::string path = SaveSolverGraph(suffix, SolverGraphText(*this, override));
    if (path.empty()) return path;
    dumps_.push_back(path);
    DebugLog("the solver graph is in " + path);
    std::function<void(const std::string&)> open;
    {
        // The opener is copied under the lock and called outside it, so a slow one does not hold
        // up GraphDumpOpener, and one that calls it does not deadlock.
        std::lock_guard<std::mutex> lock(openerMutex);
        open = Opener();
    }
    if (open) open(path);
    return path;
}

const std::vector<int>& Solver::ChooseBestHistory() {
    const auto& moves = field_->tray().history().Moves();
    // Only a longer line replaces the stored one, so the earliest of equal length stays. After a
    // win the field still holds the winning line, which is no longer than the stored copy, so
    // reading the result does not change it.
    if (!bestHistory_ || bestHistory_->size() < moves.size())
        bestHistory_ = std::vector<int>(moves.rbegin(), moves.rend());
    return *bestHistory_;
}

void Solver::DebugLog(const std::string& msg) {
    log_.push_back(msg);
    Log::Info(kTag, msg);
}

}  // namespace qb::bot
