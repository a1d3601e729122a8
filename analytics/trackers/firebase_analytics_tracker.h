#pragma once
// The wired event tracker: the event table's events, the global values as user properties, the
// screen views, ad impressions and campaign properties, through the app analytics SDK.
#include "analytics/trackers/common_tracker.h"
#include "analytics/trackers/consent_hold.h"

#include <vector>

#include "platform/sdk/analytics_sdks.h"

namespace qb {

class FirebaseAnalyticsTracker final : public CommonTracker, public ConsentHeldOutput {
public:
    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    /// An event without parameters.
    void SendEvent(const std::string& eventName);
    void SceneChanged(const std::string& sceneName) override;
    void ScreenChanged(const std::string& screenName) override;
    void TrackAttributionChanged(const IAttributionData* attributionData) override;
    void TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) override;

private:
    void Emit(const std::string& eventName, std::vector<sdk::AppAnalyticsSdk::Parameter> parameters = {});
    void Property(const std::string& name, const std::string& value);

protected:
    /// Sets the first 13 global values as user properties; adds nothing to the event.
    void AddGlobalData(AnalyticsValueMap& data) override;
};

}  // namespace qb
