#include "board/framework/tile_events.h"

namespace qb {

void TileFeatureActions::Enqueue(std::vector<Action> actions) {
    for (auto& a : actions) queue_.push_back(std::move(a));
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
                if (!gone && !q.empty()) q.pop_front();
                gone = false;
            }
        } pop{queue_, headGone_};
        // The action stays at the head while it runs; a copy keeps it alive if it clears the queue.
        Action head = queue_.front();
        if (head) head();
    }
}

void TileFeatureActions::Enqueue(Action action) {
    std::vector<Action> one;
    one.push_back(std::move(action));
    Enqueue(std::move(one));
}

int TileFeatureListeners::IndexOf(ITileFeatureListener* listener) const {
    if (!listener) return -1;
    ITileFeatureListener* key = listener->AsListener();
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (features_[i]->AsListener() == key) return static_cast<int>(i);
    return -1;
}

void TileFeatureListeners::AddFeatureListener(ITileFeatureListener* listener) {
    if (!listener) return;
    std::vector<ITileFeatureListener*> snapshot = features_;
    if (IndexOf(listener) >= 0) return;
    features_.push_back(listener);
    for (ITileFeatureListener* l : snapshot) l->ListenersModified(listener, true);
}

void TileFeatureListeners::RemoveFeatureListener(ITileFeatureListener* listener) {
    int i = IndexOf(listener);
    if (i < 0) return;
    features_.erase(features_.begin() + i);
    std::vector<ITileFeatureListener*> snapshot = features_;
    for (ITileFeatureListener* l : snapshot) l->ListenersModified(listener, false);
}

void TileFeatureListeners::GuardedForEach(const std::function<void(ITileFeatureListener*)>& action) {
    for (ITileFeatureListener* l : ReverseSnapshot()) {
        try {
            action(l);
        } catch (const WrongTapException&) {
            throw;
        } catch (const CancelPropagationException&) {
            return;
        }
    }
}

void TileFeatureListeners::CallStartLevelAction(float delay) {
    GuardedForEach([&](ITileFeatureListener* l) { l->StartLevelAction(delay); });
}

void TileFeatureListeners::PrepareEndTurnAction(std::vector<Action>& list) {
    list.push_back([snapshot = ReverseSnapshot()] {
        for (ITileFeatureListener* l : snapshot) {
            try {
                l->EndTurnAction();
            } catch (const CancelPropagationException&) {
                return;  // a wrong tap too: the end of turn is never a tap
            }
        }
    });
}

void TileFeatureListeners::CallResolveSoftlock() {
    GuardedForEach([](ITileFeatureListener* l) { l->ResolveSoftlock(); });
}

void TileFeatureListeners::CallEndLevelAction(float delay) {
    GuardedForEach([&](ITileFeatureListener* l) { l->EndLevelAction(delay); });
}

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

void TileFeatureListeners::CallOnAvailability(bool available) {
    GuardedForEach([&](ITileFeatureListener* l) { l->OnAvailability(available); });
}

}  // namespace qb
