// The undo offer for a tile in the tray.
#include "core_game/scene/devovariz_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "board/framework/feature_queries.h"
#include "board/regular/regular_feature.h"
#include "board/tile/tile_view_constants.h"
#include "core/args/command_line_utils.h"
#include "core_game/anim/anim_func.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/dropfield/shadow_object.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/effects/shadow_tile.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/popups/level_popups.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/select_back.h"
#include "core_game/scene/tile_palette.h"
#include "core_game/hud/score_object.h"
#include "core_game/screen/core_cheat_panel.h"
#include "core_game/screen/profile_bridge.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "levels/balance/level_design_mode.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/liveops/level_stats.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/control_widgets.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "core_game/features/tile_look.h"
#include "platform/engine/render/particle_system.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "core_game/effects/destroy_by_time.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/manage/services.h"
#include "platform/engine/render/text.h"
#include "ui/effects/ripple_effect.h"
#include "ui/widgets/auto_size_full_screen.h"
#include "core_game/scene/devovariz_view_helpers.h"

namespace qb {

using namespace devovariz_views;

// Opens the window that offers to take this tray tile back. The answer comes later through
// OnSpendAction; true only says that the window opened. A null view, a missing field or an offer
// still open gives false.
bool DevoVarizBehaviour::OfferUndo(DropTile* view) {
    if (!field_ || !view || undoOfferOpen_) return false;
    DropFieldCollector& tray = field_->Tray();
    Tile* tile = view->RealTile();
    // The view must be the one the tray holds for its tile, and the whole tray must be at rest, so
    // a tile in motion gets no offer.
    if (!tile || !tray.IsStaticAll() || tray.GetDropTile(tile) != view) return false;
    if (!Frame()) return false;  // no window to offer it in
    const bool last = tray.IsLastDropTile(view);
    auto props = std::make_shared<UILevelUndoPopupProperties>(last);
    auto it = drops_.find(view);
    // A view without an entry in drops_ still gets its offer, only with a null Tile.
    props->Tile = it == drops_.end() ? nullptr : it->second.root->transform();
    // The tile the undo power-up would give back needs no payment: the offer shows where the
    // undo button is instead.
    if (last && !panel_.dontShowPowerups) {
        engine::Handle<Tutorials> tutorials = tutorials_;
        // Captures the handle rather than this, and asks it again when pressed: if the tutorials
        // are gone by then, nothing happens.
        props->UseUndo = [tutorials] {
            if (Tutorials* t = tutorials.get()) t->ShowTip(Tutorials::Tips::Undo);
        };
    }
    // A restart can replace the field while the window is open. The answer compares this number
    // first, so the captured tile pointer is not used against another field.
    const int generation = fieldGeneration_;
    props->OnSpendAction = [this, generation, tile](bool ok) {
        // Cleared before the checks, since a refused or outdated answer must also let the next
        // offer open.
        undoOfferOpen_ = false;
        if (!ok || generation != fieldGeneration_ || !field_) return;
        // The tile may have left the tray meanwhile (a match, a loss clearing): nothing to undo.
        if (field_->Tray().GetDropTile(tile)) field_->Tray().DropTile(tile);
    };
    UseSpendActionProtocol(options_.contexts ? &options_.contexts->profile() : nullptr, *props);
    // Set before the window opens: an answer given inside OpenWindow clears the flag, and setting
    // it afterwards would block every later offer. A failed opening clears it below.
    undoOfferOpen_ = true;
    if (!options_.uiFrame->OpenWindow("LevelUndoPopup", props)) {
        Log::Error(kTag, "no window LevelUndoPopup");
        undoOfferOpen_ = false;
        return false;
    }
    return true;
}

}  // namespace qb
