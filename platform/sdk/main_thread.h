#pragma once
// Continuations of asynchronous platform calls run here, on the main thread, when the frame
// loop pumps the queue. Post is safe from any thread.
#include <functional>
#include <mutex>
#include <vector>

namespace qb::sdk {

class MainThread {
public:
    static void Post(std::function<void()> work);
    /// Runs everything posted so far (work posted while pumping waits for the next pump).
    /// A throwing item is logged and the rest still run. Returns how many ran.
    static int Pump();
    static int PendingCount();
    /// Drops pending work (tests, shutdown).
    static void Clear();
};

}  // namespace qb::sdk
