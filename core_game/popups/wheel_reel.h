#pragma once
// The wheel of fortune's moving parts, as components of its screen: the reel (the turning disc
// with its slots and bulbs, which slot stands under the pointer, and its rolls), the slots (one
// prize each, with their reveal, hide, glow and turn-to-the-hub animations), the pointer's
// flapper that the pins push aside and that clicks, and the bulbs. The window in
// wheel_of_fortune_popup.* drives them.
//
//   reel->SetItems(table, 1.f);                       // slot by slot from the one after the pointer
//   reel->RollTo(16 + 5, 4.7f, 30.f, false)->OnComplete(...);
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/wheel/wheel_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"
#include "ui/goods/reward_plate.h"

namespace qb::engine {
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class EmbossEffect;
class LookAtConstraint2D;

/// Keeps its object at the weighted world rotation of its sources (about z) while active: a
/// slot's prize stays upright however the wheel turns.
class RotationConstraint : public engine::Behaviour {
public:
    std::vector<std::pair<engine::Handle<engine::Transform>, float>> _sources;
    bool constraintActive = true;

    /// The sources' world z angles times their weights over the sum of the weights; none
    /// without a weighted source.
    std::optional<float> WeightedAngle() const;
    void LateUpdate() override;
    std::string TypeName() const override { return "RotationConstraint"; }
};

class Wof_Lightbulb_Behaviour : public engine::Behaviour {
public:
    static constexpr float kOnSeconds = 0.2f;
    static constexpr float kOffSeconds = 0.15f;

    /// The lit bulb; it lights up by fading in.
    engine::Handle<engine::Image> _lightOn;

    void Start() override;
    bool isOn() const;
    void isOn(bool on);
    void TurnOn(float duration);
    void TurnOff(float duration);
    void Toggle();
    std::string TypeName() const override { return "Wof_Lightbulb_Behaviour"; }

private:
    void FadeTo(float alpha, float duration);
};

class Wof_Slot_Behaviour : public GoodsItemController {
public:
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kTurnSeconds = 0.3f;

    /// The prize's medallion; its raised print stands in while the slot has no prize.
    engine::Handle<engine::Image> _iconImage;
    /// Behind the icon, the same picture; it breathes while the prize waits.
    engine::Handle<engine::Image> _iconGlow;
    engine::Handle<EmbossEffect> _emboss;
    /// The child that the rotation constraint keeps upright.
    engine::Handle<engine::Transform> _upright;

    /// Pops the slot out and back in with `entry`'s goods after `delay` seconds, then lets its
    /// glow breathe.
    void Set(const Wof_WeightAndReward& entry, float delay);
    /// Icon and amount on (the amount only when not 1); the raised print goes.
    void SetReward(const WithGoodsItem& item);
    /// Puts the prize away: at once, or shrinking and fading over 0.3 s. The raised print stays.
    void Hide(bool instant);
    /// Turns the prize to face the hub (enable) or back upright, at once or over 0.3 s.
    void AlignToCenter(bool enable, bool instant);
    /// Fades the amount's text.
    void FadeText(float alpha, float duration);

    engine::Transform* Icon() const;
    engine::Image* IconGlow() const { return _iconGlow.get(); }
    const std::optional<WithGoodsItem>& item() const { return _item; }
    /// The raised print of the icon, while there is one.
    EmbossEffect* emboss() const { return _emboss.get(); }
    bool shown() const;

    void OnDestroy() override;
    std::string TypeName() const override { return "Wof_Slot_Behaviour"; }

private:
    void IconOn(bool on);
    void EmbossOn();
    void EmbossOff();
    void StartGlowLoop();
    engine::CanvasGroup* Group();
    std::optional<WithGoodsItem> _item;
};

class Wof_Flapper_Behaviour : public engine::Behaviour {
public:
    std::string _pinBumpSound = "wof_click";
    int SectorCount = wheel::kSlots;
    float ReelAngle = 0.f;
    float ReelSpeed = 0.f;
    bool BumpedThisFrame = false;
    float _bumpCooldown = 0.f;
    /// The deflection and the clicks' arithmetic.
    wheel::Flapper _flapper;

    float Sector() const { return 360.f / static_cast<float>(SectorCount); }
    bool IsClockwise() const { return ReelSpeed >= 0.f; }
    void FlapperAngle(float degrees);
    void FlapperValue(float v) { FlapperAngle(_flapper.maxAngle * v); }
    float FlapperAngle() const { return _flapper.angle; }
    /// One frame: the unwrapped reel angle, the sectors, the smoothed speed.
    void UpdateFlapper(float a, int sectors, float speed);
    /// Clicks, pitched by power, unless the last click was less than the cool-down ago.
    bool EmitBumpAudio(float power);
    /// Pins passed the tip, heard or not.
    int bumps() const { return _bumps; }
    std::string TypeName() const override { return "Wof_Flapper_Behaviour"; }

private:
    std::optional<float> _lastBumpTime;
    int _bumps = 0;
};

class Wof_Reel_Behaviour : public engine::Behaviour {
public:
    /// The disc that turns; its local z angle is the wheel's rotation.
    engine::Handle<engine::Transform> _wheel;
    engine::Handle<Wof_Flapper_Behaviour> _flapper;
    engine::Handle<engine::Transform> _itemsContainer;
    engine::Handle<engine::Transform> _lightbulbsContainer;
    std::string _startSpinSound = "wof_spin";
    float _timeScale = 1.f;
    /// A roll has reached its target.
    std::function<void()> _celebration;
    /// The fly-in has landed.
    std::function<void()> _landing;
    /// The ease of the fly-in's growth.
    std::function<float(float)> _sCurve;
    /// The ease of absolute rolls.
    std::function<float(float)> _rotationEase;
    std::vector<engine::Handle<Wof_Slot_Behaviour>> _items;
    std::vector<engine::Handle<Wof_Lightbulb_Behaviour>> _lightbulbs;

    static constexpr float kFlySeconds = 1.f;
    static constexpr float kFlyHop = 300.f;

    void Awake() override;
    void Update() override;

    int n() const { return static_cast<int>(_items.size()); }
    float Sector() const { return 360.f / static_cast<float>(std::max(1, n())); }
    /// 0 with the pointer straight above the hub.
    float PointerAngle() const;
    /// The wheel's local z angle, in [0, 360).
    float WheelZ() const;
    float CurrentAngle() const { return PointerAngle() - WheelZ(); }
    int IndexFromAngle(float angle) const { return wheel::IndexFromAngle(angle, std::max(1, n())); }
    int CurrentIndex() const { return IndexFromAngle(CurrentAngle()); }
    Wof_Slot_Behaviour* CurrentSlot() const;
    /// The reel's angle without jumps at 0/360, as last tracked.
    float unwrappedAngle() const { return _tracker.prevAngle; }

    /// Slot j shows entry j; the reveal runs from the slot after the current one around the
    /// wheel, `revealSeconds` in all. Slots past the table hide.
    void SetItems(const WofSettingsSO& table, float revealSeconds);
    void HideItems(bool instant);
    void ShowText(bool enable, float duration, std::function<void()> then = nullptr);
    void AlignToCenter(bool enable, std::function<void()> then = nullptr);
    /// A relative roll (positive: in the spin direction), eased in-out-sine; with `snap` it also
    /// takes out any misalignment to the sector grid.
    tween::TweenPtr AddRoll(float angle, float duration, bool snap);
    /// Whole turns, then slot k's angle.
    tween::SequencePtr RollTo(int slot, float duration, float overshoot, bool bounce);
    tween::SequencePtr RollToAngle(float angle, float duration, float overshoot, bool bounce);
    /// Grows from 0.15, hops up and back, fades in.
    void PlayFlyAnimation(std::function<void()> onFinished, std::function<void()> onHalfTime);
    void ResetToDefault();
    const std::vector<engine::Handle<Wof_Lightbulb_Behaviour>>& Lightbulbs() const { return _lightbulbs; }
    std::string TypeName() const override { return "Wof_Reel_Behaviour"; }

private:
    void SetZ(float z);
    /// Rotation to the absolute local z `target` from the present angle, with `ease`.
    tween::TweenPtr RotateTo(float target, float duration, std::function<float(float)> ease);
    float _z = 0.f;
    wheel::ReelTracker _tracker;
};

/// A goods plate for the wheel's own reward display: it can lay its icon's raised print and
/// fade away as its goods fly.
class Wof_RewardPlate : public GoodsItemController {
public:
    engine::Handle<engine::Image> _iconImage;
    engine::Handle<EmbossEffect> _emboss;
    engine::Handle<engine::Transform> _extendedIcon;

    void ApplyEmboss();
    /// After `pause`: the amount shows 0, and label, icon and the extended icon fade out in 0.1 s.
    void Fly(float pause);
    engine::Transform* ExtendedIcon() const { return _extendedIcon.get(); }
    void OnDisable() override;
    std::string TypeName() const override { return "Wof_RewardPlate"; }
};

}  // namespace qb
