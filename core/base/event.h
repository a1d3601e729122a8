#pragma once
// C#-style events. A handler is a Delegate: a callable, plus an identity (target, method) when it
// was made from a member function or a free function, so that `evt -= Delegate(this, &T::OnX)`
// removes what `evt += Delegate(this, &T::OnX)` added, as in C#. Lambdas have no identity and are
// removed by the token Subscribe returned. Invoke calls a copy of the handler list, so handlers may
// subscribe and unsubscribe while the event is raised (changes apply from the next raise); a
// handler that throws stops the remaining ones and the exception reaches the raiser, as in C#.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace qb {

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    /// A callable without identity (a lambda, a std::function).
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
                 !std::is_pointer_v<std::decay_t<F>>)
    Delegate(F&& f) : fn_(std::forward<F>(f)) {}
    /// A free function; equal to another Delegate of the same function.
    Delegate(void (*f)(Args...)) : fn_(f), method_type_(&typeid(f)) {
        std::memcpy(method_.data(), &f, sizeof f);
    }
    /// A member function on a target; equal to another Delegate of the same target and method.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    Delegate(T* target, M method)
        : fn_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
          target_(static_cast<const void*>(target)),
          method_type_(&typeid(M)) {
        static_assert(sizeof(M) <= sizeof(method_), "member function pointer too large");
        std::memcpy(method_.data(), &method, sizeof method);
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
    /// Whether the delegate has an identity (target, method) to compare by.
    bool HasIdentity() const { return method_type_ != nullptr; }
    /// C# delegate equality: same target and same method. Delegates without identity are never equal.
    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.method_type_ && b.method_type_ && a.target_ == b.target_ && *a.method_type_ == *b.method_type_ &&
               a.method_ == b.method_;
    }

private:
    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    const std::type_info* method_type_ = nullptr;
    std::array<unsigned char, 16> method_{};
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;
    /// Names one subscription; 0 is never issued.
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        Token token = ++next_;
        handlers_.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    template <class T, class M>
    Token Subscribe(T* target, M method) {
        return Subscribe(Handler(target, method));
    }
    /// Removes the subscription of that token; false when it is not (or no longer) subscribed.
    bool Unsubscribe(Token token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->token == token) {
                handlers_.erase(it);
                return true;
            }
        return false;
    }
    /// Removes the most recently added handler equal to this one (C#'s `-=`); false when none.
    bool Unsubscribe(const Handler& handler) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (*it->handler == handler) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    Event& operator+=(Handler handler) {
        Subscribe(std::move(handler));
        return *this;
    }
    Event& operator-=(const Handler& handler) {
        Unsubscribe(handler);
        return *this;
    }

    /// Calls every handler subscribed at the moment of the call, in subscription order.
    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        auto copy = handlers_;
        for (const auto& entry : copy) (*entry.handler)(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    bool empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> handlers_;
    Token next_ = 0;
};

}  // namespace qb
