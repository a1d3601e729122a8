/*
 * Turns typed game reports into named events with a flat map of values and passes them to the
 * concrete tracker's virtual SendEvent. A Track method fills a local map, often through shared
 * helpers for level, ad or reward data, then calls Send, which adds the global values, sends the
 * event and checks its size. Offer and quest reports take one more hop through SendAction. The
 * goods and power-up gain reports put the global values in first and tell Send so, which keeps
 * them from being added twice. Keys and value strings are spelled out here, so renaming one
 * changes the data that goes out.
 */
#include "analytics/trackers/common_tracker.h"

#include <cctype>
#include <cstdio>

#include "analytics/trackers/firebase_analytics_tracker.h"
#include "board/field/level_runtime_balance.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "economy/goods/offer_chain_slot.h"
#include "model/liveops/LiveopsComponents.h"
#include "model/profile/ProfileComponents.h"

namespace qb {
namespace {

constexpr const char* kTag = "Analytics";
constexpr std::size_t kMaxFirebaseParams = 25;

// Drops whitespace inside the text as well as at its ends: "Level 12" becomes "Level12". The cast
// to unsigned char is needed because std::isspace is undefined for negative char values, which
// bytes of non-ASCII text can be.
std::string WithoutWhitespace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Works on its own by-value copy, so the caller's string stays as it was. The inner cast guards
// std::tolower against negative char values in the same way as above.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Calls Set on the target for each pair of an optional map; null means there is nothing to add, so
// callers can pass their extraData on unchecked.
template <class Map>
void Each(const Map* map, AnalyticsValueMap& into) {
    if (!map) return;
    for (const auto& [k, v] : *map) into.Set(k, v);
}

// Looks up with find because the usages are const and a power-up that was not used may have no
// entry; that case counts as 0.
int Used(const LevelUsagesComponent& usages, PowerupComponentTypes type) {
    auto it = usages.powerupUsed.find(type);
    return it == usages.powerupUsed.end() ? 0 : it->second;
}

}  // namespace

// Throwing makes a tracker that forgot an override fail at its first use instead of losing events
// silently. Both SendEvent overloads below do the same.
void CommonTracker::Init(const IAnalyticsSettings&) { throw NotImplementedException("CommonTracker.Init"); }
void CommonTracker::SendEvent(const std::string&, const AnalyticsTextMap*, bool) {
    throw NotImplementedException("CommonTracker.SendEvent");
}
void CommonTracker::SendEvent(const std::string&, const AnalyticsValueMap*, bool) {
    throw NotImplementedException("CommonTracker.SendEvent");
}

// Runs the generator on each call, so the values are as fresh as the generator makes them; nothing
// is cached here.
ITracker::AdditionalAnalyticsData CommonTracker::Generate() const {
    return _dataGenerator ? _dataGenerator() : AdditionalAnalyticsData{};
}

// Both branches set the same 15 keys, so an event has the same shape with or without a generator.
// A key added to one branch has to be added to the other too.
void CommonTracker::AddGlobalData(AnalyticsValueMap& data) {
    if (!_dataGenerator) {
        for (const char* key : {"level_completed_count", "global_level_count", "playtime"}) data.Set(key, 0);
        data.Set("payer", false);
        for (const char* key : {"hard_balance", "global_stars", "hearts"}) data.Set(key, 0);
        data.Set("isImmortal", false);
        for (const char* key : {"global_step_cancellation", "global_dice", "global_magic_wand", "global_drop3",
                                "global_extra_slot"})
            data.Set(key, 0);
        // The empty alternative keeps the key in the map while saying that no scene is known,
        // which differs from an empty name.
        data.Set("current_scene", std::monostate{});
        data.Set("current_screen", std::monostate{});
        return;
    }
    // One generator call serves the whole event, so its global values come from a single snapshot.
    const AdditionalAnalyticsData d = _dataGenerator();
    data.Set("level_completed_count", d.levelCompletedCount);
    data.Set("global_level_count", d.globalLevelStartCount);
    data.Set("playtime", d.playTimeInSeconds);
    data.Set("payer", d.isPersonSpentMoneyInGame);
    data.Set("hard_balance", d.diamondAmount);
    data.Set("global_stars", d.starAmount);
    data.Set("hearts", d.heartsAmount);
    data.Set("isImmortal", d.isImmortal);
    // The field names and the event keys use different words from here on: undo is
    // step_cancellation, rand is dice, hint is magic_wand and slot is extra_slot. The reward keys
    // in AddReward follow the same pairs.
    data.Set("global_step_cancellation", d.powerupUndoAmount);
    data.Set("global_dice", d.powerupRandAmount);
    data.Set("global_magic_wand", d.powerupHintAmount);
    data.Set("global_drop3", d.powerupDrop3Amount);
    data.Set("global_extra_slot", d.powerupSlotAmount);
    data.Set("current_scene", d.currentScene);
    data.Set("current_screen", d.currentScreen);
}

// The common exit of the reports. With globalFirst the caller has already run AddGlobalData, so it
// is skipped here. SendEvent gets a pointer to a map that is local to the reporting call, so an
// override that keeps the event for later needs its own copy.
void CommonTracker::Send(const std::string& eventName, AnalyticsValueMap& data, bool force, bool globalFirst) {
    if (!globalFirst) AddGlobalData(data);
    SendEvent(eventName, &data, force);
    // Runs after the send and only logs, so an event with too many values has already been handed
    // over. The count includes the global values, as they are in the map by now.
    ValidateParamsCount(eventName, data);
}

// Applies to the Firebase tracker alone, found by a cast of this; other trackers may send larger
// maps without a log line. Exactly 25 values pass and 26 are logged.
void CommonTracker::ValidateParamsCount(const std::string& eventName, const AnalyticsValueMap& data) const {
    if (data.size() > kMaxFirebaseParams && dynamic_cast<const FirebaseAnalyticsTracker*>(this))
        Log::Error(kTag, "Analytics - " + eventName + ": Firebase event have more than 25 params. Params count = " +
                             std::to_string(data.size()));
}

// Tells the power-ups apart by their dynamic type. The slot power-up is "add_slot" here, while its
// global and reward keys say "extra_slot", so the two spellings are not interchangeable.
std::string CommonTracker::GetPowerupName(const PowerupComponent& pc) {
    if (dynamic_cast<const PowerupUndoComponent*>(&pc)) return "step_cancellation";
    if (dynamic_cast<const PowerupHintComponent*>(&pc)) return "magic_wand";
    if (dynamic_cast<const PowerupRandComponent*>(&pc)) return "dice";
    if (dynamic_cast<const PowerupSlotComponent*>(&pc)) return "add_slot";
    if (dynamic_cast<const PowerupDrop3Component*>(&pc)) return "drop3";
    Log::Error(kTag, "Analytics - GetPowerupName: Unknown type: " + pc.Type()->name());
    return "";
}

// Compares type handles, not objects, so it serves both the Rewards list of the result window and
// the slots of an offer chain. A null type is ignored. Five diamonds, for example, set reward_gems
// to 5.
void CommonTracker::AddReward(ecs::Type type, int amount, AnalyticsValueMap& data) {
    if (!type) return;
    const char* key = nullptr;
    if (type == ecs::TypeOf<DiamondsComponent>()) key = "reward_gems";
    else if (type == ecs::TypeOf<StarsComponent>()) key = "reward_stars";
    else if (type == ecs::TypeOf<HeartsComponent>()) key = "reward_hearts";
    else if (type == ecs::TypeOf<PowerupUndoComponent>()) key = "reward_step_cancellation";
    else if (type == ecs::TypeOf<PowerupRandComponent>()) key = "reward_dice";
    else if (type == ecs::TypeOf<PowerupHintComponent>()) key = "reward_magic_wand";
    else if (type == ecs::TypeOf<PowerupDrop3Component>()) key = "reward_drop3";
    else if (type == ecs::TypeOf<PowerupSlotComponent>()) key = "reward_extra_slot";
    if (key) data.Set(key, amount);
}

std::string CommonTracker::StepName(int numStep, const std::string& stepName) {
    char digits[16];
    // The sign is printed apart from the digits, so that the zero padding applies to the number
    // itself: 3 gives "03", -3 gives "-03" and 120 gives "120". A plain "%02d" would turn -3 into
    // "-3".
    std::snprintf(digits, sizeof digits, numStep < 0 ? "-%02d" : "%02d", numStep < 0 ? -numStep : numStep);
    return std::string(digits) + "_" + stepName;
}

// The level values shared by the start, finish, result window and power-up use events. The balance
// may be null; colours and difficulty are then 0, so the keys are still present.
void CommonTracker::AddLevelData(AnalyticsValueMap& data, int levelNum, const std::string& levelName, int levelCount,
                                 LevelType levelType, const LevelRuntimeBalance* balance) {
    data.Set("level_name", WithoutWhitespace(levelName));
    data.Set("level_count", levelCount);
    data.Set("level_colors", balance ? balance->Colors() : 0);
    data.Set("level_difficulty", balance ? balance->difficulty : 0);
    data.Set("level_number", levelNum);
    // A level type other than these two leaves the level_type key out.
    if (levelType == LevelType::Regular) data.Set("level_type", std::string("regular"));
    else if (levelType == LevelType::Special) data.Set("level_type", std::string("special"));
}

void CommonTracker::AddVideoAdsData(AnalyticsValueMap& data, AdType adTtype, const std::string& placement,
                                    bool isNetworkAvailible) {
    switch (adTtype) {
        case AdType::Interstitial: data.Set("ad_type", std::string("interstitial")); break;
        case AdType::Rewarded: data.Set("ad_type", std::string("rewarded")); break;
        case AdType::Banner: data.Set("ad_type", std::string("banner")); break;
    }
    // Lower case makes "Shop" and "shop" count as one placement in the reports.
    data.Set("placement", Lower(placement));
    data.Set("connection", isNetworkAvailible);
}

// The three ad reports share AddVideoAdsData and differ in the event name and in their result
// words. A result that no branch knows leaves the key out, and the event is still sent.
void CommonTracker::TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                           bool isNetworkAvailible) {
    AnalyticsValueMap data;
    AddVideoAdsData(data, adTtype, placement, isNetworkAvailible);
    if (result == AdsAvailibleResult::SUCCESS) data.Set("result", std::string("success"));
    else if (result == AdsAvailibleResult::NOT_AVAILIBLE) data.Set("result", std::string("not_available"));
    Send("video_ads_available", data, false);
}

void CommonTracker::TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                                         bool isNetworkAvailible) {
    AnalyticsValueMap data;
    AddVideoAdsData(data, adTtype, placement, isNetworkAvailible);
    if (result == AdsStartResult::START) data.Set("result", std::string("start"));
    else if (result == AdsStartResult::CANCEL) data.Set("result", std::string("cancel"));
    Send("video_ads_started", data, false);
}

void CommonTracker::TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                                       bool isNetworkAvailible) {
    AnalyticsValueMap data;
    AddVideoAdsData(data, adTtype, placement, isNetworkAvailible);
    if (result == AdsWatchResult::Watched) data.Set("result", std::string("watched"));
    else if (result == AdsWatchResult::Clicked) data.Set("result", std::string("clicked"));
    else if (result == AdsWatchResult::Canceled) data.Set("result", std::string("canceled"));
    Send("video_ads_watch", data, false);
}

// Here mg_id carries the level name exactly as given, without the whitespace removal that
// level_name gets in AddLevelData.
void CommonTracker::TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) {
    AnalyticsValueMap data;
    data.Set("mg_id", levelName);
    data.Set("mg_ads_n", countAds);
    Send("minigame_results", data, false);
}

// The quantity and the order id are unnamed because this event does not carry them; a tracker that
// needs them has to override the method.
void CommonTracker::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                                        const std::string& inappType, int, const std::string&) {
    AnalyticsValueMap data;
    data.Set("inapp_id", inappId);
    data.Set("currency", currency);
    // Double, not single precision: 4.99 must not go out as 4.98999977.
    data.Set("price", price.ToDouble());
    data.Set("inapp_type", inappType);
    Send("payment_succeed", data, false);
}

// Sent with the force flag, like the technical, level start and level finish events; the remaining
// reports pass false. What forcing means is up to the tracker's SendEvent.
void CommonTracker::TrackTutorialStep(int numStep, const std::string& stepName) {
    AnalyticsValueMap data;
    data.Set("step_name", StepName(numStep, stepName));
    Send("tutorial", data, true);
}

void CommonTracker::TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) {
    AnalyticsValueMap data;
    data.Set("step_name", StepName(numStep, stepName));
    data.Set("first_start", isFirstTime);
    Send("technical", data, true);
}

void CommonTracker::TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) {
    AnalyticsValueMap data;
    data.Set("building_id", buildingId);
    data.Set("price", price);
    if (result == BuildingUnlockResult::Unlocked) data.Set("result", std::string("unlocked"));
    else if (result == BuildingUnlockResult::LevelCompleted) data.Set("result", std::string("level_completed"));
    Send("unlock_building", data, false);
}

void CommonTracker::TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType,
                                    const LevelRuntimeBalance* levelBalance) {
    AnalyticsValueMap data;
    AddLevelData(data, levelNum, levelName, levelCount, levelType, levelBalance);
    Send("level_start", data, true);
}

// The level name and balance come from levelInfo and the counters from usages. The balance pointer
// is borrowed from levelInfo and is used only during this call.
void CommonTracker::TrackLevelFinish(int levelNum, int levelCount, LevelType levelType,
                                     const LevelInfoComponent& levelInfo, LevelFinishResult result, int timeInSeconds,
                                     const LevelUsagesComponent& usages) {
    const LevelRuntimeBalance* balance = levelInfo.levelBalance.get();
    AnalyticsValueMap data;
    AddLevelData(data, levelNum, levelInfo.levelName, levelCount, levelType, balance);
    switch (result) {
        case LevelFinishResult::Win: data.Set("result", std::string("win")); break;
        case LevelFinishResult::Lose: data.Set("result", std::string("lose")); break;
        case LevelFinishResult::Leave: data.Set("result", std::string("leave")); break;
        case LevelFinishResult::Restart: data.Set("result", std::string("restart")); break;
        case LevelFinishResult::CloseGame: data.Set("result", std::string("close_game")); break;
    }
    // Without a balance the regular tile count is taken as 0, as is the booster tile count below.
    const int tilesRegular = balance ? balance->tilesRegular : 0;
    data.Set("result_moves_done", usages.movesDone);
    data.Set("add_slot", usages.slotAdded);
    data.Set("time", timeInSeconds);
    data.Set("stars", usages.starsCollected);
    data.Set("cleanup_count", usages.cleanupCount);
    data.Set("tiles", tilesRegular);
    // A match takes three tiles: with 90 regular tiles and 20 matches done, 90 - 3 * 20 leaves 30.
    data.Set("tiles_left", tilesRegular - 3 * usages.matchesDone);
    data.Set("booster_tiles", balance ? balance->tilesBooster : 0);
    data.Set("free_boosters_used", usages.specialTilesCollected);
    data.Set("diamonds_spend", usages.diamondsSpend);
    // Read once into locals because each count goes out twice, under its own key and in the sum
    // below.
    const int undo = Used(usages, PowerupComponentTypes::PowerupUndo);
    const int rand = Used(usages, PowerupComponentTypes::PowerupRand);
    const int hint = Used(usages, PowerupComponentTypes::PowerupHint);
    const int drop3 = Used(usages, PowerupComponentTypes::PowerupDrop3);
    data.Set("step_cancellation", undo);
    data.Set("dice", rand);
    data.Set("magic_wand", hint);
    data.Set("drop3", drop3);
    // Constant: no counter feeds this key, yet the event keeps it.
    data.Set("auto_step", 0);
    // Sums the four counts above, so 2 undos, 1 dice and 1 drop3 give 4. Added slots are reported
    // in add_slot and special tiles in free_boosters_used; neither is part of this sum.
    data.Set("player_boosters_used", undo + rand + hint + drop3);
    Send("level_finish", data, true);
}

void CommonTracker::TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType,
                                          const LevelInfoComponent& levelInfo, ResultWindowLevelResult result,
                                          const Rewards& rewards, PlayerActionInResultWindow action) {
    AnalyticsValueMap data;
    AddLevelData(data, levelNum, levelInfo.levelName, levelCount, levelType, levelInfo.levelBalance.get());
    if (result == ResultWindowLevelResult::Win) data.Set("level_result", std::string("win"));
    else if (result == ResultWindowLevelResult::Lose) data.Set("level_result", std::string("lose"));
    switch (action) {
        case PlayerActionInResultWindow::Revive: data.Set("result", std::string("revive")); break;
        case PlayerActionInResultWindow::Cancel: data.Set("result", std::string("cancel")); break;
        case PlayerActionInResultWindow::GetReward: data.Set("result", std::string("get_reward")); break;
        case PlayerActionInResultWindow::Restart: data.Set("result", std::string("restart")); break;
        // Returning home has no word of its own, so the event goes out without a result key.
        case PlayerActionInResultWindow::ReturnHome: break;
    }
    // Zeros go in before the real rewards, so that a reward the player did not get shows as 0
    // instead of missing. This has to stay ahead of the AddReward loop, or the zeros would come
    // after the amounts. AddReward has no case for reward_auto_step, which therefore stays 0.
    for (const char* key : {"reward_gems", "reward_stars", "reward_hearts", "reward_step_cancellation", "reward_dice",
                            "reward_magic_wand", "reward_drop3", "reward_auto_step", "reward_extra_slot"})
        data.Set(key, 0);
    for (const auto& [type, amount] : rewards) AddReward(type, amount, data);
    Send("result_window", data, false);
}

void CommonTracker::TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType,
                                    const LevelInfoComponent& levelInfo, const PowerupComponent& pc) {
    AnalyticsValueMap data;
    AddLevelData(data, levelNum, levelInfo.levelName, levelCount, levelType, levelInfo.levelBalance.get());
    data.Set("hint_id", GetPowerupName(pc));
    // A use counts as minus one, the counterpart of the positive amount that TrackPowerUpGet sends
    // under the same key.
    data.Set("value", -1);
    Send("hint_use", data, false);
}

void CommonTracker::TrackSettingsAction(SettingsActionType type) {
    // Indexed by the numeric value of SettingsActionType, so the order here has to match the enum:
    // value 2 gives "music_off". A new enum value needs an entry here and a higher bound in the
    // check below.
    static const char* const kActions[] = {"sounds_off",      "sounds_on", "music_off", "music_on", "vibration_on",
                                           "vibration_off",   "change_language", "continue", "restart", "go_home"};
    AnalyticsValueMap data;
    const int index = static_cast<int>(type);
    // Guards the table: a value outside 0 to 9 sends the event without an action.
    if (index >= 0 && index <= 9) data.Set("action", std::string(kActions[index]));
    Send("settings", data, false);
}

void CommonTracker::TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category,
                                     const IGoodsItem& item, bool spend) {
    AnalyticsValueMap data;
    // Global values go in ahead of the event's own, and the matching true in the Send call at the
    // end stops a second round.
    AddGlobalData(data);
    data.Set("source", itemSource);
    switch (category) {
        case ReasonForChangeGoods::BuyItem: data.Set("category", std::string("buy_item")); break;
        case ReasonForChangeGoods::Reward: data.Set("category", std::string("reward")); break;
        case ReasonForChangeGoods::Ads: data.Set("category", std::string("ads")); break;
        // A purchase is "buy" in this event but "purchase" in hint_get and hard_currency, so
        // queries across these events must know both words.
        case ReasonForChangeGoods::Purchase: data.Set("category", std::string("buy")); break;
        case ReasonForChangeGoods::PlayerUse: data.Set("category", std::string("player_use")); break;
    }
    // The kind is the type name without its "Component" ending: "StarsComponent" is sent as
    // "Stars". A name without that ending goes out whole, and an item with no type gives an empty
    // string.
    std::string kind = item.Type() ? item.Type()->name() : std::string();
    const std::string suffix = "Component";
    if (kind.size() >= suffix.size() && kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
        kind.resize(kind.size() - suffix.size());
    data.Set("type", kind);
    // The sign shows the direction: spending 50 sends -50, receiving 50 sends 50.
    data.Set("value", spend ? -item.Amount() : item.Amount());
    Send("goods_change", data, false, true);
}

void CommonTracker::TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason,
                                    const PowerupComponent& pc) {
    AnalyticsValueMap data;
    // Same order as in TrackGoodsChange: global values first, then Send with globalFirst set.
    AddGlobalData(data);
    data.Set("item_id", from);
    switch (reason) {
        case ReasonForChangePowerups::Reward: data.Set("category", std::string("reward")); break;
        case ReasonForChangePowerups::Ads: data.Set("category", std::string("ads")); break;
        case ReasonForChangePowerups::Purchase: data.Set("category", std::string("purchase")); break;
    }
    data.Set("hint_id", GetPowerupName(pc));
    data.Set("value", pc.amount);
    Send("hint_get", data, false, true);
}

// The amount is sent with the sign the caller gave it; unlike TrackGoodsChange there is no spend
// flag to turn it negative.
void CommonTracker::TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) {
    AnalyticsValueMap data;
    data.Set("item_id", itemId);
    switch (category) {
        case ReasonForChangeDiamond::BuyItem: data.Set("category", std::string("buy_item")); break;
        case ReasonForChangeDiamond::Reward: data.Set("category", std::string("reward")); break;
        case ReasonForChangeDiamond::Ads: data.Set("category", std::string("ads")); break;
        case ReasonForChangeDiamond::Purchase: data.Set("category", std::string("purchase")); break;
    }
    data.Set("value", amount);
    Send("hard_currency", data, false);
}

// Takes the map by value so that callers can move theirs in and Send still has a modifiable one to
// add the global values to. The action, type and id are set after whatever the caller put in.
void CommonTracker::SendAction(const std::string& eventName, const std::string& action, const std::string& id,
                               const std::string& type, AnalyticsValueMap data) {
    data.Set("action", action);
    data.Set("type", type);
    data.Set("id", id);
    Send(eventName, data, false);
}

void CommonTracker::TrackOfferStart(const std::string& id, const std::string& type,
                                    const AnalyticsValueMap* extraData) {
    AnalyticsValueMap data;
    Each(extraData, data);
    SendAction("offer_action", "start", id, type, std::move(data));
}

void CommonTracker::TrackOfferEnd(const std::string& id, const std::string& type, bool bought,
                                  const AnalyticsValueMap* extraData) {
    AnalyticsValueMap data;
    Each(extraData, data);
    // Set after the extra data, so the reason comes from the bought flag and not from a caller's
    // pair of the same name.
    data.Set("reason", std::string(bought ? "bought" : "time_up"));
    SendAction("offer_action", "finished", id, type, std::move(data));
}

// Adds a reward key only for what the slot gives; there are no zero defaults as in the result
// window event.
void CommonTracker::TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) {
    AnalyticsValueMap data;
    data.Set("slot_type", std::string(OfferCostTypeName(slot.CostType())));
    data.Set("slot_number", slot_number);
    // Both the reward set and its single entries may be null; a slot without rewards is still
    // reported.
    if (auto rewards = slot.Rewards())
        for (const auto& reward : rewards->reward())
            if (reward) AddReward(reward->Type(), reward->Amount(), data);
    // Only a slot paid for by a purchase carries a product id, so the key is absent for other cost
    // types.
    if (slot.CostType() == OfferCostType::Purchase) data.Set("sku", slot.PurchaseId());
    SendAction("offer_action", "slot_buy", id, "offers.chain_offer", std::move(data));
}

void CommonTracker::TrackQuestStart(const std::string& id, const std::string& type,
                                    const AnalyticsValueMap* extraData) {
    AnalyticsValueMap data;
    Each(extraData, data);
    SendAction("quest_action", "start", id, type, std::move(data));
}

// Quests have no bought or timed-out distinction, so unlike TrackOfferEnd no reason is added.
void CommonTracker::TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    AnalyticsValueMap data;
    Each(extraData, data);
    SendAction("quest_action", "finished", id, type, std::move(data));
}

}  // namespace qb
