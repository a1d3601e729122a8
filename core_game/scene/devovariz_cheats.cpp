// The developer's debugging hooks: the HUD switches, the robot run, instant win and restart,
// the level-design panel.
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

// Pushes all the switches out on each call, so it gives the same result whichever of them changed.
// Parts that do not exist are skipped.
void DevoVarizBehaviour::ApplyHudSwitches() {
    // The finger is switched by mode, while the other parts here are activated or deactivated as
    // objects.
    if (Finger* f = finger_.get()) f->SetMode(_b1 ? 1 : 0);
    if (scoreObject_) scoreObject_->SetActive(_b3);
    if (CatAnimations* cat = cat_.get()) cat->gameObject()->SetActive(_b4);
    if (back_) back_->SetActive(_b5);
    // The power-up buttons and the stars bar follow their switches in the HUD's own pass.
    if (field_ && !failed_) SyncHud();
}

void DevoVarizBehaviour::Cheat_1() { _b1 = !_b1; ApplyHudSwitches(); }

void DevoVarizBehaviour::Cheat_2() { _b2 = !_b2; ApplyHudSwitches(); }

void DevoVarizBehaviour::Cheat_3() { _b3 = !_b3; ApplyHudSwitches(); }

void DevoVarizBehaviour::Cheat_4() { _b4 = !_b4; ApplyHudSwitches(); }

void DevoVarizBehaviour::Cheat_5() { _b5 = !_b5; ApplyHudSwitches(); }

bool DevoVarizBehaviour::HudSwitch(int n) const {
    switch (n) {
        case 1: return _b1;
        case 2: return _b2;
        case 3: return _b3;
        case 4: return _b4;
        case 5: return _b5;
        default: return false;
    }
}

// Pauses or resumes a queued robot run; without queued moves it does nothing.
void DevoVarizBehaviour::Cheat_Space() {
    if (field_ && field_->HasRobotMoves()) field_->RobotPauseToggle();
}

// Works as a toggle: with robot moves queued it cancels them, otherwise it asks the robot for a
// new run. The request is an entity in the robot context, and the answer comes back later through
// OnResults.
void DevoVarizBehaviour::Cheat_RobotPlay() {
    if (!field_ || failed_) return;
    if (field_->HasRobotMoves()) {
        field_->ResetRobotPlay();
        return;
    }
    if (!options_.contexts) {
        Log::Warning(kTag, "robot play needs the data model");
        return;
    }
    ZRCRobotContext& bot = options_.contexts->zRCRobot();
    // An earlier request may still be unanswered. It is removed before the new one is made, so
    // that one entity carries this playground id and the old answer cannot reach this scene.
    if (ZRCRobotEntity* old = bot.GetEntityWithPlaygroundId(RobotPlaygroundID)) {
        if (old->hasResultsListener()) old->RemoveResultsListener(this);
        old->Destroy();
    }
    ZRCRobotEntity* e = bot.CreateEntity();
    e->AddPlaygroundId(RobotPlaygroundID);
    e->AddState(StateComponent::State::ReadyToPlay);
    field_->AddLevelInfo(*e);
    e->AddResultsListener(this);
    // Remembers which field the request describes; OnResults compares it with the field then in
    // place.
    robotGeneration_ = fieldGeneration_;
}

// Takes one answer per request: usable moves are queued on the field, then the listener and the
// entity are removed whether or not the moves were used.
void DevoVarizBehaviour::OnResults(ZRCRobotEntity* entity, const ResultsComponent::Result&,
                                   const std::vector<ResultsComponent::Move>& moves, int) {
    if (!entity) return;
    // Moves of a field that a restart replaced would tap the wrong tiles: they are dropped.
    const bool forThisField = robotGeneration_ == fieldGeneration_ && field_ && !failed_;
    if (forThisField && entity->hasState() && entity->state().value == StateComponent::State::Finished) {
        std::vector<ResultsComponent::Move> queued;
        queued.reserve(moves.size());
        // The board may have changed while the robot was working, so moves on missing or inactive
        // tiles are left out and the rest keep their order. If tile 7 is inactive, moves on 4, 7,
        // 9 become 4, 9.
        for (const ResultsComponent::Move& m : moves) {
            const Tile* tile = field_->GetTile(m.index);
            if (tile && tile->activeSelf()) queued.push_back(m);
        }
        field_->SetRobotPlay(queued);
    }
    if (entity->hasResultsListener()) entity->RemoveResultsListener(this);
    // An entity that is already disabled is not destroyed a second time.
    if (entity->isEnabled()) entity->Destroy();
    // -1 means that no answer is awaited, which makes StopListeningToRobot return at once.
    robotGeneration_ = -1;
}

// Only detaches this scene and leaves the request entity in place; a later Cheat_RobotPlay that
// finds it under the same id destroys it.
void DevoVarizBehaviour::StopListeningToRobot() {
    if (robotGeneration_ < 0 || !options_.contexts) return;
    // Cleared before the lookup, so the wait ends even if the entity is already gone.
    robotGeneration_ = -1;
    ZRCRobotEntity* e = options_.contexts->zRCRobot().GetEntityWithPlaygroundId(RobotPlaygroundID);
    if (e && e->hasResultsListener()) e->RemoveResultsListener(this);
}

void DevoVarizBehaviour::Cheat_Win(int stars) {
    if (field_ && !failed_) field_->Cheat_DestroyTiles(stars);
}

// Clears the screen before asking for the restart, so no window or panel of the old level stays
// over the new one. Without a UI frame the restart still goes ahead.
void DevoVarizBehaviour::Cheat_Restart() {
    if (IUIFrame* frame = Frame()) {
        frame->CloseAllWindows(true);
        frame->HideAllPanels(true);
    }
    // A pause left by a window closed above must not carry over into the restarted level.
    Paused = false;
    Manage("RestartLevel");
}

void DevoVarizBehaviour::Cheat_OneMove() {
    // Type 2 is the hint. Calling the field directly skips the button, so nothing is spent and no
    // icon flies. The call waits for nothing: while the tiles are still appearing it is simply
    // dropped.
    if (field_ && !failed_ && !field_->IsAppearing()) field_->PowerUpGo(2);
}

// Returns true only if the panel really opened. On false the caller runs the usual end-of-level
// menus, so a missing frame or panel does not leave the level without an ending.
bool DevoVarizBehaviour::LevelDesignPanelShown() {
    if (!IsLevelDesignMode()) return false;
    IUIFrame* frame = Frame();
    // The generic placeholder panel has no buttons: showing it would leave the level stuck.
    IUIPanelController* panel = frame ? frame->GetPanel(ScreenIds::CheatCorePanel) : nullptr;
    bool shown = false;
    // A panel that was found implies a frame, so the frame needs no second null test inside.
    if (panel && !dynamic_cast<EmptyPanelController*>(panel)) {
        auto props = std::make_shared<UICoreCheatPanelProperties>();
        props->GameManager = this;
        // Finding the panel is not enough: ShowPanel may still return null, and that counts as not
        // shown.
        shown = frame->ShowPanel(ScreenIds::CheatCorePanel, props) != nullptr;
    }
    // The flag limits the warning to one per scene object, however many levels end this way.
    if (!shown && !designPanelWarned_) {
        designPanelWarned_ = true;
        Log::Warning(kTag, std::string("level-design mode: no ") + ScreenIds::CheatCorePanel +
                               " to show; the usual end-of-level menus run instead");
    }
    return shown;
}

}  // namespace qb
