#pragma once
// The daily bonus: due once per calendar day of the local clock from a minimum level on, one
// chest for free or all three for a rewarded ad, each chest one random item of its own list.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/values/date_time.h"
#include "economy/goods/with_goods_item.h"

namespace qb {

class ProfileContext;
class ProfileEntity;

class DailyBonusSettingsSO {
public:
    static constexpr const char* kAsset = "settings/daily_bonus.json";

    /// A list that is missing, empty or holds a bad goods record falls back to the built-in
    /// one of that chest (logged); a bad minimum level keeps the built-in one.
    static DailyBonusSettingsSO FromJson(const nlohmann::json& json, std::string_view origin);
    static DailyBonusSettingsSO BuiltIn();

    const RewardsSetting& Chest1PossibleRewards() const { return _chest1PossibleRewards; }
    const RewardsSetting& Chest2PossibleRewards() const { return _chest2PossibleRewards; }
    const RewardsSetting& Chest3PossibleRewards() const { return _chest3PossibleRewards; }
    int MinLevelToStart() const { return _minLevelToStart; }

    /// One item of the list, uniformly.
    static WithGoodsItem GetRandomItem(const RewardsSetting& list);
    std::vector<WithGoodsItem> Get1ChestRandomReward() const;
    /// One of chest 1, one of chest 2, one of chest 3, in that order.
    std::vector<WithGoodsItem> GetAllChestsRandomReward() const;

    RewardsSetting _chest1PossibleRewards;
    RewardsSetting _chest2PossibleRewards;
    RewardsSetting _chest3PossibleRewards;
    int _minLevelToStart = 3;
};

namespace daily_bonus {

/// The reward source of the bonus.
inline constexpr const char* kSource = "daily_bonus";
/// The ad placement whose active settings entity lets the player choose.
inline constexpr const char* kPlacement = "rewardedDailyBonus";

/// Due while nothing was stored, or the stored calendar day is before today's; a clock set
/// back before the stored day waits until that day has passed.
bool IsDue(const std::optional<DateTime>& last, const DateTime& now);

/// Whether the current profile gets a bonus now: a current profile with a permanent level of
/// at least the minimum, and a due date.
bool IsDueFor(ProfileContext& profile, const DailyBonusSettingsSO& settings, const DateTime& now);

/// Where reward i of `count` comes from: the middle chest for a single one, else chest i.
int ChestIndexFor(int count, int i);

/// Pays the chosen rewards through the reward road ("daily_bonus", or as an ad reward when
/// forVideo) and stores `now` as the last bonus in the same step, so that a quit before the
/// chests are seen cannot pay the day twice. Answers the reward entities in order.
std::vector<ProfileEntity*> GiveRewards(ProfileContext& profile, const std::vector<WithGoodsItem>& rewards,
                                        bool forVideo, const DateTime& now);

}  // namespace daily_bonus
}  // namespace qb
