#pragma once
// The field tiles' views: each tile's back, face and shade follow the tile's pose, rewritten
// only when it changed, and each tile's sorting group follows its drawing order.
#include <vector>

#include "core_game/scene/scene_tile_view.h"

namespace qb {

class FieldTileViews {
public:
    /// The sorting order of a field tile's view (its back, face and shade together).
    static int SortingOrder(Tile& tile);

    /// One view a tile of `field` under `parent`, each in its own sorting group and casting a
    /// shadow while it moves; the next sync and sort visit every tile.
    void Build(Field& field, engine::Transform* parent);
    /// Destroys the views (a restart builds new ones for the new field).
    void Clear();
    /// The views follow the tiles that changed (every tile after a build or a resync).
    void Sync();
    /// The sorting groups follow the tiles whose availability, style or layer changed.
    void Sort();
    /// Forgets what every view was synced from, then syncs and sorts them all.
    void Resync();

    int count() const { return static_cast<int>(views_.size()); }
    /// The view of the tile at `index` (null out of range).
    const SceneTileView* At(int index) const;
    /// The object that shows `tile` (null when none does).
    engine::GameObject* ObjectOf(const Tile* tile) const;

private:
    /// What each tile's view was last synced from: a view is rewritten only when it differs.
    struct Synced {
        bool valid = false;
        TilePose pose;
        Vec3 world;
        float fieldScale = 0.f, fieldRotation = 0.f;
        const void* backSprite = nullptr;
        const void* picSprite = nullptr;
        const Tile* tile = nullptr;  ///< the pose's tile and its pose count when synced
        unsigned poseVersion = 0;
    };
    void SyncTile(int index, bool fieldHeld, float fieldScale);
    void SortTile(int index);

    Field* field_ = nullptr;
    std::vector<SceneTileView> views_;
    std::vector<Synced> synced_;
    bool all_ = true;  ///< the next sync and sort visit every tile, not only the changed ones
    Synced fieldProbe_;  ///< the first tile's pose and place at the last sync
    TurnMemo tileTurn_, picTurn_;
};

}  // namespace qb
