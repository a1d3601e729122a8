#pragma once
// The wheel of fortune's arithmetic: spin tables and their weighted draw, the reel's geometry
// (which slot stands under the pointer), the roll ease, the plan of one spin, the win sound's
// rarity and the bulbs' light patterns. The window in core_game/popups drives them.
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/values/vm_extensions.h"
#include "economy/goods/with_goods_item.h"

namespace qb {

/// One slot of a spin table.
struct Wof_WeightAndReward {
    Wof_WeightAndReward() = default;
    Wof_WeightAndReward(int weight, WithGoodsItem reward) : _weight(weight), _reward(reward) {}
    int Weight() const { return _weight; }
    WithGoodsItem Reward() const { return _reward; }

    int _weight = 1;
    WithGoodsItem _reward;
};

/// One spin table: the slots' contents in slot order (one per slot).
class WofSettingsSO {
public:
    std::vector<Wof_WeightAndReward> rewards() const { return _items; }
    int TotalWeight() const;

    std::vector<Wof_WeightAndReward> _items;
};

/// The wheel's settings asset: the tables of the free and the ad spin and the spin time range.
struct WheelOfFortuneSettings {
    static constexpr const char* kAsset = "settings/wheel_of_fortune.json";

    WofSettingsSO firstSpin;
    WofSettingsSO secondSpin;
    /// The developer's table (the cheat panel's wheel): every slot a big prize; the free table
    /// when the asset has none.
    WofSettingsSO cheatSpin;
    float minTimeToWheel = 4.f;
    float maxTimeToWheel = 6.f;

    /// A bad table (not 8 entries, a bad goods record, a weight below 0, no positive sum) is
    /// logged and replaced by the built-in one; a bad time range keeps 4..6 s.
    static WheelOfFortuneSettings FromJson(const nlohmann::json& json, std::string_view origin);
    /// Eight small goods, even weights.
    static WofSettingsSO BuiltInTable();
};

namespace wheel {

inline constexpr int kSlots = 8;

/// Degrees per sector.
inline float Sector(int n) { return 360.f / static_cast<float>(n); }

/// The slot whose sector holds `angle` (degrees, any sign): the angle snapped to the sector
/// grid, halves to the even multiple, wrapped into 0..n-1.
int IndexFromAngle(float angle, int n);

/// The weighted draw over the table in slot order; a weight of 0 never wins. None when the
/// table is empty or its weights do not add up to a positive sum.
std::optional<int> DrawSlot(const WofSettingsSO& table);

/// Cubic speed-up over the first tenth of the time, cubic slow-down over the rest.
float RollEase(float x);

enum class PrizeSound { Prize1x, Prize2x, Prize3x };
/// The won slot's chance against an even share: below 0.1444 the rarest sound, below 0.38 the
/// rarer one, else the common one.
PrizeSound PrizeFor(const WofSettingsSO& table, int slot);

/// How one spin moves the reel's angle (the angle grows in the spin direction; slot k stands
/// under the pointer at k sectors). Built from the drawn slot and the random draws.
struct SpinPlan {
    float windUpTo = 0.f;     // absolute angle after the 0.3 s wind-up against the spin direction
    float rollFrom = 0.f;     // where the roll starts: the wind-up's end within one turn below 0
    float rollTo = 0.f;       // absolute angle at the end of the roll, overshoot included
    float rollSeconds = 0.f;  // t - 0.3
    float settleBy = 0.f;     // relative move after the roll (sign: + in the spin direction)
    float settleSeconds = 0.f;
};
inline constexpr float kWindUpSeconds = 0.3f;
/// The result shows this long after the settle move starts.
inline constexpr float kResultDelay = 0.5f;

/// current: the reel's angle now; t: the spin time; a: wind-up in half sectors [0.3, 0.6];
/// overshootStop with o in [1.5, 1.65], else a near stop with o in [-0.35, 1.2].
SpinPlan PlanSpin(int drawn, int n, float current, float t, float a, bool overshootStop, float o);

/// The pointer's flapper: pins on the wheel's rim push it aside as they pass, and it clicks
/// as its tip passes the middle of a sector. Angles in degrees, speed in degrees per second.
struct Flapper {
    float maxAngle = 30.f;     // largest deflection
    float offset = 0.3f;       // tip ahead of the pointer angle, in sectors
    float power = 2.f;         // exponent of the push curve
    float bumpWidth = 1.3f;    // width factor of a pin's push
    float smooth = 0.8f;       // share of the last deflection kept when the push falls
    float duty = 0.5f;         // deflection value that gives the largest angle
    float bumpPitchMax = 1.3f; // the click's pitch at full speed

    float mag = 0.f;           // last deflection (signed)
    bool noclip = false;       // creeping back slowly: the pins do not push
    std::optional<int> lastBumpIndex;
    float reelAngle = 0.f;     // where the tip stands on the wheel
    /// The flapper's local z angle.
    float angle = 0.f;

    /// One frame at the unwrapped reel angle `a` with `n` sectors at speed `v`: moves the
    /// flapper and answers the click's power (-1 at rest .. 1 at 500 deg/s) when a pin passed.
    std::optional<float> Update(float a, int n, float v);
    /// Whether the tip at `x` stands in another half-sector slice than at the last check; the
    /// first check never bumps.
    bool CheckBump(float x, int n);
    /// The click's pitch for a power: 1/1.3 slow .. 1.3 fast.
    float Pitch(float bumpPower) const;
};

/// The reel's angle without jumps at 0/360 and its smoothed speed, fed once a frame.
struct ReelTracker {
    float prevAngle = 0.f;
    CumulativeAverage speedMean{0.f, 4};
    /// Answers the unwrapped angle for the reel's angle now.
    float Step(float currentAngle, float dt);
    float speed() const { return speedMean.current(); }
};

enum class LightPattern { Idle, Rolling, Winning };
int Frames(LightPattern pattern);
/// Bulb i in frame j of the pattern.
bool BulbOn(LightPattern pattern, int bulb, int frame);

}  // namespace wheel
}  // namespace qb
