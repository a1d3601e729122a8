/*
 * Resolves the tuning settings against remote overrides and parses the saw pattern text. Read
 * passes the asset's value as the default for each key, so a missing or malformed override leaves
 * just that setting as stored. LevelSawPattern is parsed once and then answers by index, and
 * ScopedLevelTuning swaps the environment pointer that LevelSpawner holds.
 */
#include "levels/balance/level_tuning.h"

#include <algorithm>
#include <cctype>

#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "levels/spawner/level_spawner.h"

namespace qb {

int LevelTuningValues::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    std::int32_t v = 0;
    if (TryParseInt32(it->second, v)) return v;
    Log::Warning("LevelTuning", "'" + key + "' is not an integer: '" + it->second + "'");
    return defaultValue;
}

std::string LevelTuningValues::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool LevelTuningValues::GetBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    std::string v = it->second;
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    Log::Warning("LevelTuning", "'" + key + "' is not a bool: '" + it->second + "'");
    return defaultValue;
}

LevelTuningSettings LevelTuningSettings::Read(const LevelTuningSettings& a, const ILevelTuningSource* r) {
    if (!r) return a;
    LevelTuningSettings s;
    s.diffAddColorAbsoluteValue = r->GetInt("quillbay_diffAddColorAbsoluteValue", a.diffAddColorAbsoluteValue);
    s.diffAddColorFromLevel = r->GetInt("quillbay_diffAddColorFromLevel", a.diffAddColorFromLevel);
    s.autoSaw = r->GetBool("quillbay_autoSaw", a.autoSaw);
    s.autoSawFromLevel = r->GetInt("quillbay_autoSawFromLevel", a.autoSawFromLevel);
    s.autoSawLevelFrequency = r->GetInt("quillbay_autoSawLevelFrequency", a.autoSawLevelFrequency);
    s.autoSaw2 = r->GetBool("quillbay_autoSaw2", a.autoSaw2);
    s.autoSaw2FromLevel = r->GetInt("quillbay_autoSaw2FromLevel", a.autoSaw2FromLevel);
    s.autoSaw3 = r->GetBool("quillbay_autoSaw3", a.autoSaw3);
    s.autoSaw3FromLevel = r->GetInt("quillbay_autoSaw3FromLevel", a.autoSaw3FromLevel);
    s.autoSaw3Pattern = r->GetString("quillbay_autoSaw3Pattern", a.autoSaw3Pattern);
    s.autoSaw4 = r->GetBool("quillbay_autoSaw4", a.autoSaw4);
    return s;
}

// ---- LevelSawPattern -----------------------------------------------------------------------

LevelSawPattern LevelSawPattern::FromString(const std::string& text) {
    LevelSawPattern p;
    p.Parse(text);
    return p;
}

bool LevelSawPattern::Parse(const std::string& text) {
    // Clearing both parts first means that each early return below leaves the pattern invalid,
    // even if an earlier text had parsed.
    once_.reset();
    repeat_.reset();
    auto isRunChar = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
    std::size_t i = 0;
    while (i < text.size() && isRunChar(text[i])) ++i;
    const std::string oncePart = text.substr(0, i);
    std::string repeatPart;
    if (i < text.size()) {
        if (text[i] != '[') return false;
        const std::size_t start = ++i;
        while (i < text.size() && isRunChar(text[i])) ++i;
        // The bracket group needs at least one character and must end the text: "01[]", "01[2" and
        // "01[2]3" fail, while plain "01" never gets here and parses with an empty repeat part.
        if (i == start || i >= text.size() || text[i] != ']' || i + 1 != text.size()) return false;
        repeatPart = text.substr(start, i - start);
    }
    auto read = [](const std::string& run) {
        std::vector<int> values;
        bool negative = false;
        for (char c : run) {
            // The sign stays pending until the next digit and then clears: "-12" reads as -1, 2
            // and "--3" as -3. A trailing minus adds no value.
            if (c == '-') {
                negative = true;
                continue;
            }
            const int v = c - '0';
            values.push_back(negative ? -v : v);
            negative = false;
        }
        return values;
    };
    once_ = read(oncePart);
    repeat_ = read(repeatPart);
    return true;
}

int LevelSawPattern::GetValue(int index) const {
    if (index < 0 || !IsValid()) return 0;
    const auto& once = *once_;
    const auto& repeat = *repeat_;
    if (index < static_cast<int>(once.size())) return once[static_cast<std::size_t>(index)];
    // A valid pattern can still have no repeat values ("01" or "01[-]"); returning here also keeps
    // the modulo below from dividing by zero.
    if (repeat.empty()) return 0;
    // For "0011[12]", index 7 is (7 - 4) % 2 = 1 in the repeat part, which gives 2.
    return repeat[static_cast<std::size_t>((index - static_cast<int>(once.size())) % static_cast<int>(repeat.size()))];
}

ScopedLevelTuning::ScopedLevelTuning(const LevelTuningEnvironment* environment)
    : previous_(LevelSpawner::TuningEnvironment()) {
    LevelSpawner::TuningEnvironment(environment);
}
// Puts back the pointer seen at construction, so nested scopes must end in reverse order of
// creation.
ScopedLevelTuning::~ScopedLevelTuning() { LevelSpawner::TuningEnvironment(previous_); }

}  // namespace qb
