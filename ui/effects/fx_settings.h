#pragma once
// The effect assets of the game, read from "settings/effects/effects.json": named effects
// ("sine", "tween", "tap", "custom") and the ripple's look. A missing or broken file, entry or
// field is logged and falls back (an effect that is not there plays nothing).
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include "ui/effects/fx_players.h"

namespace qb {

class RippleEffect;

class FxSettings {
public:
    /// Reads `text` (named `source` in messages).
    static FxSettings Parse(const std::string& text, const std::string& source);
    /// The game's effects, read from the asset root on first use.
    static const FxSettings& Shared();

    /// The named effect, or null (logged) when there is none.
    FxDataPtr Get(const std::string& name) const;
    /// Gives the ripple the look of the settings.
    void Apply(RippleEffect& ripple) const;

    /// One effect from its settings; null (logged) when the kind is unknown.
    static FxDataPtr Make(const nlohmann::json& entry, const std::string& name);

private:
    std::map<std::string, FxDataPtr> effects_;
    struct Ripple {
        float reflectionStrength = 0.5f, speed = 1.f, power = 0.03f, radius = 0.3f, scale = 0.5f;
    } ripple_;
};

}  // namespace qb
