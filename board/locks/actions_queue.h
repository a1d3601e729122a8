#pragma once
// Runs queued actions one at a time, in order, without re-entrance: an action added from
// inside a running action runs after it, before the outermost AddAction returns.
#include <cstddef>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

namespace qb {

class ActionsQueue {
public:
    using Action = std::function<void()>;

    /// Enqueues the action and processes the queue.
    template <typename F>
    void AddAction(F&& action) {
        if constexpr (std::is_same_v<std::decay_t<F>, std::nullptr_t>) ProcessQueue();  // only what waits runs
        else AddCallable(std::forward<F>(action));
    }
    /// Runs queued actions until the queue is empty (nothing when a run is under way).
    /// An action that throws is dropped, the run ends and the exception propagates; the
    /// actions behind it stay queued and run with the next AddAction or ProcessQueue.
    void ProcessQueue();

    bool IsProcessing() const { return isProcessing_; }
    int Count() const { return static_cast<int>(queue_.size()); }

private:
    // Clears the mark however the run ends, so a throwing action cannot block the queue.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    };
    template <typename F>
    void AddCallable(F&& action) {
        if (isProcessing_ || !queue_.empty()) {
            queue_.emplace_back(std::forward<F>(action));
            ProcessQueue();
            return;
        }
        // Idle with nothing waiting (nearly always): the action runs at once, without a trip
        // through the queue; what it adds runs after it as usual.
        std::decay_t<F> run(std::forward<F>(action));
        if constexpr (std::is_same_v<std::decay_t<F>, Action> || std::is_pointer_v<std::decay_t<F>>)
            if (!run) return;  // an empty action: nothing runs
        isProcessing_ = true;
        Reset reset{isProcessing_};
        run();
        Drain();
    }
    void Drain();

    std::deque<Action> queue_;
    bool isProcessing_ = false;
};

}  // namespace qb
