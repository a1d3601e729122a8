#pragma once
// The settings service's interface: the services settings and the global settings, one section
// per feature read through its interface.
#include <string>
#include <vector>

namespace qb {

class IServicesSettings;
class IMusicSettings;

// Feature settings of other libraries (their interfaces live there).
class IDevoVarizSettings;
class ICompetitionCommonSettings;
class IShortCompetitionCommonSettings;
class IBotLevelGainSettings;
class IPlayersInfoSettings;
class IDailyBonusSettings;
class IOfferSettings;
class IOfferSelectionSettings;
class IProductSettings;
class IMoneyboxSettings;
class IOfferChainSettings;
class IBattlePassCommonSettings;
class IGoodsBalansSettings;
class IAdsBalansSettings;
class ILevelWinUISettings;

/// Starting goods of a new player and the hearts cap.
class IGlobalProfileSettings {
public:
    virtual ~IGlobalProfileSettings() = default;
    virtual int startStars() const = 0;
    virtual int startCoins() const = 0;
    virtual int startDiamonds() const = 0;
    virtual int startHearts() const = 0;
    virtual int maxHearts() const = 0;
};

/// The buildings data of the meta map, as far as the frame reads it.
struct BuildingsData {
    /// Map scene names in play order.
    std::vector<std::string> scenesList;
};

class IBuilderSettings {
public:
    virtual ~IBuilderSettings() = default;
    virtual const BuildingsData& buildingsData() const = 0;
};

class IGlobalSettings {
public:
    virtual ~IGlobalSettings() = default;
    virtual IGlobalProfileSettings* ProfileSettings() = 0;
    virtual IBuilderSettings* BuilderSettings() = 0;
    virtual IDevoVarizSettings* DevoVarizSettings() = 0;
    virtual IMusicSettings* MusicSettings() = 0;
    virtual ICompetitionCommonSettings* CompetitionSettings() = 0;
    virtual IShortCompetitionCommonSettings* ShortCompetitionSettings() = 0;
    virtual IBotLevelGainSettings* BotLevelGainSettings() = 0;
    virtual IPlayersInfoSettings* PlayersInfoSettings() = 0;
    virtual IDailyBonusSettings* DailyBonusSettings() = 0;
    virtual IOfferSettings* OfferSettings() = 0;
    virtual IOfferSelectionSettings* OfferSelectionSettings() = 0;
    virtual IProductSettings* ProductSettings() = 0;
    virtual IMoneyboxSettings* MoneyboxSettings() = 0;
    virtual IOfferChainSettings* OfferChainSettings() = 0;
    virtual IBattlePassCommonSettings* BattlePassSettings() = 0;
    virtual IGoodsBalansSettings* GoodsBalansSettings() = 0;
    virtual IAdsBalansSettings* AdsBalansSettings() = 0;
    virtual ILevelWinUISettings* LevelWinUISettings() = 0;
};

class ISettingsService : public IGlobalSettings {
public:
    /// "Services - Release", or null when the asset is missing.
    virtual IServicesSettings* ServicesSettings() = 0;
    /// Whether the global settings were handed over; before that every getter throws.
    virtual bool HasGlobalSettings() const = 0;
};

}  // namespace qb
