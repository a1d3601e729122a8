/*
 * Runs waiting actions in order; a nested call returns at once, leaving its work to the running
 * loop.
 */
#include "board/locks/actions_queue.h"

namespace qb {

void ActionsQueue::ProcessQueue() {
    if (isProcessing_) return;
    isProcessing_ = true;
    Reset reset{isProcessing_};
    Drain();
}

void ActionsQueue::Drain() {
    while (!queue_.empty()) {
        // Taken off the queue before it runs, so a throw cannot repeat it.
        Action action = std::move(queue_.front());
        queue_.pop_front();
        if (action) action();
    }
}

}  // namespace qb
