#pragma once
// The offer chain's steps ("settings/offers/offer_chain.json"): for each step number the slots
// one of which is drawn for a run, each with its goods (or chest), its kind of cost and what
// that cost names (a product, a diamond price).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/goods/offer_chain_slot.h"

namespace qb {

class OfferChainSlot final : public IOfferChainSlot {
public:
    std::shared_ptr<const IRewardsSetting> Rewards() const override { return _rewards; }
    OfferCostType CostType() const override { return _costType; }
    PresentType ChestType() const override { return _chestType; }
    std::string PurchaseId() const override { return _purchaseId; }
    int Price() const override { return _price; }

    std::shared_ptr<const RewardsSetting> _rewards = std::make_shared<RewardsSetting>();
    OfferCostType _costType = OfferCostType::Free;
    PresentType _chestType = PresentType::None;
    std::string _purchaseId;
    int _price = 0;
};

class IOfferChainSlotVariants {
public:
    virtual ~IOfferChainSlotVariants() = default;
    /// A new list of the same records, in order.
    virtual std::vector<std::shared_ptr<const IOfferChainSlot>> Variants() const = 0;
};

class OfferChainSlotVariants final : public IOfferChainSlotVariants {
public:
    std::vector<std::shared_ptr<const IOfferChainSlot>> Variants() const override { return _variants; }
    std::vector<std::shared_ptr<const IOfferChainSlot>> _variants;
};

class IOfferChainSettings {
public:
    virtual ~IOfferChainSettings() = default;
    /// Step number and its variants, in the asset's stored order (not sorted).
    virtual std::vector<std::pair<int, std::shared_ptr<const IOfferChainSlotVariants>>> SlotsBySteps() const = 0;
};

class OfferChainSettingsSO final : public IOfferChainSettings {
public:
    static constexpr const char* kAsset = "settings/offers/offer_chain.json";
    std::vector<std::pair<int, std::shared_ptr<const IOfferChainSlotVariants>>> SlotsBySteps() const override {
        return _slotsBySteps;
    }
    /// A broken slot, a step without slots or a repeated step is logged and left out.
    static std::shared_ptr<OfferChainSettingsSO> FromJson(const nlohmann::json& json, const std::string& source);
    /// The asset; no steps (logged) when it is missing or unreadable.
    static std::shared_ptr<OfferChainSettingsSO> LoadDefault();

    std::vector<std::pair<int, std::shared_ptr<const IOfferChainSlotVariants>>> _slotsBySteps;
};

/// "Free", "Ads", "Diamonds", "Purchase" to the cost kind; false for another text.
bool ParseOfferCostType(const std::string& name, OfferCostType& out);
/// "None", "Giftbox", "Chest_1" .. "Chest_7" to the chest kind; false for another text.
bool ParsePresentType(const std::string& name, PresentType& out);

}  // namespace qb
