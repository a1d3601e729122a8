/*
 * Passes finished byte buffers from callers to one background thread that performs the slow file
 * writes. Submit queues a job, Run takes jobs from the front and writes them with the mutex
 * released, and results gather in _outcomes until TakeOutcomes collects them. The mutex guards the
 * queue, the outcomes, both flags and the steps pointer.
 */
#include "app/persistence/store_writer.h"

#include <exception>

namespace qb {

StoreWriter::StoreWriter(IFileSteps& steps) : _steps(&steps) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // The lock is released before joining because Run needs it to finish; Run returns only on an
    // empty queue, so pending jobs are still written.
    if (_thread.joinable()) _thread.join();
}

void StoreWriter::steps(IFileSteps& steps) {
    std::lock_guard lock(_mutex);
    _steps = &steps;
}

void StoreWriter::Submit(std::string path, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard lock(_mutex);
        bool replaced = false;
        // A job being written has already left the queue. Three submits of one path, the first
        // already being written, therefore give two writes: the second queues and the third
        // overwrites it.
        for (Job& job : _queue)
            if (job.path == path) {
                job.bytes = std::move(bytes);
                replaced = true;
                break;
            }
        if (!replaced) _queue.push_back(Job{std::move(path), std::move(bytes)});
        // Started on the first save, so that a run that never saves has no thread.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

void StoreWriter::Flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<StoreWriter::Outcome> StoreWriter::TakeOutcomes() {
    std::lock_guard lock(_mutex);
    std::vector<Outcome> outcomes;
    outcomes.swap(_outcomes);
    return outcomes;
}

void StoreWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_queue.empty()) return;  // stopping, and everything is written
        Job job = std::move(_queue.front());
        _queue.pop_front();
        // Set under the same lock as the pop, so Flush cannot see an empty queue while this job is
        // unwritten.
        _busy = true;
        IFileSteps& steps = *_steps;
        lock.unlock();
        Outcome outcome{job.path, true, {}};
        try {
            WriteFileDurably(job.path, job.bytes, steps);
        } catch (const std::exception& e) {
            outcome.ok = false;
            outcome.error = e.what();
        }
        lock.lock();
        _outcomes.push_back(std::move(outcome));
        _busy = false;
        if (_queue.empty()) _idle.notify_all();
    }
}

}  // namespace qb
