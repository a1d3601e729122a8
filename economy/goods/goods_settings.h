#pragma once
// The two settings assets that price goods (GoodsBalansSettingsSO) and describe them
// (ProfileSettingsSO), the level values the hearts and streak rules read, and the holder
// through which rules without a settings argument reach the loaded assets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/goods/with_goods_item.h"
#include "foundation/ecs/types.h"

namespace qb {

/// Start goods, hearts and goods art.
class IProfileSettings {
public:
    virtual ~IProfileSettings() = default;
    virtual int startStars() const = 0;
    virtual int startCoins() const = 0;
    virtual int startDiamonds() const = 0;
    virtual int startHearts() const = 0;
    virtual int maxHearts() const = 0;
    /// Seconds per regenerated heart.
    virtual int heartRegenerateTimeout() const = 0;
    /// The rich-text inline icon for a class: diamonds and the rewarded-ad component have one;
    /// any other class logs a warning and gives nullopt.
    virtual std::optional<std::string> GetFontIconFor(ecs::Type type) const = 0;
};

class ProfileSettingsSO final : public IProfileSettings {
public:
    int _startStars = 0;
    int _startCoins = 200;
    int _startDiamonds = 300;
    int _startHearts = 5;
    int _maxHearts = 5;
    int _heartRegenerateTimeout = 1800;
    // Icons and animated templates are named pictures of the goods atlas.
    std::string _goodIconStar = "star";
    std::string _goodIconCoin = "coin";
    std::string _goodIconDiamond = "diamond";
    std::string _goodIconHeart = "heart";
    std::string _goodIconImmortality = "heart_infinity";
    std::string _goodIconBattlePassKey = "key";
    std::string _goodSpineStar = "star_spine";
    std::string _goodSpineDiamond = "diamond_spine";
    std::string _goodSpineHeart = "heart_spine";
    std::string _fontIconDiamond = "<sprite name=diamond_icon>";
    std::string _fontIconVideo = "<sprite name=\"video\">";

    int startStars() const override { return _startStars; }
    int startCoins() const override { return _startCoins; }
    int startDiamonds() const override { return _startDiamonds; }
    int startHearts() const override { return _startHearts; }
    int maxHearts() const override { return _maxHearts; }
    int heartRegenerateTimeout() const override { return _heartRegenerateTimeout; }
    std::optional<std::string> GetFontIconFor(ecs::Type type) const override;

    /// The icon of stars, coins, diamonds, hearts, immortality or the battle-pass key; any other
    /// class logs "Trying to get sprite for unknown component {0}" and gives nullopt.
    std::optional<std::string> GetSpriteFor(ecs::Type type) const;
    std::optional<std::string> GetSpriteFor(const IGoodsItem& item) const { return GetSpriteFor(item.Type()); }
    /// The animated template of stars, diamonds or hearts; any other class logs
    /// "Trying to get spine for unknown component {0}" and gives nullopt.
    std::optional<std::string> GetSpineFor(ecs::Type type) const;
    std::optional<std::string> GetSpineFor(const IGoodsItem& item) const { return GetSpineFor(item.Type()); }
};

/// One offer of power-ups for sale in the core screen.
class IPowerupItemPrice {
public:
    virtual ~IPowerupItemPrice() = default;
    virtual int Amount() const = 0;
    /// Percent shown.
    virtual int Discount() const = 0;
    virtual const IWithGoodsItem& Price() const = 0;
    /// Paid by a rewarded ad instead of the price.
    virtual bool ForAd() const = 0;
    /// The string-table key of the title ("UI" table); the screen shows its text.
    virtual const std::string& Title() const = 0;
    virtual const std::string& RewardedId() const = 0;
};

class PowerupBalans final : public IPowerupItemPrice {
public:
    std::string _title;
    int _amount = 0;
    bool _forAd = false;
    std::string _rewardedId;
    WithGoodsItem _price;
    int _discount = 0;

    int Amount() const override { return _amount; }
    int Discount() const override { return _discount; }
    const IWithGoodsItem& Price() const override { return _price; }
    bool ForAd() const override { return _forAd; }
    const std::string& Title() const override { return _title; }
    const std::string& RewardedId() const override { return _rewardedId; }
};

using PowerupOffers = std::vector<std::shared_ptr<const IPowerupItemPrice>>;

/// Prices of the goods sold during and before a level.
class IGoodsBalansSettings {
public:
    virtual ~IGoodsBalansSettings() = default;
    virtual const IWithGoodsItem& Level_CleanPrice() const = 0;
    virtual const IWithGoodsItem& Level_AddSlotPrice() const = 0;
    /// The last-tile price when isLastTile, else the random-tile price.
    virtual const IWithGoodsItem& Level_UndoPrice(bool isLastTile) const = 0;
    /// Price of a hearts refill.
    virtual const IWithGoodsItem& More_Lives() const = 0;
    virtual const IWithGoodsItem& LevelStart_AddSlotPrice() const = 0;
    /// A new list of the offers for the undo, hint, shuffle or drop-three power-up; nullopt
    /// for any other class (the extra slot has no offers).
    virtual std::optional<PowerupOffers> Level_Powerups(ecs::Type type) const = 0;
};

struct UndoPrice {
    WithGoodsItem _lastTilePrice;
    WithGoodsItem _randomTilePrice;
    const IWithGoodsItem& LastTilePrice() const { return _lastTilePrice; }
    const IWithGoodsItem& RandomTilePrice() const { return _randomTilePrice; }
};

class GoodsBalansSettingsSO final : public IGoodsBalansSettings {
public:
    using Kind = WithGoodsItem::GoodsItemType;
    WithGoodsItem _cleanupPrice{Kind::DiamondsComponent, 90};
    WithGoodsItem _addSlotPrice{Kind::DiamondsComponent, 60};
    UndoPrice _undoPrice{{Kind::DiamondsComponent, 10}, {Kind::DiamondsComponent, 20}};
    std::vector<PowerupBalans> _undoBalans;
    std::vector<PowerupBalans> _hintBalans;
    std::vector<PowerupBalans> _randBalans;
    std::vector<PowerupBalans> _drop3Balans;
    WithGoodsItem _moreLives{Kind::DiamondsComponent, 100};
    WithGoodsItem _addSlotPriceLevelStart{Kind::DiamondsComponent, 50};

    const IWithGoodsItem& Level_CleanPrice() const override { return _cleanupPrice; }
    const IWithGoodsItem& Level_AddSlotPrice() const override { return _addSlotPrice; }
    const IWithGoodsItem& Level_UndoPrice(bool isLastTile) const override {
        return isLastTile ? _undoPrice.LastTilePrice() : _undoPrice.RandomTilePrice();
    }
    const IWithGoodsItem& More_Lives() const override { return _moreLives; }
    const IWithGoodsItem& LevelStart_AddSlotPrice() const override { return _addSlotPriceLevelStart; }
    std::optional<PowerupOffers> Level_Powerups(ecs::Type type) const override;
};

/// A shown discount in percent, in steps of 5: d = discount x 100 truncated, q = d truncated
/// to a multiple of 5, and q + 5 when d - q is above 3 (0.24 gives 25, 0.23 gives 20; a
/// negative value is cut toward zero). Single-precision, as the screens compute it.
int RoundDiscount(float discount);

/// The level values of the tile-match settings that the hearts and streak rules read.
class ILevelEconomySettings {
public:
    virtual ~ILevelEconomySettings() = default;
    /// Stars of a won level are given from this permanent level on.
    virtual int minLevelForStarsAndDiamondsReward() const = 0;
    /// Streaks count from this permanent level on.
    virtual int winStreakStartLevel() const = 0;
    /// Wins in a row that earn the extra-slot gift.
    virtual int winStreakForGift() const = 0;
};

struct LevelEconomySettings final : ILevelEconomySettings {
    int minLevelForStarsAndDiamondsRewardValue = 2;
    int winStreakStartLevelValue = 10;
    int winStreakForGiftValue = 3;
    int minLevelForStarsAndDiamondsReward() const override { return minLevelForStarsAndDiamondsRewardValue; }
    int winStreakStartLevel() const override { return winStreakStartLevelValue; }
    int winStreakForGift() const override { return winStreakForGiftValue; }
};

/// The settings the economy's rules read. The application installs the loaded assets at
/// start-up; until then (and after Reset) the built-in defaults answer.
class EconomySettings {
public:
    static const IProfileSettings& Profile();
    static const IGoodsBalansSettings& GoodsBalans();
    static const ILevelEconomySettings& Level();
    /// nullptr restores the built-in defaults.
    static void SetProfile(std::shared_ptr<const IProfileSettings> settings);
    static void SetGoodsBalans(std::shared_ptr<const IGoodsBalansSettings> settings);
    static void SetLevel(std::shared_ptr<const ILevelEconomySettings> settings);
    /// Back to the built-in defaults (tests).
    static void Reset();
    /// The built-in power-up offers of the defaults.
    static GoodsBalansSettingsSO DefaultGoodsBalans();
};

}  // namespace qb
