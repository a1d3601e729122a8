/*
 * Brings the battle pass button up beside a level's celebration when the level's rewards include
 * keys, and puts it back afterwards. Showing records whether this code opened the panel and where
 * it stood among its siblings; hiding reads that record and clears it, so the two calls work as a
 * pair.
 */
#include "events/battlepass/battle_pass_keys.h"

#include "events/battlepass/battle_pass.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "ui/framework/screen_ids.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/ui_frame.h"

namespace qb {

namespace {

/// The button was brought up for the celebration, so it goes with it; its place among the
/// panels before it came (-1: none).
bool& OpenedForCelebration() {
    static bool opened = false;
    return opened;
}
int& PlaceBefore() {
    static int place = -1;
    return place;
}

engine::Transform* ButtonPanel(IUIFrame& frame) {
    auto* panel = dynamic_cast<IUIScreenController*>(frame.GetPanel(ScreenIds::TopLeftPanel));
    return panel && panel->screenObject() ? panel->screenObject()->transform() : nullptr;
}

// One reward entity with a positive key amount is enough; a key component with amount 0 does not
// count.
bool LevelPaysKeys(ProfileContext& profile) {
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::LevelReward()).GetEntities())
        if (e->hasBattlePassKey() && e->battlePassKey().amount > 0) return true;
    return false;
}

}  // namespace

BattlePassKeyController::BattlePassKeyController(bool showsValue)
    : GoodsItemEffectBehaviour(ecs::TypeOf<BattlePassKeyComponent>(), GoodsGlyph(ecs::TypeOf<BattlePassKeyComponent>()), showsValue) {}

void ShowKeyCounterBesideCelebration(IUIFrame& frame, bool shown) {
    if (!shown) {
        // A panel that was already open before the celebration never set the flag, so it stays
        // open here.
        if (OpenedForCelebration() && frame.IsPanelOpen(ScreenIds::TopLeftPanel, true)) frame.HidePanel(ScreenIds::TopLeftPanel);
        // The sibling index is restored even though the panel was just hidden, so its next opening
        // starts from the old place.
        if (engine::Transform* t = ButtonPanel(frame); t && PlaceBefore() >= 0) t->SetSiblingIndex(PlaceBefore());
        OpenedForCelebration() = false;
        PlaceBefore() = -1;
        return;
    }
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!BattlePass::Entity(profile) || !LevelPaysKeys(profile) || frame.IsPanelOpen(ScreenIds::TopLeftPanel, true)) return;
    // The flag follows the result of ShowPanel: if the panel did not come up, the later hide call
    // has nothing to undo.
    OpenedForCelebration() = frame.ShowPanel(ScreenIds::TopLeftPanel) != nullptr;
    // Above the celebration, which is a panel too, until it goes.
    if (engine::Transform* t = ButtonPanel(frame); t && OpenedForCelebration()) {
        PlaceBefore() = t->GetSiblingIndex();
        t->SetAsLastSibling();
    }
}

}  // namespace qb
