#pragma once
// A list of callbacks that may be added to and removed from while it is being raised.
#include <functional>
#include <utility>
#include <vector>

namespace qb::ecs {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; returns a token for Remove. Handlers run in the order added;
    /// one added while the event is being raised first runs at the next raise.
    int Add(Handler handler) {
        (depth_ > 0 ? pending_ : handlers_).push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }
    /// Removes the handler with this token (no effect when unknown). Safe while raising.
    void Remove(int token) {
        for (auto* list : {&handlers_, &pending_}) {
            for (auto& slot : *list) {
                if (slot.token == token) slot.token = 0;
            }
        }
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& slot : handlers_) slot.token = 0;
        pending_.clear();
        if (depth_ == 0) Compact();
    }
    int count() const {
        int n = 0;
        for (const auto& slot : handlers_) n += slot.token != 0;
        for (const auto& slot : pending_) n += slot.token != 0;
        return n;
    }
    bool empty() const { return count() == 0; }

    /// Calls every live handler in order.
    void operator()(Args... args) {
        if (handlers_.empty()) return;
        ++depth_;
        struct Leave {
            Event* self;
            ~Leave() {
                if (--self->depth_ == 0) self->Compact();
            }
        } leave{this};
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (handlers_[i].token != 0) handlers_[i].handler(args...);
        }
    }

private:
    struct Slot {
        int token;
        Handler handler;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Slot& s) { return s.token == 0; });
        for (auto& slot : pending_) {
            if (slot.token != 0) handlers_.push_back(std::move(slot));
        }
        pending_.clear();
    }
    std::vector<Slot> handlers_;
    std::vector<Slot> pending_;
    int lastToken_ = 0;
    int depth_ = 0;
};

}  // namespace qb::ecs
