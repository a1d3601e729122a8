/*
 * Turns JSON into the reward lists of three chests, draws random items from them, decides whether
 * the day's bonus is due and pays it. Settings start from the built-in values and each valid part
 * of the JSON replaces its own, so one bad part doesn't spoil the others. Drawing leaves the
 * profile untouched; only GiveRewards writes to it. The date it stores is the one IsDueFor reads,
 * so the due check has to come before the payment.
 */
#include "economy/daily_bonus/daily_bonus_rules.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"

namespace qb {
namespace {

constexpr const char* kTag = "DailyBonus";
using Json = nlohmann::json;
using K = WithGoodsItem::GoodsItemType;

// All or nothing: a single bad record rejects the whole list, so a chest never runs on a shortened
// list with shifted odds. Keys other than the two read here are ignored.
std::optional<RewardsSetting> ReadList(const Json& j) {
    if (!j.is_array() || j.empty()) return std::nullopt;
    RewardsSetting list;
    for (const Json& e : j) {
        if (!e.is_object()) return std::nullopt;
        auto type = e.find("_priceType");
        auto amount = e.find("_priceAmount");
        if (type == e.end() || !type->is_string() || amount == e.end() || !amount->is_number_integer()) return std::nullopt;
        std::optional<K> kind = WithGoodsItem::KindOf(type->get<std::string>());
        const std::int64_t n = amount->get<std::int64_t>();
        // The amount is read as 64 bits and checked before the cast to int: 0, -5 and 3000000000
        // are all refused rather than wrapped.
        if (!kind || *kind == K::Free || n <= 0 || n > INT32_MAX) return std::nullopt;
        list._reward.emplace_back(*kind, static_cast<int>(n));
    }
    return list;
}

}  // namespace

DailyBonusSettingsSO DailyBonusSettingsSO::BuiltIn() {
    DailyBonusSettingsSO s;
    s._chest1PossibleRewards = RewardsSetting({{K::CoinsComponent, 50}, {K::CoinsComponent, 100}, {K::PowerupHintComponent, 1}});
    s._chest2PossibleRewards = RewardsSetting({{K::PowerupUndoComponent, 1}, {K::PowerupRandComponent, 1}, {K::CoinsComponent, 150}});
    s._chest3PossibleRewards = RewardsSetting({{K::DiamondsComponent, 5}, {K::ImmortalityComponent, 15}, {K::PowerupSlotComponent, 1}});
    return s;
}

DailyBonusSettingsSO DailyBonusSettingsSO::FromJson(const Json& json, std::string_view origin) {
    DailyBonusSettingsSO s = BuiltIn();
    if (!json.is_object()) {
        Log::Error(kTag, std::string(origin) + ": not an object; the built-in chests are used");
        return s;
    }
    // Each key is paired with a pointer into s, so a list that fails to read simply leaves the
    // built-in one in place.
    for (auto [key, list] : {std::pair<const char*, RewardsSetting*>{"_chest1PossibleRewards", &s._chest1PossibleRewards},
                             {"_chest2PossibleRewards", &s._chest2PossibleRewards},
                             {"_chest3PossibleRewards", &s._chest3PossibleRewards}}) {
        std::optional<RewardsSetting> read = json.contains(key) ? ReadList(json[key]) : std::nullopt;
        if (read) *list = std::move(*read);
        else Log::Error(kTag, std::string(origin) + ": " + key + " is missing, empty or holds bad goods; the built-in list is used");
    }
    // An absent key keeps the built-in level without a log line; a present one must be an integer
    // from 0 to INT32_MAX.
    if (auto it = json.find("_minLevelToStart"); it != json.end()) {
        if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= INT32_MAX)
            s._minLevelToStart = it->get<int>();
        else
            Log::Error(kTag, std::string(origin) + ": _minLevelToStart is no level; " + std::to_string(s._minLevelToStart) + " is used");
    }
    return s;
}

WithGoodsItem DailyBonusSettingsSO::GetRandomItem(const RewardsSetting& list) {
    if (list._reward.empty()) return WithGoodsItem(K::CoinsComponent, 50);  // FromJson never leaves one empty
    // Every draw seeds its own generator, and the result is used directly as an index: for three
    // items it has to be 0, 1 or 2.
    Rand engine(Rand::NextSeed());
    return list._reward[static_cast<std::size_t>(engine.Int(static_cast<std::int32_t>(list._reward.size())))];
}

std::vector<WithGoodsItem> DailyBonusSettingsSO::Get1ChestRandomReward() const { return {GetRandomItem(_chest1PossibleRewards)}; }

std::vector<WithGoodsItem> DailyBonusSettingsSO::GetAllChestsRandomReward() const {
    return {GetRandomItem(_chest1PossibleRewards), GetRandomItem(_chest2PossibleRewards), GetRandomItem(_chest3PossibleRewards)};
}

namespace daily_bonus {

bool IsDue(const std::optional<DateTime>& last, const DateTime& now) {
    // Only the calendar days count, not the hours between: a bonus taken Monday at 23:59 is due
    // again on Tuesday at 00:01, while one taken Monday at 00:01 isn't due at 23:59.
    return !last || now.Date().Ticks() > last->Date().Ticks();
}

bool IsDueFor(ProfileContext& profile, const DailyBonusSettingsSO& settings, const DateTime& now) {
    if (!profile.isCurrent()) return false;
    const ProfileEntity* current = profile.currentEntity();
    // The minimum itself qualifies: with the default of 3, level 2 is refused and level 3 passes.
    if (!current || !current->hasPermLevel() || current->permLevel().value < settings.MinLevelToStart()) return false;
    std::optional<DateTime> last;
    if (current->hasDailyBonusDate()) last = current->dailyBonusDate().value;
    return IsDue(last, now);
}

// Chests are counted from 0, so 1 is the middle of three and i is ignored for a single reward;
// with three rewards, i = 0, 1, 2 maps to itself.
int ChestIndexFor(int count, int i) { return count == 1 ? 1 : i; }

std::vector<ProfileEntity*> GiveRewards(ProfileContext& profile, const std::vector<WithGoodsItem>& rewards, bool forVideo,
                                        const DateTime& now) {
    std::vector<ProfileEntity*> made;
    // Nothing to pay leaves the stored date alone, so an empty call doesn't use up the day.
    if (rewards.empty()) return made;
    for (const WithGoodsItem& r : rewards) {
        ProfileEntity* e = profile.CreateEntity();
        r.AddToEntity(*e);
        if (forVideo) e->AddRewardAdSource(kSource);
        else e->AddRewardSource(kSource);
        // The flag goes on last, when the entity already carries its goods and its source.
        e->isReward(true);
        made.push_back(e);
    }
    if (profile.isCurrent()) profile.currentEntity()->ReplaceDailyBonusDate(now);
    return made;
}

}  // namespace daily_bonus
}  // namespace qb
