/*
 * Turns calls to several analytics, attribution and tuning SDKs into records of an SDK name, a
 * call name and text arguments. The SDK methods flatten their parameters and pass them through
 * Record to SdkCalls::Add, which appends a JSON line to the journal if one is open and then keeps
 * the record in memory. Queries read the memory list, where arguments stand as given, while the
 * journal masks the secret ones. Events, user properties, the attribution config and the tuner's
 * handle counter live in separate states, each with its own ClearForTest, so clearing one leaves
 * the recorded calls in place.
 */
#include "platform/sdk/analytics_sdks.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "core/base/data_file.h"
#include "core/base/log.h"

namespace qb::sdk {
namespace {

// Written to memory as given, to the file only as "set" or "unset".
const std::set<std::string>& SecretKeys() {
    // Matched against the whole argument name, so a new secret argument is masked only once its
    // exact name is added here.
    static const std::set<std::string> keys{"app_token", "event_token", "dev_key", "api_key"};
    return keys;
}

// Past this the journal moves to "<file>.1" (one old copy), as the log and the crash reports do.
constexpr std::uint64_t kFileLimit = 4u << 20;

// The mutex keeps a journal line and its entry in the list together, so that both have the same
// order when several threads add calls.
struct Calls {
    std::mutex mutex;
    AppendFile file;
    std::vector<SdkCall> calls;
};

Calls& C() {
    static Calls c;
    return c;
}

// Seventeen significant digits let a double be read back exactly. The price is visible rounding:
// 0.5 gives "0.5", but 0.1 gives "0.10000000000000001".
std::string Text(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The last branch assumes a double; std::get would throw if the variant held some other type, so a
// new alternative needs a branch here and in KindOf.
std::string Text(const AppAnalyticsSdk::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return Text(std::get<double>(v));
}

// The letter keeps types apart that look the same as text: the integer 3 and the double 3.0 both
// print as "3", but are recorded as "i:3" and "d:3", and the string as "s:3".
const char* KindOf(const AppAnalyticsSdk::Value& v) {
    if (std::holds_alternative<std::string>(v)) return "s";
    if (std::holds_alternative<std::int64_t>(v)) return "i";
    return "d";
}

struct Analytics {
    std::map<std::string, std::string> properties;
    std::vector<AppAnalyticsSdk::Logged> events;
};
Analytics& A() {
    static Analytics a;
    return a;
}

struct Attribution {
    std::optional<AttributionSdk::Config> config;
};
Attribution& At() {
    static Attribution a;
    return a;
}

// Loading groups and loading-time recordings draw from the same counter, so a handle names one or
// the other. Counting starts at 1, and 0 is not given out at the start.
struct Tuner {
    std::uint64_t next = 1;
    std::function<void(const std::string&)> uploaded;
};
Tuner& T() {
    static Tuner t;
    return t;
}

void Record(const std::string& sdk, const std::string& call, std::vector<std::pair<std::string, std::string>> args = {}) {
    SdkCalls::Add({sdk, call, std::move(args)});
}

std::vector<std::pair<std::string, std::string>> ParameterArgs(const std::vector<AppAnalyticsSdk::Parameter>& parameters) {
    std::vector<std::pair<std::string, std::string>> args;
    for (const auto& p : parameters) args.emplace_back(p.name, std::string(KindOf(p.value)) + ":" + Text(p.value));
    return args;
}

}  // namespace

// The first match wins, which is why the event methods put their own "name" ahead of the caller's
// parameters. A missing key and an empty value both give an empty string; Has tells them apart.
std::string SdkCall::Arg(const std::string& key) const {
    for (const auto& [k, v] : args)
        if (k == key) return v;
    return {};
}
bool SdkCall::Has(const std::string& key) const {
    return std::any_of(args.begin(), args.end(), [&](const auto& a) { return a.first == key; });
}

// Closes the current journal first, so an empty path simply stops the writing to file. Calls go on
// being collected in memory in either case.
void SdkCalls::SetFile(const std::string& path) {
    std::string error, note;
    bool opened = true;
    {
        std::lock_guard lock(C().mutex);
        C().file.Close();
        if (!path.empty()) opened = C().file.Open(path, kFileLimit, error, note);
    }
    // Logged after the lock is released: std::mutex is not recursive, so a log handler that
    // recorded a call would block on it.
    if (!note.empty()) Log::Warning("SdkCalls", note + "; a new file is started");
    if (!opened) Log::Error("SdkCalls", error + "; the calls are kept in memory only");
}

void SdkCalls::Add(SdkCall call) {
    auto& c = C();
    std::string trouble;
    {
        std::lock_guard lock(c.mutex);
        if (c.file.open()) {
            nlohmann::ordered_json line{{"sdk", call.sdk}, {"call", call.call}};
            nlohmann::ordered_json args = nlohmann::ordered_json::object();
            // Only the copy for the file is masked: app_token "abc" is written as "set" and an
            // empty one as "unset", which still shows whether a key was configured.
            for (const auto& [k, v] : call.args) args[k] = SecretKeys().count(k) ? (v.empty() ? "unset" : "set") : v;
            line["args"] = std::move(args);
            std::string error;
            // No indentation, and line breaks inside strings are escaped, so one call stays one
            // line. The replace handler swaps invalid UTF-8 for a replacement character; the
            // default handler would throw and the call would be lost from memory too.
            if (!c.file.AppendSayingOnce(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n',
                                         error))
                trouble = error;
        }
        // Comes after the JSON is built, because the move empties the call. A failed write does
        // not stop it, so the memory list stays complete.
        c.calls.push_back(std::move(call));
    }
    if (!trouble.empty()) Log::Error("SdkCalls", trouble + "; the calls are kept in memory until a write works again");
}

// This is the live list, not a copy: a later Add may reallocate it, so iterators and element
// references should not be kept across calls.
const std::vector<SdkCall>& SdkCalls::all() { return C().calls; }

// An empty call name matches all calls of that SDK. The result holds copies in the order of
// recording.
std::vector<SdkCall> SdkCalls::Of(const std::string& sdk, const std::string& call) {
    std::vector<SdkCall> out;
    for (const SdkCall& c : C().calls)
        if (c.sdk == sdk && (call.empty() || c.call == call)) out.push_back(c);
    return out;
}

// Leaves the journal open and its contents untouched.
void SdkCalls::ClearForTest() {
    std::lock_guard lock(C().mutex);
    C().calls.clear();
}

// --- app analytics ---------------------------------------------------------------------------

void AppAnalyticsSdk::LogEvent(const std::string& name) { LogEvent(name, {}); }

void AppAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // The event keeps its typed values here, while the record gets them as text: a parameter
    // "level" with the integer 3 becomes "i:3".
    A().events.push_back({name, parameters});
    auto args = ParameterArgs(parameters);
    args.insert(args.begin(), {"name", name});
    Record("analytics", "LogEvent", std::move(args));
}

void AppAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    A().properties[name] = value;
    Record("analytics", "SetUserProperty", {{"name", name}, {"value", value}});
}

const std::map<std::string, std::string>& AppAnalyticsSdk::userProperties() { return A().properties; }
const std::vector<AppAnalyticsSdk::Logged>& AppAnalyticsSdk::events() { return A().events; }
void AppAnalyticsSdk::ClearForTest() { A() = {}; }

// --- attribution ------------------------------------------------------------------------------

void AttributionSdk::Start(const Config& config) {
    // Kept for ReportAttribution, which needs the callback inside it. Another Start replaces both
    // config and callback.
    At().config = config;
    Record("attribution", "Start",
           {{"app_token", config.appToken},
            {"environment", config.environment},
            {"send_in_background", config.sendInBackground ? "true" : "false"},
            {"callback_object", config.callbackObjectName}});
}

void AttributionSdk::TrackEvent(const Event& event) {
    std::vector<std::pair<std::string, std::string>> args{{"event_token", event.token}};
    // The prefix keeps partner parameters from clashing with the event's own arguments: a partner
    // "currency" is recorded as "partner.currency".
    for (const auto& [k, v] : event.partnerParameters) args.emplace_back("partner." + k, v);
    // Tests whether a revenue was given, not its amount, so 0.0 is still recorded. Without a
    // revenue the currency is left out as well.
    if (event.revenue) {
        args.emplace_back("revenue", Text(*event.revenue));
        args.emplace_back("currency", event.currency);
    }
    if (!event.productId.empty()) args.emplace_back("product_id", event.productId);
    Record("attribution", "TrackEvent", std::move(args));
}

void AttributionSdk::TrackAdRevenue(const AdRevenue& r) {
    Record("attribution", "TrackAdRevenue",
           {{"source", r.source}, {"revenue", Text(r.revenue)}, {"currency", r.currency}, {"network", r.network},
            {"unit", r.unit}, {"placement", r.placement}});
}

void AttributionSdk::OnPause() { Record("attribution", "OnPause"); }
void AttributionSdk::OnResume() { Record("attribution", "OnResume"); }

// Does nothing before Start or without a callback, and adds no record. The pointer is handed on
// unchecked, so the callback has to cope with null if a caller passes it.
void AttributionSdk::ReportAttribution(const Attribution* attribution) {
    if (!At().config || !At().config->attributionChanged) return;
    At().config->attributionChanged(attribution);
}

void AttributionSdk::ClearForTest() { At() = {}; }

// --- performance tuner ----------------------------------------------------------------------

std::string PerformanceTunerSdk::Start() {
    Record("tuner", "Start");
    return "OK";
}

void PerformanceTunerSdk::SetTelemetryUploadedCallback(std::function<void(const std::string&)> callback) {
    T().uploaded = std::move(callback);
}

std::uint64_t PerformanceTunerSdk::StartLoadingGroup(const Metadata& m) {
    const std::uint64_t handle = T().next++;
    Record("tuner", "StartLoadingGroup", {{"handle", std::to_string(handle)}, {"state", std::to_string(m.state)}});
    return handle;
}

// The handle is recorded as given, without a check that it was started; pairing starts with stops
// is left to whoever reads the records.
void PerformanceTunerSdk::StopLoadingGroup(std::uint64_t handle) {
    Record("tuner", "StopLoadingGroup", {{"handle", std::to_string(handle)}});
}

std::uint64_t PerformanceTunerSdk::StartRecordingLoadingTime(const Metadata& m, int scene) {
    const std::uint64_t handle = T().next++;
    Record("tuner", "StartRecordingLoadingTime",
           {{"handle", std::to_string(handle)}, {"state", std::to_string(m.state)}, {"scene", std::to_string(scene)}});
    return handle;
}

void PerformanceTunerSdk::StopRecordingLoadingTime(std::uint64_t handle) {
    Record("tuner", "StopRecordingLoadingTime", {{"handle", std::to_string(handle)}});
}

// Handles start again at 1 and the upload callback is dropped, so handles from before the reset
// can be given out a second time.
void PerformanceTunerSdk::ClearForTest() { T() = {}; }

// --- the unwired pair ------------------------------------------------------------------------

void SecondAttributionSdk::Init(const std::string& devKey, const std::string& appId) {
    Record("attribution2", "Init", {{"dev_key", devKey}, {"app_id", appId}});
}
void SecondAttributionSdk::Start() { Record("attribution2", "Start"); }
void SecondAttributionSdk::StartAdRevenue() { Record("attribution2", "StartAdRevenue"); }
void SecondAttributionSdk::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    // The name goes first so that Arg("name") finds the event even if the values contain a "name"
    // too. The values follow in key order, as the map sorts them.
    std::vector<std::pair<std::string, std::string>> args{{"name", name}};
    for (const auto& kv : values) args.push_back(kv);
    Record("attribution2", "SendEvent", std::move(args));
}
void SecondAttributionSdk::LogAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                                        const std::string& currency, const std::map<std::string, std::string>& values) {
    std::vector<std::pair<std::string, std::string>> args{
        {"network", network}, {"mediation", mediation}, {"revenue", Text(revenue)}, {"currency", currency}};
    for (const auto& kv : values) args.push_back(kv);
    Record("attribution2", "LogAdRevenue", std::move(args));
}

void SecondAnalyticsSdk::Activate(const Config& c) {
    // Arguments are text, so the flags become "true" or "false". The api_key is among the secret
    // names and reaches the journal only as "set" or "unset".
    Record("analytics2", "Activate",
           {{"api_key", c.apiKey},
            {"session_timeout", std::to_string(c.sessionTimeout)},
            {"logs", c.logs ? "true" : "false"},
            {"crash_reporting", c.crashReporting ? "true" : "false"},
            {"location_tracking", c.locationTracking ? "true" : "false"},
            {"first_activation_as_update", c.firstActivationAsUpdate ? "true" : "false"},
            {"statistics_sending", c.statisticsSending ? "true" : "false"}});
}
void SecondAnalyticsSdk::ReportEvent(const std::string& name) { Record("analytics2", "ReportEvent", {{"name", name}}); }
void SecondAnalyticsSdk::ReportEvent(const std::string& name, const std::vector<AppAnalyticsSdk::Parameter>& parameters) {
    // Same argument layout as the first SDK's LogEvent, but the event is not added to
    // AppAnalyticsSdk::events(); it can be found only among the recorded calls.
    auto args = ParameterArgs(parameters);
    args.insert(args.begin(), {"name", name});
    Record("analytics2", "ReportEvent", std::move(args));
}
void SecondAnalyticsSdk::SendEventsBuffer() { Record("analytics2", "SendEventsBuffer"); }
void SecondAnalyticsSdk::ResumeSession() { Record("analytics2", "ResumeSession"); }
void SecondAnalyticsSdk::PauseSession() { Record("analytics2", "PauseSession"); }

}  // namespace qb::sdk
