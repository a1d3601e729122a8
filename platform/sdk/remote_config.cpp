/*
 * Keeps three layers of text values: defaults set by the program, fetched values, and active
 * values. A fetch replaces the fetched layer, activation copies it over the active one, and
 * lookups read active first and defaults second. The work is done inside the call itself; just the
 * callback is deferred through MainThread, so state such as info() has already changed before the
 * callback runs, and no callback runs until the queue is pumped.
 */
#include "platform/sdk/remote_config.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "platform/sdk/main_thread.h"

namespace qb::sdk {
namespace {

DependencyStatus g_dependencyStatus = DependencyStatus::Available;

// Strings lose their JSON quotes and anything that isn't a string or boolean keeps its compact
// JSON form: 3 becomes "3", null becomes "null", and a nested object stays JSON text.
std::string ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

const char* ToString(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
    }
    return "?";
}

// Values parse as the invariant culture does; text that is not a number reads as 0.
double ConfigValue::DoubleValue() const {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a stale ERANGE would turn a good
    // number into 0. Trailing text is ignored: "12abc" reads as 12.
    errno = 0;
    double d = std::strtod(text_.c_str(), &end);
    if (end == text_.c_str() || errno == ERANGE) return 0.0;
    return d;
}

// Stops at the first character that isn't a decimal digit, so "3.7" reads as 3 and "1e3" as 1. A
// number too large for 64 bits reads as 0, not as the clamped limit strtoll returns.
std::int64_t ConfigValue::LongValue() const {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text_.c_str(), &end, 10);
    if (end == text_.c_str() || errno == ERANGE) return 0;
    return v;
}

// The match is exact and case-sensitive: any other text, "TRUE" and the empty string included,
// reads as false.
bool ConfigValue::BooleanValue() const {
    return text_ == "true" || text_ == "True" || text_ == "1" || text_ == "yes" || text_ == "on";
}

RemoteConfig& RemoteConfig::DefaultInstance() {
    static RemoteConfig instance;
    return instance;
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Copied at the call, so a status set before the next pump doesn't alter an answer already
    // queued.
    DependencyStatus status = g_dependencyStatus;
    MainThread::Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::SetDependencyStatusForTest(DependencyStatus status) { g_dependencyStatus = status; }

void RemoteConfig::FetchAsync(std::function<void(const Task&)> done) {
    bool ok = true;
    std::map<std::string, std::string> values;
    // A scripted failure wins over scripted values, and those win over the file. Each failed fetch
    // uses up one of the count given to FailNextFetches.
    if (failures_ > 0) {
        --failures_;
        ok = false;
    } else if (hasScripted_) {
        values = scripted_;
    } else if (!sourceFile_.empty()) {
        std::error_code ec;
        // With the error_code overload a path that can't be examined counts as missing instead of
        // throwing.
        if (std::filesystem::exists(sourceFile_, ec)) {
            try {
                const JsonLimits limits{kMaxFileBytes, JsonLimits::kDefaultMaxDepth};
                const auto doc = JsonReader::Parse(JsonReader::ReadFile(sourceFile_, limits), sourceFile_, limits);
                if (!doc.is_object()) throw FormatException(sourceFile_ + ": not a JSON object");
                if (doc.size() > kMaxKeys)
                    throw FormatException(sourceFile_ + ": " + std::to_string(doc.size()) + " keys, over the limit of " +
                                          std::to_string(kMaxKeys));
                for (auto it = doc.begin(); it != doc.end(); ++it) values[it.key()] = ValueText(it.value());
            } catch (const Exception& e) {
                Log::Error("remote-config", std::string("ignoring the remote configuration: ") + e.what());
                values.clear();
                ok = false;
            }
        }
        // A missing file is an empty configuration, as a project with no remote keys.
    }
    // A failed fetch leaves the earlier fetched values and fetchTime as they were, so a later
    // activation still uses the last good set.
    if (ok) fetched_ = std::move(values);
    info_.lastFetchStatus = ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
    if (ok) info_.fetchTime = DateTime::Now();
    MainThread::Post([done = std::move(done)] {
        if (done) done(Task{});
    });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    // Compared before the copy, which would make the two equal. The fetched values stay in place,
    // so a second activation without a new fetch reports false.
    bool changed = active_ != fetched_;
    active_ = fetched_;
    MainThread::Post([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

void RemoteConfig::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults, std::function<void()> done) {
    for (const auto& [key, value] : defaults) {
        std::string text;
        if (auto s = std::get_if<std::string>(&value)) text = *s;
        else if (auto d = std::get_if<double>(&value)) {
            std::ostringstream out;
            // The classic locale writes a point as the decimal separator whatever the global
            // locale is.
            out.imbue(std::locale::classic());
            out << *d;
            text = out.str();
        } else if (auto l = std::get_if<std::int64_t>(&value)) text = std::to_string(*l);
        else if (auto b = std::get_if<bool>(&value)) text = *b ? "true" : "false";
        // Merges into the defaults already set: a repeated key is overwritten, and keys absent
        // from this call stay.
        defaults_[key] = text;
    }
    MainThread::Post([done = std::move(done)] {
        if (done) done();
    });
}

std::map<std::string, ConfigValue> RemoteConfig::AllValues() const {
    std::map<std::string, ConfigValue> all;
    for (const auto& [k, v] : defaults_) all[k] = ConfigValue(v);
    // Runs second so that an active value overwrites the default of the same key, the precedence
    // GetValue follows too.
    for (const auto& [k, v] : active_) all[k] = ConfigValue(v);
    return all;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second);
    if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second);
    // An unknown key gives an empty value, which reads as empty text, 0 or false.
    return ConfigValue();
}

void RemoteConfig::ResetForTest() {
    *this = RemoteConfig();
    g_dependencyStatus = DependencyStatus::Available;
}

}  // namespace qb::sdk
