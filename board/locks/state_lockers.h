#pragma once
// Logical holds counted per locker object, with optional release conditions. The field uses it
// for its locked state, the level structure for its update lock. Never a thread lock.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qb {

class StateLockers {
public:
    using Condition = std::function<bool()>;

    StateLockers() { lockers_.reserve(4); }

    /// No locker holds.
    bool IsEmpty() const { return lockers_.empty(); }
    /// Adds one hold; true when the locker held nothing before.
    bool Acquire(const void* locker);
    /// Drops one hold; true only when this was the locker's last hold.
    bool Release(const void* locker);
    /// Releases now when the condition is empty or holds; otherwise stores it (true when
    /// the locker holds nothing, so there is nothing to wait for).
    bool ReleaseOnCondition(const void* locker, Condition condition);
    /// Releases one hold of every locker whose stored condition holds; returns IsEmpty.
    bool CheckConditional();

    int CountOf(const void* locker) const;
    bool Holds(const void* locker) const { return Find(locker) != lockers_.end(); }
    bool HasCondition(const void* locker) const { return conditions_.count(locker) != 0; }

private:
    using HoldList = std::vector<std::pair<const void*, int>>;
    HoldList::iterator Find(const void* locker) {
        return std::find_if(lockers_.begin(), lockers_.end(), [locker](const auto& h) { return h.first == locker; });
    }
    HoldList::const_iterator Find(const void* locker) const {
        return std::find_if(lockers_.begin(), lockers_.end(), [locker](const auto& h) { return h.first == locker; });
    }

    // A handful of lockers hold at a time (a tap holds one or two): a flat list, searched in
    // place and kept with its room, costs no allocation per hold as a node map does.
    HoldList lockers_;
    std::unordered_map<const void*, Condition> conditions_;
    // Keeps the snapshot order of CheckConditional stable: conditions in the order stored.
    std::vector<const void*> conditionOrder_;
};

/// Holds a StateLockers for a scope: acquires on construction, releases once on destruction
/// (or earlier through Release), so an exception cannot leave the holder locked.
class ScopedLockerHold {
public:
    ScopedLockerHold(StateLockers& lockers, const void* locker) : lockers_(&lockers), locker_(locker) {
        lockers_->Acquire(locker_);
    }
    ~ScopedLockerHold() { Release(); }
    ScopedLockerHold(const ScopedLockerHold&) = delete;
    ScopedLockerHold& operator=(const ScopedLockerHold&) = delete;
    /// Releases now; returns the release's result (false when already released).
    bool Release() {
        if (!lockers_) return false;
        StateLockers* l = lockers_;
        lockers_ = nullptr;
        return l->Release(locker_);
    }

private:
    StateLockers* lockers_;
    const void* locker_;
};

}  // namespace qb
