/*
 * Reads the offer chain's steps from JSON and keeps whatever part of them is usable. The slot and
 * goods readers throw on bad data, and FromJson catches at two levels: a bad slot costs that slot,
 * a bad step costs that step, and both are logged with the source name. Loading therefore hands
 * back a settings object in every handled case, possibly with no steps, and callers need no null
 * check.
 */
#include "monetization/offer_chain/offer_chain_settings.h"

#include <climits>
#include <exception>
#include <set>
#include <stdexcept>

#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "OfferChain";

// A missing member throws from at() and, like the other errors here, ends in the slot's catch in
// FromJson, so one bad reward drops its whole slot.
WithGoodsItem ReadGoods(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a reward is no object");
    const auto& type = j.at("_priceType");
    const auto& amount = j.at("_priceAmount");
    // The type test comes first so that the comparisons see a number. The upper bound protects the
    // narrowing to int below: 3000000000 is refused instead of wrapping. Zero is accepted.
    if (!amount.is_number_integer() || amount < 0 || amount > INT_MAX) throw std::invalid_argument("a reward amount is no count");
    std::optional<WithGoodsItem::GoodsItemType> kind;
    if (type.is_string()) kind = WithGoodsItem::KindOf(type.get<std::string>());
    // "Free" is a known kind but no goods to hand out, so it is refused like an unknown name or a
    // value that is no string.
    if (!kind || *kind == WithGoodsItem::GoodsItemType::Free)
        throw std::invalid_argument("a reward names no goods kind (" + type.dump() + ")");
    return WithGoodsItem(*kind, amount.get<int>());
}

std::shared_ptr<const IOfferChainSlot> ReadSlot(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a slot is no object");
    auto slot = std::make_shared<OfferChainSlot>();
    std::vector<WithGoodsItem> rewards;
    if (auto it = j.find("_rewards"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"_rewards\" is no list");
        for (const auto& r : *it) rewards.push_back(ReadGoods(r));
    }
    if (rewards.empty()) throw std::invalid_argument("a slot grants nothing");
    slot->_rewards = std::make_shared<RewardsSetting>(std::move(rewards));
    // The defaults here and below apply to absent members; a member present with the wrong JSON
    // type throws and drops the slot.
    const std::string cost = j.value("_costType", std::string("Free"));
    if (!ParseOfferCostType(cost, slot->_costType)) throw std::invalid_argument("cost type \"" + cost + "\"");
    const std::string chest = j.value("_chestType", std::string("None"));
    if (!ParsePresentType(chest, slot->_chestType)) throw std::invalid_argument("chest type \"" + chest + "\"");
    slot->_purchaseId = j.value("_purchaseId", std::string());
    slot->_price = j.value("_price", 0);
    // Only the cost kind in use is checked for its data: Purchase needs a product and Diamonds a
    // price above zero, while Free and Ads need neither.
    if (slot->_costType == OfferCostType::Purchase && slot->_purchaseId.empty())
        throw std::invalid_argument("a purchase slot names no product");
    if (slot->_costType == OfferCostType::Diamonds && slot->_price <= 0)
        throw std::invalid_argument("a diamond slot has no price");
    return slot;
}

}  // namespace

// Matches the exact spelling of OfferCostTypeName. A new cost kind must join this list to be
// readable, and `out` is untouched when nothing matches.
bool ParseOfferCostType(const std::string& name, OfferCostType& out) {
    for (OfferCostType t : {OfferCostType::Free, OfferCostType::Ads, OfferCostType::Diamonds, OfferCostType::Purchase})
        if (name == OfferCostTypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

bool ParsePresentType(const std::string& name, PresentType& out) {
    // The position in the list becomes the enum value: "Chest_2" stands at index 3 and is cast
    // from 3. The order must therefore follow PresentType.
    static const char* const kNames[] = {"None",    "Giftbox", "Chest_1", "Chest_2", "Chest_3",
                                         "Chest_4", "Chest_5", "Chest_6", "Chest_7"};
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (name == kNames[i]) {
            out = static_cast<PresentType>(i);
            return true;
        }
    return false;
}

std::shared_ptr<OfferChainSettingsSO> OfferChainSettingsSO::FromJson(const nlohmann::json& json, const std::string& source) {
    auto settings = std::make_shared<OfferChainSettingsSO>();
    // A root that is no object yields end(), so it shares the missing-list branch below.
    auto list = json.is_object() ? json.find("_slotsBySteps") : json.end();
    if (list == json.end() || !list->is_array()) {
        Log::Error(kTag, source + " lists no \"_slotsBySteps\"; the chain has no slots");
        return settings;
    }
    std::set<int> seen;
    for (const auto& pair : *list) {
        try {
            if (!pair.is_object()) throw std::invalid_argument("a step is no object");
            const auto& key = pair.at("key");
            if (!key.is_number_integer()) throw std::invalid_argument("a step number is no int");
            const int step = key.get<int>();
            auto variants = std::make_shared<OfferChainSlotVariants>();
            const auto& value = pair.at("value");
            const auto found = value.is_object() ? value.find("_variants") : value.end();
            if (found == value.end() || !found->is_array())
                throw std::invalid_argument("step " + std::to_string(step) + " has no \"_variants\"");
            for (const auto& v : *found) {
                // The inner catch keeps the step alive when one variant is broken: of three
                // variants with one bad, the other two stay, in their order.
                try {
                    variants->_variants.push_back(ReadSlot(v));
                } catch (const std::exception& e) {
                    Log::Error(kTag, source + ": a slot of step " + std::to_string(step) + " is left out: " + e.what());
                }
            }
            // A step without a slot would leave a hole in every run; the chain goes without it.
            if (variants->_variants.empty()) throw std::invalid_argument("step " + std::to_string(step) + " has no slot");
            // The number is claimed only after the step proved to have a slot. If step 3 is listed
            // twice and the first entry has no usable slot, the second one is taken; if both are
            // usable, the first wins.
            if (!seen.insert(step).second) throw std::invalid_argument("step " + std::to_string(step) + " is listed twice");
            settings->_slotsBySteps.emplace_back(step, std::move(variants));
        } catch (const std::exception& e) {
            Log::Error(kTag, source + ": a step is left out: " + e.what());
        }
    }
    return settings;
}

std::shared_ptr<OfferChainSettingsSO> OfferChainSettingsSO::LoadDefault() {
    auto json = engine::AssetStore::Current().LoadJson(kAsset);
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read; the chain has no slots");
        return std::make_shared<OfferChainSettingsSO>();
    }
    return FromJson(*json, kAsset);
}

}  // namespace qb
