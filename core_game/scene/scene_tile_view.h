#pragma once
// One tile's view in the core scene (a field tile's or a tray tile's): its back, its face and
// what they were last worked out from, with the helpers both kinds of view share.
#include <cstdint>
#include <string>

#include "core_game/field/field.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

class IRegularFeature;
class ShadowObject;
class ShadowTile;

struct SceneTileView {
    engine::GameObject* root = nullptr;
    engine::SpriteRenderer* back = nullptr;
    engine::SpriteRenderer* pic = nullptr;
    std::string picture;  // the face shown now
    engine::SortingGroup* group = nullptr;  ///< field tiles only
    ShadowTile* shadow = nullptr;           ///< field tiles only
    // What the face was last worked out from (field tiles): the face follows a change of
    // the tile's style or colour, not every frame.
    bool faceKnown = false;
    unsigned faceStyle = 0;
    std::string faceColor;
    // The tile's colour feature, found again when its features change (field tiles).
    const TileModel* colorTile = nullptr;
    unsigned colorFeatures = 0;
    IRegularFeature* colorFeature = nullptr;
    // What the sorting order was last worked out from (field tiles).
    bool sortKnown = false;
    bool sortAvailable = false;
    unsigned sortStyle = 0;
    int sortLayer = 0;
    // Tray tiles: the shadow, and what the view was last synced from (the face's field
    // tile, the shown pose and the pictures it was worked out with).
    ShadowObject* trayShadow = nullptr;
    std::int64_t shadowFromFrame = 0;  ///< a reused view's shadow follows its tile from that frame on
    const Tile* faceTile = nullptr;
    bool trayKnown = false;
    Vec3 trayPosition;
    float traySize = 0.f, trayRotation = 0.f, trayTurn = 1.f;
    const void* trayBack = nullptr;
    const void* trayPic = nullptr;
    /// A pooled view taken this frame: the face it starts with is worked out only when the
    /// tray tile's own face does not replace it at once.
    bool facePending = false;

    /// A new view under `parent` (none: at the scene's root) with the palette's face for `color`.
    static SceneTileView Make(engine::Transform* parent, const std::string& color, const std::string& name);
    /// Shows a face picture (kept when it is the one shown).
    void ShowPicture(const std::string& picture);
    /// Shows the face `other` shows, taking its picture's sprite rather than looking it up again.
    void ShowPictureOf(const SceneTileView& other);
    /// The colour the tile's face shows, read in place where its colour feature allows.
    const std::string& FaceColor(TileModel& t, std::string& copied);
};

/// The turn about z of a 2D view at `degrees`, kept for the angle asked last: most views rest
/// at the same few angles, and working a turn out costs more than comparing.
struct TurnMemo {
    bool known = false;
    float degrees = 0.f;
    engine::Quaternion turn;
    const engine::Quaternion& Get(float degrees);
};

}  // namespace qb
