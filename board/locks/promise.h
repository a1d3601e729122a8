#pragma once
// A one-shot action that runs exactly once between Use, Dispose and destruction.
#include <functional>
#include <memory>
#include <mutex>

namespace qb {

class Promise {
public:
    /// An empty action throws ArgumentNullException.
    explicit Promise(std::function<void()> use);
    /// Runs the action if it never ran; an exception from it is logged, not thrown.
    ~Promise();
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    /// Runs the action; a second use throws InvalidOperationException. An action that throws
    /// stays set (a later Dispose runs it again) and the exception propagates.
    void Use();
    /// Runs the action if it is still set; nothing otherwise.
    void Dispose();
    /// The action has run (or was disposed).
    bool IsUsed() const;

private:
    mutable std::recursive_mutex mutex_;
    std::function<void()> use_;
};

using PromisePtr = std::shared_ptr<Promise>;

}  // namespace qb
