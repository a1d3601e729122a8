// The analytics and notification services in place of the frame's silent stand-ins.
#include "analytics/notifications/notification_service.h"
#include "analytics/notifications/notification_system.h"
#include "analytics/systems/analytics_feature.h"
#include "analytics/trackers/analytics_service.h"
#include "app/systems/system_slots.h"
#include "app/services/services.h"
#include "app/settings/settings_assets.h"
#include "game/game.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/local_notifications.h"

namespace qb {

// Registers makers for the analytics and notification services, readers for their settings, and
// the two systems that work with them. Nothing is built here: the registries keep the lambdas and
// run them with the contexts they are given.
void Game::InstallAnalytics(const std::string& dataPath) {
    // An empty path leaves both output files unset. With the path "/data" the recorded calls are
    // directed to "/data/analytics_sdks.jsonl".
    if (!dataPath.empty()) {
        sdk::SdkCalls::SetFile(dataPath + "/analytics_sdks.jsonl");
        sdk::LocalNotifications::SetFile(dataPath + "/notifications.json");
    }
    ServiceFactories::Instance().Analytics = [](Contexts& c) -> std::unique_ptr<Service> {
        return std::make_unique<AnalyticsService>(c);
    };
    // The name is the key under which a settings asset finds its reader, so it must match the
    // class named there.
    SettingsAssets::RegisterClass("AnalyticsSettingsSO", [](const nlohmann::json& j) -> std::shared_ptr<IServiceSettings> {
        return AnalyticsSettingsSO::FromJson(j);
    });
    ServiceFactories::Instance().Notification = [](Contexts& c) -> std::unique_ptr<Service> {
        return std::make_unique<EngineNotificationService>(c);
    };
    SettingsAssets::RegisterClass("NotificationSettingsSO", [](const nlohmann::json& j) -> std::shared_ptr<IServiceSettings> {
        return NotificationSettingsSO::FromJson(j);
    });
    // The notifier is read from the services when the system is made, so it has to exist by then.
    SystemSlots::Install(SystemSlot::NotificationSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<NotificationSystem>(c, s.Notifier);
    });
    SystemSlots::Install(SystemSlot::AnalyticsFeature, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<AnalyticsFeature>(c);
    });
}

}  // namespace qb
