/*
 * Carries out debug commands on a running core scene: visibility switches, robot play, field
 * cheats and the level-design panel. The field is looked up on each call, since a restart can
 * replace it. Robot play is a round trip: RobotPlay creates a request entity with the scene as
 * listener and notes the field's generation, and OnResults hands the moves to the field only if
 * that generation still holds. A `robotGeneration_` of -1 means that no answer is awaited.
 */
#include "cheats/scene_debug_hooks.h"

#include <memory>
#include <string>

#include "core/base/log.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "core_game/screen/core_cheat_panel.h"
#include "levels/balance/level_design_mode.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/root/Contexts.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using namespace devovariz_views;

// Applies the switches as a whole, not just the changed one, so repeated calls end in the same
// state. Parts the scene lacks are passed over.
void SceneDebugHooks::ApplyHudSwitches() {
    if (Finger* f = scene_->finger()) f->SetMode(b1_ ? 1 : 0);
    if (GameObject* score = scene_->scoreObject()) score->SetActive(b3_);
    if (CatAnimations* cat = scene_->mascot()) cat->gameObject()->SetActive(b4_);
    if (GameObject* back = scene_->background()) back->SetActive(b5_);
    // The power-up buttons and the stars bar follow their switches in the HUD's own pass.
    if (scene_->field() && !scene_->failedToStart()) scene_->hud().Sync();
}

void SceneDebugHooks::Toggle(int n) {
    switch (n) {
        case 1: b1_ = !b1_; break;
        case 2: b2_ = !b2_; break;
        case 3: b3_ = !b3_; break;
        case 4: b4_ = !b4_; break;
        case 5: b5_ = !b5_; break;
        // An unknown number changes nothing and skips the refresh as well.
        default: return;
    }
    ApplyHudSwitches();
}

void InstallCoreSceneHooks() {
    // The hooks keep a plain pointer to the scene they are made for and do not own it.
    InstallSceneDebugHooks([](DevoVarizBehaviour& scene) { return std::make_unique<SceneDebugHooks>(&scene); });
}

bool SceneDebugHooks::Switch(int n) const {
    switch (n) {
        case 1: return b1_;
        case 2: return b2_;
        case 3: return b3_;
        case 4: return b4_;
        case 5: return b5_;
        default: return false;
    }
}

void SceneDebugHooks::RobotPause() {
    Field* field = scene_->field();
    if (field && field->HasRobotMoves()) field->RobotPauseToggle();
}

void SceneDebugHooks::RobotPlay() {
    Field* field = scene_->field();
    if (!field || scene_->failedToStart()) return;
    // While moves are still queued, the same command resets the robot's play instead of asking for
    // new moves.
    if (field->HasRobotMoves()) {
        field->ResetRobotPlay();
        return;
    }
    Contexts* contexts = scene_->contexts();
    if (!contexts) {
        Log::Warning(kTag, "robot play needs the data model");
        return;
    }
    ZRCRobotContext& bot = contexts->zRCRobot();
    // A request left from before is cleared away first, its listener before the entity, so that
    // one entity at most answers to this playground id.
    if (ZRCRobotEntity* old = bot.GetEntityWithPlaygroundId(DevoVarizBehaviour::RobotPlaygroundID)) {
        if (old->hasResultsListener()) old->RemoveResultsListener(scene_);
        old->Destroy();
    }
    ZRCRobotEntity* e = bot.CreateEntity();
    e->AddPlaygroundId(DevoVarizBehaviour::RobotPlaygroundID);
    e->AddState(StateComponent::State::ReadyToPlay);
    field->AddLevelInfo(*e);
    e->AddResultsListener(scene_);
    // Lets OnResults recognise a late answer: asked at generation 4 and answered at 5, the moves
    // are dropped.
    robotGeneration_ = scene_->fieldGeneration();
}

void SceneDebugHooks::OnResults(ZRCRobotEntity* entity, const std::vector<ResultsComponent::Move>& moves) {
    if (!entity) return;
    // Moves of a field that a restart replaced would tap the wrong tiles: they are dropped.
    Field* field = scene_->field();
    const bool forThisField = robotGeneration_ == scene_->fieldGeneration() && field && !scene_->failedToStart();
    if (forThisField && entity->hasState() && entity->state().value == StateComponent::State::Finished) {
        std::vector<ResultsComponent::Move> queued;
        queued.reserve(moves.size());
        for (const ResultsComponent::Move& m : moves) {
            const Tile* tile = field->GetTile(m.index);
            // Moves on missing or inactive tiles are left out; the others keep their order.
            if (tile && tile->activeSelf()) queued.push_back(m);
        }
        field->SetRobotPlay(queued);
    }
    // The clean-up runs whether or not the moves were used. The isEnabled test avoids destroying
    // an entity that is already gone.
    if (entity->hasResultsListener()) entity->RemoveResultsListener(scene_);
    if (entity->isEnabled()) entity->Destroy();
    robotGeneration_ = -1;
}

void SceneDebugHooks::StopListeningToRobot() {
    Contexts* contexts = scene_->contexts();
    if (robotGeneration_ < 0 || !contexts) return;
    // Only the listening ends here; the request entity itself is left in place.
    robotGeneration_ = -1;
    ZRCRobotEntity* e = contexts->zRCRobot().GetEntityWithPlaygroundId(DevoVarizBehaviour::RobotPlaygroundID);
    if (e && e->hasResultsListener()) e->RemoveResultsListener(scene_);
}

void SceneDebugHooks::Win(int stars) {
    Field* field = scene_->field();
    if (field && !scene_->failedToStart()) field->Cheat_DestroyTiles(stars);
}

void SceneDebugHooks::Restart() {
    if (IUIFrame* frame = scene_->Frame()) {
        frame->CloseAllWindows(true);
        frame->HideAllPanels(true);
    }
    // The flag is static and outlives the level: left set, it would carry the pause into the
    // restarted one.
    DevoVarizBehaviour::Paused = false;
    scene_->Manage("RestartLevel");
}

void SceneDebugHooks::OneMove() {
    Field* field = scene_->field();
    // No move is made while the tiles are still appearing.
    if (field && !scene_->failedToStart() && !field->IsAppearing()) field->PowerUpGo(2);
}

// True only if the panel really came up; on false the caller is left to the usual end-of-level
// menus.
bool SceneDebugHooks::LevelDesignPanelShown() {
    if (!IsLevelDesignMode()) return false;
    IUIFrame* frame = scene_->Frame();
    // The generic placeholder panel has no buttons: showing it would leave the level stuck.
    IUIPanelController* panel = frame ? frame->GetPanel(ScreenIds::CheatCorePanel) : nullptr;
    bool shown = false;
    if (panel && !dynamic_cast<EmptyPanelController*>(panel)) {
        auto props = std::make_shared<UICoreCheatPanelProperties>();
        // The panel gets the scene it is to act on.
        props->GameManager = scene_;
        shown = frame->ShowPanel(ScreenIds::CheatCorePanel, props) != nullptr;
    }
    // The flag is not reset here, so the warning is logged once per hooks object, not at every
    // level's end.
    if (!shown && !designPanelWarned_) {
        designPanelWarned_ = true;
        Log::Warning(kTag, std::string("level-design mode: no ") + ScreenIds::CheatCorePanel +
                               " to show; the usual end-of-level menus run instead");
    }
    return shown;
}

}  // namespace qb
