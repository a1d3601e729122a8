#pragma once
// Runs routines at their resume points. One per world; behaviours reach it through
// StartCoroutine. Times are read from qb::Clock(), which the engine installs while it runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace qb::engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine's first part now and keeps it until it ends. `owner` may be null
    /// (an engine-owned routine, cancelled only by Stop). An invalid routine gives an empty handle.
    RoutineHandle Start(Routine routine, Behaviour* owner);
    /// Cancels a routine and the routines nested in it. Unknown or finished handles are ignored.
    void Stop(RoutineHandle handle);
    /// Cancels every routine of `owner`.
    void StopAll(const Behaviour* owner);
    bool IsRunning(std::uint64_t id) const;
    /// Routines alive (running or waiting), all owners.
    int count() const;
    int CountOf(const Behaviour* owner) const;

    /// Game seconds until the earliest routine resumes on its own: 0 for one waiting for frames,
    /// fixed steps or the end of a frame; a large number when all wait for conditions or children
    /// (polled whenever a frame runs).
    double SecondsToNextWake() const;

    /// Resume points, called by the frame loop.
    void AfterFixedStep();
    void AfterUpdate();
    void AfterEndOfFrame();

    /// Internal: a nested routine awaited by `parentId`; true when it is still running.
    bool StartNested(Routine::Handle child, std::uint64_t parentId, std::uint64_t& childId);

private:
    struct Entry;
    Entry* Find(std::uint64_t id) const;
    std::uint64_t Add(Routine::Handle h, Behaviour* owner, std::uint64_t parent);
    void Resume(Entry& e);
    void AfterSuspend(Entry& e);
    void Finish(Entry& e, bool cancelled);
    void Cancel(Entry& e);
    void Compact();
    template <class Pred>
    void Pass(Pred ready);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::int64_t fixedSteps_ = 0;
    std::int64_t endOfFramePasses_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace qb::engine
