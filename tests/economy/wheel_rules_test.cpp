// The wheel's arithmetic: which slot stands under the pointer, the weighted draw, the win
// sound's rarity, every planned spin resting on its drawn slot, the light patterns and the
// spin tables read from JSON.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "economy/wheel/wheel_rules.h"

namespace qb {
namespace {

using namespace wheel;
using K = WithGoodsItem::GoodsItemType;

WofSettingsSO Table(std::vector<int> weights) {
    WofSettingsSO t;
    for (std::size_t i = 0; i < weights.size(); ++i) t._items.emplace_back(weights[i], WithGoodsItem(K::CoinsComponent, 10 * (int(i) + 1)));
    return t;
}

TEST(WheelRulesTest, SlotUnderThePointerAtBordersAndNegativeAngles) {
    struct Case {
        float angle;
        int index;
    };
    for (Case c : {Case{0.f, 0}, {22.4f, 0}, {22.5f, 0}, {22.6f, 1}, {67.5f, 2}, {112.5f, 2}, {-45.f, 7}, {-22.5f, 0},
                   {-22.6f, 7}, {-67.5f, 6}, {337.5f, 0}, {292.5f, 6}, {-360.f, 0}, {765.f, 1}, {-1125.f, 7}})
        EXPECT_EQ(IndexFromAngle(c.angle, kSlots), c.index) << c.angle;
}

TEST(WheelRulesTest, WeightsOfZeroNeverWinAndATableWithoutWeightCannotBeDrawn) {
    for (int winner : {0, 3, 7}) {
        std::vector<int> weights(8, 0);
        weights[winner] = 1;
        for (int k = 0; k < 50; ++k) EXPECT_EQ(DrawSlot(Table(weights)), winner);
    }
    const WofSettingsSO mixed = Table({0, 5, 0, 5, 0, 5, 0, 5});
    for (int k = 0; k < 200; ++k) EXPECT_EQ(*DrawSlot(mixed) % 2, 1);
    EXPECT_FALSE(DrawSlot(Table({0, 0, 0, 0, 0, 0, 0, 0})).has_value());
    EXPECT_FALSE(DrawSlot(WofSettingsSO{}).has_value());
}

TEST(WheelRulesTest, WinSoundFollowsTheSlotsChanceAgainstAnEvenShare) {
    // Eight slots, total 80: weight 10 is an even share (p = 1), 2 is p = 0.2, 1 is p = 0.1.
    const WofSettingsSO t = Table({10, 2, 1, 4, 13, 20, 20, 10});
    EXPECT_EQ(PrizeFor(t, 0), PrizeSound::Prize1x);
    EXPECT_EQ(PrizeFor(t, 1), PrizeSound::Prize2x);
    EXPECT_EQ(PrizeFor(t, 2), PrizeSound::Prize3x);
    EXPECT_EQ(PrizeFor(t, 3), PrizeSound::Prize1x);  // p = 0.4
}

TEST(WheelRulesTest, EverySpinRestsOnTheDrawnSlotAndTurnsTwoOrThreeTimes) {
    const float h = 22.5f;
    for (int drawn = 0; drawn < kSlots; ++drawn)
        for (float current : {0.f, 100.f, -30.f, 1000.f})
            for (float t : {4.f, 5.5f, 5.99f, 6.f})
                for (bool over : {true, false})
                    for (float o : over ? std::vector<float>{1.5f, 1.65f} : std::vector<float>{-0.35f, 0.f, 0.6f, 1.2f}) {
                        const SpinPlan p = PlanSpin(drawn, kSlots, current, t, 0.45f, over, o);
                        const std::string what = "drawn " + std::to_string(drawn) + " t " + std::to_string(t) + " o " + std::to_string(o);
                        const float rest = p.rollTo + p.settleBy;
                        EXPECT_NEAR(std::fmod(rest, 360.f), drawn * 45.f, 1e-3f) << what;
                        EXPECT_EQ(IndexFromAngle(rest, kSlots), drawn) << what;
                        // The overshoot stop already rests inside the drawn slot, off its centre.
                        if (over) {
                            EXPECT_EQ(IndexFromAngle(p.rollTo, kSlots), drawn) << what;
                        }
                        EXPECT_LE(p.rollFrom, 0.f);
                        EXPECT_GT(p.rollFrom, -360.f);
                        EXPECT_NEAR(std::fmod(p.rollFrom - p.windUpTo, 360.f), 0.f, 1e-3f);
                        const int turns = static_cast<int>((p.rollTo - o * h) / 360.f);
                        EXPECT_EQ(turns, t >= 6.f ? 3 : 2) << what;
                        EXPECT_FLOAT_EQ(p.rollSeconds, t - kWindUpSeconds);
                    }
    // Near stop with o above 1 passes into the next slot before rolling back.
    const SpinPlan past = PlanSpin(2, kSlots, 0.f, 5.f, 0.3f, false, 1.2f);
    EXPECT_EQ(IndexFromAngle(past.rollTo, kSlots), 3);
    EXPECT_FLOAT_EQ(past.settleSeconds, 2.4f);
}

TEST(WheelRulesTest, RollEaseIsContinuousAndEndsAtOne) {
    EXPECT_FLOAT_EQ(RollEase(0.f), 0.f);
    EXPECT_NEAR(RollEase(0.1f), 0.1f, 1e-6f);
    EXPECT_NEAR(RollEase(0.1001f), 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(RollEase(1.f), 1.f);
}

TEST(WheelRulesTest, LightPatterns) {
    // Idle: alternate bulbs; rolling: a light running toward lower bulbs; winning: all together.
    EXPECT_TRUE(BulbOn(LightPattern::Idle, 0, 0));
    EXPECT_FALSE(BulbOn(LightPattern::Idle, 1, 0));
    EXPECT_TRUE(BulbOn(LightPattern::Idle, 1, 1));
    for (int frame = 0; frame < 4; ++frame)
        for (int bulb = 0; bulb < 8; ++bulb) {
            EXPECT_EQ(BulbOn(LightPattern::Rolling, bulb, frame), bulb % 4 == 3 - frame);
            EXPECT_EQ(BulbOn(LightPattern::Winning, bulb, frame), frame % 2 == 1);
        }
    EXPECT_EQ(Frames(LightPattern::Idle), 2);
    EXPECT_EQ(Frames(LightPattern::Rolling), 4);
}

TEST(WheelRulesTest, ShippedTablesLoadAndBadTablesFallBackLogged) {
    {
        LogCapture log;
        const std::string path = std::string(QB_SOURCE_DIR) + "/assets/" + WheelOfFortuneSettings::kAsset;
        const auto s = WheelOfFortuneSettings::FromJson(JsonReader::Parse(JsonReader::ReadFile(path), path), path);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(s.firstSpin._items.size(), 8u);
        EXPECT_EQ(s.secondSpin._items.size(), 8u);
        EXPECT_EQ(s.cheatSpin._items.size(), 8u);
        EXPECT_GT(s.firstSpin.TotalWeight(), 0);
    }
    auto slot = [](nlohmann::json weight) {
        return nlohmann::json{{"_weight", weight}, {"_reward", {{"_priceType", "CoinsComponent"}, {"_priceAmount", 5}}}};
    };
    const nlohmann::json seven = nlohmann::json::array({slot(1), slot(1), slot(1), slot(1), slot(1), slot(1), slot(1)});
    nlohmann::json zeros = nlohmann::json::array(), negative = nlohmann::json::array(), good = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) {
        zeros.push_back(slot(0));
        negative.push_back(slot(i == 3 ? -1 : 1));
        good.push_back(slot(i == 5 ? 1 : 0));
    }
    for (const nlohmann::json& bad : {seven, zeros, negative, nlohmann::json("x")}) {
        LogCapture log;
        const auto s = WheelOfFortuneSettings::FromJson({{"_firstSpin", bad}, {"_secondSpin", good}}, "test");
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad.dump();
        EXPECT_EQ(s.firstSpin._items.size(), 8u);
        EXPECT_EQ(s.firstSpin.TotalWeight(), WheelOfFortuneSettings::BuiltInTable().TotalWeight());
        EXPECT_EQ(DrawSlot(s.secondSpin), 5) << "the good table is read as it stands";
    }
    // The developer's table is optional: the free table without it, or when it is broken.
    for (const nlohmann::json& json : {nlohmann::json{{"_firstSpin", good}}, {{"_firstSpin", good}, {"_cheatSpin", zeros}}}) {
        LogCapture log;
        const auto s = WheelOfFortuneSettings::FromJson(json, "test");
        EXPECT_EQ(log.Count(LogLevel::Error), json.contains("_cheatSpin") ? 2 : 1) << json.dump();  // _secondSpin missing
        EXPECT_EQ(DrawSlot(s.cheatSpin), 5) << json.dump();
    }
}

TEST(WheelRulesTest, TheFlapperClicksAtEachHalfSectorAndComesToRestOnASlotsCentre) {
    Flapper f;
    std::vector<float> clicksAt;
    for (float a = 0.f; a <= 90.f; a += 5.f)
        if (std::optional<float> power = f.Update(a, 8, 300.f)) {
            clicksAt.push_back(a);
            EXPECT_FLOAT_EQ(*power, 0.6f);
            EXPECT_FLOAT_EQ(f.Pitch(*power), 1.18f);
        }
    // The tip stands 0.3 sector ahead: it passes the half sectors at 22.5 and 67.5 from a = 9 and 54.
    EXPECT_EQ(clicksAt, (std::vector<float>{10.f, 55.f}));
    EXPECT_FLOAT_EQ(f.Pitch(-1.f), 1.f / 1.3f) << "slowest click";

    // At rest on a slot's centre no pin pushes: the deflection keeps 0.8 a frame, with no click.
    Flapper rest;
    rest.mag = 1.f;
    for (float expected : {0.8f, 0.64f, 0.512f}) {
        EXPECT_FALSE(rest.Update(90.f, 8, 0.f).has_value());
        EXPECT_NEAR(rest.mag, expected, 1e-5f);
    }
    for (int frame = 0; frame < 40; ++frame) rest.Update(90.f, 8, 0.f);
    EXPECT_LT(rest.angle, 0.1f);

    // Just before a pin the push is full at once; creeping back slowly in a sector's first half
    // the pins let go.
    Flapper pin;
    pin.Update(44.f - 13.5f, 8, 10.f);
    EXPECT_GT(pin.mag, 0.9f);
    EXPECT_FLOAT_EQ(pin.angle, 30.f);
    pin.Update(46.f, 8, -20.f);
    EXPECT_TRUE(pin.noclip);
    EXPECT_LT(pin.mag, 0.9f);
}

TEST(WheelRulesTest, TheReelTrackerUnwrapsTheAngleAcrossZero) {
    ReelTracker t;
    t.prevAngle = 350.f;
    EXPECT_FLOAT_EQ(t.Step(10.f, 0.1f), 370.f);
    EXPECT_FLOAT_EQ(t.speed(), 200.f);
    EXPECT_FLOAT_EQ(t.Step(350.f, 0.1f), 350.f);
    EXPECT_FLOAT_EQ(t.speed(), 0.f) << "the mean of +200 and -200";
}

}  // namespace
}  // namespace qb
