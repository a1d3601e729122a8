/*
 * Switches a curtain between open and closed on matches reported by the field's tray, and takes it
 * off when the available tiles would otherwise all be closed. Bind subscribes the model to the
 * tray; each match then runs OnTilesMatched, which looks one switch ahead before it toggles.
 * OnEndTurnAction repeats the test on the current phases. Both work on the memento that the model
 * owns.
 */
#include "features/curtain/curtain_algorithm.h"

#include "board/shelf/tile_collector.h"

namespace qb {

bool HasCurtain(ITileModel& m) {
    for (ITileFeature* f : m.Features().AsEnumerable())
        if (f->As<ICurtainFeature>()) return true;
    return false;
}

void CurtainAlgorithm::SetPhase(ITile* tile, CurtainMemento& data, bool opened) {
    OpeningObstacle<ICurtainFeature, CurtainMemento>::SetPhase(tile, data, opened);
}

void CurtainAlgorithm::RemoveFrom(CurtainMemento& data, ITile* tile) { OpeningObstacle<ICurtainFeature, CurtainMemento>::RemoveFrom(data, tile); }

void CurtainAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    if (!OpeningObstacle<ICurtainFeature, CurtainMemento>::Activate(feature, tile, reason)) throw CancelPropagationException();
}

void CurtainAlgorithm::ToggleState(CurtainMemento& data, IField* field, ITile* tile) {
    if (!tile || !tile->IsAvailable() || data.toggledThisTurn) return;
    SetPhase(tile, data, !data.opened);
    // The lock is taken before the view is told, because OnToggled may call release at once, as
    // the plain model does. Without a view release runs here, otherwise the field would stay
    // locked.
    if (field) field->AcquireStateLock(tile);
    auto release = [field, tile] {
        if (field) field->ReleaseStateLock(tile, false);
    };
    if (ICurtainFeature* view = FindOnTile<ICurtainFeature>(tile)) view->OnToggled(release);
    else release();
}

bool CurtainAlgorithm::CheckIfSoftLocked(IField* field, bool (*checker)(const CurtainMemento&)) {
    if (!field) return false;
    for (ITile* t : field->Tiles()) {
        if (!t->IsAvailable()) continue;
        ICurtainFeature* curtain = FindOnTile<ICurtainFeature>(t);
        auto* data = curtain ? dynamic_cast<CurtainMemento*>(curtain->Data()) : nullptr;
        // One available tile without a curtain, or with one that fails the checker, settles the
        // answer: the player still has a move.
        if (!data || !checker(*data)) return false;
    }
    return true;
}

void CurtainAlgorithm::OnTilesMatched(CurtainMemento& data, IField* field, ITile* tile) {
    // Open with no skip pending counts as closed next (true != false), and so does closed with a
    // skip pending (false != true); closed with no skip is about to open.
    if (tile && tile->IsAvailable() && CheckIfSoftLocked(field, &IfWillBeLockedNextTurn)) {
        RemoveFrom(data, tile);
        data.toggledThisTurn = true;
        return;
    }
    ToggleState(data, field, tile);
    // Cleared after ToggleState has tested it, so a skip lasts for one match.
    data.toggledThisTurn = false;
}

void CurtainAlgorithm::OnEndTurnAction(CurtainMemento& data, IField* field, ITile* tile) {
    if (tile && tile->IsAvailable() && CheckIfSoftLocked(field, &IfLockedNow)) {
        RemoveFrom(data, tile);
        data.toggledThisTurn = true;
    }
}

CurtainFeatureModel::CurtainFeatureModel(IField* field, ITile* tile) : ObstacleFeatureModel(nullptr, nullptr) {
    Bind(field, tile);
}

void CurtainFeatureModel::Bind(IField* field, ITile* tile) {
    ObstacleFeatureModel::Bind(field, tile);
    // Replacing alive_ expires the weak pointer held by an earlier subscription. Binding again
    // therefore does not toggle twice per match, and binding to a field without a tray leaves the
    // model deaf to the old one.
    StopListening();
    ITileCollector* tray = field ? field->ShelfCollector() : nullptr;
    if (!tray) return;
    tray->OnTilesMatched().Subscribe([this, alive = std::weak_ptr<bool>(alive_)](const std::vector<ITileModel*>&) {
        if (alive.lock()) OnTilesMatched();
    });
}

IFeatureAlgorithm* CurtainFeatureModel::Algorithm() {
    return const_cast<CurtainAlgorithm*>(FeatureAlgorithm::Find<CurtainAlgorithm>());
}

}  // namespace qb
