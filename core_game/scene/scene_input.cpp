#include "core_game/scene/scene_input.h"

#include "core_game/scene/devovariz_scene.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/input.h"
#include "services/service_interfaces.h"

namespace qb {

using engine::Vector2;
using engine::Vector3;

void SceneInput::PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height) {
    Field* field = scene_->field();
    if (!field) return;
    // Kept in world units: the taps are tested on their world point, so the rectangle stays on
    // its tiles when the window changes size.
    field->tapZone().PushTapZone(xCenter - 0.5f * width, yCenter - 0.5f * height, width, height);
}

void SceneInput::ReadBackKey() {
    engine::Input& in = engine::Input::Current();
    if (!in.GetKey(engine::KeyCode::Escape)) {
        wasBackPressed_ = false;
        return;
    }
    Contexts* contexts = scene_->contexts();
    if (!wasBackPressed_) {
        wasBackPressed_ = true;
        // The press of the settings button, only while the level is in play (not during the win
        // or loss sequence, not before the board is up).
        engine::Handle<DevoVarizBehaviour> self(scene_);
        auto press = [self] {
            DevoVarizBehaviour* d = self.get();
            if (d && d->field() && !d->failedToStart() && d->field()->IsActive()) d->hud().PressSettingsButton();
        };
        if (contexts) {
            // The UI's back-button system decides: nothing during a screen block or under a
            // window that locks input, and a popup's own request goes first.
            ManageEntity* request = contexts->manage().CreateEntity();
            request->AddCallback(press);
            request->AddUIBackButton(UIBackButtonComponent::Source::Meta);
        } else if (!DevoVarizBehaviour::Paused) {
            press();  // no data model, no back-button system: only a free board takes it
        }
    }
    // While input is off a held key asks again every frame.
    if (contexts) {
        ManageContext& manage = contexts->manage();
        if (manage.hasInputService() && manage.inputService().instance && !manage.inputService().instance->enabled())
            wasBackPressed_ = false;
    }
}

void SceneInput::ReadInput() {
    engine::Camera* camera = scene_->camera();
    if (!camera) return;
    engine::Input& in = engine::Input::Current();
    if (DevoVarizBehaviour::Paused) return;
    const bool down = in.touchCount() == 0 ? in.GetMouseButtonDown(0)
                                           : in.GetTouch(0).phase == engine::TouchPhase::Began;
    // While a tutor is up only the tap on what it points at reaches the board and the buttons.
    if (Tutorials* t = scene_->tutorials()) {
        const bool any = in.touchCount() > 0 || in.GetMouseButtonDown(0) || in.GetMouseButton(0) || in.GetMouseButtonUp(0);
        const Vector2 p = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        if (any && !t->LetsTapThrough(p, down)) return;
    }
    Field& field = *scene_->field();
    // The press's world point, worked out once for the HUD, the tray and the field.
    bool pressKnown = false;
    Vector2 pressAt;
    Vector3 pressWorld;
    if (down) {
        pressAt = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        pressWorld = camera->ScreenToWorldPoint({pressAt.x, pressAt.y, 10.f});
        pressKnown = true;
        if (scene_->tapOver && scene_->tapOver(pressWorld)) return;
        if (scene_->hud().Tap(pressWorld)) return;
        // A press on a tray tile: its undo offer, when one opens.
        if (field.IsActive())
            if (DropTile* tile = scene_->trayView().TileAt(pressWorld); tile && scene_->OfferUndo(tile)) return;
    }
    if (!field.IsActive()) return;
    auto push = [&](Vector2 p, TapMove::Phase phase) {
        const Vector3 w = pressKnown && p == pressAt ? pressWorld : camera->ScreenToWorldPoint({p.x, p.y, 10.f});
        field.Tap(TapMove::At({p.x, p.y}, {w.x, w.y}, phase));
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

}  // namespace qb
