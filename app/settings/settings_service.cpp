/*
 * Gives typed access to the global settings asset that the service was set up with. The getters go
 * through Global(), which throws before the setup, and then look up their section by name.
 * TryGlobalSettings is the way in for code that may run without a service or before its setup.
 */
#include "app/settings/settings_service.h"

#include "app/media/music_settings.h"
#include "model/manage/services.h"

namespace qb {

// LoadRelease may return null; the service is still built, and ServicesSettings() then returns
// null.
EngineSettingsService::EngineSettingsService(Contexts& contexts)
    : EngineSettingsService(contexts, ServicesSettingsSO::LoadRelease()) {}

EngineSettingsService::EngineSettingsService(Contexts& contexts, std::shared_ptr<ServicesSettingsSO> servicesSettings)
    : ServiceT<GlobalSettingsSO>(contexts), _servicesSettings(std::move(servicesSettings)) {}

GlobalSettingsSO& EngineSettingsService::Global() const {
    if (!_settings) throw InvalidOperationException("The global settings are read before the settings service was set up.");
    return *_settings;
}

// The getter's name is also the section key: MusicSettings becomes
// Global().Get<IMusicSettings>("MusicSettings"). Renaming a getter changes the key it looks up,
// and the interface must be the one its reader was registered with, since Get casts from void
// without a check.
#define QB_GLOBAL_GETTER(Name, Interface) \
    Interface* EngineSettingsService::Name() { return Global().Get<Interface>(#Name); }

QB_GLOBAL_GETTER(ProfileSettings, IGlobalProfileSettings)
QB_GLOBAL_GETTER(BuilderSettings, IBuilderSettings)
QB_GLOBAL_GETTER(DevoVarizSettings, IDevoVarizSettings)
QB_GLOBAL_GETTER(MusicSettings, IMusicSettings)
QB_GLOBAL_GETTER(CompetitionSettings, ICompetitionCommonSettings)
QB_GLOBAL_GETTER(ShortCompetitionSettings, IShortCompetitionCommonSettings)
QB_GLOBAL_GETTER(BotLevelGainSettings, IBotLevelGainSettings)
QB_GLOBAL_GETTER(PlayersInfoSettings, IPlayersInfoSettings)
QB_GLOBAL_GETTER(DailyBonusSettings, IDailyBonusSettings)
QB_GLOBAL_GETTER(OfferSettings, IOfferSettings)
QB_GLOBAL_GETTER(OfferSelectionSettings, IOfferSelectionSettings)
QB_GLOBAL_GETTER(ProductSettings, IProductSettings)
QB_GLOBAL_GETTER(MoneyboxSettings, IMoneyboxSettings)
QB_GLOBAL_GETTER(OfferChainSettings, IOfferChainSettings)
QB_GLOBAL_GETTER(BattlePassSettings, IBattlePassCommonSettings)
QB_GLOBAL_GETTER(GoodsBalansSettings, IGoodsBalansSettings)
QB_GLOBAL_GETTER(AdsBalansSettings, IAdsBalansSettings)
QB_GLOBAL_GETTER(LevelWinUISettings, ILevelWinUISettings)

#undef QB_GLOBAL_GETTER

GlobalSettingsSO* TryGlobalSettings() {
    // The cast yields null both for a missing service and for a settings service of another class,
    // so either case ends in a null result.
    auto* service = dynamic_cast<EngineSettingsService*>(ServicesInstance::Settings());
    return service ? service->global() : nullptr;
}

}  // namespace qb
