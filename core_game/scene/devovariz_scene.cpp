#include "core_game/scene/devovariz_scene.h"

#include <algorithm>
#include <cmath>

#include "board/framework/feature_queries.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/input.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/text.h"

namespace qb {
namespace {

using engine::ArtKit;
using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kTag = "DevoVariz";
constexpr float kTileArt = 2.44140625f;  // a tile's side at scale 1, field units
constexpr float kTrayY = -3.6f;
constexpr float kPanelY = 3.6f;
constexpr float kScoreY = 4.45f;

float SpriteWidth(const engine::SpritePtr& s) { return s ? std::max(s->size().x, 1e-4f) : 1.f; }

}  // namespace

int LevelIndexFromArguments(int fallback) {
    try {
        if (auto v = CommandLineUtils::IntArgument("--levelindex")) return *v;
    } catch (const std::exception& e) {
        Log::Warning(kTag, std::string("launch arguments unreadable: ") + e.what());
    }
    return fallback;
}

DevoVarizBehaviour* BuildDevoVarizScene(const DevoVarizSceneOptions& options) {
    if (!options.packs) {
        Log::Error(kTag, "the core scene needs the level packs");
        return nullptr;
    }
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position({0.f, 0.f, -10.f});
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographicSize(5.f);
    camera->backgroundColor(Color::FromHex(0x6FB7A8));

    auto* back = GameObject::Create("Back");
    back->transform()->position({0.f, 0.5f, 20.f});
    auto* backSr = back->AddComponent<SpriteRenderer>();
    backSr->sprite(ArtKit::RoundedPanel(40, Color::FromHex(0xF3E7C9)));
    backSr->drawMode(engine::SpriteDrawMode::Sliced);
    backSr->size({5.4f, 7.6f});
    backSr->sortingOrder(-10);

    auto* fieldGo = GameObject::Create("Field");
    auto* trayGo = GameObject::Create("DropField");
    trayGo->transform()->position({0.f, kTrayY, 10.f});
    auto* scoreGo = GameObject::Create("Score");
    scoreGo->transform()->position({0.f, kScoreY, 0.f});
    scoreGo->AddComponent<SpriteRenderer>()->sortingOrder(50);

    auto* driverGo = GameObject::Create("DevoVarizBehaviour");
    auto* driver = driverGo->AddComponent<DevoVarizBehaviour>();
    driver->Setup(options, camera, fieldGo, trayGo, scoreGo);
    return driver;
}

void DevoVarizBehaviour::Setup(const DevoVarizSceneOptions& options, engine::Camera* camera, GameObject* fieldObject,
                               GameObject* trayObject, GameObject* scoreObject) {
    options_ = options;
    camera_ = camera;
    fieldObject_ = fieldObject;
    trayObject_ = trayObject;
    scoreObject_ = scoreObject;
    field_ = std::make_unique<Field>(options.packs, options.settings, this);
    if (!options.packName.empty()) field_->LevelsPackName(options.packName);
    field_->LevelIndex(options.levelIndex);
    if (options.seed) field_->LevelSeed(*options.seed);
    field_->Awake();
    audio_ = gameObject()->AddComponent<engine::AudioSource>();
    using engine::AudioClip;
    clips_["level_start"] = AudioClip::Chord("level_start", {523.f, 659.f, 784.f}, 0.35f, 0.3f);
    clips_["level_complete"] = AudioClip::Sequence("level_complete", {AudioClip::Tone("c1", 523.f, 0.12f, 0.3f),
                                                                      AudioClip::Tone("c2", 659.f, 0.12f, 0.3f),
                                                                      AudioClip::Chord("c3", {784.f, 1046.f}, 0.4f, 0.3f)});
    clips_["level_failed"] = AudioClip::Chord("level_failed", {196.f, 233.f}, 0.6f, 0.3f, AudioClip::Wave::Triangle);
    clips_["tile_tap"] = AudioClip::Tone("tile_tap", 880.f, 0.04f, 0.2f, AudioClip::Wave::Triangle);
    clips_["whoosh"] = AudioClip::Noise("whoosh", 0.08f, 0.08f, 3);
    clips_["drop_end"] = AudioClip::Tone("drop_end", 440.f, 0.05f, 0.15f);
    clips_["combo_reset"] = AudioClip::Noise("combo_reset", 0.15f, 0.15f, 7);
    clips_["match_add"] = AudioClip::Tone("match_add", 1318.f, 0.08f, 0.15f);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "match_" + std::to_string(i);
        clips_[name] = AudioClip::Chord(name, {523.f * std::pow(1.122f, float(i)), 659.f * std::pow(1.122f, float(i))}, 0.2f, 0.25f);
    }
}

void DevoVarizBehaviour::Start() {
    FieldPlacement placement;
    placement.orthographicSize = camera_ ? camera_->orthographicSize() : 5.f;
    placement.aspect = camera_ ? camera_->aspect() : 9.f / 16.f;
    placement.panelY = kPanelY;
    placement.trayY = kTrayY;
    DropFieldCollector::Placement tray;
    tray.anchor = {0.f, kTrayY, 0.f};
    tray.orthographicSize = placement.orthographicSize;
    tray.aspect = placement.aspect;
    try {
        field_->Start(placement, tray);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("the level could not be set up: ") + e.what());
        failed_ = true;
        ScoreText("level " + std::to_string(options_.levelIndex) + " could not be loaded");
        RenderScore();
        return;
    }
    tiles_.reserve(field_->TileCount());
    for (int i = 0; i < field_->TileCount(); ++i)
        tiles_.push_back(MakeTileView(fieldObject_->transform(), field_->GetTile(i)->Color(), "Tile" + std::to_string(i)));

    // The tray's body and its seven slots.
    const float w = field_->Tray().GetDropTileWidth();
    auto* body = trayObject_->AddComponent<SpriteRenderer>();
    body->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x8A5A3B), Color::FromHex(0x5E3B24), 6));
    body->drawMode(engine::SpriteDrawMode::Sliced);
    body->size({w * 8.f + 0.2f, w * 1.45f});
    body->sortingOrder(-5);
    for (int i = 0; i < 7; ++i) {
        auto* slot = GameObject::Create("Slot" + std::to_string(i), trayObject_->transform());
        slot->transform()->localPosition({field_->Tray().DropTileFrom() + w * float(i), 0.f, -1.f});
        auto* sr = slot->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0x6B4329)));
        sr->drawMode(engine::SpriteDrawMode::Sliced);
        sr->size({w * 0.9f, w * 1.1f});
        sr->sortingOrder(-4);
    }
    SyncTiles();
}

DevoVarizBehaviour::TileView DevoVarizBehaviour::MakeTileView(engine::Transform* parent, const std::string& color,
                                                             const std::string& name) {
    TileView v;
    v.root = GameObject::Create(name, parent);
    v.back = v.root->AddComponent<SpriteRenderer>();
    v.back->sprite(ArtKit::TileBack(128));
    auto* pic = GameObject::Create("tilepic", v.root->transform());
    pic->transform()->localPosition({0.f, 0.04f, -0.001f});
    v.pic = pic->AddComponent<SpriteRenderer>();
    const std::string& emoji = TilePalette::EmojiFor(color);
    if (!emoji.empty()) v.pic->sprite(engine::EmojiAtlas::Instance().Get(emoji));
    v.pic->sortingOrder(1);
    return v;
}

void DevoVarizBehaviour::Update() {
    if (failed_ || !field_) return;
    ReadInput();
    field_->Step(Clock().deltaTime());
    SyncTiles();
    SyncTray();
    RenderScore();
}

void DevoVarizBehaviour::ReadInput() {
    if (!camera_ || !field_->IsActive()) return;
    engine::Input& in = engine::Input::Current();
    auto push = [&](Vector2 p, TapMove::Phase phase) {
        const Vector3 w = camera_->ScreenToWorldPoint({p.x, p.y, 10.f});
        field_->Tap(TapMove::At({p.x, p.y}, {w.x, w.y}, phase));
    };
    if (in.touchCount() == 0) {
        if (in.GetMouseButtonDown(0)) push(in.mousePosition(), TapMove::Phase::Down);
        else if (in.GetMouseButton(0)) push(in.mousePosition(), TapMove::Phase::Move);
        else if (in.GetMouseButtonUp(0)) push(in.mousePosition(), TapMove::Phase::Up);
        return;
    }
    const engine::Touch t = in.GetTouch(0);
    switch (t.phase) {
        case engine::TouchPhase::Began: push(t.position, TapMove::Phase::Down); break;
        case engine::TouchPhase::Moved: push(t.position, TapMove::Phase::Move); break;
        case engine::TouchPhase::Ended: push(t.position, TapMove::Phase::Up); break;
        default: break;
    }
}

void DevoVarizBehaviour::SyncTiles() {
    const float fieldScale = field_->scale().X;
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        Tile& t = *field_->GetTile(i);
        TileView& v = tiles_[i];
        const bool shown = t.activeSelf() && t.pose().visible;
        if (v.root->activeSelf() != shown) v.root->SetActive(shown);
        if (!shown) continue;
        const TilePose& pose = t.pose();
        const Vec3 world = field_->TileWorldPosition(t);
        v.root->transform()->position({world.X, world.Y, world.Z});
        const float side = kTileArt * fieldScale;
        const float flip = std::cos(pose.flip * 3.14159265f / 180.f);
        const float sx = side * pose.scale.X / SpriteWidth(v.back->sprite()) * flip;
        const float sy = side * pose.scale.Y / SpriteWidth(v.back->sprite());
        v.root->transform()->localScale({sx, sy, 1.f});
        v.root->transform()->localEulerAngles({0.f, 0.f, pose.rotation + field_->rotation()});
        const float g = std::clamp(pose.grey, 0.f, 1.5f);
        v.back->color(Color(g, g, g, 1.f));
        v.pic->color(Color(g, g, g, 1.f));
        const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
        v.pic->transform()->localScale({picScale * pose.picScaleX, picScale * pose.picScaleY, 1.f});
        v.pic->transform()->localPosition({0.f, 0.04f + pose.picOffsetY * SpriteWidth(v.back->sprite()) / kTileArt, -0.001f});
        v.pic->transform()->localEulerAngles({0.f, 0.f, pose.picRotation});
    }
}

void DevoVarizBehaviour::SyncTray() {
    DropFieldCollector& tray = field_->Tray();
    const Vec3 anchor = tray.AnchorWorldPosition();
    trayObject_->transform()->position({anchor.X, anchor.Y, 10.f});
    const float body = tray.BodyScale();
    trayObject_->transform()->localScale({body, body, 1.f});
    std::vector<DropTile*> views = tray.AllViews();
    for (auto it = drops_.begin(); it != drops_.end();) {
        if (std::find(views.begin(), views.end(), it->first) == views.end()) {
            GameObject::Destroy(it->second.root);
            it = drops_.erase(it);
        } else {
            ++it;
        }
    }
    for (DropTile* d : views) {
        auto it = drops_.find(d);
        if (it == drops_.end()) {
            it = drops_.emplace(d, MakeTileView(nullptr, d->Color(), "DropTile")).first;
            it->second.back->sortingOrder(20);
            it->second.pic->sortingOrder(21);
        }
        TileView& v = it->second;
        const Vec3 p = anchor + d->localPosition() * body;
        v.root->transform()->position({p.X, p.Y, p.Z});
        const float s = kTileArt * d->localSize() * body / SpriteWidth(v.back->sprite());
        v.root->transform()->localScale({s, s, 1.f});
        v.root->transform()->localEulerAngles({0.f, 0.f, d->localRotation()});
        const float picScale = 0.62f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.pic->sprite());
        v.pic->transform()->localScale({picScale, picScale, 1.f});
    }
}

Vector2 DevoVarizBehaviour::TileScreenPoint(int index) const {
    Tile* t = field_ ? field_->GetTile(index) : nullptr;
    if (!t || !camera_) return {};
    const Vec3 w = field_->TileWorldPosition(*t);
    const Vector3 s = camera_->WorldToScreenPoint({w.X, w.Y, w.Z});
    return {s.x, s.y};
}

void DevoVarizBehaviour::PlaySound(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end() || !audio_) return;
    audio_->PlayOneShot(it->second);
}

void DevoVarizBehaviour::ScoreText(const std::string&) {
    const int stars = field_ ? field_->HowManyStars() : 0;
    scoreText_ = "Level " + std::to_string(options_.levelIndex) + "   " + std::to_string(field_ ? field_->Score() : 0) +
                 "   " + std::string(static_cast<std::size_t>(stars), '*');
}

void DevoVarizBehaviour::Manage(const std::string& command) {
    Log::Info(kTag, "core screen command " + command);
    if (command == "LevelCompleteMenu")
        scoreText_ = "🎉 Level complete! " + std::to_string(field_->Score()) + " " +
                     std::string(static_cast<std::size_t>(field_->HowManyStars()), '*');
    else if (command == "LevelFailedMenu")
        scoreText_ = "😿 Out of room! " + std::to_string(field_->Score());
}

void DevoVarizBehaviour::RenderScore() {
    if (!scoreObject_ || scoreText_ == shownScore_) return;
    shownScore_ = scoreText_;
    engine::TextSettings settings;
    settings.fontSize = 30.f;
    settings.style = engine::FontStyle::Bold;
    settings.color = Color::FromHex(0x3B2A1A);
    settings.wrap = false;
    const engine::TextLayout layout = engine::LayoutText(scoreText_, settings, {540.f, 60.f});
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    auto* sr = scoreObject_->GetComponent<SpriteRenderer>();
    if (!sr) return;
    sr->sprite(texture ? engine::Sprite::Create(texture, 96.f) : nullptr);
}

}  // namespace qb
