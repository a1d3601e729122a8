#pragma once
// The placeholder at the tray's eighth slot. Activated, the tray takes 8 tiles and the
// placeholder shrinks away in 0.125 s. It activates by itself 1.2 s after it started when the
// player brought an extra slot into the level, or after a paid offer opened by a tap.
#include <functional>

namespace qb {

class DropFieldCollector;

class ExtraSlot {
public:
    float _speedOff = 8.f;

    /// What the placeholder's power-up component answers; without one the slot comes free.
    struct PowerUps {
        /// The player brought an extra slot (spends it).
        std::function<bool()> ExtraSlotAtStart;
        /// Takes the use of a bought slot; always true.
        std::function<bool()> AttemptUseExtraSlot;
    };

    /// tray: the collector whose limit the slot raises (not owned; may be null).
    void Start(DropFieldCollector* tray, const PowerUps* powerUps);
    /// One frame; the caller skips it while the core screen is paused.
    void Update(float dt);
    /// The tap on the placeholder.
    void Pressed();
    /// Opens the offer; activated runs when the player took it.
    void RequestExtraSlot(std::function<void()> activated);
    /// Raises the tray's limit to 8 and starts the disappearance.
    void Activate();

    /// Opens "LevelAddSlotPopup"; its answer (true: paid or watched) goes to the callback.
    std::function<void(std::function<void(bool result)> onSpendAction)> openOffer;
    /// The slot was added in this level (usage statistics).
    std::function<void()> onActivated;
    /// The disappearance ended: the scene leaves its effect and removes the placeholder.
    std::function<void()> onDestroyed;

    /// Scale factor of the placeholder, 1 .. 0.
    float scale() const { return destroyed_ ? 0.f : (_t < 0.f ? 1.f : 1.f - _t * _t * _t); }
    bool destroyed() const { return destroyed_; }
    float phase() const { return _t; }

private:
    DropFieldCollector* _dropField = nullptr;
    const PowerUps* powerUps_ = nullptr;
    bool hasPowerUps_ = false;
    PowerUps ownPowerUps_;
    float _t = -1.f;
    float _tt = 0.f;
    bool destroyed_ = false;
};

}  // namespace qb
