#include "core_game/scene/field_tile_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core_game/effects/shadow_tile.h"
#include "core_game/features/tile_look.h"
#include "core_game/scene/devovariz_view_helpers.h"

namespace qb {

using namespace devovariz_views;

void FieldTileViews::Build(Field& field, engine::Transform* parent) {
    field_ = &field;
    views_.reserve(field.TileCount());
    all_ = true;
    for (int i = 0; i < field.TileCount(); ++i)
        views_.push_back(SceneTileView::Make(parent, field.GetTile(i)->Color(), "Tile" + std::to_string(i)));
    // A tile's back and face sort as one: an upper tile hides the whole tile beneath it.
    for (SceneTileView& v : views_) v.group = v.root->AddComponent<engine::SortingGroup>();
    // Each casts a shadow on the tiles below while it moves.
    for (SceneTileView& v : views_) {
        auto* shadow = GameObject::Create("Shadow", v.root->transform());
        shadow->transform()->localPosition({0.f, 0.f, 0.001f});
        auto* sr = shadow->AddComponent<SpriteRenderer>();
        sr->sprite(v.back->sprite());
        sr->color(Color(0.f, 0.f, 0.f, 0.25f));
        sr->sortingOrder(-1);
        v.shadow = shadow->AddComponent<ShadowTile>();
        v.shadow->sleepAtRest = true;
    }
}

void FieldTileViews::Clear() {
    for (SceneTileView& v : views_) GameObject::Destroy(v.root);
    views_.clear();
    field_ = nullptr;
    synced_.clear();
    fieldProbe_ = {};
    all_ = true;
}

void FieldTileViews::Sync() {
    if (!field_) return;
    const float fieldScale = field_->scale().X;
    synced_.resize(views_.size());
    // The field's own pose, probed through its first tile: when it holds, a tile whose pose
    // holds is where it was, and its world place needs no working out.
    bool fieldHeld = false;
    if (!views_.empty()) {
        const Tile& t0 = *field_->GetTile(0);
        const Vec3 w0 = field_->TileWorldPosition(t0);
        fieldHeld = fieldProbe_.valid && fieldProbe_.pose.position == t0.pose().position && fieldProbe_.world == w0 &&
                    fieldProbe_.fieldScale == fieldScale && fieldProbe_.fieldRotation == field_->rotation();
        fieldProbe_ = {true, t0.pose(), w0, fieldScale, field_->rotation(), nullptr, nullptr, &t0, t0.poseVersion()};
    }
    // While the field holds, only the tiles the field lists as changed can look different.
    if (fieldHeld && !all_) {
        for (int i : field_->ViewChangedTiles())
            if (i >= 0 && i < count()) SyncTile(i, fieldHeld, fieldScale);
        return;
    }
    for (int i = 0; i < count(); ++i) SyncTile(i, fieldHeld, fieldScale);
}

void FieldTileViews::SyncTile(int i, bool fieldHeld, float fieldScale) {
    Tile& t = *field_->GetTile(i);
    SceneTileView& v = views_[static_cast<std::size_t>(i)];
    const bool shown = t.activeSelf() && t.pose().visible;
    if (v.root->activeSelf() != shown) v.root->SetActive(shown);
    if (!shown) return;
    std::string copied;
    const std::string& color = v.FaceColor(t, copied);
    if (!v.faceKnown || v.faceStyle != t.StyleVersion() || v.faceColor != color) {
        v.ShowPicture(TilePicture(t));
        v.faceKnown = true;
        v.faceStyle = t.StyleVersion();
        v.faceColor = color;
    }
    const TilePose& pose = t.pose();
    Synced& last = synced_[static_cast<std::size_t>(i)];
    // A tile that has not stepped its pose since the last sync is as it was shown.
    const bool samePictures = last.backSprite == v.back->sprite().get() && last.picSprite == v.pic->sprite().get();
    if (fieldHeld && last.valid && samePictures && last.tile == &t && last.poseVersion == t.poseVersion()) return;
    last.tile = &t;
    last.poseVersion = t.poseVersion();
    if (fieldHeld && last.valid && samePictures && last.pose.grey == pose.grey && SameShape(last.pose, pose)) return;
    const Vec3 world = field_->TileWorldPosition(t);
    const int changed = TileViewChanged(last, pose, world, fieldScale, field_->rotation(), v.back->sprite().get(),
                                        v.pic->sprite().get());
    if (changed & kTileColour) {
        const float g = std::clamp(pose.grey, 0.f, 1.5f);
        v.back->color(Color(g, g, g, 1.f));
        v.pic->color(Color(g, g, g, 1.f));
    }
    if (!(changed & kTileShape)) return;
    if (v.shadow) v.shadow->enabled(true);  // it rests asleep until its tile moves
    const float side = kTileArt * fieldScale;
    const float flip = std::cos(pose.flip * 3.14159265f / 180.f);
    const float sx = side * pose.scale.X / SpriteWidth(v.back->sprite()) * flip;
    const float sy = side * pose.scale.Y / SpriteWidth(v.back->sprite());
    PlaceView(v.root->transform(), {world.X, world.Y, world.Z}, tileTurn_.Get(pose.rotation + field_->rotation()), {sx, sy, 1.f});
    const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
    engine::Transform* pic = v.pic->transform();
    pic->localScale({picScale * pose.picScaleX, picScale * pose.picScaleY, 1.f});
    const Vector3 picPlace{0.f, 0.04f + pose.picOffsetY * SpriteWidth(v.back->sprite()) / kTileArt, -0.001f};
    SetLocalPlaceAndTurn(pic, picPlace, picTurn_.Get(pose.picRotation));
}

void FieldTileViews::Resync() {
    for (SceneTileView& v : views_) {
        v.faceKnown = false;
        v.sortKnown = false;
        v.colorTile = nullptr;
    }
    synced_.clear();
    fieldProbe_ = {};
    all_ = true;
    Sync();
    Sort();
}

int FieldTileViews::SortingOrder(Tile& tile) {
    // A free tile takes its style's order, a covered one minus its layer; deeper layers than the
    // band holds share its bottom and sort by depth, above the board's back (-10).
    const int order = tile.IsAvailable() ? tile.Style()->SortingLayerOrder() : tile.LayerOrder();
    return std::clamp(order, -9, 9);
}

void FieldTileViews::Sort() {
    if (!field_) return;
    // Only the listed tiles can have changed their availability, style or layer.
    if (!all_) {
        for (int i : field_->ViewChangedTiles())
            if (i >= 0 && i < count()) SortTile(i);
    } else {
        for (int i = 0; i < count(); ++i) SortTile(i);
    }
    all_ = false;
    field_->ClearViewChangedTiles();
}

void FieldTileViews::SortTile(int i) {
    SceneTileView& v = views_[static_cast<std::size_t>(i)];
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
    v.group->sortingOrder(SortingOrder(t));
}

const SceneTileView* FieldTileViews::At(int index) const {
    return index >= 0 && index < count() ? &views_[static_cast<std::size_t>(index)] : nullptr;
}

GameObject* FieldTileViews::ObjectOf(const Tile* tile) const {
    if (!tile || !field_) return nullptr;
    for (int i = 0; i < count(); ++i)
        if (field_->GetTile(i) == tile) return views_[static_cast<std::size_t>(i)].root;
    return nullptr;
}

}  // namespace qb
