// The tray's view: the tray tiles' views (pooled), their shadows and the tray's body.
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

namespace {
// The shadow's look as a new tray tile's view starts with it.
constexpr float kTrayShadowAlpha = 0.3f;
constexpr Vector3 kTrayShadowPlace{0.f, 0.f, 0.001f};
}  // namespace

DevoVarizBehaviour::TileView DevoVarizBehaviour::MakeDropView(const std::string& color) {
    TileView v = MakeTileView(nullptr, color, "DropTile");
    v.back->sortingOrder(20);
    v.pic->sortingOrder(21);
    // Its shadow, under it at rest, drops below it and fades while it flies.
    auto* shadow = GameObject::Create("Shadow", v.root->transform());
    shadow->transform()->localPosition(kTrayShadowPlace);
    auto* sr = shadow->AddComponent<SpriteRenderer>();
    sr->sprite(v.back->sprite());
    sr->color(Color(0.f, 0.f, 0.f, kTrayShadowAlpha));
    sr->sortingOrder(19);
    v.trayShadow = shadow->AddComponent<ShadowObject>();
    return v;
}

DevoVarizBehaviour::DropViews::node_type DevoVarizBehaviour::TakeDropView(DropTile* d) {
    if (dropPool_.empty()) {
        DropViews made;
        auto at = made.emplace(d, MakeDropView(d->Color())).first;
        at->second.trayShadow->_item = d;
        return made.extract(at);
    }
    DropViews::node_type entry = std::move(dropPool_.back());
    dropPool_.pop_back();
    entry.key() = d;
    TileView& v = entry.mapped();
    // Its starting face waits for the sync: most tray tiles show their own at once.
    v.facePending = true;
    // The shadow as a new view's: it follows its tile from the next frame, when a new one's
    // shadow starts (one that has not started yet starts then).
    if (v.trayShadow) {
        GameObject* shadow = v.trayShadow->gameObject();
        shadow->transform()->localPosition(kTrayShadowPlace);
        if (auto* sr = shadow->GetComponent<SpriteRenderer>()) sr->color(Color(0.f, 0.f, 0.f, kTrayShadowAlpha));
        if (v.trayShadow->started()) v.shadowFromFrame = frames_ + 1;
        else v.trayShadow->_item = d;
    }
    v.root->SetActive(true);
    return entry;
}

void DevoVarizBehaviour::StartDropFace(TileView& v, DropTile* d) {
    // The face a new view starts with (none for a tile without a colour).
    v.facePending = false;
    const std::string& picture = TilePalette::EmojiFor(d->Color());
    if (picture.empty()) {
        v.picture.clear();
        v.pic->sprite(nullptr);
    } else {
        ShowPicture(v, picture);
    }
}

void DevoVarizBehaviour::ParkDropView(DropViews::node_type entry) {
    TileView& v = entry.mapped();
    if (v.trayShadow) v.trayShadow->_item = nullptr;
    v.root->SetActive(false);
    v.faceKnown = false;
    v.faceTile = nullptr;
    v.colorTile = nullptr;
    v.trayKnown = false;
    dropPool_.push_back(std::move(entry));
}

void DevoVarizBehaviour::FillDropPool() {
    // A full tray with its extra slot: the first taps of a level build nothing.
    constexpr std::size_t kPooled = 8;
    while (dropPool_.size() + drops_.size() < kPooled) {
        DropViews made;
        ParkDropView(made.extract(made.emplace(nullptr, MakeDropView("")).first));
    }
}

void DevoVarizBehaviour::SyncTray() {
    DropFieldCollector& tray = field_->Tray();
    const Vec3 anchor = tray.AnchorWorldPosition();
    const float body = tray.BodyScale();
    if (!(anchor == trayAnchorShown_) || body != trayBodyShown_) {
        trayAnchorShown_ = anchor;
        trayBodyShown_ = body;
        trayObject_->transform()->position({anchor.X, anchor.Y, 10.f});
        trayObject_->transform()->localScale({body, body, 1.f});
    }
    std::vector<DropTile*> views = tray.AllViews();
    for (auto it = drops_.begin(); it != drops_.end();) {
        if (std::find(views.begin(), views.end(), it->first) == views.end()) {
            const auto next = std::next(it);
            ParkDropView(drops_.extract(it));
            it = next;
        } else {
            ++it;
        }
    }
    for (DropTile* d : views) {
        auto it = drops_.find(d);
        if (it == drops_.end()) {
            it = drops_.insert(TakeDropView(d)).position;
            // One line a tile: a play session's log shows which taps landed.
            Log::Info(kTag, "tray takes a tile (" + std::to_string(views.size()) + " held)");
        }
        TileView& v = it->second;
        if (v.shadowFromFrame && frames_ >= v.shadowFromFrame) {
            v.shadowFromFrame = 0;
            v.trayShadow->_item = d;
        }
        // The face: the tray tile's own, else its field tile's, worked out again when that
        // tile's style or colour changed.
        // A taken view's starting face matters only when no picture of the tile's replaces it.
        const SpritePtr& face = d->pictureSprite();
        if (face && !face->picture.empty()) {
            v.facePending = false;
            ShowPicture(v, face->picture);
            v.faceKnown = false;
        } else if (Tile* real = d->RealTile()) {
            std::string copied;
            const std::string& color = FaceColor(v, *real, copied);
            if (!v.faceKnown || v.faceTile != real || v.faceStyle != real->StyleVersion() || v.faceColor != color) {
                // A tile just taken from the board brings the face its field view worked out
                // from the same style and colour.
                const int at = field_->IndexOf(real);
                const TileView* board = at >= 0 && at < static_cast<int>(tiles_.size()) ? &tiles_[static_cast<std::size_t>(at)] : nullptr;
                const bool sameFace = board && board->faceKnown && board->colorTile == real &&
                                      board->faceStyle == real->StyleVersion() && board->faceColor == color;
                std::string worked;
                const std::string& picture = sameFace ? board->picture : (worked = TilePicture(*real));
                if (v.facePending && picture.empty()) StartDropFace(v, d);
                v.facePending = false;
                ShowPicture(v, picture);
                v.faceKnown = true;
                v.faceTile = real;
                v.faceStyle = real->StyleVersion();
                v.faceColor = color;
            }
        }
        if (v.facePending) StartDropFace(v, d);
        // The pose, rewritten when it or a picture changed.
        const TileTransform shown = tray.ViewTransform(*d);
        const float turn = TrayTileTurnScaleX(*d);
        const void* backSprite = v.back->sprite().get();
        const void* picSprite = v.pic->sprite().get();
        if (v.trayKnown && v.trayPosition == shown.position && v.traySize == shown.size &&
            v.trayRotation == shown.rotation && v.trayTurn == turn && v.trayBack == backSprite && v.trayPic == picSprite)
            continue;
        v.trayKnown = true;
        v.trayPosition = shown.position;
        v.traySize = shown.size;
        v.trayRotation = shown.rotation;
        v.trayTurn = turn;
        v.trayBack = backSprite;
        v.trayPic = picSprite;
        const float s = kTileArt * shown.size / SpriteWidth(v.back->sprite());
        PlaceView(v.root->transform(), {shown.position.X, shown.position.Y, shown.position.Z}, trayTurn_.Get(shown.rotation),
                  {s * turn, s, 1.f});
        const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
        v.pic->transform()->localScale({picScale, picScale, 1.f});
    }
}

GameObject* DevoVarizBehaviour::TrayTileView(const DropTile* view) const {
    auto it = drops_.find(view);
    return it == drops_.end() ? nullptr : it->second.root;
}

Vector2 DevoVarizBehaviour::TrayTileScreenPoint(const DropTile* view) const {
    auto it = drops_.find(view);
    if (it == drops_.end() || !camera_) return {};
    const Vector3 s = camera_->WorldToScreenPoint(it->second.root->transform()->position());
    return {s.x, s.y};
}

}  // namespace qb
