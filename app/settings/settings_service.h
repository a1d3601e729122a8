#pragma once
// The settings service: the services settings "Services - Release" and the global settings it
// was set up with.
#include <memory>

#include "app/settings/global_settings.h"
#include "app/settings/settings_assets.h"
#include "services/service.h"
#include "services/settings_service.h"

namespace qb {

class EngineSettingsService : public ServiceT<GlobalSettingsSO>, public ISettingsService {
public:
    /// Loads "Services - Release" from the engine's assets.
    explicit EngineSettingsService(Contexts& contexts);
    /// With given services settings (tests, tools); null: none.
    EngineSettingsService(Contexts& contexts, std::shared_ptr<ServicesSettingsSO> servicesSettings);

    IServicesSettings* ServicesSettings() override { return _servicesSettings.get(); }
    bool HasGlobalSettings() const override { return _settings != nullptr; }
    const std::shared_ptr<ServicesSettingsSO>& servicesSettings() const { return _servicesSettings; }

    // Each getter reads the global settings asset of the setup; before the setup there is none
    // and the read fails (InvalidOperationException). A section the asset lacks reads null.
    IGlobalProfileSettings* ProfileSettings() override;
    IBuilderSettings* BuilderSettings() override;
    IDevoVarizSettings* DevoVarizSettings() override;
    IMusicSettings* MusicSettings() override;
    ICompetitionCommonSettings* CompetitionSettings() override;
    IShortCompetitionCommonSettings* ShortCompetitionSettings() override;
    IBotLevelGainSettings* BotLevelGainSettings() override;
    IPlayersInfoSettings* PlayersInfoSettings() override;
    IDailyBonusSettings* DailyBonusSettings() override;
    IOfferSettings* OfferSettings() override;
    IOfferSelectionSettings* OfferSelectionSettings() override;
    IProductSettings* ProductSettings() override;
    IMoneyboxSettings* MoneyboxSettings() override;
    IOfferChainSettings* OfferChainSettings() override;
    IBattlePassCommonSettings* BattlePassSettings() override;
    IGoodsBalansSettings* GoodsBalansSettings() override;
    IAdsBalansSettings* AdsBalansSettings() override;
    ILevelWinUISettings* LevelWinUISettings() override;

    /// The global settings, or null before the setup (no throw).
    GlobalSettingsSO* global() const { return _settings.get(); }

private:
    GlobalSettingsSO& Global() const;
    std::shared_ptr<ServicesSettingsSO> _servicesSettings;
};

/// The global settings of the registered settings service, or null when there is no service or
/// it was not set up (readers whose settings "may be absent").
GlobalSettingsSO* TryGlobalSettings();

}  // namespace qb
