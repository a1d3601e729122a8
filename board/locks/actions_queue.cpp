#include "board/locks/actions_queue.h"

namespace qb {

void ActionsQueue::AddAction(Action action) {
    queue_.push_back(std::move(action));
    ProcessQueue();
}

void ActionsQueue::ProcessQueue() {
    if (isProcessing_) return;
    isProcessing_ = true;
    // Clears the mark however the run ends, so a throwing action cannot block the queue.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{isProcessing_};
    while (!queue_.empty()) {
        Action action = std::move(queue_.front());
        queue_.pop_front();
        if (action) action();
    }
}

}  // namespace qb
