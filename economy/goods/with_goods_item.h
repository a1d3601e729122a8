#pragma once
// Goods as values: a goods kind and an amount. Prices, rewards, product payouts and reward
// tables hold these records; the reward and spend roads turn them into goods components.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/types/model_types.h"
#include "model/types/profile_goods_item.h"
#include "foundation/ecs/types.h"

namespace qb {

class ProfileContext;
class ProfileEntity;

/// A goods kind and an amount, for prices and rewards.
class IWithGoodsItem {
public:
    virtual ~IWithGoodsItem() = default;
    /// The goods component class; nullptr for a free record.
    virtual ecs::Type Type() const = 0;
    virtual int Amount() const = 0;
    /// True when Type is none or Amount is 0.
    virtual bool isFree() const = 0;
    /// Puts the goods onto `e`: adds the component, or sums into the one present.
    virtual void AddToEntity(ProfileEntity& e) const = 0;
    /// A new goods component of the kind holding the amount; nullptr when Type is none.
    virtual std::unique_ptr<IGoodsItem> Item() const = 0;
};

/// The goods item record (copied by value).
class WithGoodsItem final : public IWithGoodsItem {
public:
    /// Goods kinds; each member is named after the component class that holds it.
    enum class GoodsItemType {
        Free = 0,
        CoinsComponent = 1,
        DiamondsComponent = 2,
        StarsComponent = 3,
        HeartsComponent = 4,
        ImmortalityComponent = 5,
        PowerupUndoComponent = 6,
        PowerupHintComponent = 7,
        PowerupRandComponent = 8,
        PowerupDrop3Component = 9,
        PowerupSlotComponent = 10,
        BattlePassTicketComponent = 11,
        NoInterstitialsComponent = 12,
    };

    WithGoodsItem() = default;
    WithGoodsItem(GoodsItemType type, int amount) : _priceType(type), _priceAmount(amount) {}
    /// From a subtype name ("Coins", "PowerupSlot") and an amount truncated toward zero.
    /// ArgumentException when subtype + "Component" names no kind, or the amount is no int.
    WithGoodsItem(std::string_view subtype, double amount);
    explicit WithGoodsItem(const IWithGoodsItem& other);
    explicit WithGoodsItem(const IGoodsItem& other);

    ecs::Type Type() const override;
    /// The kind named like the class; a class that is no kind (or none) stores Free.
    void Type(ecs::Type type);
    int Amount() const override { return _priceAmount; }
    void Amount(int amount) { _priceAmount = amount; }
    bool isFree() const override { return Type() == nullptr || _priceAmount == 0; }
    void AddToEntity(ProfileEntity& e) const override;
    std::unique_ptr<IGoodsItem> Item() const override;

    GoodsItemType priceType() const { return _priceType; }

    /// Same Type and same Amount.
    bool Equals(const IWithGoodsItem& other) const;
    bool Equals(const IGoodsItem& other) const;
    friend bool operator==(const WithGoodsItem& a, const IWithGoodsItem& b) { return a.Equals(b); }
    friend bool operator==(const WithGoodsItem& a, const IGoodsItem& b) { return a.Equals(b); }

    /// The member name of a kind ("CoinsComponent", "Free"); "" for a value out of range.
    static const char* KindName(GoodsItemType type);
    /// The kind of that member name; nullopt when the name is no kind.
    static std::optional<GoodsItemType> KindOf(std::string_view memberName);
    /// The component class of a kind; nullptr for Free (and values out of range).
    static ecs::Type ClassOf(GoodsItemType type);
    /// The kind of a component class; Free when the class is no kind.
    static GoodsItemType KindOf(ecs::Type type);

private:
    GoodsItemType _priceType = GoodsItemType::Free;
    int _priceAmount = 0;
};

struct IGoodsItemExtensions {
    /// The item's class name with every "Component" removed ("PowerupUndo", "Coins").
    static std::string Subtype(const IGoodsItem& item);
    static std::string Subtype(ecs::Type type);
};

struct IWithGoodsItemListExtensions {
    /// One new profile entity per entry, in order: the entry through AddToEntity, `Reward` set
    /// to executeRewards, `RewardSource` when rewardSource is not empty, `FxOrigin` when
    /// fxOrigin is given. The entities are paid the next time the reward step runs.
    static std::vector<ProfileEntity*> ToProfileEntityRewardList(
        ProfileContext& context, const std::vector<std::shared_ptr<IWithGoodsItem>>& list,
        const std::string& rewardSource, bool executeRewards, std::shared_ptr<IUIFollower> fxOrigin = nullptr);
    /// The same in the profile context of the shared contexts.
    static std::vector<ProfileEntity*> ToProfileEntityRewardList(
        const std::vector<std::shared_ptr<IWithGoodsItem>>& list, const std::string& rewardSource,
        bool executeRewards, std::shared_ptr<IUIFollower> fxOrigin = nullptr);
};

class IRewardsSetting {
public:
    virtual ~IRewardsSetting() = default;
    /// A new list of the entries, in order.
    virtual std::vector<std::shared_ptr<IWithGoodsItem>> reward() const = 0;
};

/// A reward list of a settings asset.
class RewardsSetting final : public IRewardsSetting {
public:
    RewardsSetting() = default;
    explicit RewardsSetting(std::vector<WithGoodsItem> entries) : _reward(std::move(entries)) {}
    std::vector<std::shared_ptr<IWithGoodsItem>> reward() const override;
    std::vector<WithGoodsItem> _reward;
};

class IRewardsSettingList {
public:
    virtual ~IRewardsSettingList() = default;
    virtual std::vector<std::shared_ptr<IRewardsSetting>> list() const = 0;
};

class RewardsSettingList final : public IRewardsSettingList {
public:
    RewardsSettingList() = default;
    explicit RewardsSettingList(std::vector<RewardsSetting> entries) : _list(std::move(entries)) {}
    std::vector<std::shared_ptr<IRewardsSetting>> list() const override;
    std::vector<RewardsSetting> _list;
};

}  // namespace qb
