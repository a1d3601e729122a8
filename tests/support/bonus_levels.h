// A save that has finished its map scene at once: every owned skin's unplayed bonus level
// recorded as played, as a tap on each play flag would.
#pragma once

#include <vector>

#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "model/profile/ProfileContext.h"

namespace qb::testing {

/// Answers how many were recorded.
inline int RecordOwnedBonusLevels(ProfileContext& profile, const std::vector<PropertyCache>& properties) {
    int recorded = 0;
    for (const PropertyCache& p : properties)
        for (const PriceForSkin& price : p.skinPrices) {
            if (price.minigame.IsClassic() || !OwnsSkin(profile, p.propertyId, price.skinId) ||
                price.minigame.IsAlreadyPlayed(profile))
                continue;
            price.minigame.ForceWin(profile);
            ++recorded;
        }
    return recorded;
}

}  // namespace qb::testing
