/*
 * Runs a stored action under a mutex and clears it only after it returns, so an empty action is
 * what marks the promise as used.
 */
#include "board/locks/promise.h"

#include <exception>

#include "core/base/errors.h"
#include "core/base/log.h"

namespace qb {

Promise::Promise(std::function<void()> use) : use_(std::move(use)) {
    if (!use_) throw ArgumentNullException("use");
}

Promise::~Promise() {
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        Dispose();
    } catch (const std::exception& e) {
        Log::Error("Promise", std::string("action of a dropped promise failed: ") + e.what());
    } catch (...) {
        Log::Error("Promise", "action of a dropped promise failed");
    }
}

void Promise::Use() {
    // Held while the action runs: a second thread waits, then finds the promise used.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!use_) throw InvalidOperationException("Promise already used");
    use_();
    use_ = nullptr;
}

void Promise::Dispose() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!use_) return;
    use_();
    use_ = nullptr;
}

bool Promise::IsUsed() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return !use_;
}

}  // namespace qb
