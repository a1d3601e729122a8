#pragma once
// The tray's view: its body and slots, and the tray tiles' views (pooled: a tap's new tray tile
// allocates nothing) with their shadows.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core_game/scene/scene_tile_view.h"
#include "platform/engine/render/camera.h"

namespace qb {

class FieldTileViews;

class TrayView {
public:
    /// The body and the eight slots of `field`'s tray on `trayObject` (the eighth stays hidden
    /// until the extra slot is the player's).
    void Build(Field& field, engine::GameObject* trayObject);
    /// Fills the pool of tray tile views up to what a full tray shows.
    void FillPool();
    /// The views follow the tray's tiles; `frame` counts the frames the scene synced its views
    /// in, `board` gives a tile just taken from the field the face its view worked out.
    void Sync(std::int64_t frame, const FieldTileViews& board);
    /// Forgets what every view was synced from and syncs them again.
    void Resync(std::int64_t frame, const FieldTileViews& board);
    /// A restart: the tiles' views go back to the pool...
    void ParkAll();
    /// ...and the body and slots go.
    void ClearBody();

    /// The object that shows a tray tile (null when it has none).
    engine::GameObject* ViewOf(const DropTile* tile) const;
    /// The tray tile whose view is under a world point (tap tolerance a little taller than wide).
    DropTile* TileAt(engine::Vector3 world) const;

private:
    /// The tray tiles' views by tile; views leave it and come back as whole entries (nodes).
    using Views = std::unordered_map<const DropTile*, SceneTileView>;
    SceneTileView MakeView(const std::string& color);
    /// A tray tile's view: one of the pooled views, else a new one.
    Views::node_type Take(DropTile* d, std::int64_t frame);
    /// Puts a gone tray tile's view away, hidden, for the next tray tile.
    void Park(Views::node_type entry);
    /// The face a pooled view starts with: the palette's picture for the tray tile's colour.
    static void StartFace(SceneTileView& v, DropTile* d);

    Field* field_ = nullptr;
    engine::GameObject* trayObject_ = nullptr;
    Views views_;
    std::vector<Views::node_type> pool_;  ///< hidden views of tray tiles that left, for reuse
    Vec3 anchorShown_{-1e9f, 0.f, 0.f};
    float bodyShown_ = -1.f;
    TurnMemo turn_;
};

}  // namespace qb
