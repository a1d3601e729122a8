#pragma once
// Stored preferences: int, float and string values by key, in one JSON file in the data folder
// ("playerprefs.json"). Changes are written at the end of the frame they were made in, on
// Save, on pause and on quit. A file that cannot be read is logged, moved aside and replaced
// by empty defaults.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace qb::engine {

class PlayerPrefsStore {
public:
    /// Reads `path` (a missing file is an empty store).
    explicit PlayerPrefsStore(std::string path);
    ~PlayerPrefsStore();

    /// The running engine's store (a store in the default data folder without an engine).
    static PlayerPrefsStore& Current();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// Setting a key replaces its value whatever type it had.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Writes now when changed. False when the write failed (the values stay changed).
    bool Save();
    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }

    /// A preferences file larger than this is refused unread (moved aside, logged).
    static constexpr std::uint64_t kMaxBytes = 1u << 20;

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

/// The engine-style static facade over PlayerPrefsStore::Current().
struct PlayerPrefs {
    static int GetInt(std::string_view key, int defaultValue = 0) { return PlayerPrefsStore::Current().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.f) { return PlayerPrefsStore::Current().GetFloat(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return PlayerPrefsStore::Current().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { PlayerPrefsStore::Current().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { PlayerPrefsStore::Current().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { PlayerPrefsStore::Current().SetString(key, value); }
    static bool HasKey(std::string_view key) { return PlayerPrefsStore::Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { PlayerPrefsStore::Current().DeleteKey(key); }
    static void DeleteAll() { PlayerPrefsStore::Current().DeleteAll(); }
    static void Save() { PlayerPrefsStore::Current().Save(); }
};

}  // namespace qb::engine
