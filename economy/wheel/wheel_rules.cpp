/*
 * Loads and checks the spin tables, draws a slot by weight and works out the motion that brings it
 * under the pointer. The drawn slot goes into the spin plan, so the motion shows a result that is
 * already decided. Angles grow in the spin direction, and slot k rests at k sectors. The flapper
 * and the reel tracker keep state between calls and expect one call per frame, while the rest
 * depends only on its arguments and the random draw.
 */
#include "economy/wheel/wheel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/values/vm_extensions.h"

namespace qb {
namespace {

constexpr const char* kTag = "WheelOfFortune";
using Json = nlohmann::json;

// Accepts a known kind other than Free with a whole amount from 1 to the int maximum. The amount
// is read as 64 bits first, so a too large number is refused rather than cut down.
std::optional<WithGoodsItem> ReadGoods(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto type = j.find("_priceType");
    auto amount = j.find("_priceAmount");
    if (type == j.end() || !type->is_string() || amount == j.end() || !amount->is_number_integer()) return std::nullopt;
    std::optional<WithGoodsItem::GoodsItemType> kind = WithGoodsItem::KindOf(type->get<std::string>());
    if (!kind || *kind == WithGoodsItem::GoodsItemType::Free || amount->get<std::int64_t>() <= 0 ||
        amount->get<std::int64_t>() > INT32_MAX)
        return std::nullopt;
    return WithGoodsItem(*kind, amount->get<int>());
}

std::optional<WofSettingsSO> ReadTable(const Json& j, std::string& why) {
    if (!j.is_array()) {
        why = "not a list";
        return std::nullopt;
    }
    if (j.size() != static_cast<std::size_t>(wheel::kSlots)) {
        why = "holds " + std::to_string(j.size()) + " slots, not " + std::to_string(wheel::kSlots);
        return std::nullopt;
    }
    WofSettingsSO table;
    for (const Json& e : j) {
        const Json* weight = e.is_object() && e.contains("_weight") ? &e["_weight"] : nullptr;
        std::optional<WithGoodsItem> goods = e.is_object() && e.contains("_reward") ? ReadGoods(e["_reward"]) : std::nullopt;
        if (!goods) {
            why = "a slot without goods";
            return std::nullopt;
        }
        // A slot without a weight entry counts as 1. The cap of 1000000 keeps the sum of eight
        // slots at 8000000 or less, well within int.
        int w = 1;
        if (weight) {
            if (!weight->is_number_integer() || weight->get<std::int64_t>() < 0 || weight->get<std::int64_t>() > 1000000) {
                why = "a weight that is no whole number from 0 to 1000000";
                return std::nullopt;
            }
            w = weight->get<int>();
        }
        table._items.emplace_back(w, *goods);
    }
    if (table.TotalWeight() <= 0) {
        why = "no slot can win (all weights 0)";
        return std::nullopt;
    }
    return table;
}

}  // namespace

int WofSettingsSO::TotalWeight() const {
    std::int64_t total = 0;
    // Negative weights count as 0, as they do in DrawSlot, so the sum agrees with the weights
    // drawn from.
    for (const auto& e : _items) total += e._weight > 0 ? e._weight : 0;
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

WofSettingsSO WheelOfFortuneSettings::BuiltInTable() {
    using K = WithGoodsItem::GoodsItemType;
    WofSettingsSO t;
    t._items = {{1, {K::CoinsComponent, 50}},  {1, {K::PowerupHintComponent, 1}}, {1, {K::CoinsComponent, 100}},
                {1, {K::PowerupUndoComponent, 1}}, {1, {K::CoinsComponent, 25}},  {1, {K::PowerupRandComponent, 1}},
                {1, {K::CoinsComponent, 75}},  {1, {K::DiamondsComponent, 1}}};
    return t;
}

WheelOfFortuneSettings WheelOfFortuneSettings::FromJson(const Json& json, std::string_view origin) {
    WheelOfFortuneSettings s;
    // Filled in first, so that each way out below returns usable tables.
    s.firstSpin = BuiltInTable();
    s.secondSpin = BuiltInTable();
    s.cheatSpin = BuiltInTable();
    if (!json.is_object()) {
        Log::Error(kTag, std::string(origin) + ": not an object; the built-in spin tables are used");
        return s;
    }
    for (auto [key, table] : {std::pair<const char*, WofSettingsSO*>{"_firstSpin", &s.firstSpin}, {"_secondSpin", &s.secondSpin}}) {
        std::string why = "missing";
        std::optional<WofSettingsSO> read = json.contains(key) ? ReadTable(json[key], why) : std::nullopt;
        if (read) *table = std::move(*read);
        else Log::Error(kTag, std::string(origin) + ": " + key + " " + why + "; the built-in table is used");
    }
    // Must follow the loop, because the fallback is the free table as it was just read, not the
    // built-in one.
    s.cheatSpin = s.firstSpin;
    if (json.contains("_cheatSpin")) {
        std::string why;
        if (std::optional<WofSettingsSO> read = ReadTable(json["_cheatSpin"], why)) s.cheatSpin = std::move(*read);
        else Log::Error(kTag, std::string(origin) + ": _cheatSpin " + why + "; the free table is used");
    }
    auto number = [&json](const char* key, float fallback) {
        auto it = json.find(key);
        return it != json.end() && it->is_number() ? it->get<float>() : fallback;
    };
    const float lo = number("_minTimeToWheel", 4.f), hi = number("_maxTimeToWheel", 6.f);
    // The two limits stand or fall together: a minimum of 8 with no maximum given meets the
    // default 6 and drops both. A minimum of 1 also leaves time for the roll after the 0.3 s
    // wind-up.
    if (std::isfinite(lo) && std::isfinite(hi) && lo >= 1.f && hi >= lo && hi <= 30.f) {
        s.minTimeToWheel = lo;
        s.maxTimeToWheel = hi;
    } else {
        Log::Error(kTag, std::string(origin) + ": the spin time range is out of 1..30 s; 4..6 s is used");
    }
    return s;
}

namespace wheel {

int IndexFromAngle(float angle, int n) {
    if (n <= 0) return 0;
    const float s = Sector(n);
    const auto k = static_cast<std::int64_t>(VmExtensions::Snap(angle, s) / s);
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With 8 slots, -50 degrees snaps to -45, which is -1 sector and becomes slot 7.
    return static_cast<int>(((k % n) + n) % n);
}

std::optional<int> DrawSlot(const WofSettingsSO& table) {
    if (table._items.empty() || table.TotalWeight() <= 0) return std::nullopt;
    std::vector<std::int32_t> weights;
    weights.reserve(table._items.size());
    // Slots of weight 0 stay in the list, so that the drawn position is the slot number.
    for (const auto& e : table._items) weights.push_back(e._weight > 0 ? e._weight : 0);
    return Rand::PickWeighted(weights);
}

// Both branches give 0.1 at x = 0.1 and have the slope 3 there, so the roll changes over without a
// jump in position or speed. The end value at x = 1 is exactly 1.
float RollEase(float x) {
    if (x <= 0.1f) return x * x * x / 0.01f;
    const float r = 1.f - x;
    return 1.f - r * r * r / 0.81f;
}

PrizeSound PrizeFor(const WofSettingsSO& table, int slot) {
    const int total = table.TotalWeight();
    if (total <= 0 || slot < 0 || slot >= static_cast<int>(table._items.size())) return PrizeSound::Prize1x;
    // An even share gives 1 whatever the number of slots. In a table of 8 with a total of 100,
    // weight 1 gives 0.08 (rarest) and weight 4 gives 0.32 (rarer).
    const double p = static_cast<double>(table._items[slot]._weight) / total * static_cast<double>(table._items.size());
    if (p < 0.1444) return PrizeSound::Prize3x;
    if (p < 0.38) return PrizeSound::Prize2x;
    return PrizeSound::Prize1x;
}

SpinPlan PlanSpin(int drawn, int n, float current, float t, float a, bool overshootStop, float o) {
    SpinPlan plan;
    const float s = Sector(n), h = s / 2.f;
    plan.windUpTo = VmExtensions::Snap(current, s) - a * h;
    // The roll turns from the angle within one turn, as the disc reports it.
    float within = std::fmod(plan.windUpTo, 360.f);
    // fmod keeps the sign of its input, so 351 becomes -9 here. The start is then above -360 and
    // at most 0.
    if (within > 0.f) within -= 360.f;
    plan.rollFrom = within;
    // An overshoot stop aims at the slot before the drawn one and passes it by o half sectors; the
    // settle move then goes forward to the drawn slot.
    const int target = overshootStop ? (drawn + n - 1) % n : drawn;
    // Adds one full turn for every two whole seconds. With 8 slots, slot 3 and t = 5, k is 3 + 16
    // = 19, which rests at 855 degrees. A near stop with o = 0.2 rolls to 859.5 and settles by
    // -4.5; an overshoot stop with o = 1.6 has k = 18, rolls to 846 and settles by +9. Both end at
    // 855.
    const int k = target + n * static_cast<int>(std::floor(t / 2.f));
    plan.rollTo = static_cast<float>(k / n) * 360.f + static_cast<float>(k % n) * s + o * h;
    plan.rollSeconds = t - kWindUpSeconds;
    if (overshootStop) {
        plan.settleBy = (2.f - o) * h;
        plan.settleSeconds = std::fabs(o - 1.f);
    } else {
        plan.settleBy = -o * h;
        plan.settleSeconds = 2.f * std::fabs(o);
    }
    return plan;
}

int Frames(LightPattern pattern) { return pattern == LightPattern::Idle ? 2 : 4; }

bool BulbOn(LightPattern pattern, int bulb, int frame) {
    switch (pattern) {
        case LightPattern::Idle: return bulb % 2 == frame;
        // Frame 0 lights bulbs 3, 7 and so on, frame 1 bulbs 2, 6 and so on, so the light runs
        // towards lower numbers.
        case LightPattern::Rolling: return 3 - bulb % 4 == frame;
        case LightPattern::Winning: return frame % 2 == 1;
    }
    return false;
}

namespace {
float SignOf(float x) { return x >= 0.f ? 1.f : -1.f; }  // 0 counts as positive
}  // namespace

bool Flapper::CheckBump(float x, int n) {
    const float sector = Sector(n);
    const float count = static_cast<float>(n);
    // Rounds to the nearest slot angle and wraps into 0..n-1. With 8 slots, 110 degrees gives 2
    // and 115 gives 3, so a bump falls at 112.5, halfway between two slots.
    const int k = static_cast<int>(std::fmod(std::fmod(x / sector + SignOf(x) * 0.5f, count) + count, count));
    const bool bump = lastBumpIndex.has_value() && *lastBumpIndex != k;
    lastBumpIndex = k;
    return bump;
}

float Flapper::Pitch(float bumpPower) const {
    return bumpPower >= 0.f ? 1.f + (bumpPitchMax - 1.f) * bumpPower : 1.f + (1.f / bumpPitchMax - 1.f) * -bumpPower;
}

std::optional<float> Flapper::Update(float a, int n, float v) {
    if (n <= 0) return std::nullopt;
    const float sector = Sector(n);
    const float q = std::fmod(a, sector) / sector;
    // Between the two conditions the flag keeps its value, so the pins stay off until the reel is
    // fast again or stands in the later half of a sector.
    if (v > 100.f || q > 0.5f) noclip = false;
    else if (v < 0.f) noclip = true;
    std::optional<float> click;
    if (v >= 0.f) {
        reelAngle = a + sector * offset;
        // The added two turns keep the checked angle positive when the reel stands a little below
        // 0. At speed 25 the power is -0.5, at 250 it is 0.5.
        if (CheckBump(a + 720.f + sector * offset, n)) click = v < 50.f ? -1.f + v / 50.f : std::min(v / 500.f, 1.f);
    } else {
        // Exactly one sector behind the forward tip, so the place within the sector, and with it
        // the push, does not jump when the direction changes.
        reelAngle = a + sector * (offset - 1.f);
    }
    const float e = std::fmod(sector + std::fmod(reelAngle, sector), sector) / sector;
    // With the default width the push is 0 until about 0.62 of the sector, about 0.47 at 0.8 and
    // close to 1 at the end, then drops to 0 as the next sector begins.
    const float m1 = std::max(0.f, bumpWidth * (e - 1.f) + 1.f);
    const float m2 = std::max(0.f, 2.f * m1 - 1.f);
    const float push = std::pow(std::sin(m2 * 3.14159265f / 2.f), power);
    const float value = noclip ? 0.f : push;
    // With smooth at 0.8 a released flapper goes from 1 to 0.8 to 0.64 on successive frames, so
    // the decay depends on the frame rate.
    float d = value + (mag - value) * smooth;
    // A rising push acts at once; a falling one decays.
    if (std::fabs(d) < std::fabs(value)) d = std::fabs(value) * SignOf(d);
    mag = d;
    angle = std::clamp(d / duty, -1.f, 1.f) * maxAngle;
    return click;
}

float ReelTracker::Step(float currentAngle, float dt) {
    // Takes the shorter way round: from 350 to 5 the difference -345 becomes 15, and the answer is
    // 365. This holds only while the reel turns less than half a turn between calls.
    float w = std::fmod(currentAngle - prevAngle, 360.f);
    if (w > 180.f) w -= 360.f;
    else if (w < -180.f) w += 360.f;
    const float cur = prevAngle + w;
    // A frame without elapsed time adds no speed sample, which avoids dividing by 0, but the angle
    // still moves on.
    if (dt > 0.f) speedMean.add((cur - prevAngle) / dt);
    prevAngle = cur;
    return cur;
}

}  // namespace wheel
}  // namespace qb
