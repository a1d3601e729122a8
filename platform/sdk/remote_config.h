#pragma once
// Local stand-in for the remote configuration SDK. Values come from a JSON file of
// {"key": value, ...}; every call answers asynchronously through MainThread. It never touches
// the network. Tests script the dependency status and fetch outcomes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "core/values/date_time.h"

namespace qb::sdk {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableUpdating, UnavailableOther };
enum class LastFetchStatus { Success, Failure, Pending };

const char* ToString(DependencyStatus status);
const char* ToString(LastFetchStatus status);

/// One key's value, readable as text, double, 64-bit integer or boolean.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text) : text_(std::move(text)) {}
    const std::string& StringValue() const { return text_; }
    double DoubleValue() const;
    std::int64_t LongValue() const;
    bool BooleanValue() const;

private:
    std::string text_;
};

/// What the SDK remembers of the last fetch.
struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    DateTime fetchTime;
};

/// A finished asynchronous call.
struct Task {
    bool isCompleted = true;
    bool isFaulted = false;
};

using DefaultValue = std::variant<std::string, double, std::int64_t, bool>;

class RemoteConfig {
public:
    /// The vendor's own template limits: a larger file is refused whole, as a failed fetch.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxKeys = 3000;

    /// The default instance. Its file is the one given to `SetSourceFile`.
    static RemoteConfig& DefaultInstance();

    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    /// Reads the source file into the fetched (not yet active) values.
    void FetchAsync(std::function<void(const Task&)> done);
    /// Makes the fetched values active; reports whether anything changed.
    void ActivateAsync(std::function<void(bool changed)> done);
    void SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults, std::function<void()> done = {});

    const FetchInfo& info() const { return info_; }
    /// Every active key (and in-app default) with its value, in key order.
    std::map<std::string, ConfigValue> AllValues() const;
    ConfigValue GetValue(const std::string& key) const;

    // Setup and scripting.
    void SetSourceFile(std::string path) { sourceFile_ = std::move(path); }
    void SetFetchedForTest(std::map<std::string, std::string> values) { scripted_ = std::move(values); hasScripted_ = true; }
    void FailNextFetches(int count) { failures_ = count; }
    static void SetDependencyStatusForTest(DependencyStatus status);
    void ResetForTest();

private:
    std::string sourceFile_;
    std::map<std::string, std::string> fetched_, active_, defaults_, scripted_;
    bool hasScripted_ = false;
    int failures_ = 0;
    FetchInfo info_;
};

}  // namespace qb::sdk
