// The input driver: touches and the back key to tap values, and the tap zone.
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

void DevoVarizBehaviour::PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height) {
    if (!field_) return;
    // Kept in world units: the taps are tested on their world point, so the rectangle stays on
    // its tiles when the window changes size.
    field_->tapZone().PushTapZone(xCenter - 0.5f * width, yCenter - 0.5f * height, width, height);
}

void DevoVarizBehaviour::ReadBackKey() {
    engine::Input& in = engine::Input::Current();
    if (!in.GetKey(engine::KeyCode::Escape)) {
        _wasBackPressed = false;
        return;
    }
    if (!_wasBackPressed) {
        _wasBackPressed = true;
        // The press of the settings button, only while the level is in play (not during the win
        // or loss sequence, not before the board is up).
        engine::Handle<DevoVarizBehaviour> self(this);
        auto press = [self] {
            DevoVarizBehaviour* d = self.get();
            if (d && d->field_ && !d->failed_ && d->field_->IsActive()) d->PressSettingsButton();
        };
        if (options_.contexts) {
            // The UI's back-button system decides: nothing during a screen block or under a
            // window that locks input, and a popup's own request goes first.
            ManageEntity* request = options_.contexts->manage().CreateEntity();
            request->AddCallback(press);
            request->AddUIBackButton(UIBackButtonComponent::Source::Meta);
        } else if (!Paused) {
            press();  // no data model, no back-button system: only a free board takes it
        }
    }
    // While input is off a held key asks again every frame.
    if (options_.contexts) {
        ManageContext& manage = options_.contexts->manage();
        if (manage.hasInputService() && manage.inputService().instance && !manage.inputService().instance->enabled())
            _wasBackPressed = false;
    }
}

void DevoVarizBehaviour::ReadInput() {
    if (!camera_) return;
    engine::Input& in = engine::Input::Current();
    if (Paused) return;
    const bool down = in.touchCount() == 0 ? in.GetMouseButtonDown(0)
                                           : in.GetTouch(0).phase == engine::TouchPhase::Began;
    // While a tutor is up only the tap on what it points at reaches the board and the buttons.
    if (Tutorials* t = tutorials_.get()) {
        const bool any = in.touchCount() > 0 || in.GetMouseButtonDown(0) || in.GetMouseButton(0) || in.GetMouseButtonUp(0);
        const Vector2 p = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        if (any && !t->LetsTapThrough(p, down)) return;
    }
    // The press's world point, worked out once for the HUD, the tray and the field.
    bool pressKnown = false;
    Vector2 pressAt;
    Vector3 pressWorld;
    if (down) {
        pressAt = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        pressWorld = camera_->ScreenToWorldPoint({pressAt.x, pressAt.y, 10.f});
        pressKnown = true;
        if (tapOver && tapOver(pressWorld)) return;
        if (TapHud(pressWorld)) return;
        if (TapTray(pressWorld)) return;
    }
    if (!field_->IsActive()) return;
    auto push = [&](Vector2 p, TapMove::Phase phase) {
        const Vector3 w = pressKnown && p == pressAt ? pressWorld : camera_->ScreenToWorldPoint({p.x, p.y, 10.f});
        field_->Tap(TapMove::At({p.x, p.y}, {w.x, w.y}, phase));
    };
    if (in.touchCount() == 0) {
        if (in.GetMouseButtonDown(0)) push(in.mousePosition(), TapMove::Phase::Down);
        else if (in.GetMouseButton(0)) push(in.mousePosition(), TapMove::Phase::Move);
        else if (in.GetMouseButtonUp(0)) push(in.mousePosition(), TapMove::Phase::Up);
        return;
    }
    const engine::Touch t = in.GetTouch(0);
    switch (t.phase) {
        case engine::TouchPhase::Began: push(t.position, TapMove::Phase::Down); break;
        case engine::TouchPhase::Moved: push(t.position, TapMove::Phase::Move); break;
        case engine::TouchPhase::Ended: push(t.position, TapMove::Phase::Up); break;
        default: break;
    }
}

bool DevoVarizBehaviour::TapTray(Vector3 world) {
    if (!field_->IsActive()) return false;
    const float half = 0.5f * field_->Tray().GetDropTileWidth() * field_->Tray().BodyScale();
    for (auto& [view, v] : drops_) {
        const Vector3 c = v.root->transform()->position();
        if (std::fabs(world.x - c.x) <= half && std::fabs(world.y - c.y) <= half * 1.2f)
            return OfferUndo(const_cast<DropTile*>(view));
    }
    return false;
}

}  // namespace qb
