/*
 * Runs queued actions one after another and carries game events to a tile's listeners. Broadcasts
 * walk a reversed snapshot of the listener set, and a listener can stop the rest by throwing
 * CancelPropagationException. The end of turn is instead packed into an action that the caller
 * runs later. Snapshots hold plain pointers, so a listener removed in the meantime is still called
 * and has to outlive the broadcast or the prepared action.
 */
#include "board/framework/tile_events.h"

#include <algorithm>

namespace qb {

void TileFeatureActions::Enqueue(std::vector<Action> actions) {
    for (auto& a : actions) queue_.push_back(std::move(a));
    // An action that enqueues more returns here, and the outer loop runs the additions after what
    // is already waiting: with A and B queued, a C added by A runs after B. When an action throws,
    // those behind it stay queued until the next Enqueue.
    if (draining_) return;
    draining_ = true;
    // However an action ends, it leaves the head and the drain mark is cleared.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{draining_};
    while (!queue_.empty()) {
        headGone_ = false;
        struct Pop {
            std::deque<Action>& q;
            bool& gone;
            ~Pop() {
                // If headGone_ was set while the action ran, the front is no longer that action,
                // and popping would drop one that has not run yet.
                if (!gone && !q.empty()) q.pop_front();
                gone = false;
            }
        } pop{queue_, headGone_};
        // The action stays at the head while it runs; a copy keeps it alive if it clears the queue.
        Action head = queue_.front();
        // Calling an empty std::function would throw, so an empty action is skipped, though still
        // popped.
        if (head) head();
    }
}

void TileFeatureActions::Enqueue(Action action) {
    std::vector<Action> one;
    one.push_back(std::move(action));
    Enqueue(std::move(one));
}

// Up to kInline pointers sit inside the object and only longer lists allocate. data_ then points
// into the object itself, so a plain memberwise copy would still refer to the old one.
ListenerSnapshot::ListenerSnapshot(const std::vector<ITileFeatureListener*>& from, bool reversed)
    : size_(from.size()), data_(inline_) {
    if (size_ > kInline) {
        heap_ = std::make_unique<ITileFeatureListener*[]>(size_);
        data_ = heap_.get();
    }
    if (reversed) std::copy(from.rbegin(), from.rend(), data_);
    else std::copy(from.begin(), from.end(), data_);
}

ListenerSnapshot::ListenerSnapshot(const TileListenerSet& from, bool reversed)
    : size_(static_cast<std::size_t>(from.Count())), data_(inline_) {
    if (size_ > kInline) {
        heap_ = std::make_unique<ITileFeatureListener*[]>(size_);
        data_ = heap_.get();
    }
    // Fills from the back while walking the set forward: a, b, c land in places 2, 1, 0 and read
    // as c, b, a.
    std::size_t i = reversed ? size_ : 0;
    for (const TileListenerMember& m : from) {
        if (reversed) data_[--i] = m.listener;
        else data_[i++] = m.listener;
    }
}

std::vector<ITileFeatureListener*> TileFeatureListeners::AsEnumerable() const {
    std::vector<ITileFeatureListener*> out;
    out.reserve(static_cast<std::size_t>(features_.Count()));
    for (const TileListenerMember& m : features_) out.push_back(m.listener);
    return out;
}

// One counter serves the listener sets of all tiles, so a single comparison shows whether some
// tile gained or lost its turn audience.
std::atomic<unsigned> TileFeatureListeners::turnAudienceVersion_{0};

void TileFeatureListeners::CountTurnListener(bool hasTurnActions, int delta) {
    if (!hasTurnActions) return;
    const bool before = turnListeners_ > 0;
    turnListeners_ += delta;
    // Only crossing zero counts: going from 0 to 1 or from 1 to 0 raises the version, going from 1
    // to 2 does not.
    if (before != (turnListeners_ > 0)) turnAudienceVersion_.fetch_add(1, std::memory_order_relaxed);
}

std::atomic<unsigned> TileFeatureListeners::restructureAudienceVersion_{0};

void TileFeatureListeners::CountRestructureListener(bool hears, int delta) {
    if (!hears) return;
    const bool before = restructureListeners_ > 0;
    restructureListeners_ += delta;
    if (before != (restructureListeners_ > 0)) restructureAudienceVersion_.fetch_add(1, std::memory_order_relaxed);
}

void TileFeatureListeners::AddFeatureListener(ITileFeatureListener* listener) {
    if (!listener) return;
    if (features_.Contains(listener)) return;
    // Taken before the add, so the newcomer is not told of its own arrival.
    const ListenerSnapshot before(features_, false);
    // The answers are stored at joining and used again at removal; if a listener changed its
    // answer in between, asking anew would leave the counts wrong.
    const TileListenerMember member{listener, listener->AsListener(), listener->HasTurnActions(),
                                    listener->HearsRestructure()};
    features_.Add(member);
    CountTurnListener(member.hasTurnActions, 1);
    CountRestructureListener(member.hearsRestructure, 1);
    for (ITileFeatureListener* l : before) l->ListenersModified(listener, true);
}

void TileFeatureListeners::RemoveFeatureListener(ITileFeatureListener* listener) {
    if (!listener) return;
    const TileListenerMember* found = features_.Find(listener);
    if (!found) return;
    // Copied because found points into the set and its entry is gone after Remove.
    const TileListenerMember member = *found;
    features_.Remove(found);
    CountTurnListener(member.hasTurnActions, -1);
    CountRestructureListener(member.hearsRestructure, -1);
    const ListenerSnapshot rest(features_, false);
    for (ITileFeatureListener* l : rest) l->ListenersModified(listener, false);
}

template <typename F>
void TileFeatureListeners::GuardedForEach(F&& action) {
    // The snapshot keeps who is served fixed while listeners join or leave during the calls.
    const ListenerSnapshot snapshot(features_, true);
    for (ITileFeatureListener* l : snapshot) {
        try {
            action(l);
        } catch (const WrongTapException&) {
            // Caught first because the handler below would take a wrong tap too; this one has to
            // reach the caller.
            throw;
        } catch (const CancelPropagationException&) {
            return;
        }
    }
}

namespace {

// One listener's end of turn; false when it cancels the rest of this tile's audience (a wrong
// tap too: the end of turn is never a tap).
bool EndTurnOn(ITileFeatureListener* l) {
    try {
        // A listener can stop the rest by its return value as well as by the exception.
        return l->EndTurn() == Propagation::Continue;
    } catch (const CancelPropagationException&) {
        return false;
    }
}

}  // namespace

void TileFeatureListeners::PrepareEndTurnAction(std::vector<Action>& list) {
    // The field prepares every tile each move. Up to two listeners the snapshot travels inside
    // the action itself (two pointers fit std::function's own storage), so nothing is allocated.
    const ListenerSnapshot latestFirst(features_, true);
    switch (latestFirst.size()) {
        case 0:
            // A tile without listeners still adds an entry, so each call lengthens the list by
            // exactly one.
            list.emplace_back([] {});
            break;
        case 1:
            list.emplace_back([only = latestFirst.begin()[0]] { EndTurnOn(only); });
            break;
        case 2:
            list.emplace_back([first = latestFirst.begin()[0], second = latestFirst.begin()[1]] {
                if (EndTurnOn(first)) EndTurnOn(second);
            });
            break;
        default:
            // A vector is captured because std::function needs a copyable callable, which a
            // snapshot owning its heap array through unique_ptr is not.
            list.emplace_back([snapshot = std::vector<ITileFeatureListener*>(latestFirst.begin(), latestFirst.end())] {
                for (ITileFeatureListener* l : snapshot)
                    if (!EndTurnOn(l)) return;
            });
            break;
    }
}

void TileFeatureListeners::CallStartLevelAction(float delay) {
    GuardedForEach([&](ITileFeatureListener* l) { l->StartLevelAction(delay); });
}

void TileFeatureListeners::CallResolveSoftlock() {
    GuardedForEach([](ITileFeatureListener* l) { l->ResolveSoftlock(); });
}

void TileFeatureListeners::CallEndLevelAction(float delay) {
    GuardedForEach([&](ITileFeatureListener* l) { l->EndLevelAction(delay); });
}

// After a wrong tap, listeners served earlier have already acted, and nothing here undoes that.
void TileFeatureListeners::CallActivateAction(const ActivateReason* reason) {
    GuardedForEach([&](ITileFeatureListener* l) { l->ActivateAction(reason); });
}

void TileFeatureListeners::CallCollectedWith(ITileCollector* collector) {
    GuardedForEach([&](ITileFeatureListener* l) { l->CollectedWith(collector); });
}

void TileFeatureListeners::CallDroppedFromCollector(ITileCollector* collector) {
    GuardedForEach([&](ITileFeatureListener* l) { l->DroppedFromCollector(collector); });
}

void TileFeatureListeners::CallMatchedInCollector(ITileCollector* collector, const std::vector<ITile*>& tiles) {
    GuardedForEach([&](ITileFeatureListener* l) { l->MatchedInCollector(collector, tiles); });
}

void TileFeatureListeners::CallOnRestructure(const TileSet* added, const TileSet* removed) {
    GuardedForEach([&](ITileFeatureListener* l) { l->OnRestructure(added, removed); });
}

// A cancel ends this call only; the next change of availability starts again with the full
// audience.
void TileFeatureListeners::CallOnAvailability(bool available) {
    GuardedForEach([&](ITileFeatureListener* l) { l->OnAvailability(available); });
}

}  // namespace qb
