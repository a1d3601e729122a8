#include "features/flycatcher/flycatcher_algorithm.h"

namespace qb {

void FlycatcherAlgorithm::Init(ITileFeature* feature, IField*, ITile* tile) const {
    if (auto* data = dynamic_cast<FlycatcherMemento*>(feature ? feature->Data() : nullptr))
        SetPhase(tile, *data, data->opened);
}

void FlycatcherAlgorithm::SetPhase(ITile* tile, FlycatcherMemento& data, bool opened) {
    HoldLocked(tile, &data, !opened);
    data.opened = opened;
}

void FlycatcherAlgorithm::RemoveFrom(FlycatcherMemento& data, ITile* tile) {
    SetPhase(tile, data, true);
    IFlycatcherFeature* view = FindOnTile<IFlycatcherFeature>(tile);
    if (!view) return;
    tile->Model()->Listeners().RemoveFeatureListener(view);
    view->OnRemove();
}

void FlycatcherAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    auto* data = dynamic_cast<FlycatcherMemento*>(feature ? feature->Data() : nullptr);
    if (!data) return;
    if (IsHintOrPickaxReason(reason)) {
        RemoveFrom(*data, tile);
        data->toggledThisTurn = true;
        return;
    }
    if (!data->opened) throw CancelPropagationException();
}

void FlycatcherAlgorithm::OnAvailability(ITileFeature* self, ITile* tile, FlycatcherMemento& data, bool available) {
    if (!available || !tile) return;
    // On top of its tile (the listener added last) it keeps its phase through the move that freed it.
    const std::vector<ITileFeatureListener*> listeners = tile->Model()->Listeners().AsEnumerable();
    if (!listeners.empty() && self && listeners.back()->AsListener() == self->AsListener()) data.toggledThisTurn = true;
}

void FlycatcherAlgorithm::OnEndTurnAction(FlycatcherMemento& data, IField* field, ITile* tile) {
    ToggleState(data, field, tile);
    data.toggledThisTurn = false;
}

void FlycatcherAlgorithm::ToggleState(FlycatcherMemento& data, IField* field, ITile* tile) {
    if (!tile || !tile->IsAvailable() || data.toggledThisTurn) return;
    SetPhase(tile, data, !data.opened);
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
    data.toggledThisTurn = true;
}

IFeatureAlgorithm* FlycatcherFeatureModel::Algorithm() {
    return const_cast<FlycatcherAlgorithm*>(FeatureAlgorithm::Find<FlycatcherAlgorithm>());
}

}  // namespace qb
