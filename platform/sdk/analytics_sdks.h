#pragma once
// Local stand-ins for the analytics, attribution and performance SDKs. Every call becomes one
// JSON line in "analytics_sdks.jsonl" in the data folder and is kept in memory for tests; nothing
// leaves the machine. App keys and tokens are never written: only whether one was given.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qb::sdk {

/// One call made to a stand-in SDK.
struct SdkCall {
    std::string sdk;   ///< "analytics", "attribution", "tuner", "attribution2", "analytics2"
    std::string call;  ///< "LogEvent", "SetUserProperty", "TrackEvent", ...
    std::vector<std::pair<std::string, std::string>> args;  ///< in call order, values as text

    /// The value of an argument; empty when absent.
    std::string Arg(const std::string& key) const;
    bool Has(const std::string& key) const;
};

class SdkCalls {
public:
    /// Where the JSON lines go (empty: memory only).
    static void SetFile(const std::string& path);
    static void Add(SdkCall call);
    static const std::vector<SdkCall>& all();
    /// The calls of one SDK (and one call name, when given).
    static std::vector<SdkCall> Of(const std::string& sdk, const std::string& call = "");
    static void ClearForTest();
};

/// The app analytics SDK: events with typed parameters and user properties.
class AppAnalyticsSdk {
public:
    using Value = std::variant<std::string, std::int64_t, double>;
    struct Parameter {
        std::string name;
        Value value;
    };
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventScreenView = "screen_view";
    static constexpr const char* kEventAdImpression = "ad_impression";
    static constexpr const char* kParameterScreenClass = "screen_class";
    static constexpr const char* kParameterScreenName = "screen_name";
    static constexpr const char* kParameterAdPlatform = "ad_platform";
    static constexpr const char* kParameterAdSource = "ad_source";
    static constexpr const char* kParameterAdUnitName = "ad_unit_name";
    static constexpr const char* kParameterAdFormat = "ad_format";
    static constexpr const char* kParameterValue = "value";
    static constexpr const char* kParameterCurrency = "currency";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& value);
    /// The user properties set so far in this run.
    static const std::map<std::string, std::string>& userProperties();
    /// The events logged so far, with their parameters.
    struct Logged {
        std::string name;
        std::vector<Parameter> parameters;
    };
    static const std::vector<Logged>& events();
    static void ClearForTest();
};

/// The attribution SDK: start with an app token, events, ad revenue, pause hooks, and the install
/// attribution it learns (scripted on the desktop).
class AttributionSdk {
public:
    struct Attribution {
        std::string network;
        std::string campaign;
    };
    struct Config {
        std::string appToken;
        std::string environment;  ///< "production" or "sandbox"
        bool sendInBackground = false;
        std::function<void(const Attribution*)> attributionChanged;
        std::string callbackObjectName;
    };
    struct Event {
        std::string token;
        std::vector<std::pair<std::string, std::string>> partnerParameters;
        std::optional<double> revenue;
        std::string currency;
        std::string productId;
    };
    struct AdRevenue {
        std::string source;
        double revenue = 0;
        std::string currency;
        std::string network;
        std::string unit;
        std::string placement;
    };
    static void Start(const Config& config);
    static void TrackEvent(const Event& event);
    static void TrackAdRevenue(const AdRevenue& revenue);
    static void OnPause();
    static void OnResume();
    /// Delivers an attribution report to the started configuration's callback (null: a report
    /// without attribution). Desktop runs and tests script it.
    static void ReportAttribution(const Attribution* attribution);
    static void ClearForTest();
};

/// The performance-tuning SDK: loading groups and loading-time recordings with handles.
class PerformanceTunerSdk {
public:
    struct Metadata {
        int state = 0;  ///< 5: between levels
        int source = 0;
        int compressionLevel = 0;
        int networkConnectivity = 0;
        std::uint64_t networkTransferSpeed = 0;
        std::uint64_t networkLatency = 0;
    };
    /// Starts the tuner; returns the name of its result code ("OK").
    static std::string Start();
    static void SetTelemetryUploadedCallback(std::function<void(const std::string& requestName)> callback);
    static std::uint64_t StartLoadingGroup(const Metadata& metadata);
    static void StopLoadingGroup(std::uint64_t handle);
    /// `scene` is the annotation's scene number.
    static std::uint64_t StartRecordingLoadingTime(const Metadata& metadata, int scene);
    static void StopRecordingLoadingTime(std::uint64_t handle);
    static void ClearForTest();
};

/// The second attribution SDK (built, not wired).
class SecondAttributionSdk {
public:
    static void Init(const std::string& devKey, const std::string& appId);
    static void Start();
    static void StartAdRevenue();
    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static void LogAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                             const std::string& currency, const std::map<std::string, std::string>& values);
};

/// The second analytics SDK (built, not wired).
class SecondAnalyticsSdk {
public:
    struct Config {
        std::string apiKey;
        int sessionTimeout = 0;
        bool logs = false, crashReporting = false, locationTracking = false, firstActivationAsUpdate = false,
             statisticsSending = false;
    };
    static void Activate(const Config& config);
    static void ReportEvent(const std::string& name);
    static void ReportEvent(const std::string& name, const std::vector<AppAnalyticsSdk::Parameter>& parameters);
    static void SendEventsBuffer();
    static void ResumeSession();
    static void PauseSession();
};

}  // namespace qb::sdk
