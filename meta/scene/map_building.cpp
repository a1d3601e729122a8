/*
 * Works out what the map view needs to know of one building: which pictures are outlined, what is
 * left to buy, how much is owned and where its flag stands. Nothing is cached, so MapView asks
 * again on refresh and gets answers that follow the profile. Only ApplyOutline changes objects;
 * the others just read.
 */
#include "meta/scene/map_building.h"

#include <algorithm>

#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/outline_pass.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

namespace {
void SetLayerBelow(engine::GameObject* go, int layer) {
    go->layer(layer);
    for (engine::Transform* child : go->transform()->children()) SetLayerBelow(child->gameObject(), layer);
}
}  // namespace

void ApplyOutline(const MapBuilding& building) {
    if (!building.body) return;
    // A variant is a group of pictures: the layer goes down to each of them.
    for (engine::Transform* child : building.body->children()) {
        engine::GameObject* go = child->gameObject();
        // Set the active flags before this runs: a variant switched off since goes back to the
        // default layer here.
        const bool outlined = building.selected && go->activeSelf();
        SetLayerBelow(go, outlined ? engine::LayerMask::kOutline : engine::LayerMask::kDefault);
    }
}

std::optional<int> CheapestToBuy(ProfileContext& profile, const PropertyCache& p) {
    std::optional<int> cheapest;
    for (const PriceForSkin& skin : p.skinPrices) {
        if (skin.build.isFree() || OwnsSkin(profile, p.propertyId, skin.skinId)) continue;
        if (!cheapest || skin.build.Amount() < *cheapest) cheapest = skin.build.Amount();
    }
    // Empty when every skin is free or owned. With prices 0, 5 and 3, and the one at 3 owned, the
    // result is 5.
    return cheapest;
}

std::size_t OwnedCount(ProfileContext& profile, const PropertyID& id) {
    ProfileEntity* e = profile.GetEntityWithPermProperty(id);
    return e && e->hasPermUpgrade() && e->permUpgrade().boughtSkins ? static_cast<std::size_t>(e->permUpgrade().boughtSkins->Count()) : 0;
}

const PriceForSkin* SingleUpgradeSkin(const PropertyCache& p) {
    const PriceForSkin* single = nullptr;
    for (const PriceForSkin& skin : p.skinPrices) {
        if (skin.build.isFree()) continue;
        // A second priced skin means a choice, so MapView opens the panel instead of requesting
        // the skin on the tap.
        if (single) return nullptr;
        single = &skin;
    }
    return single;
}

float FlagHeight(const PropertyCache& p) {
    // The floor for low or absent art, giving 115. A layer centred at 60 and 100 high reaches 110,
    // giving 130.
    float top = 95.f;
    for (const PriceForSkin& skin : p.skinPrices)
        for (const ArtLayer& a : skin.art) top = std::max(top, a.y + a.h * 0.5f);
    return top + 20.f;
}

}  // namespace qb
