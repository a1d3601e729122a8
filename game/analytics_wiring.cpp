// The analytics service in place of the frame's silent stand-in.
#include "analytics/systems/analytics_feature.h"
#include "analytics/trackers/analytics_service.h"
#include "app/systems/system_slots.h"
#include "app/services/services.h"
#include "app/settings/settings_assets.h"
#include "game/game.h"
#include "platform/sdk/analytics_sdks.h"

namespace qb {

void Game::InstallAnalytics(const std::string& dataPath) {
    if (!dataPath.empty()) sdk::SdkCalls::SetFile(dataPath + "/analytics_sdks.jsonl");
    ServiceFactories::Instance().Analytics = [](Contexts& c) -> std::unique_ptr<Service> {
        return std::make_unique<AnalyticsService>(c);
    };
    SettingsAssets::RegisterClass("AnalyticsSettingsSO", [](const nlohmann::json& j) -> std::shared_ptr<IServiceSettings> {
        return AnalyticsSettingsSO::FromJson(j);
    });
    SystemSlots::Install(SystemSlot::AnalyticsFeature, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<AnalyticsFeature>(c);
    });
}

}  // namespace qb
