#pragma once
// The placeholder at the tray's eighth slot. Activated, the tray takes 8 tiles and the
// placeholder shrinks away in 0.125 s. It activates by itself 1.2 s after it started when the
// player brought an extra slot into the level, or after a paid offer opened by a tap.
#include <functional>

#include "platform/engine/object.h"

namespace qb {
namespace engine {
class GameObject;
}

class DropFieldCollector;

class ExtraSlot {
public:
    float _speedOff = 8.f;
    /// Effect left where the placeholder was (a template, not owned; null: none).
    engine::Handle<engine::GameObject> _effectDestroyExtraSlot;

    /// What the placeholder's power-up component answers; without one the slot comes free.
    struct PowerUps {
        /// The player brought an extra slot (spends it).
        std::function<bool()> ExtraSlotAtStart;
        /// Takes the use of a bought slot; always true.
        std::function<bool()> AttemptUseExtraSlot;
    };

    /// tray: the collector whose limit the slot raises (not owned; may be null). placeholder: the
    /// object at the eighth slot, where the effect is left (may be null: no effect).
    void Start(DropFieldCollector* tray, const PowerUps* powerUps, engine::GameObject* placeholder = nullptr);
    /// One frame; the caller skips it while the core screen is paused.
    void Update(float dt);
    /// The tap on the placeholder.
    void Pressed();
    /// Opens the offer; activated runs when the player took it.
    void RequestExtraSlot(std::function<void()> activated);
    /// Opens the tray's eighth slot (the tray reports it for the level's statistics) and starts
    /// the disappearance.
    void Activate();

    /// Opens "LevelAddSlotPopup"; its answer (true: paid or watched) goes to the callback.
    std::function<void(std::function<void(bool result)> onSpendAction)> openOffer;
    /// After each activation (the tray already holds 8).
    std::function<void()> onActivated;
    /// The disappearance ended and the effect was left: the scene removes the placeholder.
    std::function<void()> onDestroyed;
    /// The effect copy left by the disappearance (null before, or without a template).
    engine::GameObject* effect() const { return effect_.get(); }

    /// Scale factor of the placeholder, 1 .. 0.
    float scale() const { return destroyed_ ? 0.f : (_t < 0.f ? 1.f : 1.f - _t * _t * _t); }
    bool destroyed() const { return destroyed_; }
    float phase() const { return _t; }

private:
    void LeaveEffect();

    DropFieldCollector* _dropField = nullptr;
    engine::Handle<engine::GameObject> placeholder_;
    engine::Handle<engine::GameObject> effect_;
    const PowerUps* powerUps_ = nullptr;
    bool hasPowerUps_ = false;
    PowerUps ownPowerUps_;
    float _t = -1.f;
    float _tt = 0.f;
    bool destroyed_ = false;
};

}  // namespace qb
