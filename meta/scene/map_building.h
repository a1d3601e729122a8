#pragma once
// One building of the map as the map view keeps it: its drawn body, site and variants, its flag
// and effects, and what its record last told of. The rules the view asks of a building's data.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ids/ids.h"

namespace qb::engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace qb::engine

namespace qb {

class BuildingFlag;
class MapObjectIdleFx;
class MapObjectTapFx;
class ProfileContext;
struct PriceForSkin;
struct PropertyCache;

struct MapBuilding {
    engine::RectTransform* body = nullptr;
    /// The plot shown while no variant is; one object per variant, in data order.
    engine::GameObject* site = nullptr;
    std::vector<engine::GameObject*> variants;
    /// Selected (its skin panel open): its pictures are in the camera's outline layer.
    bool selected = false;
    /// How far a new skin has come in: 0 transparent, 1 whole.
    float reveal = 1.f;
    /// What the building's record last told of (a purchase reveals a new skin).
    SkinID shown;
    std::size_t owned = 0;
    /// The skins counted as owned so far: a newly owned one is reported once.
    std::set<std::string> marked;
    /// A newly bought skin is revealed and waits for its build animation.
    bool pendingBuild = false;
    BuildingFlag* flag = nullptr;
    MapObjectIdleFx* idle = nullptr;
    MapObjectTapFx* tap = nullptr;
    /// The building effect holds the pictures' alpha from the purchase until the build ends.
    bool effect = false;
    /// The skin the skin panel dresses the building in for a look, while it is up.
    std::optional<SkinID> preview;
};

/// Puts the building's pictures in the outline layer while it is selected (only the direct
/// children shown then, each with all it holds) and every one back in the default layer when not.
void ApplyOutline(const MapBuilding& building);
/// The smallest star price among the priced skins not owned yet (the first on a tie).
std::optional<int> CheapestToBuy(ProfileContext& profile, const PropertyCache& p);
/// How many skins of the building the player owns.
std::size_t OwnedCount(ProfileContext& profile, const PropertyID& id);
/// The only priced skin of the building; null with none or several.
const PriceForSkin* SingleUpgradeSkin(const PropertyCache& p);
/// Where a building's flag stands over its foot: clear above the tallest of its pictures.
float FlagHeight(const PropertyCache& p);

}  // namespace qb
