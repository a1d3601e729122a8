#pragma once
// The save writer: a thread that takes finished store bytes from the main thread and does only
// the file steps (WriteFileDurably). The main thread never waits for a disk; it waits only when
// it asks to (Flush: the pause and the quit). A snapshot that has not started yet is replaced by
// a newer one of the same file, so a burst of saves writes the last state once.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/persistence/file_steps.h"

namespace qb {

class StoreWriter {
public:
    /// The outcome of one write, for the main thread to report.
    struct Outcome {
        std::string path;
        bool ok = true;
        std::string error;
    };

    explicit StoreWriter(IFileSteps& steps = PosixFileSteps());
    /// Finishes what is queued, then stops the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    /// Queues `bytes` for `path` (replacing a queued, unstarted snapshot of the same path).
    void Submit(std::string path, std::vector<std::uint8_t> bytes);
    /// Waits until everything queued so far is written (or has failed).
    void Flush();
    /// The outcomes since the last call, in the order the writes ended.
    std::vector<Outcome> TakeOutcomes();
    /// Replaces the file steps (tests); call while nothing is queued.
    void steps(IFileSteps& steps);

private:
    struct Job {
        std::string path;
        std::vector<std::uint8_t> bytes;
    };
    void Run();

    IFileSteps* _steps;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _queue;
    std::vector<Outcome> _outcomes;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace qb
