/*
 * Runs routines from one wait to the next and owns their coroutine frames. Start and StartNested
 * add an entry and resume it at once; AfterSuspend then stamps when the wait began, and the three
 * After... passes resume entries whose wait is over. Finish marks an entry dead, destroys its
 * frame and resumes whoever awaits it. Because resumed code can start or stop routines, depth_
 * counts the active resumes and passes, and dead entries are erased only when it is back at zero.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace qb::engine {

struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Handle<Behaviour> owner;
    // Tells a routine that never had an owner from one whose owner has since gone; only the latter
    // is cancelled.
    bool owned = false;  // had an owner when started
    // Id of the routine that awaits this one as nested, or 0 for one started directly.
    std::uint64_t parent = 0;
    std::int64_t suspendFrame = 0;
    std::int64_t suspendFixed = 0;
    std::int64_t suspendEndPass = 0;
    double until = 0.0;
    // True while the coroutine is executing, including while it runs a nested routine's first
    // part. Its frame must not be destroyed then.
    bool running = false;
    // A stop that arrived while running; Resume carries it out at the next suspension.
    bool cancelled = false;
    bool dead = false;
};

RoutineScheduler::RoutineScheduler() = default;

// Destroys the suspended frames directly, so no waiting routine is resumed.
RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    for (const auto& e : entries_)
        if (e->id == id && !e->dead) return e.get();
    return nullptr;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const { return Find(id) != nullptr; }

int RoutineScheduler::count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

int RoutineScheduler::CountOf(const Behaviour* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const auto& e) { return !e->dead && e->owned && e->owner.get() == owner; }));
}

std::uint64_t RoutineScheduler::Add(Routine::Handle h, Behaviour* owner, std::uint64_t parent) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->handle = h;
    e->owner = owner;
    e->owned = owner != nullptr;
    e->parent = parent;
    // An awaiter gets only the coroutine handle, so the promise must lead back to the scheduler
    // and the entry.
    h.promise().scheduler = this;
    h.promise().id = e->id;
    entries_.push_back(std::move(e));
    return entries_.back()->id;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    if (!routine.valid()) return {};
    std::uint64_t id = Add(routine.release(), owner, 0);
    // Runs the first part now. The routine may end here, and the returned handle then already
    // reports that it is not running.
    if (Entry* e = Find(id)) Resume(*e);
    if (depth_ == 0) Compact();
    return RoutineHandle{id, this};
}

// Returns true when the child is still waiting, so the parent must suspend, and false when it
// ended in its first part.
bool RoutineScheduler::StartNested(Routine::Handle child, std::uint64_t parentId, std::uint64_t& childId) {
    Entry* parent = Find(parentId);
    Behaviour* owner = parent ? parent->owner.get() : nullptr;
    childId = Add(child, owner, parentId);
    if (Entry* e = Find(childId)) {
        // If the parent's owner has gone, Add saw a null owner. Copying the flag lets a later pass
        // cancel the child instead of treating it as ownerless.
        e->owned = parent && parent->owned;
        Resume(*e);
    }
    return Find(childId) != nullptr;
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    RoutineScheduler* s = parent.promise().scheduler;
    // Clears the awaiter's copy, so its destructor does not destroy a frame the scheduler now
    // owns.
    Handle c = std::exchange(child, {});
    if (!s) {  // not under a scheduler: run it to its first wait and go on
        c.destroy();
        return false;
    }
    std::uint64_t childId = 0;
    // Returning false lets the parent continue without suspending. The child's Finish did not
    // resume it, because the parent is still marked running.
    if (!s->StartNested(c, parent.promise().id, childId)) return false;
    parent.promise().wait = routine_wait::Child{childId};
    return true;
}

bool RoutineHandle::running() const { return scheduler && scheduler->IsRunning(id); }

// Ready when the routine has already ended. Suspending then would wait for an id that no later
// Finish announces.
bool RoutineHandle::Awaiter::await_ready() const noexcept { return !scheduler || !scheduler->IsRunning(id); }

void RoutineScheduler::Resume(Entry& entry) {
    std::uint64_t id = entry.id;
    ++depth_;
    entry.running = true;
    // Clears the old wait. An awaitable that sets none leaves monostate, which AfterUpdate resumes
    // on the next frame.
    entry.handle.promise().wait = std::monostate{};
    entry.handle.resume();
    --depth_;
    Entry* e = Find(id);  // entries_ may have grown; the entry itself is stable
    if (!e) return;
    // Must come before Finish, which destroys the frame only when the entry is not running.
    e->running = false;
    if (e->cancelled) {
        Finish(*e, true);
        return;
    }
    if (e->handle.done()) {
        // The exception stops here: it is logged, and a routine awaiting this one goes on as after
        // a normal end.
        if (auto err = e->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Behaviour* o = e->owner.get();
                Log::Error("engine", "Routine of " + (o ? o->TypeName() + " on '" + o->name() + "'" : std::string("the engine")) +
                                         " failed: " + ex.what());
            } catch (...) {
                Log::Error("engine", "Routine failed with an unknown exception");
            }
        }
        Finish(*e, false);
        return;
    }
    AfterSuspend(*e);
}

// Stamps the start of the wait for the passes to compare with. At time 2.0 a wait of 0.5 seconds
// gives until = 2.5.
void RoutineScheduler::AfterSuspend(Entry& e) {
    const IClock& clock = Clock();
    e.suspendFrame = clock.frameCount();
    e.suspendFixed = fixedSteps_;
    e.suspendEndPass = endOfFramePasses_;
    auto& wait = e.handle.promise().wait;
    if (auto* s = std::get_if<routine_wait::Seconds>(&wait)) e.until = static_cast<double>(clock.time()) + s->seconds;
    if (auto* r = std::get_if<routine_wait::RealSeconds>(&wait)) e.until = static_cast<double>(clock.unscaledTime()) + r->seconds;
}

void RoutineScheduler::Finish(Entry& e, bool cancelled) {
    if (e.dead) return;
    // Set first, so nested calls to Finish return at once and a cancelled child does not resume
    // this entry as its waiter.
    e.dead = true;
    dirty_ = true;
    std::uint64_t id = e.id;
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
    // Nested routines die with their parent.
    if (cancelled)
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i]->dead && entries_[i]->parent == id) Cancel(*entries_[i]);
    // Whoever waits for this one goes on now.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Entries are held by pointer, so this reference survives growth of the list when Resume
        // starts more routines. The loops use indices for the same reason.
        Entry& w = *entries_[i];
        if (w.dead || w.running || !w.handle) continue;
        // Waiters also go on when the awaited routine was cancelled; they are not told the
        // difference.
        if (auto* c = std::get_if<routine_wait::Child>(&w.handle.promise().wait); c && c->id == id) Resume(w);
    }
}

void RoutineScheduler::Cancel(Entry& e) {
    if (e.dead) return;
    if (e.running) {
        // A routine that stops itself keeps running to its next suspension or its end, and counts
        // as running until then.
        e.cancelled = true;
        return;
    }
    Finish(e, true);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle.id)) Cancel(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // Also clears out routines whose own owner no longer exists.
        if (!e.dead && e.owned && (e.owner.get() == owner || !e.owner)) Cancel(e);
    }
    if (depth_ == 0) Compact();
}

// Callers check depth_ == 0 first: erasing during a pass would shift its indices and free entries
// still in use.
void RoutineScheduler::Compact() {
    if (!dirty_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead && !e->running; }),
                   entries_.end());
    dirty_ = false;
}

template <class Pred>
void RoutineScheduler::Pass(Pred ready) {
    ++depth_;
    // Entries added during the pass are not visited; their first part has already run.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.dead || e.running || !e.handle) continue;
        if (e.owned && !e.owner) {  // the owner went without telling us
            Finish(e, true);
            continue;
        }
        // ready may itself finish the entry, and must then return false so that a destroyed frame
        // is not resumed.
        if (ready(e)) Resume(e);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

double RoutineScheduler::SecondsToNextWake() const {
    const IClock& clock = Clock();
    double next = 1e9;
    for (const auto& e : entries_) {
        if (e->dead || e->running || !e->handle) continue;
        const auto& wait = e->handle.promise().wait;
        if (std::holds_alternative<routine_wait::Seconds>(wait)) {
            next = std::min(next, e->until - static_cast<double>(clock.time()));
        } else if (std::holds_alternative<routine_wait::RealSeconds>(wait)) {
            // Conditions and child waits set no limit, as they carry no time of their own. Any
            // other wait needs the very next pass, so the answer is 0.
            next = std::min(next, e->until - static_cast<double>(clock.unscaledTime()));
        } else if (!std::holds_alternative<routine_wait::Until>(wait) && !std::holds_alternative<routine_wait::Child>(wait)) {
            return 0.0;
        }
    }
    // An overdue wait gives a negative remainder, raised to 0 here.
    return std::max(0.0, next);
}

void RoutineScheduler::AfterFixedStep() {
    // Counted before the pass: a routine stamped 4 is ready at 5, and if it waits again during
    // this pass it is stamped 5 and stays until the next.
    ++fixedSteps_;
    Pass([&](Entry& e) {
        return std::holds_alternative<routine_wait::FixedStep>(e.handle.promise().wait) && fixedSteps_ > e.suspendFixed;
    });
}

void RoutineScheduler::AfterUpdate() {
    const IClock& clock = Clock();
    const std::int64_t frame = clock.frameCount();
    const double time = clock.time();
    const double real = clock.unscaledTime();
    Pass([&](Entry& e) {
        // Keeps a wait from ending in the frame it began, even one of zero seconds or with a
        // condition already true.
        if (frame <= e.suspendFrame) return false;
        auto& wait = e.handle.promise().wait;
        if (std::holds_alternative<std::monostate>(wait)) return true;
        // A wait for 3 frames begun in frame 10 ends in frame 13.
        if (auto* f = std::get_if<routine_wait::Frames>(&wait)) return frame >= e.suspendFrame + f->count;
        // The clock sums float frame times; a microsecond of slack keeps exact waits exact.
        if (std::holds_alternative<routine_wait::Seconds>(wait)) return time + 1e-5 >= e.until;
        if (std::holds_alternative<routine_wait::RealSeconds>(wait)) return real + 1e-5 >= e.until;
        if (auto* u = std::get_if<routine_wait::Until>(&wait)) {
            try {
                return u->condition();
            } catch (const std::exception& ex) {
                Log::Error("engine", std::string("Routine condition failed: ") + ex.what());
                // A condition that throws cancels its routine, so it is not evaluated again every
                // frame.
                Finish(e, true);
                return false;
            }
        }
        return false;
    });
}

void RoutineScheduler::AfterEndOfFrame() {
    // Same count-then-compare scheme as the fixed step. A wait begun during Update has the older
    // count, so it ends in the same frame.
    ++endOfFramePasses_;
    Pass([&](Entry& e) {
        return std::holds_alternative<routine_wait::EndOfFrame>(e.handle.promise().wait) && endOfFramePasses_ > e.suspendEndPass;
    });
}

}  // namespace qb::engine
