// The event table as it reaches the app analytics SDK through the wired event tracker.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/trackers/firebase_analytics_tracker.h"
#include "board/field/level_runtime_balance.h"
#include "core/base/log.h"
#include "economy/goods/offer_chain_slot.h"
#include "model/liveops/LiveopsComponents.h"
#include "model/manage/cvar.h"
#include "model/types/ad_info.h"
#include "tests/analytics/analytics_fixture.h"

namespace qb {
namespace {

using Sdk = sdk::AppAnalyticsSdk;
using T = ITracker;

// Tests read the parameters after the tracker has converted them for the SDK, so values that the
// table leaves empty are missing here, unlike in the key lists further down.
class EventTableTest : public testing::AnalyticsFixture {
protected:
    // The level has 3 tile types, 30 regular and 4 booster tiles. The info shares the same balance
    // object, so a test that changes one changes both.
    EventTableTest() {
        balance->tileTypes = {"a", "b", "c"};
        balance->difficulty = 2;
        balance->tilesRegular = 30;
        balance->tilesBooster = 4;
        info.levelName = "Level 12";
        info.levelBalance = balance;
    }
    // Needs at least one logged event, because back() on an empty list is undefined.
    const Sdk::Logged& Last() { return Sdk::events().back(); }
    // Returns a pointer into the logged event, or null when the key is absent. Callers dereference
    // it only for keys they expect, and compare it with nullptr to check that a key was left out.
    static const Sdk::Value* Param(const Sdk::Logged& e, const std::string& key) {
        for (const auto& p : e.parameters)
            if (p.name == key) return &p.value;
        return nullptr;
    }
    static std::vector<std::string> Keys(const Sdk::Logged& e) {
        std::vector<std::string> out;
        for (const auto& p : e.parameters) out.push_back(p.name);
        return out;
    }

    FirebaseAnalyticsTracker tracker;
    std::shared_ptr<LevelRuntimeBalance> balance = std::make_shared<LevelRuntimeBalance>();
    LevelInfoComponent info;
};

TEST_F(EventTableTest, LevelFinishCarriesLevelDataTheUsagesAndTheGlobalValues) {
    // The generator supplies the values that go with every event. Without one they stay empty, as
    // the goods test below shows for the scene.
    tracker.SetDataGenerator([] {
        T::AdditionalAnalyticsData d;
        d.diamondAmount = 9;
        d.currentScene = "core";
        return d;
    });
    LevelUsagesComponent usages;
    usages.matchesDone = 11;  // 33 tiles matched of 30: the count goes negative as computed
    usages.slotAdded = true;
    usages.powerupUsed = {{PowerupComponentTypes::PowerupUndo, 2}, {PowerupComponentTypes::PowerupHint, 1}};
    tracker.TrackLevelFinish(12, 3, T::LevelType::Regular, info, T::LevelFinishResult::Win, 75, usages);
    const auto& e = Last();
    EXPECT_EQ(e.name, "level_finish");
    // The first seven keys are the six level keys and then the result, so a change in the order of
    // the table fails here.
    const std::vector<std::string> keys = Keys(e);
    const std::vector<std::string> start(keys.begin(), keys.begin() + 7);
    EXPECT_EQ(start, (std::vector<std::string>{"level_name", "level_count", "level_colors", "level_difficulty",
                                                "level_number", "level_type", "result"}));
    // The space is taken out of "Level 12" before it is sent.
    EXPECT_EQ(*Param(e, "level_name"), Sdk::Value(std::string("Level12")));
    EXPECT_EQ(*Param(e, "level_colors"), Sdk::Value(std::int64_t{3}));
    // 30 regular tiles - 3 * 11 = -3. The 4 booster tiles are not part of the sum; with them it
    // would be 1.
    EXPECT_EQ(*Param(e, "tiles_left"), Sdk::Value(std::int64_t{-3}));
    EXPECT_EQ(*Param(e, "add_slot"), Sdk::Value(std::int64_t{1}));
    // The sum over the kinds used: 2 undos + 1 hint.
    EXPECT_EQ(*Param(e, "player_boosters_used"), Sdk::Value(std::int64_t{3}));
    // Nothing in the usages feeds this key, yet it is sent as 0 instead of being left out.
    EXPECT_EQ(*Param(e, "auto_step"), Sdk::Value(std::int64_t{0}));
    // Global values go to user properties, not into the event.
    EXPECT_EQ(Param(e, "hard_balance"), nullptr);
    EXPECT_EQ(Sdk::userProperties().at("hard_balance"), "9");
    // A truth value becomes text with a capital letter; the generator left this one at its
    // default.
    EXPECT_EQ(Sdk::userProperties().at("payer"), "False");
    // The generator did supply "core", so its absence shows that this tracker does not write the
    // scene itself. SceneAnalyticsSystem sets that property when a scene is ready.
    EXPECT_EQ(Sdk::userProperties().count("current_scene"), 0u);
}

TEST_F(EventTableTest, ResultWindowRewardsAndTheReturnHomeAction) {
    // The rewards map a component type to an amount. There is no reward key for coins, so the 50
    // given here appears nowhere in the event.
    tracker.TrackResultWindowShow(4, 1, T::LevelType::Special, info, T::ResultWindowLevelResult::Win,
                                  {{ecs::TypeOf<StarsComponent>(), 3},
                                   {ecs::TypeOf<PowerupSlotComponent>(), 1},
                                   {ecs::TypeOf<CoinsComponent>(), 50}},
                                  T::PlayerActionInResultWindow::ReturnHome);
    const auto& e = Last();
    EXPECT_EQ(*Param(e, "level_result"), Sdk::Value(std::string("win")));
    // ReturnHome gives no text for "result", so the parameter never reaches the SDK. The outcome
    // of the level has its own key, "level_result".
    EXPECT_EQ(Param(e, "result"), nullptr);
    EXPECT_EQ(*Param(e, "reward_stars"), Sdk::Value(std::int64_t{3}));
    EXPECT_EQ(*Param(e, "reward_extra_slot"), Sdk::Value(std::int64_t{1}));
    // No diamonds were passed, and a missing reward is reported as 0.
    EXPECT_EQ(*Param(e, "reward_gems"), Sdk::Value(std::int64_t{0}));
    EXPECT_EQ(*Param(e, "level_type"), Sdk::Value(std::string("special")));
}

// Looks at the table's own map, before any conversion for an SDK, because only there can the
// global values and their place be seen.
TEST_F(EventTableTest, GoodsChangeSendsSpendsNegativeAfterTheGlobalValues) {
    AnalyticsValueMap seen;
    class Capture : public CommonTracker {
    public:
        explicit Capture(AnalyticsValueMap* into) : _into(into) {}
        void Init(const IAnalyticsSettings&) override {}
        void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
        // Copies the map, since the test reads it after the tracking call has returned.
        void SendEvent(const std::string&, const AnalyticsValueMap* data, bool) override { *_into = *data; }

    private:
        AnalyticsValueMap* _into;
    } capture(&seen);
    CoinsComponent coins;
    coins.amount = 5;
    // The last argument marks a spend, which turns the stored 5 into -5.
    capture.TrackGoodsChange("shop", T::ReasonForChangeGoods::Purchase, coins, true);
    // 15 global values + source, category, type and value = 19.
    ASSERT_EQ(seen.size(), 19u);
    // In this event the global values stand before its own keys, whereas most events put them
    // last.
    EXPECT_EQ(seen.begin()->first, "level_completed_count");
    EXPECT_EQ(*seen.Find("value"), AnalyticsValue(-5));
    EXPECT_EQ(*seen.Find("type"), AnalyticsValue(std::string("Coins")));
    EXPECT_EQ(*seen.Find("category"), AnalyticsValue(std::string("buy")));
    // No generator was set, so the value is empty, but its key is still in the map.
    EXPECT_EQ(*seen.Find("current_scene"), AnalyticsValue(std::monostate{}));
}

// Two digits is a minimum width, not a limit: 7 becomes "07", while 123 keeps its three digits.
TEST_F(EventTableTest, StepNamesAreZeroPaddedToTwoDigits) {
    const struct {
        int step;
        const char* expected;
    } cases[] = {{7, "07_intro"}, {123, "123_intro"}, {0, "00_intro"}};
    for (const auto& c : cases) {
        tracker.TrackTutorialStep(c.step, "intro");
        EXPECT_EQ(*Param(Last(), "step_name"), Sdk::Value(std::string(c.expected)));
    }
}

// All whitespace is removed first and the number check follows, so "1 2\t3\n" becomes "123" and is
// sent as an integer. "Level 7" becomes "Level7", which is no number and stays text.
TEST_F(EventTableTest, TextsThatReadAsWholeNumbersArriveAsNumbers) {
    const struct {
        const char* name;
        Sdk::Value expected;
    } cases[] = {{"1 2\t3\n", std::int64_t{123}}, {"Level 7", std::string("Level7")}};
    for (const auto& c : cases) {
        tracker.TrackLevelStart(1, c.name, 1, T::LevelType::Regular, balance.get());
        EXPECT_EQ(*Param(Last(), "level_name"), c.expected) << c.name;
    }
}

// The first call only creates the switch variable and sends nothing. Revenue is reported once the
// variable has been set to true.
TEST_F(EventTableTest, AdRevenueWaitsForItsVariableWhichThenHoldsFalse) {
    const AdInfoApplovinMax ad("REWARDED", "net", "np", "pl", 0.25);
    const std::size_t before = Sdk::events().size();
    tracker.TrackAdRevenue(AdType::Rewarded, "more_lives", &ad);
    EXPECT_EQ(Sdk::events().size(), before);
    // The tracker has already declared this name, so declaring it again serves as the lookup.
    EXPECT_TRUE(CVar::Declare("trackAdRevenue_Firebase").hasValue());
    CVar::Declare("trackAdRevenue_Firebase").SetValue(CVarValue(true));
    tracker.TrackAdRevenue(AdType::Rewarded, "more_lives", &ad);
    // The same ad that was held back before now arrives, with its revenue of 0.25 as a
    // floating-point value.
    EXPECT_EQ(Last().name, "ad_impression");
    EXPECT_EQ(*Param(Last(), "value"), Sdk::Value(0.25));
    EXPECT_EQ(*Param(Last(), "ad_platform"), Sdk::Value(std::string("AppLovin")));
}

// Only the event's own parameters count towards the limit, as the global values go to user
// properties.
TEST_F(EventTableTest, MoreThanTwentyFiveParametersAreLoggedButSent) {
    AnalyticsValueMap extra;
    for (int i = 0; i < 23; ++i) extra.Set("k" + std::to_string(i), i);
    LogCapture log;
    tracker.TrackOfferStart("offers.piggy", "piggy", &extra);  // 23 + action, type, id = 26
    // All 26 are still passed on; the limit produces a log message and cuts nothing.
    EXPECT_EQ(Last().parameters.size(), 26u);
    EXPECT_TRUE(log.Contains("Analytics - offer_action: Firebase event have more than 25 params. Params count = 26"));
    extra = {};
    // 22 extra values + 3 own = 25, which is exactly the limit and must not be logged.
    for (int i = 0; i < 22; ++i) extra.Set("k" + std::to_string(i), i);
    LogCapture quiet;
    tracker.TrackOfferStart("offers.piggy", "piggy", &extra);
    EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
}

TEST_F(EventTableTest, AChainSlotNamesItsCostRewardsAndProduct) {
    class Slot : public IOfferChainSlot {
    public:
        OfferCostType CostType() const override { return OfferCostType::Purchase; }
        std::shared_ptr<const IRewardsSetting> Rewards() const override {
            // Two diamond entries of 10 and 30 write to the same key. The later one replaces the
            // earlier, so the event carries 30 and not 40.
            return std::make_shared<RewardsSetting>(std::vector<WithGoodsItem>{
                {WithGoodsItem::GoodsItemType::DiamondsComponent, 10},
                {WithGoodsItem::GoodsItemType::DiamondsComponent, 30}});
        }
        std::string PurchaseId() const override { return "chain_3"; }
    } slot;
    tracker.TrackOfferChainSlotBought("chain-2026", 3, slot);
    const auto& e = Last();
    // The slot's values come first and action, type and id close the list, just as with extra data
    // given to an offer event. The sku is what PurchaseId returns.
    EXPECT_EQ(Keys(e), (std::vector<std::string>{"slot_type", "slot_number", "reward_gems", "sku", "action", "type", "id"}));
    EXPECT_EQ(*Param(e, "reward_gems"), Sdk::Value(std::int64_t{30}));
    EXPECT_EQ(*Param(e, "type"), Sdk::Value(std::string("offers.chain_offer")));
    EXPECT_EQ(*Param(e, "slot_type"), Sdk::Value(std::string("Purchase")));
}

TEST_F(EventTableTest, UnknownEnumerationValuesLeaveTheirTextOut) {
    // 12 stands for a value outside the enumeration. The event is still sent, only without its
    // "action".
    tracker.TrackSettingsAction(static_cast<T::SettingsActionType>(12));
    EXPECT_EQ(Last().name, "settings");
    EXPECT_EQ(Param(Last(), "action"), nullptr);
    tracker.TrackSettingsAction(T::SettingsActionType::MUSIC_ON);
    EXPECT_EQ(*Param(Last(), "action"), Sdk::Value(std::string("music_on")));
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

/// Records what the event table hands to SendEvent.
class CaptureTracker : public CommonTracker {
public:
    // What one SendEvent call was given: values are dropped, because the golden test checks only
    // names, key order and the force flag.
    struct Sent {
        std::string name;
        std::vector<std::string> keys;
        bool force = false;
    };
    void Init(const IAnalyticsSettings&) override {}
    // Text-map events are not recorded, so an event that took this path would fail the count check
    // in the golden test.
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    // Dereferences the map without a check, so the table must always pass one.
    void SendEvent(const std::string& name, const AnalyticsValueMap* data, bool force) override {
        Sent s{name, {}, force};
        for (const auto& [k, v] : *data) s.keys.push_back(k);
        sent.push_back(s);
    }
    std::vector<Sent> sent;
};

// The 15 global values in the order the table adds them. Order matters, since the lists are
// compared element by element.
const std::vector<std::string> kGlobals = {
    "level_completed_count", "global_level_count", "playtime", "payer", "hard_balance", "global_stars", "hearts",
    "isImmortal", "global_step_cancellation", "global_dice", "global_magic_wand", "global_drop3", "global_extra_slot",
    "current_scene", "current_screen"};
const std::vector<std::string> kLevel = {"level_name", "level_count", "level_colors", "level_difficulty", "level_number",
                                         "level_type"};

// Puts the groups one after another, so that each case shows where the global values stand among
// its own keys.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Any renamed, moved, added or missing key, and any changed force flag, fails here. A deliberate
// change to the table has to be made in these cases as well.
TEST(EventTableGolden, EveryEventHasItsNameKeysInOrderAndForceFlag) {
    using T = ITracker;
    LevelInfoComponent info;
    // No balance is set, and the level_start case passes null for it, yet all six level keys are
    // expected: missing data leaves a value empty but keeps its key.
    info.levelName = "L";
    LevelUsagesComponent usages;
    PowerupHintComponent hint;
    DiamondsComponent gems;
    // Only level_start, level_finish, tutorial and technical are sent with the force flag. The
    // global values close every list except those of hint_get and goods_change, where they come
    // first.
    const struct {
        const char* name;
        std::function<void(CaptureTracker&)> call;
        std::vector<std::string> keys;
        bool force;
    } cases[] = {
        {"level_start", [](CaptureTracker& t) { t.TrackLevelStart(1, "L", 1, T::LevelType::Regular, nullptr); },
         Join({kLevel, kGlobals}), true},
        {"level_finish",
         [&](CaptureTracker& t) { t.TrackLevelFinish(1, 1, T::LevelType::Regular, info, T::LevelFinishResult::Lose, 9, usages); },
         Join({kLevel,
               {"result", "result_moves_done", "add_slot", "time", "stars", "cleanup_count", "tiles", "tiles_left",
                "booster_tiles", "free_boosters_used", "diamonds_spend", "step_cancellation", "dice", "magic_wand", "drop3",
                "auto_step", "player_boosters_used"},
               kGlobals}),
         true},
        {"result_window",
         [&](CaptureTracker& t) {
             // The reward map is empty, but all nine reward keys are still expected.
             t.TrackResultWindowShow(1, 1, T::LevelType::Regular, info, T::ResultWindowLevelResult::Lose, {},
                                     T::PlayerActionInResultWindow::Revive);
         },
         Join({kLevel,
               {"level_result", "result", "reward_gems", "reward_stars", "reward_hearts", "reward_step_cancellation",
                "reward_dice", "reward_magic_wand", "reward_drop3", "reward_auto_step", "reward_extra_slot"},
               kGlobals}),
         false},
        {"hint_use", [&](CaptureTracker& t) { t.TrackPowerUpUse(1, 1, T::LevelType::Regular, info, hint); },
         Join({kLevel, {"hint_id", "value"}, kGlobals}), false},
        {"hint_get", [&](CaptureTracker& t) { t.TrackPowerUpGet("shop", T::ReasonForChangePowerups::Purchase, hint); },
         Join({kGlobals, {"item_id", "category", "hint_id", "value"}}), false},
        {"goods_change", [&](CaptureTracker& t) { t.TrackGoodsChange("shop", T::ReasonForChangeGoods::BuyItem, gems, false); },
         Join({kGlobals, {"source", "category", "type", "value"}}), false},
        {"hard_currency", [](CaptureTracker& t) { t.TrackDiamondChange("shop", T::ReasonForChangeDiamond::Ads, 5); },
         Join({{"item_id", "category", "value"}, kGlobals}), false},
        {"unlock_building", [](CaptureTracker& t) { t.TrackUnlockBuilding("b1", 30, T::BuildingUnlockResult::Unlocked); },
         Join({{"building_id", "price", "result"}, kGlobals}), false},
        {"settings", [](CaptureTracker& t) { t.TrackSettingsAction(T::SettingsActionType::PRESS_HOME); },
         Join({{"action"}, kGlobals}), false},
        {"tutorial", [](CaptureTracker& t) { t.TrackTutorialStep(3, "intro"); }, Join({{"step_name"}, kGlobals}), true},
        {"technical", [](CaptureTracker& t) { t.TrackTechicalStep(0, "Preloader", true); },
         Join({{"step_name", "first_start"}, kGlobals}), true},
        {"minigame_results", [](CaptureTracker& t) { t.TrackWinLevelMiniGameFinish("mg", 2); },
         Join({{"mg_id", "mg_ads_n"}, kGlobals}), false},
        {"video_ads_available",
         [](CaptureTracker& t) { t.TrackVideoAdsAvailible(AdType::Rewarded, "P", T::AdsAvailibleResult::SUCCESS, true); },
         Join({{"ad_type", "placement", "connection", "result"}, kGlobals}), false},
        {"video_ads_started",
         [](CaptureTracker& t) { t.TrackVideoAdsStarted(AdType::Interstitial, "P", T::AdsStartResult::CANCEL, false); },
         Join({{"ad_type", "placement", "connection", "result"}, kGlobals}), false},
        {"video_ads_watch",
         [](CaptureTracker& t) { t.TrackVideoAdsWatch(AdType::Banner, "P", T::AdsWatchResult::Clicked, true); },
         Join({{"ad_type", "placement", "connection", "result"}, kGlobals}), false},
        {"payment_succeed",
         [](CaptureTracker& t) { t.TrackPaymentSucceed("gems", "EUR", Decimal::Parse("4.99"), "consumable", 1, "r"); },
         Join({{"inapp_id", "currency", "price", "inapp_type"}, kGlobals}), false},
        {"offer_action", [](CaptureTracker& t) { t.TrackOfferEnd("o1", "piggy", true, nullptr); },
         Join({{"reason", "action", "type", "id"}, kGlobals}), false},
        {"quest_action", [](CaptureTracker& t) { t.TrackQuestStart("q1", "comp", nullptr); },
         Join({{"action", "type", "id"}, kGlobals}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker per case, so exactly one recorded event is expected from each call.
        CaptureTracker t;
        c.call(t);
        // Stops the test here, because the checks below index the first element.
        ASSERT_EQ(t.sent.size(), 1u);
        EXPECT_EQ(t.sent[0].name, c.name);
        EXPECT_EQ(t.sent[0].keys, c.keys);
        EXPECT_EQ(t.sent[0].force, c.force);
    }
}

TEST(EventTableGolden, APriceKeepsItsDecimalDigits) {
    sdk::AppAnalyticsSdk::ClearForTest();
    FirebaseAnalyticsTracker tracker;
    tracker.TrackPaymentSucceed("gems", "EUR", Decimal::Parse("4.99"), "consumable", 1, "r");
    for (const auto& p : sdk::AppAnalyticsSdk::events().back().parameters)
        if (p.name == "price") {
            // The decimal text "4.99" has to arrive as the double nearest to 4.99. A detour
            // through float would give about 4.98999977 and fail the comparison.
            EXPECT_EQ(p.value, sdk::AppAnalyticsSdk::Value(4.99));
        }
}

}  // namespace
}  // namespace qb
