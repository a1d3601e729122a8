/*
 * Switches a tile between open and closed by adding or dropping its "locked" tag, with the work of
 * each phase left to OpeningObstacle. The memento carries the phase and a flag that skips one
 * switch; OnAvailability and the removals set that flag, and the end of the turn reads and then
 * clears it.
 */
#include "features/flycatcher/flycatcher_algorithm.h"

namespace qb {

void FlycatcherAlgorithm::Init(ITileFeature* feature, IField*, ITile* tile) const {
    // Sets the phase already stored, so the lock tag matches the memento without a switch.
    if (auto* data = dynamic_cast<FlycatcherMemento*>(feature ? feature->Data() : nullptr))
        SetPhase(tile, *data, data->opened);
}

void FlycatcherAlgorithm::SetPhase(ITile* tile, FlycatcherMemento& data, bool opened) {
    OpeningObstacle<IFlycatcherFeature, FlycatcherMemento>::SetPhase(tile, data, opened);
}

void FlycatcherAlgorithm::RemoveFrom(FlycatcherMemento& data, ITile* tile) { OpeningObstacle<IFlycatcherFeature, FlycatcherMemento>::RemoveFrom(data, tile); }

void FlycatcherAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    if (!OpeningObstacle<IFlycatcherFeature, FlycatcherMemento>::Activate(feature, tile, reason)) throw CancelPropagationException();
}

void FlycatcherAlgorithm::OnAvailability(ITileFeature* self, ITile* tile, FlycatcherMemento& data, bool available) {
    if (!available || !tile) return;
    // On top of its tile (the listener added last) it keeps its phase through the move that freed it.
    const std::vector<ITileFeatureListener*> listeners = tile->Model()->Listeners().AsEnumerable();
    // Setting the flag makes the coming ToggleState return early; a flycatcher lower in the
    // listener list does switch at the end of this move.
    if (!listeners.empty() && self && listeners.back()->AsListener() == self->AsListener()) data.toggledThisTurn = true;
}

void FlycatcherAlgorithm::OnEndTurnAction(FlycatcherMemento& data, IField* field, ITile* tile) {
    ToggleState(data, field, tile);
    // Cleared after ToggleState has read it, so one flag spares one end of turn.
    data.toggledThisTurn = false;
}

void FlycatcherAlgorithm::ToggleState(FlycatcherMemento& data, IField* field, ITile* tile) {
    if (!tile || !tile->IsAvailable() || data.toggledThisTurn) return;
    SetPhase(tile, data, !data.opened);
    // The state lock is held until the view runs release, which may come after this function
    // returns; hence the lambda copies both pointers. A view that never runs it would leave the
    // lock held.
    if (field) field->AcquireStateLock(tile);
    auto release = [field, tile] {
        if (field) field->ReleaseStateLock(tile, false);
    };
    if (IFlycatcherFeature* view = FindOnTile<IFlycatcherFeature>(tile)) view->OnToggled(release);
    else release();
}

void FlycatcherAlgorithm::ResolveSoftlock(FlycatcherMemento& data, IField* field, ITile* tile) {
    if (!tile || !tile->IsAvailable() || !CheckIfSoftLocked(field)) return;
    RemoveFrom(data, tile);
    // Keeps a later ToggleState in this turn from closing it and locking the tile again.
    data.toggledThisTurn = true;
}

IFeatureAlgorithm* FlycatcherFeatureModel::Algorithm() {
    return const_cast<FlycatcherAlgorithm*>(FeatureAlgorithm::Find<FlycatcherAlgorithm>());
}

}  // namespace qb
