/*
 * Keeps the whole preferences file in memory as a map from key to an int, float or string, and
 * writes it back as one JSON object with a section per type. The constructor loads the file;
 * afterwards reads and changes touch only the map, and the disk is next written by Save. Setters
 * and deletions raise dirty_, which Save checks first and clears only after a successful write.
 * Getters return a stored value only when its type matches the one asked for.
 */
#include "platform/engine/player_prefs.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/base/data_file.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/engine.h"

namespace qb::engine {

PlayerPrefsStore::PlayerPrefsStore(std::string path) : path_(std::move(path)) { Load(); }

// Destruction writes nothing, so a change still marked dirty has to be saved before the store goes
// away.
PlayerPrefsStore::~PlayerPrefsStore() = default;

PlayerPrefsStore& PlayerPrefsStore::Current() {
    if (Engine* e = Engine::Current()) return e->prefs();
    // Built on the first call made without an engine, then kept until the program ends.
    static PlayerPrefsStore fallback(DataFolder::Join("playerprefs.json"));
    return fallback;
}

void PlayerPrefsStore::Load() {
    std::string text, problem;
    bool missing = false;
    // Never waits on a FIFO and never reads a huge file whole: both are refused before a byte is read.
    if (!ReadDataFile(path_, kMaxBytes, text, problem, &missing) && missing) return;
    std::map<std::string, Value, std::less<>> loaded;
    // Any exception in this block becomes the problem text, so one bad value rejects the file as a
    // whole.
    if (problem.empty()) try {
        const nlohmann::json j = JsonReader::Parse(text, path_);
        if (!j.is_object()) throw std::runtime_error("not an object");
        // Sections are read in this order into one map, so a key found under both "int" and
        // "string" ends up as the string.
        for (const auto& [section, type] : {std::pair{"int", 0}, std::pair{"float", 1}, std::pair{"string", 2}}) {
            if (!j.contains(section)) continue;
            const auto& part = j.at(section);
            if (!part.is_object()) throw std::runtime_error(std::string("\"") + section + "\" is not an object");
            for (const auto& [key, v] : part.items()) {
                // The float section also takes whole numbers (3 loads as 3.0f), while the int
                // section refuses 3.5.
                if (type == 0 && v.is_number_integer()) loaded[key] = v.get<int>();
                else if (type == 1 && v.is_number()) loaded[key] = v.get<float>();
                else if (type == 2 && v.is_string()) loaded[key] = v.get<std::string>();
                else throw std::runtime_error("bad value for \"" + key + "\"");
            }
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        values_ = std::move(loaded);
        return;
    }
    // The file is moved before any later Save could write over it. dirty_ stays false, so the
    // defaults are not written until something changes.
    std::string aside = MoveAside(path_);
    Log::Error("engine", "Preferences file " + path_ + " cannot be read (" + problem + "); starting from defaults" +
                             (aside.empty() ? std::string() : ", the old file kept as " + aside));
    values_.clear();
}

bool PlayerPrefsStore::Save() {
    if (!dirty_) return true;
    // The sections exist even when empty, and the ordered type keeps them in this order.
    nlohmann::ordered_json j = {{"int", nlohmann::ordered_json::object()},
                                {"float", nlohmann::ordered_json::object()},
                                {"string", nlohmann::ordered_json::object()}};
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) j["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&v)) j["float"][key] = *f;
        else j["string"][key] = std::get<std::string>(v);
    }
    std::error_code ec;
    // An error here is not reported by itself; the write below decides the result.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (!WriteFileAtomically(path_, j.dump(2) + "\n")) return false;
    dirty_ = false;
    return true;
}

// Values are not converted between types: after SetFloat("v", 2.5f), GetInt("v", 7) returns 7.
int PlayerPrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float PlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void PlayerPrefsStore::SetInt(std::string_view key, int value) {
    // Storing the same value again still marks the store dirty.
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: storing one would make the whole file unreadable.
    if (!std::isfinite(value)) {
        Log::Error("engine", "PlayerPrefs.SetFloat(\"" + std::string(key) + "\"): not a finite number, ignored");
        return;
    }
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}

bool PlayerPrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PlayerPrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an unknown key leaves dirty_ alone, so it causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PlayerPrefsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

}  // namespace qb::engine
