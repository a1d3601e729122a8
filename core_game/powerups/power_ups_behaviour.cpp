/*
 * Backs the power-up buttons with the player's profile: a change to one of four amounts becomes a
 * single onChanged signal, and the buttons answer it by calling GetNumber. The listened entity is
 * fixed at construction, while counts are read from whichever profile is current at the time of
 * the call.
 */
#include "core_game/powerups/power_ups_behaviour.h"

#include "core_game/flow/level_flow_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

PowerUpsBehaviour::PowerUpsBehaviour(Contexts& contexts) : _contexts(contexts) { AddListeners(); }

PowerUpsBehaviour::~PowerUpsBehaviour() { RemoveListeners(); }

void PowerUpsBehaviour::AddListeners() {
    ProfileEntity* current = _contexts.profile().currentEntity();
    if (!current) return;
    // Each cast picks the interface being registered; RemoveListeners passes the same pointers so
    // that they match.
    current->AddPowerupHintListener(static_cast<IPowerupHintListener*>(this));
    current->AddPowerupUndoListener(static_cast<IPowerupUndoListener*>(this));
    current->AddPowerupRandListener(static_cast<IPowerupRandListener*>(this));
    current->AddPowerupDrop3Listener(static_cast<IPowerupDrop3Listener*>(this));
    _listening = current;
    _listeningIndex = current->creationIndex();
}

void PowerUpsBehaviour::RemoveListeners() {
    ProfileEntity* e = _listening;
    // Cleared first, so a second call returns at once. Below, the context must confirm the entity
    // before its creation index is read, since the pointer may dangle.
    _listening = nullptr;
    // The entity may be gone (destroyed, or its slot reused by another entity).
    if (!e || !_contexts.profile().HasEntity(e) || e->creationIndex() != _listeningIndex) return;
    if (e->hasPowerupHintListener()) e->RemovePowerupHintListener(static_cast<IPowerupHintListener*>(this));
    if (e->hasPowerupUndoListener()) e->RemovePowerupUndoListener(static_cast<IPowerupUndoListener*>(this));
    if (e->hasPowerupRandListener()) e->RemovePowerupRandListener(static_cast<IPowerupRandListener*>(this));
    if (e->hasPowerupDrop3Listener()) e->RemovePowerupDrop3Listener(static_cast<IPowerupDrop3Listener*>(this));
}

void PowerUpsBehaviour::OnPowerupHint(ProfileEntity*, int) { RaiseChanged(); }
void PowerUpsBehaviour::OnPowerupUndo(ProfileEntity*, int) { RaiseChanged(); }
void PowerUpsBehaviour::OnPowerupRand(ProfileEntity*, int) { RaiseChanged(); }
void PowerUpsBehaviour::OnPowerupDrop3(ProfileEntity*, int) { RaiseChanged(); }

int PowerUpsBehaviour::GetNumber(int type) const {
    const auto& types = PowerupGoods::Types();
    // The bound is the whole goods list, so entry 4, the extra slot, can be counted although it
    // has no button.
    if (type < 0 || type >= static_cast<int>(types.size())) return 0;
    ProfileEntity* current = _contexts.profile().currentEntity();
    return current ? PowerupGoods::AmountOf(*current, types[static_cast<std::size_t>(type)]) : 0;
}

bool PowerUpsBehaviour::AttemptUse(int type) {
    const auto& types = PowerupGoods::Types();
    // Only the four button types may be spent here; the extra slot goes through ExtraSlotAtStart.
    if (type < 0 || type >= 4) return false;
    return AttemptUsePowerUp(_contexts, types[static_cast<std::size_t>(type)], true);
}

bool PowerUpsBehaviour::ExtraSlotAtStart() {
    const auto& types = PowerupGoods::Types();
    // The size check makes a list without a fifth entry answer false instead of reading past its
    // end.
    return types.size() > 4 && AttemptUsePowerUp(_contexts, types[4], false);
}

}  // namespace qb
