/*
 * The placeholder's life is driven by _t: below 0 it waits, from 0 to 1 it shrinks, and at 1 it is
 * gone. Start resets this state, Update moves it on, and Activate sets it going, called by the
 * timer or by an accepted offer.
 */
#include "core_game/hud/extra_slot.h"

#include <algorithm>

#include "core_game/dropfield/drop_field_collector.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace qb {

void ExtraSlot::Start(DropFieldCollector* tray, const PowerUps* powerUps, engine::GameObject* placeholder) {
    _dropField = tray;
    placeholder_ = placeholder;
    effect_.reset();
    hasPowerUps_ = powerUps != nullptr;
    if (powerUps) ownPowerUps_ = *powerUps;
    _t = -1.f;
    _tt = 0.f;
    destroyed_ = false;
}

void ExtraSlot::Update(float dt) {
    if (destroyed_) return;
    if (_t >= 0.f) {
        _t = std::min(_t + _speedOff * dt, 1.f);
        if (_t >= 1.f) {
            // Set before the callbacks, so a tap or a further frame from here on does nothing.
            destroyed_ = true;
            LeaveEffect();
            if (onDestroyed) onDestroyed();
            return;
        }
    }
    const float before = _tt;
    _tt += dt;
    // Testing for the crossing makes this run once per start: a step from 1.19 to 1.21 triggers
    // it, later frames do not.
    if (before < 1.2f && _tt >= 1.2f) {
        const bool brought = !hasPowerUps_ || (ownPowerUps_.ExtraSlotAtStart && ownPowerUps_.ExtraSlotAtStart());
        if (brought && _dropField && _dropField->NumActiveTiles() != 8) Activate();
    }
}

void ExtraSlot::LeaveEffect() {
    engine::GameObject* effect = _effectDestroyExtraSlot.get();
    engine::GameObject* placeholder = placeholder_.get();
    if (!effect || !placeholder) return;
    engine::Transform* at = placeholder->transform();
    effect_ = engine::GameObject::Instantiate(effect, at->position(), engine::Quaternion::identity(), at->parent());
    if (engine::GameObject* copy = effect_.get()) copy->SetActive(true);
}

void ExtraSlot::Activate() {
    if (_dropField) _dropField->ActivateExtraSlot();
    if (onActivated) onActivated();
    // A second activation during the shrinking does not restart it.
    if (_t < 0.f) _t = 0.f;
}

void ExtraSlot::Pressed() {
    if (destroyed_ || !_dropField || _dropField->NumActiveTiles() == 8) return;
    RequestExtraSlot([this] { Activate(); });
}

void ExtraSlot::RequestExtraSlot(std::function<void()> activated) {
    if (!hasPowerUps_ || !openOffer) return;
    auto use = ownPowerUps_.AttemptUseExtraSlot;
    openOffer([activated = std::move(activated), use](bool result) {
        // The use is taken only after the offer was accepted, and a missing use function counts as
        // a yes.
        if (result && (!use || use()) && activated) activated();
    });
}

}  // namespace qb
