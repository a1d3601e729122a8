/*
 * Queues SDK calls as closures until the player's consent answer is known, then replays or
 * discards them. Run decides by state, while Allow and Refuse change the state and settle what is
 * already queued.
 */
#include "analytics/trackers/consent_hold.h"

#include <exception>
#include <string>
#include <utility>

#include "core/base/log.h"

namespace qb {
namespace {

constexpr const char* kTag = "Analytics";

void Send(const std::function<void()>& call) {
    // A held call runs long after its report was made: a failure is logged and the rest go on.
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(kTag, std::string("a held report failed: ") + error.what());
    } catch (...) {
        Log::Error(kTag, "a held report failed");
    }
}

}  // namespace

void ConsentHold::Run(Kind kind, std::function<void()> call) {
    if (_state == State::Sending) {
        // Made directly, so an exception reaches the caller here; only replayed calls go through
        // the catching Send.
        call();
        return;
    }
    if (_state == State::Dropping && kind == Kind::Report) return;
    if (_held.size() >= kMaxHeld) {
        if (!_fullLogged) Log::Warning(kTag, "too many reports wait for the player's consent; later ones are dropped");
        _fullLogged = true;
        return;
    }
    _held.push_back({kind, std::move(call)});
}

void ConsentHold::Allow() {
    if (_state == State::Sending) return;
    // Switched before the replay, so a report made by a held call goes straight out instead of
    // back into the queue.
    _state = State::Sending;
    std::vector<Held> held = std::move(_held);
    _held.clear();
    _fullLogged = false;
    if (!held.empty()) Log::Info(kTag, "consent given: " + std::to_string(held.size()) + " held calls go out");
    for (const Held& h : held) Send(h.call);
}

void ConsentHold::Refuse() {
    std::size_t dropped = 0;
    std::vector<Held> kept;
    for (Held& h : _held) {
        // Setup calls keep their order and survive repeated refusals until Allow runs them.
        if (h.kind == Kind::Setup) kept.push_back(std::move(h));
        else ++dropped;
    }
    _held = std::move(kept);
    _fullLogged = false;
    if (_state != State::Dropping)
        Log::Info(kTag, "no consent to data collection: " + std::to_string(dropped) + " held reports are dropped");
    _state = State::Dropping;
}

}  // namespace qb
