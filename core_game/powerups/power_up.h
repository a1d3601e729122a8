#pragma once
// The power-up buttons of the core screen as plain objects: the lock by level, the counter
// text, the press that asks the field where the power-up acts and asks for one to be spent,
// the 0.4 s flight of the icon and, on arrival, the field applying it. The panel holds the
// buttons and answers whether any icon is flying. The scene draws them from the state here.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/base/event.h"
#include "core/values/vec.h"

namespace qb {

class Field;
class IDevoVarizSettings;

/// Where the counts and the spends come from (the profile in the game; a fake in tests).
class IPowerUpsSource {
public:
    IPowerUpsSource() = default;
    IPowerUpsSource(const IPowerUpsSource&) = delete;
    IPowerUpsSource& operator=(const IPowerUpsSource&) = delete;
    virtual ~IPowerUpsSource() = default;
    /// The count of the button type (0 undo, 1 shuffle, 2 hint, 3 drop-3).
    virtual int GetNumber(int type) const = 0;
    /// Asks for one; false when none is owned (the buy path then runs).
    virtual bool AttemptUse(int type) = 0;
    /// Raised after a count changed; every set-up button refreshes its number.
    Event<>& onChanged() { return *onChanged_; }
    /// The event as a subscriber keeps it: expired once the source is gone.
    std::weak_ptr<Event<>> onChangedHandle() const { return onChanged_; }

protected:
    void RaiseChanged() const {
        const std::shared_ptr<Event<>> keep = onChanged_;  // a handler may destroy the source
        keep->Invoke();
    }

private:
    std::shared_ptr<Event<>> onChanged_ = std::make_shared<Event<>>();
};

class PowerUps;

class PowerUp {
public:
    float _deflectionForceInFlight = 0.7f;
    float _flightSpeed = 2.5f;
    float _flightZoom = 0.5f;
    float _darkColorPowerUp = 0.6f;

    /// The type's unlock level; int max for a type without one.
    static int UnlockLevel(int type, const IDevoVarizSettings* settings);

    /// position: the button's place in the panel (panel units).
    void Setup(int type, Field* field, PowerUps* panel, IPowerUpsSource* source, Vec3 position);
    /// Lock by level, counter, flight reset. Also after every flight.
    void Init();
    void SetEnable(bool enable);
    /// True when the brightness is exactly 1.
    bool IsEnable() const { return _darkColor == 1.f && enabled_; }
    /// Whether a press may act (the brightness may still be on its way).
    bool enabled() const { return enabled_; }
    bool IsStatic() const { return _movingtype == 0; }
    bool IsStaticAndVisible() const { return !visible_ || IsStatic(); }
    void SetPowerUpNumber();
    /// The button's action.
    void Pressed();
    /// A tap on the button: passes to Pressed only while the button is enabled.
    void Tap() {
        if (enabled_) Pressed();
    }
    void SetMoving(Vec3 from, Vec3 to);
    /// One frame; the caller skips it while the core screen is paused.
    void Update(float dt);

    int type() const { return _type; }
    bool available() const { return _bAvailable; }
    const std::string& counterText() const { return counterText_; }
    float brightness() const { return _darkColor; }
    float flightProgress() const { return _t1; }
    /// The flying icon's place (panel units) and scale factor while it flies.
    Vec3 flightPosition() const { return flightPos_; }
    float flightSize() const { return flightSize_; }
    Vec3 position() const { return _fromPos; }
    void visible(bool value) { visible_ = value; }
    bool visible() const { return visible_; }

    /// Seconds after take-off at which shuffle and hint ripple the screen (0.75 of the flight).
    float rippleDelay() const { return 0.75f / _flightSpeed; }

    /// Sounds, vibration and effects the scene plays, with a world position:
    /// "start" take-off sound (the button), "vibrate" 8 ms at take-off and when the field took
    /// the power-up, "tap" the tap effect (the button, 1 nearer the camera), "ripple" the screen
    /// ripple (the target, 3 nearer the camera; shuffle and hint only), "use" the use effect (the
    /// target, z 0), "end" the arrival sound (the target).
    std::function<void(const std::string& what, Vec3 where)> onEffect;

private:
    /// Keeps the button's refresh on its source's onChanged; a copy starts unsubscribed, since
    /// the handler names the button it was made for.
    class CountsSubscription {
    public:
        CountsSubscription() = default;
        CountsSubscription(const CountsSubscription&) {}
        CountsSubscription& operator=(const CountsSubscription&) {
            Reset();
            return *this;
        }
        ~CountsSubscription() { Reset(); }
        void Reset();
        void Subscribe(IPowerUpsSource* source, PowerUp* button);

    private:
        std::weak_ptr<Event<>> event_;
        Event<>::Token token_ = 0;
    };

    void CalculateMoving2();
    void Emit(const char* what, Vec3 where) {
        if (onEffect) onEffect(what, where);
    }
    /// Panel units to world (through the panel's origin and scale).
    Vec3 ToWorld(Vec3 local) const;

    int _type = 0;
    Field* _field = nullptr;
    PowerUps* _powerupsfunc = nullptr;
    IPowerUpsSource* source_ = nullptr;
    Vec3 _fromPos, _toPos;
    float _fromSize = 1.f, _toSize = 1.f;
    float _t1 = 0.f;
    int _movingtype = 0;
    float _divpower = 0.f;
    float _darkColor = 1.f, _darkColorTo = 1.f;
    bool _bAvailable = true;
    bool enabled_ = true;
    bool visible_ = true;
    std::string counterText_;
    Vec3 flightPos_;
    float flightSize_ = 0.f;
    /// Seconds left until the ripple; below 0 when none is due.
    float rippleIn_ = -1.f;
    CountsSubscription counts_;
};

/// The panel: the four buttons, its entrance and exit, and whether an icon is flying.
class PowerUps {
public:
    bool dontShowPowerups = false;

    PowerUp& button(int type) { return buttons_[static_cast<std::size_t>(type)]; }
    const PowerUp& button(int type) const { return buttons_[static_cast<std::size_t>(type)]; }
    /// Hidden, or no shown button flying.
    bool IsStaticAll() const;
    /// Starts the exit (the level is complete).
    void RemoveFromScreen() { _t_finish = 0.f; }
    /// One frame: buttons, then the entrance or exit offset.
    void Update(float dt);
    /// The panel's downward offset this frame (world units).
    float offsetY() const { return offsetY_; }
    bool hidden() const { return hidden_; }
    void hidden(bool value) { hidden_ = value; }
    /// The panel's start: its scale grows with the screen's width, 2 x orthographic size x
    /// min(aspect, 0.6) / 5 (1.125 on a 9:16 portrait screen of orthographic size 5).
    void Start(float orthographicSize, float aspect);
    static float ScreenScale(float orthographicSize, float aspect);
    /// Panel units to world and back: world = origin + local x scale.
    Vec3 ToWorld(Vec3 local) const { return origin + local * scale; }
    Vec3 ToLocal(Vec3 world) const { return (world - origin) * (1.f / (scale != 0.f ? scale : 1.f)); }

    /// The panel's world position and scale: a target point maps into panel units through them.
    Vec3 origin;
    float scale = 1.f;

private:
    std::array<PowerUp, 4> buttons_;
    float _t_start = 0.f;
    float _t_finish = -1.f;
    float offsetY_ = 10.f;
    bool hidden_ = false;
};

}  // namespace qb
