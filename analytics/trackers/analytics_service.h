#pragma once
// The analytics service: owns the router with its trackers and the data generator that fills the
// global values of every event.
#include <memory>
#include <string>

#include "analytics/trackers/firebase_analytics_tracker.h"
#include "analytics/trackers/sdk_trackers.h"
#include "analytics/trackers/tracker_aggregator.h"
#include "services/service.h"
#include "services/service_interfaces.h"
#include <nlohmann/json.hpp>

namespace qb {

class AnalyticsService;

/// The SDK keys, set per build in "Analytics Settings".
class AnalyticsSettingsSO final : public ServiceSettingsSO<AnalyticsService>, public IAnalyticsSettings {
public:
    std::string AppsFlyerDevKey() const override { return _AppsFlyerDevKey; }
    std::string AppMetricaKey() const override { return _AppMetricaKey; }
    std::string AdjustKey() const override { return _AdjustKey; }
    std::string AdjustPurchaseEventToken() const override { return _AdjustPurchaseEventToken; }

    /// From the asset's JSON ("_AdjustKey", ...); a missing key is empty.
    static std::shared_ptr<AnalyticsSettingsSO> FromJson(const nlohmann::json& json);

    std::string _AppsFlyerDevKey, _AppMetricaKey, _AdjustKey, _AdjustPurchaseEventToken;
};

/// Makes the global values from the profile, liveops and manage contexts.
class DevovarizAnalyticsListener {
public:
    DevovarizAnalyticsListener(AnalyticsRouter& router, Contexts& contexts);
    void Enable() {}
    void Disable() {}
    ITracker::AdditionalAnalyticsData GenerateAdditionalAnalyticsData() const;

private:
    AnalyticsRouter& _router;
    Contexts& _contexts;
};

class AnalyticsService final : public ServiceT<AnalyticsSettingsSO>, public IAnalyticsService {
public:
    explicit AnalyticsService(Contexts& contexts);
    ~AnalyticsService() override;

    ITracker* Router() override { return &_router; }
    AnalyticsRouter& router() { return _router; }
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& data) override;
    void OnPause(bool paused) override;
    void OnSceneLoad(const std::string& sceneStr) override { _router.SceneLoad(sceneStr); }
    void OnSceneChanged(const std::string& sceneStr) override { _router.SceneChanged(sceneStr); }
    void OnScreenChanged(const std::string& screenName) override { _router.ScreenChanged(screenName); }
    void RestartService() override {}

protected:
    void StartServiceImpl() override;

private:
    void TrackAttributionChanged(const ITracker::IAttributionData* attributionData);
    /// The consent step ended (or the privacy options changed it): the held reports go out or
    /// are dropped.
    void OnConsentAnswered(bool allowed);

    AnalyticsRouter _router;
    std::unique_ptr<DevovarizAnalyticsListener> _listener;
    bool _actualPauseStatus = false;
    std::uint64_t _consentToken = 0;
};

}  // namespace qb
