#pragma once
// What the difficulty tuning reads besides the level: the tile-match settings (each overridable
// by a remote key), the saw pattern and the player's streaks.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qb {

/// Remote overrides by key (console variables, remote configuration). Each read gives the
/// default when the key has no usable value.
class ILevelTuningSource {
public:
    virtual ~ILevelTuningSource() = default;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
};

/// Overrides held as plain texts: an int is int.Parse text, a bool "true"/"false" (any case),
/// "1" or "0"; a text that is not one is logged and the default is used.
class LevelTuningValues final : public ILevelTuningSource {
public:
    LevelTuningValues() = default;
    LevelTuningValues(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    void Set(const std::string& key, int value) { values_[key] = std::to_string(value); }
    void Set(const std::string& key, bool value) { values_[key] = value ? "true" : "false"; }
    void Remove(const std::string& key) { values_.erase(key); }

    int GetInt(const std::string& key, int defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool GetBool(const std::string& key, bool defaultValue) const override;

private:
    std::unordered_map<std::string, std::string> values_;
};

/// The tile-match settings of the tuning, with the remote key of each.
struct LevelTuningSettings {
    int diffAddColorAbsoluteValue = 0;   // "quillbay_diffAddColorAbsoluteValue"
    int diffAddColorFromLevel = 0;       // "quillbay_diffAddColorFromLevel"
    bool autoSaw = false;                // "quillbay_autoSaw"
    int autoSawFromLevel = 0;            // "quillbay_autoSawFromLevel"
    int autoSawLevelFrequency = 3;       // "quillbay_autoSawLevelFrequency"
    bool autoSaw2 = false;               // "quillbay_autoSaw2"
    int autoSaw2FromLevel = 0;           // "quillbay_autoSaw2FromLevel"
    bool autoSaw3 = false;               // "quillbay_autoSaw3"
    int autoSaw3FromLevel = 0;           // "quillbay_autoSaw3FromLevel"
    std::string autoSaw3Pattern;         // "quillbay_autoSaw3Pattern"
    bool autoSaw4 = false;               // "quillbay_autoSaw4"

    /// Each value from its remote key when the source has one, else from asset.
    static LevelTuningSettings Read(const LevelTuningSettings& asset, const ILevelTuningSource* remote);
};

/// A difficulty per level: a once part, then a part that repeats. Each character is one value
/// 0..9; a minus sign negates the next digit. "0011[12]" gives 0 0 1 1 1 2 1 2 ...
class LevelSawPattern {
public:
    static LevelSawPattern FromString(const std::string& text);
    /// False (and both parts absent) when the text is not a pattern.
    bool Parse(const std::string& text);
    bool IsValid() const { return once_.has_value() && repeat_.has_value(); }
    /// 0 for a negative index or an invalid pattern.
    int GetValue(int index) const;
    int operator[](int index) const { return GetValue(index); }

private:
    std::optional<std::vector<int>> once_;
    std::optional<std::vector<int>> repeat_;
};

/// The player's results that the auto-saws read; each is 0 when unknown.
class ILevelStreaks {
public:
    virtual ~ILevelStreaks() = default;
    /// Wins minus losses of the last ten results (-10..10).
    virtual int AvgStreakCount() const = 0;
    virtual int WinStreakCount() const = 0;
    virtual int LooseStreakCount() const = 0;
};

/// Plain values (tests, the solver).
struct LevelStreakValues final : ILevelStreaks {
    int avg = 0, wins = 0, losses = 0;
    int AvgStreakCount() const override { return avg; }
    int WinStreakCount() const override { return wins; }
    int LooseStreakCount() const override { return losses; }
};

/// The tile-match settings, their remote overrides and the streaks, as the game installs them.
struct LevelTuningEnvironment {
    LevelTuningSettings settings;
    const ILevelTuningSource* remote = nullptr;
    const ILevelStreaks* streaks = nullptr;
    /// The editor logs a failed tuning as a warning instead of the error.
    bool inEditor = false;
};

/// Installs an environment for a scope (not owned).
class ScopedLevelTuning {
public:
    explicit ScopedLevelTuning(const LevelTuningEnvironment* environment);
    ~ScopedLevelTuning();
    ScopedLevelTuning(const ScopedLevelTuning&) = delete;
    ScopedLevelTuning& operator=(const ScopedLevelTuning&) = delete;

private:
    const LevelTuningEnvironment* previous_;
};

}  // namespace qb
