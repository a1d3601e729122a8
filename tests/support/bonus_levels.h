// Saves made at once: every skin of a map scene owned, and its owned skins' bonus levels
// recorded as played, as a tap on each play flag would.
#pragma once

#include <vector>

#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"

namespace qb::testing {

/// Every skin of every building owned, each building wearing its last (top) skin.
inline void OwnEverySkin(ProfileContext& profile, const std::vector<PropertyCache>& properties) {
    for (const PropertyCache& p : properties) {
        SkinSet all;
        for (const PriceForSkin& price : p.skinPrices) all.Add(price.skinId);
        ProfileEntity* e = profile.GetEntityWithPermProperty(p.propertyId);
        if (!e) {
            e = profile.CreateEntity();
            e->AddPermProperty(p.propertyId);
        }
        e->ReplacePermUpgrade(p.skinPrices.back().skinId, all);
    }
}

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
