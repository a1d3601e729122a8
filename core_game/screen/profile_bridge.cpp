/*
 * Reads and writes components of the current profile, looking the profile up again on each call,
 * so a switch of profile needs no notice here.
 */
#include "core_game/screen/profile_bridge.h"

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {
constexpr const char* kTag = "ProfileBehaviour";
}

int ProfileBridge::debugCurrentLevel() const {
    ProfileEntity* current = contexts_ ? contexts_->profile().currentEntity() : nullptr;
    // A profile may exist without the component, so its presence is asked before the value is
    // read; a stored level 0 is returned as 0.
    return current && current->hasPermLevel() ? current->permLevel().value : -1;
}

void ProfileBridge::debugCurrentLevel(int value) {
    ProfileEntity* current = contexts_ ? contexts_->profile().currentEntity() : nullptr;
    if (!current) {
        Log::Error(kTag, "no current profile: the level is not set");
        return;
    }
    current->ReplacePermLevel(value);
}

int ProfileBridge::DiamondsAmount() const {
    ProfileEntity* current = contexts_ ? contexts_->profile().currentEntity() : nullptr;
    return current && current->hasDiamonds() ? current->diamonds().amount : 0;
}

}  // namespace qb
