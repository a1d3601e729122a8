#pragma once
// The click and value events of UI widgets: listeners called in the order added; the list is
// copied before calling, so a listener may add or remove listeners (the change applies next time).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qb::engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    /// Returns an id for RemoveListener.
    Id AddListener(Listener listener) {
        listeners_.emplace_back(++next_, std::move(listener));
        return next_;
    }
    void RemoveListener(Id id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int GetListenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Calls every listener in order; an exception from one stops the call and reaches the caller.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, l] : copy)
            if (l) l(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id next_ = 0;
};

}  // namespace qb::engine
