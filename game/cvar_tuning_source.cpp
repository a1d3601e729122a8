/*
 * Answers the level tuning's lookups from the console variables: each call declares the key's
 * variable and returns its value or the caller's default.
 */
#include "game/cvar_tuning_source.h"

#include "model/manage/cvar.h"

namespace qb {

int CVarTuningSource::GetInt(const std::string& key, int defaultValue) const {
    return CVar::Declare(key).ValueOrDefault(defaultValue);
}

std::string CVarTuningSource::GetString(const std::string& key, const std::string& defaultValue) const {
    return CVar::Declare(key).ValueOrDefault(defaultValue);
}

bool CVarTuningSource::GetBool(const std::string& key, bool defaultValue) const {
    return CVar::Declare(key).ValueOrDefault(defaultValue);
}

}  // namespace qb
