#pragma once
// Runs queued actions one at a time, in order, without re-entrance: an action added from
// inside a running action runs after it, before the outermost AddAction returns.
#include <deque>
#include <functional>

namespace qb {

class ActionsQueue {
public:
    using Action = std::function<void()>;

    /// Enqueues the action and processes the queue.
    void AddAction(Action action);
    /// Runs queued actions until the queue is empty (nothing when a run is under way).
    /// An action that throws is dropped, the run ends and the exception propagates; the
    /// actions behind it stay queued and run with the next AddAction or ProcessQueue.
    void ProcessQueue();

    bool IsProcessing() const { return isProcessing_; }
    int Count() const { return static_cast<int>(queue_.size()); }

private:
    std::deque<Action> queue_;
    bool isProcessing_ = false;
};

}  // namespace qb
