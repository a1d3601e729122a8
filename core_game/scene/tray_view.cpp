#include "core_game/scene/tray_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/base/log.h"
#include "core_game/dropfield/shadow_object.h"
#include "core_game/features/tile_look.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "core_game/scene/field_tile_views.h"
#include "core_game/scene/tile_palette.h"

namespace qb {

using namespace devovariz_views;

namespace {
// The shadow's look as a new tray tile's view starts with it.
constexpr float kTrayShadowAlpha = 0.3f;
constexpr Vector3 kTrayShadowPlace{0.f, 0.f, 0.001f};
}  // namespace

void TrayView::Build(Field& field, GameObject* trayObject) {
    field_ = &field;
    trayObject_ = trayObject;
    const float w = field.Tray().GetDropTileWidth();
    auto* body = trayObject_->AddComponent<SpriteRenderer>();
    body->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x8A5A3B), Color::FromHex(0x5E3B24), 6));
    body->drawMode(engine::SpriteDrawMode::Sliced);
    body->size({w * 8.f + 0.2f, w * 1.45f});
    body->sortingOrder(-5);
    // The eighth stands under its offer's placeholder and shows once the slot is the player's.
    for (int i = 0; i < 8; ++i) {
        auto* slot = GameObject::Create("Slot" + std::to_string(i), trayObject_->transform());
        if (i == 7) slot->SetActive(false);
        slot->transform()->localPosition({field.Tray().DropTileFrom() + w * float(i), 0.f, -1.f});
        auto* sr = slot->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0x6B4329)));
        sr->drawMode(engine::SpriteDrawMode::Sliced);
        sr->size({w * 0.9f, w * 1.1f});
        sr->sortingOrder(-4);
    }
}

SceneTileView TrayView::MakeView(const std::string& color) {
    SceneTileView v = SceneTileView::Make(nullptr, color, "DropTile");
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

TrayView::Views::node_type TrayView::Take(DropTile* d, std::int64_t frame) {
    if (pool_.empty()) {
        Views made;
        auto at = made.emplace(d, MakeView(d->Color())).first;
        at->second.trayShadow->_item = d;
        return made.extract(at);
    }
    Views::node_type entry = std::move(pool_.back());
    pool_.pop_back();
    entry.key() = d;
    SceneTileView& v = entry.mapped();
    // Its starting face waits for the sync: most tray tiles show their own at once.
    v.facePending = true;
    // The shadow, put back as a new view's when the view was parked: it follows its tile from
    // the next frame, when a new one's shadow starts (one that has not started yet starts then).
    if (v.trayShadow) {
        if (v.trayShadow->started()) v.shadowFromFrame = frame + 1;
        else v.trayShadow->_item = d;
    }
    v.root->SetActive(true);
    return entry;
}

void TrayView::StartFace(SceneTileView& v, DropTile* d) {
    // The face a new view starts with (none for a tile without a colour).
    v.facePending = false;
    const std::string& picture = TilePalette::EmojiFor(d->Color());
    if (picture.empty()) {
        v.picture.clear();
        v.pic->sprite(nullptr);
    } else {
        v.ShowPicture(picture);
    }
}

void TrayView::Park(Views::node_type entry) {
    SceneTileView& v = entry.mapped();
    if (v.trayShadow) v.trayShadow->_item = nullptr;
    v.root->SetActive(false);
    // Hidden, nothing moves the shadow until the view is taken again: it is put back as a new
    // view's now, so a tap that takes the view does not touch it.
    if (v.trayShadow) {
        GameObject* shadow = v.trayShadow->gameObject();
        shadow->transform()->localPosition(kTrayShadowPlace);
        if (auto* sr = shadow->GetComponent<SpriteRenderer>()) sr->color(Color(0.f, 0.f, 0.f, kTrayShadowAlpha));
    }
    v.faceKnown = false;
    v.faceTile = nullptr;
    v.colorTile = nullptr;
    v.trayKnown = false;
    pool_.push_back(std::move(entry));
}

void TrayView::FillPool() {
    // A full tray with its extra slot: the first taps of a level build nothing.
    constexpr std::size_t kPooled = 8;
    // The map's buckets too: the first take inserts without a rehash.
    views_.reserve(2 * kPooled);
    while (pool_.size() + views_.size() < kPooled) {
        Views made;
        Park(made.extract(made.emplace(nullptr, MakeView("")).first));
    }
}

void TrayView::Sync(std::int64_t frame, const FieldTileViews& board) {
    DropFieldCollector& tray = field_->Tray();
    const Vec3 anchor = tray.AnchorWorldPosition();
    const float body = tray.BodyScale();
    if (!(anchor == anchorShown_) || body != bodyShown_) {
        anchorShown_ = anchor;
        bodyShown_ = body;
        trayObject_->transform()->position({anchor.X, anchor.Y, 10.f});
        trayObject_->transform()->localScale({body, body, 1.f});
    }
    const auto& shown = tray.OwnedViews();
    for (auto it = views_.begin(); it != views_.end();) {
        if (std::find_if(shown.begin(), shown.end(), [d = it->first](const auto& v) { return v.get() == d; }) ==
            shown.end()) {
            const auto next = std::next(it);
            Park(views_.extract(it));
            it = next;
        } else {
            ++it;
        }
    }
    for (const auto& owned : shown) {
        DropTile* d = owned.get();
        auto it = views_.find(d);
        if (it == views_.end()) {
            it = views_.insert(Take(d, frame)).position;
            // One line a tile: a play session's log shows which taps landed.
            // Put together on the stack: the tap frame allocates no string for it.
            constexpr std::string_view kHead = "tray takes a tile (", kTail = " held)";
            char line[64];
            char* end = std::copy(kHead.begin(), kHead.end(), line);
            end = std::to_chars(end, line + sizeof line - kTail.size(), shown.size()).ptr;
            end = std::copy(kTail.begin(), kTail.end(), end);
            Log::Info(kTag, std::string_view(line, std::size_t(end - line)));
        }
        SceneTileView& v = it->second;
        if (v.shadowFromFrame && frame >= v.shadowFromFrame) {
            v.shadowFromFrame = 0;
            v.trayShadow->_item = d;
        }
        // The face: the tray tile's own, else its field tile's, worked out again when that
        // tile's style or colour changed.
        // A taken view's starting face matters only when no picture of the tile's replaces it.
        const SpritePtr& face = d->pictureSprite();
        if (face && !face->picture.empty()) {
            v.facePending = false;
            v.ShowPicture(face->picture);
            v.faceKnown = false;
        } else if (Tile* real = d->RealTile()) {
            std::string copied;
            const std::string& color = v.FaceColor(*real, copied);
            if (!v.faceKnown || v.faceTile != real || v.faceStyle != real->StyleVersion() || v.faceColor != color) {
                // A tile just taken from the board brings the face its field view worked out
                // from the same style and colour.
                const SceneTileView* onBoard = board.At(field_->IndexOf(real));
                const bool sameFace = onBoard && onBoard->faceKnown && onBoard->colorTile == real &&
                                      onBoard->faceStyle == real->StyleVersion() && onBoard->faceColor == color;
                std::string worked;
                const std::string& picture = sameFace ? onBoard->picture : (worked = TilePicture(*real));
                if (v.facePending && picture.empty()) StartFace(v, d);
                v.facePending = false;
                if (sameFace) v.ShowPictureOf(*onBoard);
                else v.ShowPicture(picture);
                v.faceKnown = true;
                v.faceTile = real;
                v.faceStyle = real->StyleVersion();
                v.faceColor = color;
            }
        }
        if (v.facePending) StartFace(v, d);
        // The pose, rewritten when it or a picture changed.
        const TileTransform pose = tray.ViewTransform(*d);
        const float turn = TrayTileTurnScaleX(*d);
        const void* backSprite = v.back->sprite().get();
        const void* picSprite = v.pic->sprite().get();
        if (v.trayKnown && v.trayPosition == pose.position && v.traySize == pose.size &&
            v.trayRotation == pose.rotation && v.trayTurn == turn && v.trayBack == backSprite && v.trayPic == picSprite)
            continue;
        v.trayKnown = true;
        v.trayPosition = pose.position;
        v.traySize = pose.size;
        v.trayRotation = pose.rotation;
        v.trayTurn = turn;
        v.trayBack = backSprite;
        v.trayPic = picSprite;
        const float s = kTileArt * pose.size / SpriteWidth(v.back->sprite());
        PlaceView(v.root->transform(), {pose.position.X, pose.position.Y, pose.position.Z}, turn_.Get(pose.rotation),
                  {s * turn, s, 1.f});
        const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
        v.pic->transform()->localScale({picScale, picScale, 1.f});
    }
}

void TrayView::Resync(std::int64_t frame, const FieldTileViews& board) {
    for (auto& [d, v] : views_) {
        v.faceKnown = false;
        v.colorTile = nullptr;
        v.trayKnown = false;
    }
    anchorShown_ = {-1e9f, 0.f, 0.f};
    bodyShown_ = -1.f;
    Sync(frame, board);
}

void TrayView::ParkAll() {
    while (!views_.empty()) Park(views_.extract(views_.begin()));
}

void TrayView::ClearBody() {
    if (!trayObject_) return;
    for (int i = trayObject_->transform()->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(trayObject_->transform()->GetChild(i)->gameObject());
    if (auto* body = trayObject_->GetComponent<SpriteRenderer>()) body->sprite(nullptr);
}

GameObject* TrayView::ViewOf(const DropTile* tile) const {
    auto it = views_.find(tile);
    return it == views_.end() ? nullptr : it->second.root;
}

DropTile* TrayView::TileAt(Vector3 world) const {
    if (!field_) return nullptr;
    const float half = 0.5f * field_->Tray().GetDropTileWidth() * field_->Tray().BodyScale();
    for (auto& [tile, v] : views_) {
        const Vector3 c = v.root->transform()->position();
        if (std::fabs(world.x - c.x) <= half && std::fabs(world.y - c.y) <= half * 1.2f) return const_cast<DropTile*>(tile);
    }
    return nullptr;
}

}  // namespace qb
