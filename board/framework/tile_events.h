#pragma once
// A tile's listener set and its event entry points, and the field's queue of deferred feature
// actions. Every broadcast works on a snapshot, latest-added listener first.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "board/framework/tile_feature_listener.h"

namespace qb {

/// The listeners of a tile, in insertion order.
class ITileFeatureListeners {
public:
    virtual ~ITileFeatureListeners() = default;
    virtual std::vector<ITileFeatureListener*> AsEnumerable() const = 0;
    virtual void AddFeatureListener(ITileFeatureListener* listener) = 0;
    virtual void RemoveFeatureListener(ITileFeatureListener* listener) = 0;
};

/// The entry points through which the field, the collector and the tile tell a tile's listeners.
class ITileEvents {
public:
    using Action = std::function<void()>;
    virtual ~ITileEvents() = default;
    virtual void EnableEventsFor(ITileFeatureListener* listener) = 0;
    virtual void DisableEventsFor(ITileFeatureListener* listener) = 0;
    virtual void CallStartLevelAction(float delay) = 0;
    /// Appends one deferred action that broadcasts EndTurnAction to today's audience.
    virtual void PrepareEndTurnAction(std::vector<Action>& list) = 0;
    virtual void CallResolveSoftlock() = 0;
    virtual void CallEndLevelAction(float delay) = 0;
    virtual void CallActivateAction(const ActivateReason* reason) = 0;
    virtual void CallCollectedWith(ITileCollector* collector) = 0;
    virtual void CallDroppedFromCollector(ITileCollector* collector) = 0;
    virtual void CallMatchedInCollector(ITileCollector* collector, const std::vector<ITile*>& tiles) = 0;
    virtual void CallOnRestructure(const TileSet* added, const TileSet* removed) = 0;
    virtual void CallOnAvailability(bool available) = 0;
};

/// The field's first-in-first-out queue of deferred feature actions. Only the outermost
/// Enqueue drains; actions enqueued from inside a running action run after it, in order.
class TileFeatureActions {
public:
    using Action = std::function<void()>;
    void Enqueue(std::vector<Action> actions);
    void Enqueue(Action action);
    /// Empties the queue (from inside an action too: the running action is not run twice).
    void Clear() {
        queue_.clear();
        if (draining_) headGone_ = true;
    }
    int Count() const { return static_cast<int>(queue_.size()); }
    bool IsDraining() const { return draining_; }

private:
    std::deque<Action> queue_;
    // A drain is under way. Kept apart from "the queue holds something" so that an action
    // that throws cannot leave the queue looking busy for good: its leftovers run with the
    // next Enqueue.
    bool draining_ = false;
    bool headGone_ = false;  // the running action's head entry was cleared away
};

/// One listener of a tile's set with what it answered when it joined. Two members are equal
/// when their listeners stand for the same object (`AsListener`, asked once when it joins).
struct TileListenerMember {
    ITileFeatureListener* listener = nullptr;
    ITileFeatureListener* self = nullptr;  // listener->AsListener()
    bool hasTurnActions = false;
    bool hearsRestructure = false;
};

/// A tile's listeners in the order they joined, each object once. A tile has one to three, so
/// they sit inside the set itself and a search is a short scan of one or two cache lines.
class TileListenerSet {
public:
    static constexpr int kInline = 4;
    TileListenerSet() = default;
    TileListenerSet(const TileListenerSet& other) { *this = other; }
    TileListenerSet& operator=(const TileListenerSet& other) {
        if (this == &other) return *this;
        count_ = 0;
        spilled_.clear();
        for (const TileListenerMember& m : other) Add(m);
        return *this;
    }

    int Count() const { return count_; }
    const TileListenerMember* begin() const { return data(); }
    const TileListenerMember* end() const { return data() + count_; }
    /// The member standing for the same object as listener, or null.
    const TileListenerMember* Find(ITileFeatureListener* listener) const {
        ITileFeatureListener* self = listener->AsListener();
        for (const TileListenerMember& m : *this)
            if (m.self == self) return &m;
        return nullptr;
    }
    bool Contains(ITileFeatureListener* listener) const { return Find(listener) != nullptr; }
    /// Appends a member whose object is not present yet.
    void Add(const TileListenerMember& member) {
        if (count_ < kInline && spilled_.empty()) {
            inline_[count_++] = member;
            return;
        }
        if (spilled_.empty()) spilled_.assign(inline_, inline_ + count_);
        spilled_.push_back(member);
        ++count_;
    }
    /// Removes a member found in this set, keeping the others' order.
    void Remove(const TileListenerMember* member) {
        TileListenerMember* first = data();
        const auto at = member - first;
        std::copy(first + at + 1, first + count_, first + at);
        --count_;
        if (!spilled_.empty()) spilled_.pop_back();
    }

private:
    const TileListenerMember* data() const { return spilled_.empty() ? inline_ : spilled_.data(); }
    TileListenerMember* data() { return spilled_.empty() ? inline_ : spilled_.data(); }

    TileListenerMember inline_[kInline];
    std::vector<TileListenerMember> spilled_;  // every member once more than kInline joined
    int count_ = 0;
};

/// A copy of a listener list, forward or reversed, kept on the stack for the usual handful of
/// listeners (a tile has one to three) so that a broadcast to every tile of the field costs no
/// allocation. Not copyable: it may point into itself.
class ListenerSnapshot {
public:
    static constexpr std::size_t kInline = 8;
    ListenerSnapshot(const std::vector<ITileFeatureListener*>& from, bool reversed);
    ListenerSnapshot(const TileListenerSet& from, bool reversed);
    ListenerSnapshot(const ListenerSnapshot&) = delete;
    ListenerSnapshot& operator=(const ListenerSnapshot&) = delete;
    ITileFeatureListener* const* begin() const { return data_; }
    ITileFeatureListener* const* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    ITileFeatureListener* inline_[kInline];
    std::unique_ptr<ITileFeatureListener*[]> heap_;
    ITileFeatureListener** data_;
};

/// The listener set of one tile and its guarded broadcast.
class TileFeatureListeners final : public ITileFeatureListeners, public ITileEvents {
public:
    explicit TileFeatureListeners(TileFeatureActions* actions) : actions_(actions) {}

    ITileFeatureListeners& Listeners() { return *this; }
    TileFeatureActions* actions() const { return actions_; }

    std::vector<ITileFeatureListener*> AsEnumerable() const override;
    /// Adds a listener; the ones already present are told ListenersModified(listener, true),
    /// oldest first (unguarded). Adding a present listener changes nothing.
    void AddFeatureListener(ITileFeatureListener* listener) override;
    /// Removes a listener; the remaining ones are told ListenersModified(listener, false).
    void RemoveFeatureListener(ITileFeatureListener* listener) override;
    bool Contains(ITileFeatureListener* listener) const { return listener && features_.Contains(listener); }
    int Count() const { return features_.Count(); }
    /// Some listener here has an end of turn or a softlock check (HasTurnActions).
    bool HasTurnActions() const { return turnListeners_ > 0; }
    /// Changes whenever a listener set anywhere gains its first or loses its last listener with
    /// turn actions: a list of the tiles that have them is rebuilt when it moved.
    static unsigned TurnAudienceVersion() { return turnAudienceVersion_.load(std::memory_order_relaxed); }
    /// Some listener here hears restructures (HearsRestructure).
    bool HearsRestructure() const { return restructureListeners_ > 0; }
    /// Changes whenever a listener set anywhere gains its first or loses its last listener
    /// that hears restructures.
    static unsigned RestructureAudienceVersion() { return restructureAudienceVersion_.load(std::memory_order_relaxed); }

    void EnableEventsFor(ITileFeatureListener* listener) override { AddFeatureListener(listener); }
    void DisableEventsFor(ITileFeatureListener* listener) override { RemoveFeatureListener(listener); }
    void CallStartLevelAction(float delay) override;
    void PrepareEndTurnAction(std::vector<Action>& list) override;
    void CallResolveSoftlock() override;
    void CallEndLevelAction(float delay) override;
    void CallActivateAction(const ActivateReason* reason) override;
    void CallCollectedWith(ITileCollector* collector) override;
    void CallDroppedFromCollector(ITileCollector* collector) override;
    void CallMatchedInCollector(ITileCollector* collector, const std::vector<ITile*>& tiles) override;
    void CallOnRestructure(const TileSet* added, const TileSet* removed) override;
    void CallOnAvailability(bool available) override;

private:
    /// Serves a snapshot latest-added first; a wrong tap propagates, any other cancel ends
    /// the broadcast quietly, other exceptions propagate.
    template <typename F>
    void GuardedForEach(F&& action);

    void CountTurnListener(bool hasTurnActions, int delta);
    void CountRestructureListener(bool hears, int delta);

    TileFeatureActions* actions_;
    TileListenerSet features_;
    int turnListeners_ = 0;
    static std::atomic<unsigned> turnAudienceVersion_;
    int restructureListeners_ = 0;
    static std::atomic<unsigned> restructureAudienceVersion_;
};

}  // namespace qb
