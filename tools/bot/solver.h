#pragma once
// The solver bot's search: a greedy, depth-first playout on the headless field model. Each step
// weighs the uncovered tiles, orders them and plays the best; a move that leads nowhere is
// followed by the next one on the model as it was left (never rolled back). The search runs on a
// worker thread so the caller waits at most the time limit; it touches no context and no shared
// random generator.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "tools/bot/bot_field.h"
#include "tools/bot/solver_weighers.h"

namespace qb::bot {

/// The time limit ran out before the search ended.
class SolverTimeoutException : public Exception {
public:
    using Exception::Exception;
};

/// The step limit stopped the search.
class SolverCancelledException : public Exception {
public:
    using Exception::Exception;
};

class Solver;

/// One search on its worker thread, for a caller that must not block (the play turn of a frame):
/// it polls Done and reads the outcome. Every way the worker ends is signalled.
class SolveJob {
public:
    /// Starts the worker; it shares the solver, which must not be used by anyone else meanwhile.
    static std::shared_ptr<SolveJob> Start(const std::shared_ptr<Solver>& solver, int maxCycles);
    /// The worker has ended (never blocks).
    bool Done() const;
    /// Waits at most timeout for the end; true when it ended.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    /// Tells the worker to stop at its next step; its outcome is then a time-out.
    void Cancel();
    /// After Done: the worker's error, rethrown, or whether it solved the level.
    bool Solved() const;
    /// The longest line the search played, latest move first (after Done).
    std::vector<int> Moves() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<Solver> solver_;
};

class Solver {
public:
    static constexpr int kShelfLimit = 7;
    static constexpr std::chrono::milliseconds kTimeout{5000};
    static constexpr int kMaxCycles = 10000;

    struct Result {
        bool solved = false;
        /// Tile indexes, latest move first (reverse them to replay).
        std::vector<int> moves;
    };

    /// Builds the model (taking the structure over) and the weighers.
    Solver(LevelRuntimeBalance balanceInfo, std::shared_ptr<LevelStructureMutable> levelStruct, int shelfLimit,
           const CollectorState* collectorState);

    /// Searches on a worker thread. A search that is still running when timeout passes is told to
    /// stop and SolverTimeoutException is thrown; any error of the worker is rethrown here as soon
    /// as it happens. Call once per solver.
    static Result Solve(const std::shared_ptr<Solver>& solver, std::chrono::milliseconds timeout, int maxCycles);

    /// The search on the calling thread (the worker's body; tests call it directly). A lost
    /// playout is played again on a fresh model, turning aside once from the greedy line at a
    /// later depth first, while the step and time limits last.
    bool FindSolution();
    /// Replays allowed after the first playout (0: the plain greedy playout only).
    void MaxReplays(int value) { maxReplays_ = value; }
    /// The longest history seen so far (at least the current one), latest move first.
    const std::vector<int>& ChooseBestHistory();

    /// The ordered moves for the given totals.
    std::vector<int> FindBestMoveIn(const std::vector<float>& weights) const;
    /// Plays the triples the tray can finish at once; the tiles played.
    std::vector<int> RemoveTriplets(bool allPossibilities);

    BotField& field() { return *field_; }
    const BotField& field() const { return *field_; }
    int iterationsDone() const { return iterationsDone_.load(); }
    friend class SolveJob;
    /// Asks a running search to stop at its next step.
    void Cancel() { timedOut_.store(true); }
    /// Console lines of the search ("Solution has been found! ..."), newest last.
    const std::vector<std::string>& log() const { return log_; }
    /// Called before each step (tests slow the search down through it, without sleeping).
    void OnStep(std::function<void(int)> hook) { onStep_ = std::move(hook); }
    const std::vector<std::unique_ptr<FeatureWeigherBase>>& weighers() const { return featureWeighers_; }

    // ---- the graph dump (developer builds only; off unless asked for)
    /// The next step of a running or later search writes its graph once, with that step's
    /// weighing, and opens it (the cheat panel's button).
    static void RequestGraphDump();
    static bool GraphDumpRequested();
    /// Who opens a written dump; by default the desktop's opener, when there is one.
    static void GraphDumpOpener(std::function<void(const std::string&)> open);
    /// The per-step switch: the next step writes its graph.
    void DebugThisIteration(bool on) { debugThisIteration_ = on; }
    /// Dumps when forced or switched on for this step (and allowed); clears the switch.
    void DebugGraphOncePerIteration(const std::function<std::optional<std::string>(int)>& override, bool force);
    /// Writes "zrcrobot.<suffix>.dot" and opens it; the path, empty when nothing was written.
    std::string DebugGraph(const std::string& suffix, const std::function<std::optional<std::string>(int)>& override);
    /// The dumps this search wrote.
    const std::vector<std::string>& dumps() const { return dumps_; }

private:
    bool Playout();
    bool BranchAt(int index);
    void Rebuild();
    void DebugLog(const std::string& msg);
    int AvailableTilesIfRemove(int index) const;
    /// A step's weighing on the dump: the regular weigher's potentials orange, other tiles
    /// hidden, hidden colours named by their coverage, each candidate with its total.
    std::function<std::optional<std::string>(int)> WeighingOverride(const std::vector<float>& totals,
                                                                    const std::vector<int>& moves) const;

    LevelRuntimeBalance balance_;
    // The level as it stood before any move, with its features, for replays on a fresh model.
    std::unique_ptr<LevelStructureMutable> pristine_;
    std::vector<int> startTray_;
    int shelfLimit_;
    std::unique_ptr<BotField> field_;
    int depth_ = 0;
    int maxDepth_ = 0;
    // Depth -> rank of the move played there instead of the best one, on replays.
    std::map<int, int> turnAside_;
    int maxReplays_ = 200;
    // The latest step's move was refused by the tray (nothing was played).
    bool refused_ = false;
    std::vector<std::unique_ptr<FeatureWeigherBase>> featureWeighers_;
    bool hasLocked_ = false;
    bool hasSpider_ = false;
    bool hasShelfBox_ = false;
    int maxCycles_ = kMaxCycles;
    std::atomic<bool> timedOut_{false};
    std::atomic<int> iterationsDone_{-1};
    std::optional<std::vector<int>> bestHistory_;
    std::vector<std::string> log_;
    std::function<void(int)> onStep_;
#if defined(QB_CHEATS) && QB_CHEATS
    bool allowDebug_ = true;
#else
    bool allowDebug_ = false;
#endif
    bool debugThisIteration_ = false;
    std::vector<std::string> dumps_;
};

}  // namespace qb::bot
