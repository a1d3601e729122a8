#pragma once
// What the trackers that collect player data hand to their SDKs before the player has answered
// the consent step. Reports are held in order and go out when the answer allows data collection,
// or are dropped when it does not; an SDK's own start and its session hooks carry no player data
// and wait for a later consent (the privacy options form) even after a refusal.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace qb {

class ConsentHold {
public:
    enum class Kind { Report, Setup };
    enum class State { Waiting, Sending, Dropping };
    /// Enough for a long first session; beyond it new reports are dropped (logged once).
    static constexpr std::size_t kMaxHeld = 4096;

    /// Waiting: held. Sending: made now. Dropping: a setup call is held, a report dropped.
    void Run(Kind kind, std::function<void()> call);
    /// The answer allows data collection: the held calls go out in order, later ones at once.
    void Allow();
    /// The answer does not: the held reports are dropped, later ones too, until Allow.
    void Refuse();
    State state() const { return _state; }
    std::size_t held() const { return _held.size(); }

private:
    struct Held {
        Kind kind;
        std::function<void()> call;
    };
    State _state = State::Waiting;
    std::vector<Held> _held;
    bool _fullLogged = false;
};

/// A tracker whose SDK calls may wait for the player's consent.
class ConsentHeldOutput {
public:
    virtual ~ConsentHeldOutput() = default;
    /// Null: the calls go out at once.
    void HoldWith(ConsentHold* hold) { _hold = hold; }

protected:
    void Out(ConsentHold::Kind kind, std::function<void()> call) {
        if (_hold) _hold->Run(kind, std::move(call));
        else call();
    }
    void Report(std::function<void()> call) { Out(ConsentHold::Kind::Report, std::move(call)); }
    void Setup(std::function<void()> call) { Out(ConsentHold::Kind::Setup, std::move(call)); }

private:
    ConsentHold* _hold = nullptr;
};

}  // namespace qb
