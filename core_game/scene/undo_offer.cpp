#include "core_game/scene/undo_offer.h"

#include "core/base/log.h"
#include "core_game/popups/level_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "model/root/Contexts.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using namespace devovariz_views;

bool UndoOffer::Offer(DropTile* view) {
    Field* field = scene_->field();
    if (!field || !view || open_) return false;
    DropFieldCollector& tray = field->Tray();
    Tile* tile = view->RealTile();
    if (!tile || !tray.IsStaticAll() || tray.GetDropTile(tile) != view) return false;
    IUIFrame* frame = scene_->Frame();
    if (!frame) return false;  // no window to offer it in
    const bool last = tray.IsLastDropTile(view);
    auto props = std::make_shared<UILevelUndoPopupProperties>(last);
    GameObject* shown = scene_->TrayTileView(view);
    props->Tile = shown ? shown->transform() : nullptr;
    // The tile the undo power-up would give back needs no payment: the offer shows where the
    // undo button is instead.
    if (last && !scene_->powerUps().dontShowPowerups) {
        engine::Handle<Tutorials> tutorials = scene_->tutorHost().tutorialsHandle();
        props->UseUndo = [tutorials] {
            if (Tutorials* t = tutorials.get()) t->ShowTip(Tutorials::Tips::Undo);
        };
    }
    const int generation = scene_->fieldGeneration();
    DevoVarizBehaviour* scene = scene_;
    props->OnSpendAction = [this, scene, generation, tile](bool ok) {
        open_ = false;
        Field* now = scene->field();
        if (!ok || generation != scene->fieldGeneration() || !now) return;
        // The tile may have left the tray meanwhile (a match, a loss clearing): nothing to undo.
        if (now->Tray().GetDropTile(tile)) now->Tray().DropTile(tile);
    };
    Contexts* contexts = scene_->contexts();
    UseSpendActionProtocol(contexts ? &contexts->profile() : nullptr, *props);
    open_ = true;
    if (!frame->OpenWindow("LevelUndoPopup", props)) {
        Log::Error(kTag, "no window LevelUndoPopup");
        open_ = false;
        return false;
    }
    return true;
}

}  // namespace qb
