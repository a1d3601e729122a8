// The daily bonus's rules: due once per local calendar day (across midnight, with the clock set
// back), from the minimum level on; the chosen rewards are paid and the day stored in one step.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "economy/daily_bonus/daily_bonus_rules.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"

namespace qb {
namespace {

// Seconds are fixed at zero and the kind is Local, since the rules compare days on the player's
// own calendar.
DateTime At(int y, int mo, int d, int h, int mi) { return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Local); }

// The calendar day decides, not the hours gone by: two minutes across midnight make the bonus due,
// while almost 24 hours within one day do not. A stored day later than today also blocks it, so
// setting the clock back earns nothing.
TEST(DailyBonusRulesTest, DueOncePerLocalCalendarDay) {
    struct Case {
        std::optional<DateTime> last;
        DateTime now;
        bool due;
        const char* what;
    };
    for (const Case& c : {Case{std::nullopt, At(2026, 3, 1, 9, 0), true, "never had one"},
                          {At(2026, 3, 1, 23, 59), At(2026, 3, 2, 0, 1), true, "23:59 then 00:01 the next day"},
                          {At(2026, 3, 1, 0, 1), At(2026, 3, 1, 23, 59), false, "later the same day"},
                          {At(2026, 3, 5, 12, 0), At(2026, 3, 3, 12, 0), false, "clock set back before the stored day"},
                          {At(2026, 3, 5, 12, 0), At(2026, 3, 5, 13, 0), false, "set back, still the stored day"},
                          {At(2026, 12, 31, 22, 0), At(2027, 1, 1, 0, 0), true, "new year at midnight"}})
        EXPECT_EQ(daily_bonus::IsDue(c.last, c.now), c.due) << c.what;
}

class DailyBonusProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        current = profile.CreateEntity();
        current->isCurrent(true);
        // Set here so that the level checks below do not hang on the built-in value.
        settings._minLevelToStart = 3;
    }
    ProfileContext profile;
    ProfileEntity* current = nullptr;
    DailyBonusSettingsSO settings = DailyBonusSettingsSO::BuiltIn();
};

// Each step changes one condition and asks again. Level 2 is refused and level 3 accepted, so the
// minimum is inclusive, and a profile without a permanent level counts as not there yet.
TEST_F(DailyBonusProfileTest, OfferedFromTheMinimumLevelOnAndOnlyToACurrentProfile) {
    const DateTime now = At(2026, 3, 2, 10, 0);
    EXPECT_FALSE(daily_bonus::IsDueFor(profile, settings, now)) << "no permanent level";
    current->AddPermLevel(2);
    EXPECT_FALSE(daily_bonus::IsDueFor(profile, settings, now));
    current->ReplacePermLevel(3);
    EXPECT_TRUE(daily_bonus::IsDueFor(profile, settings, now));
    current->AddDailyBonusDate(At(2026, 3, 2, 8, 0));
    EXPECT_FALSE(daily_bonus::IsDueFor(profile, settings, now));
    // The date asked about is a week after the stored one, so the day would be due; the missing
    // current profile is what refuses it.
    current->isCurrent(false);
    EXPECT_FALSE(daily_bonus::IsDueFor(profile, settings, At(2026, 3, 9, 10, 0)));
}

TEST_F(DailyBonusProfileTest, RewardsAreMadeAndTheDayIsStoredInTheSameStep) {
    using K = WithGoodsItem::GoodsItemType;
    const DateTime now = At(2026, 3, 2, 23, 59);
    // The flag picks which component carries the source name: rewardAdSource for a watched video,
    // rewardSource otherwise. The goods themselves are made alike.
    for (bool forVideo : {false, true}) {
        const std::vector<WithGoodsItem> items = forVideo
            ? std::vector<WithGoodsItem>{{K::CoinsComponent, 50}, {K::PowerupRandComponent, 1}, {K::DiamondsComponent, 5}}
            : std::vector<WithGoodsItem>{{K::CoinsComponent, 100}};
        std::vector<ProfileEntity*> made = daily_bonus::GiveRewards(profile, items, forVideo, now);
        ASSERT_EQ(made.size(), items.size());
        for (ProfileEntity* e : made) {
            EXPECT_TRUE(e->isReward());
            EXPECT_EQ(forVideo ? e->hasRewardAdSource() : e->hasRewardSource(), true);
            EXPECT_EQ(forVideo ? e->rewardAdSource().value : e->rewardSource().value, "daily_bonus");
        }
        // Coins come first in both lists, so this holds for both passes and shows that the
        // entities keep the order of the items.
        EXPECT_EQ(made[0]->coins().amount, items[0].Amount());
        ASSERT_TRUE(current->hasDailyBonusDate());
        // The full moment is stored, down to the tick, and not cut to the date; IsDue has to
        // reduce it to a day itself.
        EXPECT_EQ(current->dailyBonusDate().value.Ticks(), now.Ticks());
        // Clears the first pass away. A date left behind would let the second pass's check succeed
        // even if GiveRewards stored nothing.
        for (ProfileEntity* e : made) e->Destroy();
        current->RemoveDailyBonusDate();
    }
    // A lone chest takes index 1, the middle of three, while a set of three uses each position as
    // it is.
    EXPECT_EQ(daily_bonus::ChestIndexFor(1, 0), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(daily_bonus::ChestIndexFor(3, i), i);
}

TEST(DailyBonusSettingsTest, ShippedChestsLoadAndBadListsFallBackLogged) {
    {
        // Kept in its own block so that this capture ends before the next one starts and the two
        // error counts stay apart.
        LogCapture log;
        const std::string path = std::string(QB_SOURCE_DIR) + "/assets/" + DailyBonusSettingsSO::kAsset;
        const auto s = DailyBonusSettingsSO::FromJson(JsonReader::Parse(JsonReader::ReadFile(path), path), path);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_FALSE(s.Chest1PossibleRewards()._reward.empty());
        EXPECT_EQ(s.GetAllChestsRandomReward().size(), 3u);
        EXPECT_EQ(s.Get1ChestRandomReward().size(), 1u);
    }
    LogCapture log;
    // Three of the four values are bad, each in its own way: an empty list, an unknown goods name
    // and text where a number belongs. Each logs one error and falls back alone, so the third
    // chest's valid list survives.
    const auto s = DailyBonusSettingsSO::FromJson(
        {{"_chest1PossibleRewards", nlohmann::json::array()},
         {"_chest2PossibleRewards", {{{"_priceType", "NoSuchComponent"}, {"_priceAmount", 1}}}},
         {"_chest3PossibleRewards", {{{"_priceType", "CoinsComponent"}, {"_priceAmount", 7}}}},
         {"_minLevelToStart", "five"}},
        "test");
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(s.Chest1PossibleRewards()._reward.size(), DailyBonusSettingsSO::BuiltIn().Chest1PossibleRewards()._reward.size());
    ASSERT_EQ(s.Chest3PossibleRewards()._reward.size(), 1u);
    // With a single entry in the list the random pick can give just one result, which makes the
    // amount testable.
    EXPECT_EQ(s.GetRandomItem(s.Chest3PossibleRewards()).Amount(), 7);
    EXPECT_EQ(s.MinLevelToStart(), 3);
}

}  // namespace
}  // namespace qb
