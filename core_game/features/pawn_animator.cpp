/*
 * Keeps named bools, ints, floats and trigger counts in separate maps, and passes bool changes and
 * fired triggers on to onBool and onTrigger when those handlers are set.
 */
#include "core_game/features/pawn_animator.h"

namespace qb {

void PawnAnimator::SetBool(const std::string& name, bool value) {
    auto it = bools_.find(name);
    // The first write of a name counts as a change even when the value is false, while repeating
    // the stored value stays silent.
    const bool changed = it == bools_.end() || it->second != value;
    bools_[name] = value;
    if (changed && onBool) onBool(name, value);
}

bool PawnAnimator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int PawnAnimator::GetInteger(const std::string& name, int fallback) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? fallback : it->second;
}

float PawnAnimator::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

void PawnAnimator::SetTrigger(const std::string& name) {
    ++fired_[name];
    if (onTrigger) onTrigger(name);
}

int PawnAnimator::Fired(const std::string& name) const {
    auto it = fired_.find(name);
    return it == fired_.end() ? 0 : it->second;
}

}  // namespace qb
