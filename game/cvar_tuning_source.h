#pragma once
// The level tuning's remote overrides read from the console variables (remote configuration
// lands there too).
#include <string>

#include "levels/balance/level_tuning.h"

namespace qb {

class CVarTuningSource final : public ILevelTuningSource {
public:
    int GetInt(const std::string& key, int defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool GetBool(const std::string& key, bool defaultValue) const override;
};

}  // namespace qb
