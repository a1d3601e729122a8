// The settings asset classes of the frame's own services.
#include <map>
#include <string>

#include "app/services/basic_services.h"
#include "app/settings/global_settings.h"
#include "app/settings/settings_assets.h"

namespace qb {

// Maps each "class" text of a settings asset to the factory that builds it, writing over an entry
// already under that name. Of the five factories, only the one for GlobalSettingsSO reads the
// JSON; the others return a default-built object whatever the asset holds.
void RegisterDefaultSettingsAssetClasses(std::map<std::string, SettingsAssetFactory>& classes) {
    classes["GlobalSettingsSO"] = [](const nlohmann::json& j) { return GlobalSettingsSO::FromJson(j); };
    classes["UISettingsSO"] = [](const nlohmann::json&) { return std::make_shared<ShellUISettingsSO>(); };
    classes["AnalyticsSettingsSO"] = [](const nlohmann::json&) { return std::make_shared<ShellAnalyticsSettingsSO>(); };
    classes["AdvertisementSettingsSO"] = [](const nlohmann::json&) { return std::make_shared<ShellAdvertisementSettingsSO>(); };
    classes["NotificationSettingsSO"] = [](const nlohmann::json&) { return std::make_shared<ShellNotificationSettingsSO>(); };
}

}  // namespace qb
