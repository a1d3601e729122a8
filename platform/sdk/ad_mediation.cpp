/*
 * Plays out ad loads and shows inside the process, with one State as the only memory behind the
 * static methods. Load and Show change the unit's flags at once and leave the answer to work
 * posted through After, so callers hear nothing from inside their own call. A shown ad ends in
 * Finish, reached from the presenter's finish function or, without a presenter, from one more
 * posted step. Initialize has to be answered before Load does anything, and a unit needs a filled
 * load before each Show.
 */
#include "platform/sdk/ad_mediation.h"

#include <memory>

#include "platform/sdk/main_thread.h"

namespace qb::sdk {
namespace {

struct Unit {
    AdMediation::Kind kind = AdMediation::Kind::Rewarded;
    bool ready = false;
    bool loading = false;
};

struct State {
    bool initialized = false;
    bool consent = false;
    AdMediation::Script script;
    AdMediation::Presenter presenter;
    std::map<int, AdMediation::Callbacks> callbacks;
    std::map<std::string, Unit> units;
    int loads = 0;
    int shows = 0;
    // Bumped by a reset, so that work posted before it does nothing.
    int generation = 0;
};

State& S() {
    static State s;
    return s;
}

// Looked up at the moment of delivery, so an answer already on its way goes to the callbacks set
// by then, or to nobody after ClearCallbacks.
const AdMediation::Callbacks* CallbacksOf(AdMediation::Kind kind) {
    auto it = S().callbacks.find(static_cast<int>(kind));
    return it == S().callbacks.end() ? nullptr : &it->second;
}

// Runs `work` after `pumps` further pumps of the main-thread queue.
void After(int pumps, std::function<void()> work) {
    // Each hop checks the generation again before it counts down: After(2, work) posts itself with
    // 2, 1 and 0, and runs the work in the third hop unless a reset came between.
    const int generation = S().generation;
    MainThread::Post([pumps, generation, work = std::move(work)]() mutable {
        if (generation != S().generation) return;
        if (pumps > 0)
            After(pumps - 1, std::move(work));
        else
            work();
    });
}

void Finish(AdMediation::Kind kind, const std::string& unitId, const std::string& placement, AdMediation::Outcome outcome) {
    const AdMediation::Callbacks* cb = CallbacksOf(kind);
    if (!cb) return;
    if (outcome == AdMediation::Outcome::DisplayFailed) {
        if (cb->displayFailed) cb->displayFailed(unitId, -1);
        return;
    }
    // An early close still reports revenue and hidden and only loses the reward. A clicked
    // rewarded ad gives clicked, revenuePaid, rewardReceived, hidden, in that order.
    const bool clicked = outcome == AdMediation::Outcome::ClickedAndCompleted;
    const bool completed = outcome != AdMediation::Outcome::ClosedEarly;
    if (clicked && cb->clicked) cb->clicked(unitId);
    if (cb->revenuePaid) {
        AdMediation::AdInfo info;
        info.adFormat = kind == AdMediation::Kind::Rewarded ? "REWARDED" : "INTER";
        info.networkName = "Local test network";
        info.networkPlacement = "local";
        info.placement = placement;
        info.revenue = S().script.revenue;
        cb->revenuePaid(unitId, info);
    }
    if (completed && kind == AdMediation::Kind::Rewarded && cb->rewardReceived)
        cb->rewardReceived(unitId, S().script.rewardLabel, S().script.rewardAmount);
    if (cb->hidden) cb->hidden(unitId);
}

}  // namespace

void AdMediation::Initialize(const std::string&, std::function<void()> initialized) {
    After(0, [initialized = std::move(initialized)] {
        // Set before the callback runs, so that the callback can already call Load.
        S().initialized = true;
        if (initialized) initialized();
    });
}

bool AdMediation::initialized() { return S().initialized; }
void AdMediation::SetIsAgeRestrictedUser(bool) {}
void AdMediation::SetHasUserConsent(bool consent) { S().consent = consent; }
bool AdMediation::hasUserConsent() { return S().consent; }

void AdMediation::SetCallbacks(Kind kind, Callbacks callbacks) { S().callbacks[static_cast<int>(kind)] = std::move(callbacks); }
void AdMediation::ClearCallbacks(Kind kind) { S().callbacks.erase(static_cast<int>(kind)); }

void AdMediation::Load(Kind kind, const std::string& unitId) {
    // Such a request is dropped without a loadFailed call and is not counted.
    if (!S().initialized || unitId.empty()) return;
    Unit& unit = S().units[unitId];
    unit.kind = kind;
    if (unit.loading) return;
    unit.loading = true;
    ++S().loads;
    After(S().script.loadLatency, [kind, unitId] {
        // The unit is looked up again because this runs after Load has returned. The fill is read
        // now, while the latency was read at the request.
        Unit& u = S().units[unitId];
        u.loading = false;
        u.ready = S().script.fill;
        const Callbacks* cb = CallbacksOf(kind);
        if (!cb) return;
        if (u.ready) {
            if (cb->loaded) cb->loaded(unitId);
        } else if (cb->loadFailed) {
            cb->loadFailed(unitId, 204);
        }
    });
}

bool AdMediation::IsReady(const std::string& unitId) {
    auto it = S().units.find(unitId);
    return S().initialized && it != S().units.end() && it->second.ready;
}

void AdMediation::Show(Kind kind, const std::string& unitId, const std::string& placement) {
    if (!IsReady(unitId)) {
        After(0, [kind, unitId, placement] { Finish(kind, unitId, placement, Outcome::DisplayFailed); });
        return;
    }
    // Cleared before anything is posted, so a second Show in the same pump takes the
    // display-failed path and is not counted.
    S().units[unitId].ready = false;
    ++S().shows;
    After(0, [kind, unitId, placement] {
        if (const Callbacks* cb = CallbacksOf(kind); cb && cb->displayed) cb->displayed(unitId);
        if (S().presenter) {
            Presentation p;
            p.kind = kind;
            p.placement = placement;
            const int generation = S().generation;
            // Shared by the copies of the finish function, so an ending through one copy blocks
            // the others.
            auto done = std::make_shared<bool>(false);
            p.finish = [kind, unitId, placement, generation, done](Outcome outcome) {
                // One ending per show, whatever the presenter does.
                if (*done || generation != S().generation) return;
                *done = true;
                Finish(kind, unitId, placement, outcome);
            };
            S().presenter(p);
            return;
        }
        After(0, [kind, unitId, placement] { Finish(kind, unitId, placement, S().script.outcome); });
    });
}

void AdMediation::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }
void AdMediation::SetScript(const Script& script) { S().script = script; }
int AdMediation::loads() { return S().loads; }
int AdMediation::shows() { return S().shows; }

void AdMediation::ResetForTest() {
    // Carried over the wipe: a fresh State starts at 0, which could match work still queued from
    // generation 0.
    const int generation = S().generation + 1;
    S() = State{};
    S().generation = generation;
}

}  // namespace qb::sdk
