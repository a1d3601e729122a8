/*
 * Registers a reader that turns one section of the global settings into battle pass settings, then
 * lends the result to the battle pass systems. The getters look it up again at each call instead
 * of keeping a pointer, so they can be built before the global settings exist.
 */
#include "events/battlepass/battle_pass_install.h"

#include <filesystem>

#include "app/settings/global_settings.h"
#include "app/settings/settings_service.h"
#include "core/base/log.h"
#include "events/battlepass/battle_pass_settings.h"
#include "model/manage/services.h"
#include "model/types/analytics_service.h"

namespace qb {

namespace {
constexpr const char* kSection = "BattlePassSettings";
}

void InstallBattlePassSettings(const std::string& settingsFolder) {
    // The folder is captured by value because the reader may run after the caller's string is
    // gone. A string section names a file in that folder; other JSON is parsed in place.
    GlobalSettingsSO::RegisterFeature<IBattlePassCommonSettings>(kSection, [settingsFolder](const nlohmann::json& section) {
        std::shared_ptr<BattlePassSettingsSO> settings;
        if (section.is_string()) settings = BattlePassSettingsSO::Load((std::filesystem::path(settingsFolder) / section.get<std::string>()).string());
        else settings = BattlePassSettingsSO::FromJson(section, kSection);
        // An unreadable file leaves a pass without layouts: no season starts.
        if (!settings) settings = std::make_shared<BattlePassSettingsSO>();
        return std::static_pointer_cast<IBattlePassCommonSettings>(settings);
    });
}

const IBattlePassCommonSettings* CurrentBattlePassSettings() {
    GlobalSettingsSO* global = TryGlobalSettings();
    return global ? global->Get<IBattlePassCommonSettings>(kSection) : nullptr;
}

BattlePassServices GameBattlePassServices() {
    BattlePassServices services;
    services.settings = [] { return CurrentBattlePassSettings(); };
    // Looked up at each call, with null when there is no analytics service; the application
    // pointer below is taken once, when the struct is built.
    services.router = []() -> ITracker* {
        IAnalyticsService* analytics = ServicesInstance::Analytics();
        return analytics ? analytics->Router() : nullptr;
    };
    services.application = ServicesInstance::Application();
    return services;
}

}  // namespace qb
