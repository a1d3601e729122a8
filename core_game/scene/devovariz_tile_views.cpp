// The field's tile views: each tile's back, face and shade follow the tile's pose, rewritten
// only when it changed, and sorted by drawing order.
#include "core_game/scene/devovariz_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "board/framework/feature_queries.h"
#include "board/regular/regular_feature.h"
#include "board/tile/tile_view_constants.h"
#include "core/args/command_line_utils.h"
#include "core_game/anim/anim_func.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/dropfield/shadow_object.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/effects/shadow_tile.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/popups/level_popups.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/select_back.h"
#include "core_game/scene/tile_palette.h"
#include "core_game/hud/score_object.h"
#include "core_game/screen/core_cheat_panel.h"
#include "core_game/screen/profile_bridge.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "levels/balance/level_design_mode.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/liveops/level_stats.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/control_widgets.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "core_game/features/tile_look.h"
#include "platform/engine/render/particle_system.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "core_game/effects/destroy_by_time.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/manage/services.h"
#include "platform/engine/render/text.h"
#include "ui/effects/ripple_effect.h"
#include "ui/widgets/auto_size_full_screen.h"
#include "core_game/scene/devovariz_view_helpers.h"

namespace qb {

using namespace devovariz_views;

// Builds a tile's renderers and keeps them in step with the field, touching them only where
// something changed. MakeTileView gives a root carrying the back and a child carrying the picture;
// SyncTiles then writes face, shade and pose through SyncTile, and SortTiles writes drawing order
// through SortTile. Both can go by the field's list of changed tiles, and SortTiles clears that
// list and viewsAll_, so SyncTiles has to run before it. ResyncAllTiles drops the remembered state
// to force a full rewrite, tray included. The tray's views share MakeTileView, ShowPicture and
// FaceColor.
DevoVarizBehaviour::TileView DevoVarizBehaviour::MakeTileView(engine::Transform* parent, const std::string& color,
                                                             const std::string& name) {
    TileView v;
    v.root = GameObject::Create(name, parent);
    v.back = v.root->AddComponent<SpriteRenderer>();
    v.back->sprite(ArtKit::TileBack(128));
    auto* pic = GameObject::Create("tilepic", v.root->transform());
    pic->transform()->localPosition({0.f, 0.04f, -0.001f});
    v.pic = pic->AddComponent<SpriteRenderer>();
    ShowPicture(v, TilePalette::EmojiFor(color));
    // Draws the picture over the back within the tile; MakeDropView replaces both orders with 20
    // and 21.
    v.pic->sortingOrder(1);
    return v;
}

// The early return also asks for a sprite, so a view that has lost its sprite loads it again under
// the same name. An empty name is remembered but leaves the old sprite in place, which is why
// StartDropFace clears the sprite itself.
void DevoVarizBehaviour::ShowPicture(TileView& v, const std::string& picture) {
    if (picture == v.picture && v.pic->sprite()) return;
    v.picture = picture;
    if (!picture.empty()) v.pic->sprite(engine::EmojiAtlas::Instance().Get(picture));
}

void DevoVarizBehaviour::SyncTiles() {
    const float fieldScale = field_->scale().X;
    tileSynced_.resize(tiles_.size());
    // The field's own pose, probed through its first tile: when it holds, a tile whose pose
    // holds is where it was, and its world place needs no working out.
    bool fieldHeld = false;
    if (!tiles_.empty()) {
        const Tile& t0 = *field_->GetTile(0);
        const Vec3 w0 = field_->TileWorldPosition(t0);
        // The probe holds the previous sync's values, so this must be read before the next line
        // overwrites it. Tile 0 moving on its own also reads as a moved field; that costs a pass
        // over all tiles but shows nothing wrong.
        fieldHeld = fieldProbe_.valid && fieldProbe_.pose.position == t0.pose().position && fieldProbe_.world == w0 &&
                    fieldProbe_.fieldScale == fieldScale && fieldProbe_.fieldRotation == field_->rotation();
        fieldProbe_ = {true, t0.pose(), w0, fieldScale, field_->rotation(), nullptr, nullptr, &t0, t0.poseVersion()};
    }
    // While the field holds, only the tiles the field lists as changed can look different.
    if (fieldHeld && !viewsAll_) {
        for (int i : field_->ViewChangedTiles())
            if (i >= 0 && i < static_cast<int>(tiles_.size())) SyncTile(i, fieldHeld, fieldScale);
        return;
    }
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) SyncTile(i, fieldHeld, fieldScale);
}

void DevoVarizBehaviour::SyncTile(int i, bool fieldHeld, float fieldScale) {
    Tile& t = *field_->GetTile(i);
    TileView& v = tiles_[static_cast<std::size_t>(i)];
    const bool shown = t.activeSelf() && t.pose().visible;
    if (v.root->activeSelf() != shown) v.root->SetActive(shown);
    // A hidden tile leaves its synced record alone, so on its return it is compared with the pose
    // it was last shown in.
    if (!shown) return;
    std::string copied;
    // The reference may point into copied, so copied has to live as long as color does.
    const std::string& color = FaceColor(v, t, copied);
    if (!v.faceKnown || v.faceStyle != t.StyleVersion() || v.faceColor != color) {
        ShowPicture(v, TilePicture(t));
        v.faceKnown = true;
        v.faceStyle = t.StyleVersion();
        v.faceColor = color;
    }
    const TilePose& pose = t.pose();
    TileSynced& last = tileSynced_[static_cast<std::size_t>(i)];
    // A tile that has not stepped its pose since the last sync is as it was shown.
    const bool samePictures = last.backSprite == v.back->sprite().get() && last.picSprite == v.pic->sprite().get();
    if (fieldHeld && last.valid && samePictures && last.tile == &t && last.poseVersion == t.poseVersion()) return;
    // The version is noted before the comparison by value, so a step that changed nothing visible
    // is compared once and the next sync leaves at the version check above.
    last.tile = &t;
    last.poseVersion = t.poseVersion();
    if (fieldHeld && last.valid && samePictures && last.pose.grey == pose.grey && SameShape(last.pose, pose)) return;
    const Vec3 world = field_->TileWorldPosition(t);
    const int changed = TileViewChanged(last, pose, world, fieldScale, field_->rotation(), v.back->sprite().get(),
                                        v.pic->sprite().get());
    if (changed & kTileColour) {
        // A grey of 1.2 passes through, 2 becomes 1.5 and -0.5 becomes 0.
        const float g = std::clamp(pose.grey, 0.f, 1.5f);
        v.back->color(Color(g, g, g, 1.f));
        v.pic->color(Color(g, g, g, 1.f));
    }
    if (!(changed & kTileShape)) return;
    if (v.shadow) v.shadow->enabled(true);  // it rests asleep until its tile moves
    const float side = kTileArt * fieldScale;
    // The flip is faked by narrowing the width: 0 degrees gives 1, 60 gives 0.5, 90 gives about 0
    // and 180 gives -1, a mirrored tile.
    const float flip = std::cos(pose.flip * 3.14159265f / 180.f);
    // Dividing by the sprite's width makes the drawn size depend on kTileArt and the scales, not
    // on the sprite's own size. The height divides by the width too, so the back is taken as
    // square.
    const float sx = side * pose.scale.X / SpriteWidth(v.back->sprite()) * flip;
    const float sy = side * pose.scale.Y / SpriteWidth(v.back->sprite());
    PlaceView(v.root->transform(), {world.X, world.Y, world.Z}, tileTurn_.Get(pose.rotation + field_->rotation()), {sx, sy, 1.f});
    // The picture spans 0.62 of the back's width whatever its own size: a back 1.28 wide and a
    // picture 0.64 wide give 1.24. The root's scale and flip reach it as a child.
    const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
    engine::Transform* pic = v.pic->transform();
    pic->localScale({picScale * pose.picScaleX, picScale * pose.picScaleY, 1.f});
    // The root's scale multiplies this offset by kTileArt over the back's width, so the inverse
    // factor here cancels it and leaves picOffsetY times the field's and the tile's scale.
    const Vector3 picPlace{0.f, 0.04f + pose.picOffsetY * SpriteWidth(v.back->sprite()) / kTileArt, -0.001f};
    SetLocalPlaceAndTurn(pic, picPlace, picTurn_.Get(pose.picRotation));
}

// Returns a reference to the feature's own name or to the caller's copied, which comes back as
// passed in when the tile has no regular feature; callers pass it empty. The cached feature
// pointer is used only while the tile and its features version match.
const std::string& DevoVarizBehaviour::FaceColor(TileView& v, TileModel& t, std::string& copied) {
    // The colour as SafeGetColor gives it; the feature is looked up again only when the tile's
    // features changed.
    if (v.colorTile != &t || v.colorFeatures != t.FeaturesVersion()) {
        IRegularFeature* regular = nullptr;
        v.colorFeature = t.Features().TryGetFeature(regular) ? regular : nullptr;
        v.colorTile = &t;
        v.colorFeatures = t.FeaturesVersion();
    }
    IRegularFeature* regular = v.colorFeature;
    if (!regular) return copied;
    if (const std::string* name = regular->ColorName()) return *name;
    return copied = regular->Color();
}

// Clearing the synced records and the probe makes SyncTiles see each tile as new, and viewsAll_
// makes SortTiles cover the whole field before it resets the flag.
void DevoVarizBehaviour::ResyncAllTiles() {
    if (failed_ || !field_) return;
    for (TileView& v : tiles_) {
        v.faceKnown = false;
        v.sortKnown = false;
        v.colorTile = nullptr;
    }
    tileSynced_.clear();
    fieldProbe_ = {};
    viewsAll_ = true;
    SyncTiles();
    SortTiles();
    for (auto& [d, v] : drops_) {
        v.faceKnown = false;
        v.colorTile = nullptr;
        v.trayKnown = false;
    }
    // Values no real tray is expected to have, so SyncTray finds a difference and places the body
    // again.
    trayAnchorShown_ = {-1e9f, 0.f, 0.f};
    trayBodyShown_ = -1.f;
    SyncTray();
}

int DevoVarizBehaviour::TileSortingOrder(Tile& tile) {
    // A free tile takes its style's order, a covered one minus its layer; deeper layers than the
    // band holds share its bottom and sort by depth, above the board's back (-10).
    const int order = tile.IsAvailable() ? tile.Style()->SortingLayerOrder() : tile.LayerOrder();
    // An order of -14 becomes -9 and 30 becomes 9, which stays below the 19 to 21 that
    // MakeDropView gives tray tiles.
    return std::clamp(order, -9, 9);
}

void DevoVarizBehaviour::SortTiles() {
    // Only the listed tiles can have changed their availability, style or layer.
    if (!viewsAll_) {
        for (int i : field_->ViewChangedTiles())
            if (i >= 0 && i < static_cast<int>(tiles_.size())) SortTile(i);
    } else {
        for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) SortTile(i);
    }
    viewsAll_ = false;
    field_->ClearViewChangedTiles();
}

void DevoVarizBehaviour::SortTile(int i) {
    TileView& v = tiles_[static_cast<std::size_t>(i)];
    if (!v.group) return;
    // The order follows availability, the style and the layer: worked out when one changed.
    Tile& t = *field_->GetTile(i);
    const bool available = t.IsAvailable();
    if (v.sortKnown && v.sortAvailable == available && v.sortStyle == t.StyleVersion() && v.sortLayer == t.LayerOrder())
        return;
    v.sortKnown = true;
    v.sortAvailable = available;
    v.sortStyle = t.StyleVersion();
    v.sortLayer = t.LayerOrder();
    v.group->sortingOrder(TileSortingOrder(t));
}

// Keeps the last angle's quaternion, so a run of tiles at one angle computes it once. Comparing
// bits lets a repeated NaN match itself and keeps 0 and -0 apart. The returned reference changes
// with the next call for another angle, so use it before then.
const engine::Quaternion& DevoVarizBehaviour::TurnMemo::Get(float angle) {
    if (!known || std::bit_cast<std::uint32_t>(angle) != std::bit_cast<std::uint32_t>(degrees)) {
        known = true;
        degrees = angle;
        turn = engine::Quaternion::Euler(0.f, 0.f, angle);
    }
    return turn;
}

// Works from the field's position, not the view's, so it does not depend on SyncTiles having run.
// Without a field, tile or camera it gives a default Vector2.
Vector2 DevoVarizBehaviour::TileScreenPoint(int index) const {
    Tile* t = field_ ? field_->GetTile(index) : nullptr;
    if (!t || !camera_) return {};
    const Vec3 w = field_->TileWorldPosition(*t);
    const Vector3 s = camera_->WorldToScreenPoint({w.X, w.Y, w.Z});
    return {s.x, s.y};
}

}  // namespace qb
