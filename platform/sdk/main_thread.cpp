/*
 * Hands callables from the threads that post them to whichever thread calls Pump, through one
 * queue guarded by one mutex.
 */
#include "platform/sdk/main_thread.h"

#include "core/base/log.h"

namespace qb::sdk {
namespace {

// Built on first use, so Post works even from another file's static initialiser.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(work));
}

int MainThread::Pump() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mutex());
        // Items run after the lock is released; work that calls Post would otherwise lock a mutex
        // its own thread holds.
        batch.swap(Queue());
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("main-thread", std::string("posted work threw: ") + e.what());
        }
    }
    return static_cast<int>(batch.size());
}

int MainThread::PendingCount() {
    std::lock_guard lock(Mutex());
    return static_cast<int>(Queue().size());
}

void MainThread::Clear() {
    std::lock_guard lock(Mutex());
    Queue().clear();
}

}  // namespace qb::sdk
