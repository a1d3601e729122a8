/*
 * Counts holds per locker in a flat list and keeps a release condition only while its locker
 * holds. Conditions are polled by CheckConditional, not watched.
 */
#include "board/locks/state_lockers.h"

#include <algorithm>

namespace qb {

bool StateLockers::Acquire(const void* locker) {
    auto it = Find(locker);
    if (it != lockers_.end()) {
        ++it->second;
        return false;
    }
    lockers_.emplace_back(locker, 1);
    return true;
}

bool StateLockers::Release(const void* locker) {
    auto it = Find(locker);
    if (it == lockers_.end()) return false;
    // With two holds, the first call leaves 1 and returns false; the second removes the entry.
    if (--it->second > 0) return false;
    // The order of the holds is never read: the last one takes the freed place.
    *it = lockers_.back();
    lockers_.pop_back();
    // The condition goes with the last hold, so a later hold by the same locker does not inherit
    // it.
    if (!conditions_.empty() && conditions_.erase(locker) != 0)
        conditionOrder_.erase(std::remove(conditionOrder_.begin(), conditionOrder_.end(), locker),
                              conditionOrder_.end());
    return true;
}

bool StateLockers::ReleaseOnCondition(const void* locker, Condition condition) {
    if (!condition || condition()) return Release(locker);
    if (Find(locker) == lockers_.end()) return true;
    // Replacing a stored condition keeps the locker's place in the order.
    if (conditions_.find(locker) == conditions_.end()) conditionOrder_.push_back(locker);
    conditions_[locker] = std::move(condition);
    return false;
}

bool StateLockers::CheckConditional() {
    // Works on copies, because a condition may call back here and Release edits both containers.
    std::vector<std::pair<const void*, Condition>> snapshot;
    snapshot.reserve(conditionOrder_.size());
    for (const void* locker : conditionOrder_) snapshot.emplace_back(locker, conditions_[locker]);
    // Drops one hold per pass: a locker with three holds needs three passes.
    for (auto& [locker, condition] : snapshot)
        if (!condition || condition()) Release(locker);
    return IsEmpty();
}

int StateLockers::CountOf(const void* locker) const {
    auto it = Find(locker);
    return it == lockers_.end() ? 0 : it->second;
}

}  // namespace qb
