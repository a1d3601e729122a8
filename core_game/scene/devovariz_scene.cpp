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

namespace qb {
namespace {

using engine::ArtKit;
using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kTag = "DevoVariz";
constexpr float kTileArt = TileViewConstants::TilePositionConvert;  // a tile's side at scale 1, field units

bool SameShape(const TilePose& a, const TilePose& b) {
    return a.position == b.position && a.scale == b.scale && a.rotation == b.rotation && a.flip == b.flip &&
           a.picOffsetY == b.picOffsetY && a.picScaleX == b.picScaleX && a.picScaleY == b.picScaleY &&
           a.picRotation == b.picRotation && a.visible == b.visible;
}

constexpr int kTileColour = 1;  // the shade (uncovered tiles lighten for a while after each move)
constexpr int kTileShape = 2;   // place, size, turns, pictures

/// What of a tile's view must be rewritten (and remembered as synced): its pose, its place on
/// the field, the field's own scale and turn, or its pictures against the last sync. Most tiles
/// rest most of the time, so the frame pays only for the tiles that moved.
template <class Synced>
int TileViewChanged(Synced& last, const TilePose& pose, Vec3 world, float fieldScale, float fieldRotation,
                    const void* back, const void* pic) {
    int changed = 0;
    if (!last.valid || last.pose.grey != pose.grey) changed |= kTileColour;
    if (!last.valid || !SameShape(last.pose, pose) || !(last.world == world) || last.fieldScale != fieldScale ||
        last.fieldRotation != fieldRotation || last.backSprite != back || last.picSprite != pic)
        changed |= kTileShape;
    if (!changed) return 0;
    last.valid = true;
    last.pose = pose;
    last.world = world;
    last.fieldScale = fieldScale;
    last.fieldRotation = fieldRotation;
    last.backSprite = back;
    last.picSprite = pic;
    return changed;
}

/// A local place and turn, rewritten together (one change of the subtree) when both changed;
/// a part that stays keeps its stored value.
void SetLocalPlaceAndTurn(engine::Transform* t, Vector3 place, const engine::Quaternion& turn) {
    if (!(place == t->localPosition()) && !(turn == t->localRotation())) {
        t->SetLocalPositionAndRotation(place, turn);
    } else {
        t->localPosition(place);
        t->localRotation(turn);
    }
}

/// A view's place (world), turn and size: as position, localRotation and localScale set one
/// by one. A parentless view's world place is its local one.
void PlaceView(engine::Transform* t, Vector3 place, const engine::Quaternion& turn, Vector3 size) {
    if (t->parent()) {
        t->position(place);
        t->localRotation(turn);
    } else {
        SetLocalPlaceAndTurn(t, place, turn);
    }
    t->localScale(size);
}

constexpr float kTrayY = -3.45f;  // room below for the power-up buttons and their badges
constexpr float kPanelY = 3.6f;
constexpr float kScoreY = 4.45f;
constexpr float kBarY = 3.95f;
constexpr float kBarWidth = 3.2f;
constexpr float kButtonsY = -4.45f;
constexpr float kButtonRadius = 0.38f;
const char* const kPowerUpEmoji[4] = {"↩️", "🔀", "💡", "⏬"};

engine::SpritePtr TextSprite(const std::string& text, float fontSize, Color color, float ppu, Vector2 box = {540.f, 120.f}) {
    engine::TextSettings settings;
    settings.fontSize = fontSize;
    settings.style = engine::FontStyle::Bold;
    settings.color = color;
    settings.wrap = false;
    const engine::TextLayout layout = engine::LayoutText(text, settings, box);
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    return texture ? engine::Sprite::Create(texture, ppu) : nullptr;
}

float SpriteWidth(const engine::SpritePtr& s) { return s ? std::max(s->size().x, 1e-4f) : 1.f; }

// In the top-left corner, clear of the stars bar.
constexpr float kMascotX = -2.32f;
constexpr float kMascotY = 4.28f;

/// What the tutors read of the core screen.
class TutorialScene final : public ITutorialScene {
public:
    explicit TutorialScene(DevoVarizBehaviour* driver) : d_(driver) {}
    bool Paused() const override { return DevoVarizBehaviour::Paused; }
    bool FieldActive() const override { return d_->field() && !d_->failedToStart() && d_->field()->IsActive(); }
    /// The player's level through the profile when the scene has the data model (-1 without a
    /// current profile); else the level the field plays.
    int LevelNumber() const override {
        if (Contexts* contexts = d_->contexts()) return ProfileBridge(contexts).debugCurrentLevel();
        return d_->field() ? d_->field()->LevelIndex() : -1;
    }
    const ILevel* CurrentLevel() const override { return d_->field() ? d_->field()->CurrentLevel() : nullptr; }
    int TrayCount() const override { return d_->field() ? d_->field()->Tray().DropTilesCount() : 0; }
    bool Is3DropTilesEnabled() const override { return d_->field() && d_->field()->Tray().Is3DropTilesEnabled(); }
    bool ButtonEnabled(int type) const override {
        return type >= 0 && type < 4 && !d_->powerUps().hidden() && d_->powerUps().button(type).IsEnable();
    }
    GameObject* TargetObject(Target target) override { return d_->TutorTarget(target); }
    bool InTapRect(Vector2 screen) const override {
        if (!d_->field()) return false;
        const Vector2 w = ScreenToWorld(screen);
        return d_->field()->tapZone().TapCrop({w.x, w.y});
    }
    Vector2 ScreenToWorld(Vector2 screen) const override {
        if (!d_->camera()) return screen;
        const Vector3 w = d_->camera()->ScreenToWorldPoint({screen.x, screen.y, 10.f});
        return {w.x, w.y};
    }
    void TrackTutorialStep(int step, const std::string& levelName) override {
        d_->Report("TrackTutorialStep", std::to_string(step) + ":" + levelName);
    }

private:
    DevoVarizBehaviour* d_;
};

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

    // The backdrop holder and its backdrops (a sky and the board's panel): one per level in turn.
    auto* back = GameObject::Create("Back");
    back->transform()->position({0.f, 0.f, 20.f});
    auto* select = back->AddComponent<SelectBack>();
    auto* backdrops = GameObject::Create("Backdrops");
    backdrops->SetActive(false);
    const std::uint32_t themes[][2] = {{0x6FB7A8, 0xF3E7C9}, {0x7FA6D6, 0xEAF1F7}, {0xD8A27F, 0xF8EBDD}, {0x9D92CF, 0xF0ECF8}};
    for (const auto& theme : themes) {
        auto* backdrop = GameObject::Create("Backdrop" + std::to_string(select->_backs.size()), backdrops->transform());
        auto* sky = GameObject::Create("Sky", backdrop->transform());
        sky->transform()->localPosition({0.f, 0.f, 5.f});
        auto* skySr = sky->AddComponent<SpriteRenderer>();
        skySr->sprite(ArtKit::RoundedPanel(4, Color::FromHex(theme[0])));
        skySr->drawMode(engine::SpriteDrawMode::Sliced);
        skySr->size({12.f, 20.f});
        skySr->sortingOrder(-20);
        sky->AddComponent<AutoSizeFullScreen>();  // landscape windows too
        auto* panel = GameObject::Create("Panel", backdrop->transform());
        panel->transform()->localPosition({0.f, 0.5f, 0.f});
        auto* backSr = panel->AddComponent<SpriteRenderer>();
        backSr->sprite(ArtKit::RoundedPanel(40, Color::FromHex(theme[1])));
        backSr->drawMode(engine::SpriteDrawMode::Sliced);
        backSr->size({5.4f, 7.6f});
        backSr->sortingOrder(-10);
        select->_backs.push_back(backdrop);
    }

    auto* fieldGo = GameObject::Create("Field");
    auto* trayGo = GameObject::Create("DropField");
    trayGo->transform()->position({0.f, kTrayY, 10.f});
    auto* scoreGo = GameObject::Create("Score");
    scoreGo->transform()->position({0.f, kScoreY, 0.f});
    scoreGo->AddComponent<SpriteRenderer>()->sortingOrder(50);

    CoreScreenFlow::RegisterScreens();
    auto* driverGo = GameObject::Create("DevoVarizBehaviour");
    auto* driver = driverGo->AddComponent<DevoVarizBehaviour>();
    driver->Setup(options, camera, fieldGo, trayGo, scoreGo, back);
    return driver;
}

void DevoVarizBehaviour::Setup(const DevoVarizSceneOptions& options, engine::Camera* camera, GameObject* fieldObject,
                               GameObject* trayObject, GameObject* scoreObject, GameObject* background) {
    options_ = options;
    back_ = background;
    camera_ = camera;
    fieldObject_ = fieldObject;
    trayObject_ = trayObject;
    scoreObject_ = scoreObject;
    field_ = std::make_unique<Field>(options.packs, options.settings, this);
    if (!options.packName.empty()) field_->LevelsPackName(options.packName);
    field_->LevelIndex(options.levelIndex);
    if (options.seed) field_->LevelSeed(*options.seed);
    field_->Awake();
    level_ = std::make_unique<FieldCoreLevel>(field_.get());
    flow_ = std::make_unique<CoreScreenFlow>(level_.get(), options.contexts, options.host, options.settings);
    flow_->levelDesignMode = IsLevelDesignMode();
    flow_->manage = [this](const std::string& command) { Manage(command); };
    if (options.uiFrame) {
        IUIFrame* frame = options.uiFrame;
        flow_->openWindow = [this](const std::string& id, std::shared_ptr<IWindowProperties> p) { OpenWindow(id, std::move(p)); };
        flow_->showPanel = [frame](const std::string& id, std::shared_ptr<IPanelProperties> p) {
            if (!frame->ShowPanel(id, std::move(p))) Log::Error(kTag, "no panel " + id);
        };
        windowToken_ = frame->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { OnWindowChange(w, v); });
        frameAlive_ = engine::Handle<engine::Behaviour>(dynamic_cast<engine::Behaviour*>(frame));
    }
    if (options.contexts) {
        auto source = std::make_unique<PowerUpsBehaviour>(*options.contexts);
        PowerUpsBehaviour* raw = source.get();
        slotPowerUps_.ExtraSlotAtStart = [raw] { return raw->ExtraSlotAtStart(); };
        slotPowerUps_.AttemptUseExtraSlot = [raw] { return raw->AttemptUseExtraSlot(); };
        source_ = std::move(source);
    } else {
        source_ = std::make_unique<LocalPowerUps>();
        slotPowerUps_.ExtraSlotAtStart = [] { return false; };
        slotPowerUps_.AttemptUseExtraSlot = [] { return true; };
    }
    audio_ = gameObject()->AddComponent<engine::AudioSource>();
    using engine::AudioClip;
    clips_["level_start"].clip = AudioClip::Chord("level_start", {523.f, 659.f, 784.f}, 0.35f, 0.3f);
    clips_["level_complete"].clip = AudioClip::Sequence("level_complete", {AudioClip::Tone("c1", 523.f, 0.12f, 0.3f),
                                                                      AudioClip::Tone("c2", 659.f, 0.12f, 0.3f),
                                                                      AudioClip::Chord("c3", {784.f, 1046.f}, 0.4f, 0.3f)});
    clips_["level_failed"].clip = AudioClip::Chord("level_failed", {196.f, 233.f}, 0.6f, 0.3f, AudioClip::Wave::Triangle);
    clips_["tile_tap"].clip = AudioClip::Tone("tile_tap", 880.f, 0.04f, 0.2f, AudioClip::Wave::Triangle);
    clips_["whoosh"].clip = AudioClip::Noise("whoosh", 0.08f, 0.08f, 3);
    clips_["drop_end"].clip = AudioClip::Tone("drop_end", 440.f, 0.05f, 0.15f);
    clips_["combo_reset"].clip = AudioClip::Noise("combo_reset", 0.15f, 0.15f, 7);
    clips_["match_add"].clip = AudioClip::Tone("match_add", 1318.f, 0.08f, 0.15f);
    // Each lit star rings a little higher; a flying star lands with a soft tick.
    clips_["star_1"].clip = AudioClip::Chord("star_1", {784.f, 988.f}, 0.25f, 0.22f);
    clips_["star_2"].clip = AudioClip::Chord("star_2", {880.f, 1109.f}, 0.25f, 0.22f);
    clips_["star_3"].clip = AudioClip::Chord("star_3", {988.f, 1245.f, 1480.f}, 0.35f, 0.22f);
    clips_["star_end"].clip = AudioClip::Tone("star_end", 1568.f, 0.03f, 0.06f, AudioClip::Wave::Triangle);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "match_" + std::to_string(i);
        clips_[name].clip = AudioClip::Chord(name, {523.f * std::pow(1.122f, float(i)), 659.f * std::pow(1.122f, float(i))}, 0.2f, 0.25f);
    }
    BuildWinJingle();
    // The level's opening chord is a melody: it follows the music switch, not the sound one alone.
    levelStartSound_ = GameObject::Create("LevelStartSound", gameObject()->transform());
    levelStartSound_->SetActive(false);
    levelStartSound_->tag("sound:melody");
    auto* opening = levelStartSound_->AddComponent<engine::AudioSource>();
    opening->clip(clips_["level_start"].clip);
    opening->playOnAwake(true);
    levelStartSound_->AddComponent<DestroySoundAfterPlay>();
}

// The won level's jingle: a template object that each win copies. The copy ducks the music while
// it plays, buzzes once and goes when it is done.
void DevoVarizBehaviour::BuildWinJingle() {
    std::shared_ptr<engine::AudioClip> clip = engine::AudioSystem::Current().GetClip("jingle_win");
    if (!clip) clip = engine::AudioClip::Tone("jingle_win", 784.f, 0.5f, 0.3f);
    winJingle_ = GameObject::Create("WinJingle", gameObject()->transform());
    winJingle_->SetActive(false);
    auto* source = winJingle_->AddComponent<engine::AudioSource>();
    source->clip(clip);
    source->playOnAwake(false);
    winJingle_->AddComponent<JinglePlayer>();
    auto* pitch = winJingle_->AddComponent<SoundRandomPitch>();
    pitch->_pitchRange[0] = 0.98f;
    pitch->_pitchRange[1] = 1.02f;
    auto* buzz = winJingle_->AddComponent<PlayVibration>();
    buzz->SetProperties(PlayVibrationProperties{5, 0.f, VibrationEffectPredefines::Effect_Click});
    // Long enough for the music to go down, the jingle and the music to come back.
    float duck = 1.f, back = 1.f;
    if (IAudioService* audio = ServicesInstance::Audio()) {
        duck = audio->MusicFadeOutDuration();
        back = audio->MusicFadeInDuration();
    }
    winJingle_->AddComponent<DestroyByTime>()->_time = duck + clip->length() + back + 0.1f;
}

void DevoVarizBehaviour::PlayWinJingle() {
    if (winJingle_) Sounds::SoundPlay(winJingle_, gameObject()->transform());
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
    if (SelectBack* select = back_ ? back_->GetComponent<SelectBack>() : nullptr) {
        const int level = options_.contexts ? ProfileBridge(options_.contexts).debugCurrentLevel() : -1;
        select->Init(std::max(level, 0), field_->fxRandom());
    }
    tiles_.reserve(field_->TileCount());
    viewsAll_ = true;
    for (int i = 0; i < field_->TileCount(); ++i)
        tiles_.push_back(MakeTileView(fieldObject_->transform(), field_->GetTile(i)->Color(), "Tile" + std::to_string(i)));
    // A tile's back and face sort as one: an upper tile hides the whole tile beneath it.
    for (TileView& v : tiles_) v.group = v.root->AddComponent<engine::SortingGroup>();
    // Each casts a shadow on the tiles below while it moves.
    for (TileView& v : tiles_) {
        auto* shadow = GameObject::Create("Shadow", v.root->transform());
        shadow->transform()->localPosition({0.f, 0.f, 0.001f});
        auto* sr = shadow->AddComponent<SpriteRenderer>();
        sr->sprite(v.back->sprite());
        sr->color(Color(0.f, 0.f, 0.f, 0.25f));
        sr->sortingOrder(-1);
        v.shadow = shadow->AddComponent<ShadowTile>();
        v.shadow->sleepAtRest = true;
    }

    // The tray's body and its slots.
    const float w = field_->Tray().GetDropTileWidth();
    auto* body = trayObject_->AddComponent<SpriteRenderer>();
    body->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x8A5A3B), Color::FromHex(0x5E3B24), 6));
    body->drawMode(engine::SpriteDrawMode::Sliced);
    body->size({w * 8.f + 0.2f, w * 1.45f});
    body->sortingOrder(-5);
    // The eighth stands under its offer's placeholder and shows once the slot is the player's.
    for (int i = 0; i < 8; ++i) {
        auto* slot = GameObject::Create("Slot" + std::to_string(i), trayObject_->transform());
        if (i == 7) slot->SetActive(false);
        slot->transform()->localPosition({field_->Tray().DropTileFrom() + w * float(i), 0.f, -1.f});
        auto* sr = slot->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0x6B4329)));
        sr->drawMode(engine::SpriteDrawMode::Sliced);
        sr->size({w * 0.9f, w * 1.1f});
        sr->sortingOrder(-4);
    }
    BuildHud();
    BuildEffects();
    FillDropPool();
    // The tap's tile effect is made ahead too (its picture drawn now, not at the first tap).
    const std::string& tapEffect = field_->tapBehaviour()._tapTileEffect;
    if (tapEffects_.empty() && !tapEffect.empty() && fieldObject_) {
        engine::Transform* parent = fieldObject_->transform()->parent();
        SpecialTileEffect* ready[] = {SpecialTileEffect::Spawn(tapEffect, {}, 1.f, parent, tapEffects_),
                                      SpecialTileEffect::Spawn(tapEffect, {}, 1.f, parent, tapEffects_)};
        for (SpecialTileEffect* e : ready) e->End();
    }
    SyncTiles();
}

void DevoVarizBehaviour::BuildEffects() {
    if (tutorialScene_) return;  // once per scene visit: a restart keeps mascot and tutors
    tutorialScene_ = std::make_unique<TutorialScene>(this);
    tutorials_ = BuildTutorials(tutorialScene_.get());

    // The mascot sits by the score line and idles; the field's reactions play on it.
    auto* catGo = GameObject::Create("Cat");
    const float halfWidth = camera_ ? camera_->orthographicSize() * camera_->aspect() : 2.8f;
    catGo->transform()->position({std::max(kMascotX, 0.55f - halfWidth), kMascotY, 0.f});
    auto* skeleton = catGo->AddComponent<engine::SkeletonAnimation>();
    skeleton->scale = 0.0022f;
    skeleton->sortingOrder = 52;
    skeleton->skeletonDataAsset("skeletons/cat.json");
    catGo->AddComponent<engine::CircleCollider2D>()->radius(0.4f);
    auto* dummy = GameObject::Create("DropTileDummy", catGo->transform());
    dummy->transform()->localPosition({0.35f, -0.2f, 0.f});
    cat_ = catGo->AddComponent<CatAnimations>();
    cat_->DropTileDummy = dummy->transform();
    // The mascot purrs when happy (quick repeats walk the pitch), and the win buzzes.
    PlayAudio purr;
    purr._audioClip = engine::AudioClip::Chord("purr", {196.f, 294.f}, 0.25f, 0.18f, engine::AudioClip::Wave::Triangle);
    purr._pitchVariance = 0.2f;
    purr._multitonicCount = 4;
    purr._volume = 0.8f;
    for (const char* happy : {"in_happy1", "in_happy2", "in_happy3", "in_yes2"}) cat_->stateSounds[happy] = purr;
    PlayVibrationState winBuzz;
    winBuzz._properties = PlayVibrationProperties{8, 0.2f, VibrationEffectPredefines::Effect_None};
    cat_->stateVibrations["win"] = winBuzz;

    auto* fingerGo = GameObject::Create("Finger");
    auto* fingerSr = fingerGo->AddComponent<SpriteRenderer>();
    fingerSr->sprite(engine::EmojiAtlas::Instance().Get("👆"));
    fingerSr->sortingOrder(95);
    const float fs = 0.8f / SpriteWidth(fingerSr->sprite());
    fingerGo->transform()->localScale({fs, fs, 1.f});
    finger_ = fingerGo->AddComponent<Finger>();
    finger_->paused = [] { return DevoVarizBehaviour::Paused; };

    completeEffect_ = GameObject::Create("LevelCompleteEffect");
    completeEffect_->transform()->position({0.f, 1.f, -2.f});
    auto* fx = completeEffect_->AddComponent<SpriteRenderer>();
    fx->sprite(engine::EmojiAtlas::Instance().Get("🎉"));
    fx->sortingOrder(70);
    const float es = 1.6f / SpriteWidth(fx->sprite());
    completeEffect_->transform()->localScale({es, es, 1.f});
    completeEffect_->AddComponent<LevelCompleteEffect>();
    // The confetti pops in and sways while the win shows.
    auto* pop = completeEffect_->AddComponent<AnimFunc>();
    pop->_lifeTime = 0.f;
    pop->_ioSize = {0.6f, 0.f};
    pop->_zRotation = {8.f, 3.f, 0.f};
    completeEffect_->SetActive(false);
}

GameObject* DevoVarizBehaviour::TutorTarget(ITutorialScene::Target target) {
    using T = ITutorialScene::Target;
    auto tileObject = [this](const Tile* tile) -> GameObject* {
        if (!tile) return nullptr;
        for (int i = 0; i < static_cast<int>(tiles_.size()); ++i)
            if (field_->GetTile(i) == tile) return tiles_[static_cast<std::size_t>(i)].root;
        return nullptr;
    };
    if (!field_) return nullptr;
    switch (target) {
        case T::TopTile: return tileObject(field_->GetTopTile());
        case T::TopSpecialTile: return tileObject(field_->GetTopSpecialTile());
        case T::Tray: {
            // The middle one of the seven slots: the highlight sits on a slot, not between two.
            engine::Transform* slot = trayObject_ ? trayObject_->transform()->Find("Slot3") : nullptr;
            return slot ? slot->gameObject() : trayObject_;
        }
        case T::UndoButton: return GetPowerupUndo();
        case T::ShuffleButton: return GetPowerupShuffle();
        case T::HintButton: return GetPowerupHint();
        case T::Drop3Button: return GetPowerupShelfDrop3();
        case T::ExtraSlot: return GetExtraSlot();
        case T::SecondTrayTile: {
            auto it = drops_.find(field_->Tray().Get2DropTile());
            return it == drops_.end() ? nullptr : it->second.root;
        }
        case T::Mascot: return GetDropCat();
    }
    return nullptr;
}

GameObject* DevoVarizBehaviour::GetExtraSlot() const {
    return slotObject_ && slotObject_->activeSelf() ? slotObject_ : nullptr;
}

GameObject* DevoVarizBehaviour::GetDropCat() const { return cat_ ? cat_->gameObject() : nullptr; }

bool DevoVarizBehaviour::StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) {
    CatAnimations* cat = cat_.get();
    if (!cat || !cat->gameObject()->activeInHierarchy()) return false;
    auto once = std::make_shared<std::function<void()>>(std::move(onCatDrop));
    if (!cat->SetAnimation("cat_drop_tile", [once] {
            if (!*once) return;
            auto run = std::move(*once);
            *once = nullptr;
            run();
        }, true))
        return false;
    const engine::Vector3 p = cat->DroppedTilePosition();
    tilePosition = {p.x, p.y, p.z};
    return true;
}

void DevoVarizBehaviour::PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height) {
    if (!field_) return;
    // Kept in world units: the taps are tested on their world point, so the rectangle stays on
    // its tiles when the window changes size.
    field_->tapZone().PushTapZone(xCenter - 0.5f * width, yCenter - 0.5f * height, width, height);
}

void DevoVarizBehaviour::Mascot(const std::string& animation) {
    if (CatAnimations* cat = cat_.get()) cat->SetAnimation(animation, nullptr, false);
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
    ShowPicture(v, TilePalette::EmojiFor(color));
    v.pic->sortingOrder(1);
    return v;
}

void DevoVarizBehaviour::ShowPicture(TileView& v, const std::string& picture) {
    if (picture == v.picture && v.pic->sprite()) return;
    v.picture = picture;
    if (!picture.empty()) v.pic->sprite(engine::EmojiAtlas::Instance().Get(picture));
}

void DevoVarizBehaviour::Update() {
    // The deferred command and the HUD switches wait while a window holds the board.
    if (!Paused) {
        if (_frameCounter == 1 && !_command.empty()) {
            const std::string command = _command;
            Manage(command);
        }
        if (_frameCounter == 2) ApplyHudSwitches();
        if (_frameCounter < 3) ++_frameCounter;
    }
    ReadBackKey();
    if (failed_ || !field_) return;
    ReadInput();
    const float dt = Clock().deltaTime();
    // A window closed without its change event (closed at once) must not leave the board frozen.
    if (Paused && options_.uiFrame && frameAlive_ && !options_.uiFrame->CurrentWindow()) OnWindowChange(nullptr, false);
    Field::Paused = Paused;
    field_->Step(dt);
    if (!Paused) {
        panel_.Update(dt);
        extraSlot_.Update(dt);
    }
    SyncTiles();
    SortTiles();
    ++frames_;
    SyncTray();
    SyncHud();
    SyncFlyingStars(dt);
    RenderScore();
}

Vector3 DevoVarizBehaviour::BarWorldPoint(float place) const {
    const Vector3 c = barObject_ ? barObject_->transform()->position() : Vector3{0.f, kBarY, 0.f};
    return {c.x + (place - 0.5f) * kBarWidth, c.y, c.z};
}

void DevoVarizBehaviour::AddStar(Vec3 position, float delay, float speed) {
    FlyingStar& star = flyingStars_.AddStar(position, delay, speed);
    auto* go = GameObject::Create("FlyingStar");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get("⭐"));
    sr->sortingOrder(60);
    go->transform()->position({position.X, position.Y, 0.f});
    go->transform()->localScale({0.f, 0.f, 1.f});
    starViews_[&star] = {go, sr};
}

GameObject* DevoVarizBehaviour::FlyingStarView(const FlyingStar* star) const {
    auto it = starViews_.find(star);
    return it == starViews_.end() ? nullptr : it->second.root;
}

void DevoVarizBehaviour::StarBurst(int star, bool appear) {
    if (star < 0 || star >= static_cast<int>(barStars_.size())) return;
    auto* go = GameObject::Create(appear ? "StarAppearEffect" : "StarEffect");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get(appear ? "💫" : "✨"));
    sr->sortingOrder(43);
    go->transform()->position(barStars_[static_cast<std::size_t>(star)]->transform()->position());
    go->transform()->localScale({0.f, 0.f, 1.f});
    bursts_.push_back({go, 0.f});
}

void DevoVarizBehaviour::Vibrate(int milliseconds) {
    if (IVibrationService* vibration = ServicesInstance::Vibration()) vibration->Vibrate(milliseconds);
}

void DevoVarizBehaviour::SpawnEffect(const std::string& effect, Vec3 world) {
    if (!field_ || !fieldObject_) return;
    const float size = TileViewConstants::TilePositionConvert * TileViewConstants::TileDefaultScale * field_->scale().X;
    // Played at every tap: the ended ones are reused.
    SpecialTileEffect::Spawn(effect, world, size, fieldObject_->transform()->parent(), tapEffects_);
}

void DevoVarizBehaviour::PowerUpEffect(const std::string& what, Vec3 where) {
    // The tap and use effects as bursts at their points; the ripple spreads over the whole
    // screen from its point (a drop stands in for it without a main camera).
    if (what == "ripple" && RippleEffect::AppendAtWorld({where.X, where.Y, where.Z})) return;
    const char* picture = what == "tap" ? "✨" : what == "use" ? "💥" : "💧";
    auto* go = GameObject::Create("PowerUpEffect_" + what);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get(picture));
    sr->sortingOrder(what == "tap" ? 34 : 61);
    go->transform()->position({where.X, where.Y, where.Z});
    go->transform()->localScale({0.f, 0.f, 1.f});
    bursts_.push_back({go, 0.f});
}

void DevoVarizBehaviour::SyncFlyingStars(float dt) {
    flyingStars_.Pause(Paused);  // the stars stand still with the board under a window
    for (auto& [star, view] : starViews_) {
        const Vec3 p = star->position();
        engine::Transform* t = view.root->transform();
        t->position({p.X, p.Y, 0.f});
        const float s = std::max(star->size(), 0.f) / SpriteWidth(view.sprite->sprite());
        t->localScale({s, s, 1.f});
    }
    for (const auto& star : flyingStars_.stars()) {
        if (!star->done()) continue;
        auto it = starViews_.find(star.get());
        if (it == starViews_.end()) continue;
        GameObject::Destroy(it->second.root);
        starViews_.erase(it);
    }
    flyingStars_.RemoveDone();
    // A burst grows to twice a star's size and fades out in 0.4 s.
    constexpr float kBurst = 0.4f;
    if (!Paused)
        for (Burst& b : bursts_) b.age += dt;
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        if (it->age >= kBurst) {
            GameObject::Destroy(it->root);
            it = bursts_.erase(it);
            continue;
        }
        const float u = it->age / kBurst;
        auto* sr = it->root->GetComponent<SpriteRenderer>();
        const float s = (0.3f + 0.6f * u) / SpriteWidth(sr->sprite());
        it->root->transform()->localScale({s, s, 1.f});
        sr->color(Color(1.f, 1.f, 1.f, 1.f - u));
        ++it;
    }
}

void DevoVarizBehaviour::PressSettingsButton() { flow_->ShowPausePopup(); }

void DevoVarizBehaviour::ReadBackKey() {
    engine::Input& in = engine::Input::Current();
    if (!in.GetKey(engine::KeyCode::Escape)) {
        _wasBackPressed = false;
        return;
    }
    if (!_wasBackPressed) {
        _wasBackPressed = true;
        // The press of the settings button, only while the level is in play (not during the win
        // or loss sequence, not before the board is up).
        engine::Handle<DevoVarizBehaviour> self(this);
        auto press = [self] {
            DevoVarizBehaviour* d = self.get();
            if (d && d->field_ && !d->failed_ && d->field_->IsActive()) d->PressSettingsButton();
        };
        if (options_.contexts) {
            // The UI's back-button system decides: nothing during a screen block or under a
            // window that locks input, and a popup's own request goes first.
            ManageEntity* request = options_.contexts->manage().CreateEntity();
            request->AddCallback(press);
            request->AddUIBackButton(UIBackButtonComponent::Source::Meta);
        } else if (!Paused) {
            press();  // no data model, no back-button system: only a free board takes it
        }
    }
    // While input is off a held key asks again every frame.
    if (options_.contexts) {
        ManageContext& manage = options_.contexts->manage();
        if (manage.hasInputService() && manage.inputService().instance && !manage.inputService().instance->enabled())
            _wasBackPressed = false;
    }
}

void DevoVarizBehaviour::ReadInput() {
    if (!camera_) return;
    engine::Input& in = engine::Input::Current();
    if (Paused) return;
    const bool down = in.touchCount() == 0 ? in.GetMouseButtonDown(0)
                                           : in.GetTouch(0).phase == engine::TouchPhase::Began;
    // While a tutor is up only the tap on what it points at reaches the board and the buttons.
    if (Tutorials* t = tutorials_.get()) {
        const bool any = in.touchCount() > 0 || in.GetMouseButtonDown(0) || in.GetMouseButton(0) || in.GetMouseButtonUp(0);
        const Vector2 p = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        if (any && !t->LetsTapThrough(p, down)) return;
    }
    // The press's world point, worked out once for the HUD, the tray and the field.
    bool pressKnown = false;
    Vector2 pressAt;
    Vector3 pressWorld;
    if (down) {
        pressAt = in.touchCount() == 0 ? in.mousePosition() : in.GetTouch(0).position;
        pressWorld = camera_->ScreenToWorldPoint({pressAt.x, pressAt.y, 10.f});
        pressKnown = true;
        if (tapOver && tapOver(pressWorld)) return;
        if (TapHud(pressWorld)) return;
        if (TapTray(pressWorld)) return;
    }
    if (!field_->IsActive()) return;
    auto push = [&](Vector2 p, TapMove::Phase phase) {
        const Vector3 w = pressKnown && p == pressAt ? pressWorld : camera_->ScreenToWorldPoint({p.x, p.y, 10.f});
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
    tileSynced_.resize(tiles_.size());
    // The field's own pose, probed through its first tile: when it holds, a tile whose pose
    // holds is where it was, and its world place needs no working out.
    bool fieldHeld = false;
    if (!tiles_.empty()) {
        const Tile& t0 = *field_->GetTile(0);
        const Vec3 w0 = field_->TileWorldPosition(t0);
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
    if (!shown) return;
    std::string copied;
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

void DevoVarizBehaviour::ResyncHud() {
    if (failed_ || !field_) return;
    for (ButtonView& v : buttons_) v.synced = false;
    barKnown_ = false;
    SyncHud();
}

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
    trayAnchorShown_ = {-1e9f, 0.f, 0.f};
    trayBodyShown_ = -1.f;
    SyncTray();
}

int DevoVarizBehaviour::TileSortingOrder(Tile& tile) {
    // A free tile takes its style's order, a covered one minus its layer; deeper layers than the
    // band holds share its bottom and sort by depth, above the board's back (-10).
    const int order = tile.IsAvailable() ? tile.Style()->SortingLayerOrder() : tile.LayerOrder();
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

const engine::Quaternion& DevoVarizBehaviour::TurnMemo::Get(float angle) {
    if (!known || std::bit_cast<std::uint32_t>(angle) != std::bit_cast<std::uint32_t>(degrees)) {
        known = true;
        degrees = angle;
        turn = engine::Quaternion::Euler(0.f, 0.f, angle);
    }
    return turn;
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

void DevoVarizBehaviour::BuildHud() {
    const float w = field_->Tray().GetDropTileWidth();
    panel_.origin = {0.f, kButtonsY, 0.f};
    panel_.scale = 1.f;
    panel_.Start(camera_ ? camera_->orthographicSize() : 5.f, camera_ ? camera_->aspect() : 9.f / 16.f);
    panel_.dontShowPowerups = field_->LevelIndex() < field_->_showPowerUpsFromLevel && field_->IsRegularLevel();
    panel_.hidden(panel_.dontShowPowerups);
    for (int type = 0; type < 4; ++type) {
        PowerUp& b = panel_.button(type);
        const float x = (static_cast<float>(type) - 1.5f) * 1.2f;
        b.Setup(type, field_.get(), &panel_, source_.get(), {x, 0.f, 0.f});
        b.SetEnable(type == 1 || type == 2);
        b.onEffect = [this](const std::string& what, Vec3 where) {
            if (what == "start") PlaySound("whoosh");
            else if (what == "end") PlaySound("match_add");
            else if (what == "vibrate") Vibrate(8);
            else if (what == "tap" || what == "use" || what == "ripple") PowerUpEffect(what, where);
        };
        ButtonView v;
        v.root = GameObject::Create("PowerUp" + std::to_string(type));
        v.back = v.root->AddComponent<SpriteRenderer>();
        v.back->sprite(ArtKit::Circle(128, Color::FromHex(0xFFF4DC)));
        v.back->sortingOrder(30);
        auto* icon = GameObject::Create("Icon", v.root->transform());
        v.icon = icon->AddComponent<SpriteRenderer>();
        v.icon->sprite(engine::EmojiAtlas::Instance().Get(kPowerUpEmoji[type]));
        v.icon->sortingOrder(31);
        auto* counter = GameObject::Create("Counter", v.root->transform());
        v.counter = counter->AddComponent<SpriteRenderer>();
        v.counter->sortingOrder(33);
        auto* badge = GameObject::Create("Badge", counter->transform());
        auto* badgeSr = badge->AddComponent<SpriteRenderer>();
        badgeSr->sprite(ArtKit::Circle(64, Color::FromHex(0xD9534F)));
        badgeSr->sortingOrder(32);
        v.flying = GameObject::Create("Flight");
        auto* flightSr = v.flying->AddComponent<SpriteRenderer>();
        flightSr->sprite(engine::EmojiAtlas::Instance().Get(kPowerUpEmoji[type]));
        flightSr->sortingOrder(60);
        v.flying->SetActive(false);
        buttons_.push_back(v);
    }
    settingsButton_ = GameObject::Create("SettingsButton");
    // Inside the screen's edge on narrow phones too.
    const float halfWidth = camera_ ? camera_->orthographicSize() * camera_->aspect() : 2.8f;
    settingsButton_->transform()->position({std::min(2.3f, halfWidth - 0.38f), kScoreY, 0.f});
    auto* gear = settingsButton_->AddComponent<SpriteRenderer>();
    gear->sprite(engine::EmojiAtlas::Instance().Get("⚙️"));
    gear->sortingOrder(50);
    const float gs = 0.6f / SpriteWidth(gear->sprite());
    settingsButton_->transform()->localScale({gs, gs, 1.f});

    // The eighth slot's placeholder.
    slotObject_ = GameObject::Create("ExtraSlot", trayObject_->transform());
    slotObject_->transform()->localPosition({field_->Tray().DropTileFrom() + w * 7.f, 0.f, -1.f});
    auto* slotSr = slotObject_->AddComponent<SpriteRenderer>();
    slotSr->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0xB98A5E), Color::FromHex(0xF2A541), 4));
    slotSr->drawMode(engine::SpriteDrawMode::Sliced);
    slotSr->size({w * 0.9f, w * 1.1f});
    slotSr->sortingOrder(-4);
    auto* mark = GameObject::Create("Mark", slotObject_->transform());
    mark->AddComponent<SlotBunchMarkZoomAnim>();
    auto* plus = GameObject::Create("Plus", mark->transform());
    plus->transform()->localPosition({0.f, 0.f, -0.01f});
    auto* plusSr = plus->AddComponent<SpriteRenderer>();
    plusSr->sprite(engine::EmojiAtlas::Instance().Get("➕"));
    plusSr->sortingOrder(-3);
    const float ps = w * 0.5f / SpriteWidth(plusSr->sprite());
    plus->transform()->localScale({ps, ps, 1.f});
    // What the placeholder leaves when it has shrunk away: a burst of sparks.
    auto* slotEffect = GameObject::Create("ExtraSlotEffect", trayObject_->transform());
    slotEffect->SetActive(false);  // a template: only its copies wake and burst
    auto* sparks = slotEffect->AddComponent<engine::ParticleSystem>();
    sparks->loop = false;
    sparks->duration = 0.5f;
    sparks->rateOverTime = 0.f;
    sparks->bursts = {{0.f, 16}};
    sparks->shape = engine::ParticleSystem::Shape::Circle;
    sparks->shapeRadius = w * 0.3f;
    sparks->startLifetime = 0.45f;
    sparks->startSpeed = 2.f;
    sparks->startSize = 0.12f;
    sparks->startColor = Color::FromHex(0xF2A541);
    sparks->sortingOrder = 25;
    slotEffect->AddComponent<PlayParticleSystem>();  // the burst starts with the next physics step
    extraSlot_._effectDestroyExtraSlot = slotEffect;
    extraSlot_.Start(&field_->Tray(), &slotPowerUps_, slotObject_);
    extraSlot_.openOffer = [this](std::function<void(bool)> answer) { flow_->OpenAddSlotOffer(std::move(answer)); };
    extraSlot_.onDestroyed = [this] {
        if (slotObject_) slotObject_->SetActive(false);
        if (engine::Transform* eighth = trayObject_ ? trayObject_->transform()->Find("Slot7") : nullptr)
            eighth->gameObject()->SetActive(true);
    };

    // The stars bar under the score line.
    barObject_ = GameObject::Create("StarsBarObject");
    barObject_->transform()->position({0.f, kBarY, 0.f});
    auto* barBack = barObject_->AddComponent<SpriteRenderer>();
    barBack->sprite(ArtKit::RoundedPanel(20, Color::FromHex(0x5E3B24)));
    barBack->drawMode(engine::SpriteDrawMode::Sliced);
    barBack->size({kBarWidth + 0.1f, 0.3f});
    barBack->sortingOrder(40);
    auto* fill = GameObject::Create("Fill", barObject_->transform());
    barFill_ = fill->AddComponent<SpriteRenderer>();
    barFill_->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0xF2C94C)));
    barFill_->drawMode(engine::SpriteDrawMode::Sliced);
    barFill_->sortingOrder(41);
    for (int k = 0; k < 3; ++k) {
        auto* star = GameObject::Create("Star" + std::to_string(k + 1), barObject_->transform());
        auto* sr = star->AddComponent<SpriteRenderer>();
        sr->sprite(engine::EmojiAtlas::Instance().Get("⭐"));
        sr->sortingOrder(42);
        const float ss = 0.42f / SpriteWidth(sr->sprite());
        star->transform()->localScale({ss, ss, 1.f});
        star->transform()->localPosition({(field_->starsBar().starPlace(k) - 0.5f) * kBarWidth, 0.f, -0.01f});
        barStars_.push_back(sr);
        barStarScale_ = ss;
    }
    field_->starsBar().onStarEffect = [this](int star) { StarBurst(star); };
    field_->starsBar().onStarLit = [this](int star) {
        if (field_->starsBar()._animatedStarFill) StarBurst(star, true);
        PlaySound("star_" + std::to_string(star + 1));
    };
    flyingStars_.onArrived = [this] { PlaySound("star_end"); };
    flyingStars_.target = [this] {
        const Vector3 p = BarWorldPoint(field_->starsBar().GetBarPosition(starRand_.Float(-1.f, 1.f)));
        return Vec3(p.x, p.y, p.z);
    };
    flyingStars_.bend = [this] { return starRand_.Float(-1.f, 1.f); };
    SyncHud();
}

void DevoVarizBehaviour::SyncHud() {
    if (buttons_.empty()) return;
    const float dy = panel_.offsetY();
    for (int type = 0; type < 4; ++type) {
        PowerUp& b = panel_.button(type);
        ButtonView& v = buttons_[static_cast<std::size_t>(type)];
        const bool shown = PowerUpsShown();
        if (v.root->activeSelf() != shown) v.root->SetActive(shown);
        if (!shown) {
            v.synced = false;
            continue;
        }
        const Vec3 p = panel_.ToWorld(b.position());
        const Vec3 place{p.X, p.Y - dy, 0.f};
        const bool flies = !b.IsStatic();
        if (v.synced && v.place == place && v.scale == panel_.scale && v.brightness == b.brightness() &&
            v.available == b.available() && v.counterSource == b.counterText() && v.flies == flies &&
            (!flies || (v.flight == b.flightPosition() && v.flightSize == b.flightSize())))
            continue;
        v.synced = true;
        v.place = place;
        v.scale = panel_.scale;
        v.brightness = b.brightness();
        v.available = b.available();
        v.counterSource = b.counterText();
        v.flies = flies;
        v.flight = b.flightPosition();
        v.flightSize = b.flightSize();
        v.root->transform()->position({place.X, place.Y, place.Z});
        const float s = 2.f * kButtonRadius * panel_.scale / SpriteWidth(v.back->sprite());
        v.root->transform()->localScale({s, s, 1.f});
        const float d = b.brightness();
        const float a = b.available() ? 1.f : 0.5f;
        v.back->color(Color(d, d, d, a));
        v.icon->color(Color(d, d, d, a));
        const float is = 0.6f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.icon->sprite());
        v.icon->transform()->localScale({is, is, 1.f});
        std::string counter = b.counterText();
        // The counter's spacing tag is for the rich text of the real counter.
        for (const char* tag : {"<cspace=-0.07em>", "</cspace>"}) {
            const auto at = counter.find(tag);
            if (at != std::string::npos) counter.erase(at, std::string(tag).size());
        }
        if (counter != v.shownCounter) {
            v.shownCounter = counter;
            v.counter->sprite(counter.empty() ? nullptr : TextSprite(counter, 44.f, Color::white(), 100.f, {60.f, 56.f}));
        }
        v.counter->gameObject()->SetActive(!counter.empty());
        const float back = SpriteWidth(v.back->sprite());
        // Beside the button rather than above it, clear of the tray.
        v.counter->transform()->localPosition({back * 0.4f, back * 0.26f, -0.02f});
        const float cs = v.counter->sprite() ? 0.3f * back / std::max(SpriteWidth(v.counter->sprite()), 0.3f) : 1.f;
        v.counter->transform()->localScale({cs, cs, 1.f});
        if (engine::Transform* badge = v.counter->transform()->Find("Badge")) {
            const float bs = 1.4f * std::max(SpriteWidth(v.counter->sprite()), 0.3f) / SpriteWidth(badge->gameObject()->GetComponent<SpriteRenderer>()->sprite());
            badge->localScale({bs, bs, 1.f});
            badge->localPosition({0.f, 0.f, 0.01f});
        }
        const bool flying = !b.IsStatic();
        if (v.flying->activeSelf() != flying) v.flying->SetActive(flying);
        if (flying) {
            const Vec3 f = panel_.ToWorld(b.flightPosition());
            v.flying->transform()->position({f.X, f.Y, -1.f});
            auto* sr = v.flying->GetComponent<SpriteRenderer>();
            const float fs = 0.5f * panel_.scale * std::max(b.flightSize(), 0.f) / SpriteWidth(sr->sprite());
            v.flying->transform()->localScale({fs, fs, 1.f});
        }
    }
    if (slotObject_ && slotObject_->activeSelf()) {
        const float k = extraSlot_.scale();
        slotObject_->transform()->localScale({k, k, 1.f});
    }
    if (barFill_) {
        const StarsBar& bar = field_->starsBar();
        const bool barShown = _b4 && !(field_->LevelIndex() < field_->_showStarsBarFromLevel && field_->IsRegularLevel());
        const std::array<float, 12> inputs = {bar.curfullness(), bar._starFillCycle, barShown ? 1.f : 0.f,
                                           bar.starLit(0) ? 1.f : 0.f, bar.starFill(0).scale, bar.starFill(0).animationTime,
                                           bar.starLit(1) ? 1.f : 0.f, bar.starFill(1).scale, bar.starFill(1).animationTime,
                                           bar.starLit(2) ? 1.f : 0.f, bar.starFill(2).scale, bar.starFill(2).animationTime};
        if (barKnown_ && inputs == barSynced_) return;
        barKnown_ = true;
        barSynced_ = inputs;
        const float f = std::max(bar.curfullness(), 0.f);
        barFill_->size({std::max(kBarWidth * f, 0.01f), 0.22f});
        barFill_->gameObject()->SetActive(f > 0.f);
        barFill_->transform()->localPosition({-0.5f * kBarWidth * (1.f - f), 0.f, -0.005f});
        for (int k = 0; k < 3; ++k) {
            SpriteRenderer* sr = barStars_[static_cast<std::size_t>(k)];
            const float g = bar.starLit(k) ? 1.f : 0.35f;
            sr->color(Color(g, g, g, 1.f));
            // A lit star wears its fill's pose: it swells while lighting and spins once through
            // the fill's cycle; at rest (scale 0.09) it has its usual size.
            const StarFillPose& pose = bar.starFill(k);
            const float grow = bar.starLit(k) ? std::max(pose.scale, 0.f) / 0.09f : 1.f;
            const float s = barStarScale_ * grow;
            sr->transform()->localScale({s, s, 1.f});
            const float spin = bar.starLit(k) && bar._starFillCycle > 0.f
                                   ? -360.f * pose.animationTime / bar._starFillCycle
                                   : 0.f;
            sr->transform()->localEulerAngles({0.f, 0.f, spin});
        }
        if (barObject_->activeSelf() != barShown) barObject_->SetActive(barShown);
    }
}

bool DevoVarizBehaviour::TapHud(Vector3 world) {
    auto near = [&](Vector3 c, float r) {
        const float dx = world.x - c.x, dy = world.y - c.y;
        return dx * dx + dy * dy <= r * r;
    };
    if (settingsButton_ && near(settingsButton_->transform()->position(), 0.4f)) {
        PressSettingsButton();
        return true;
    }
    if (PowerUpsShown())
        for (int type = 0; type < 4 && type < static_cast<int>(buttons_.size()); ++type)
            if (near(buttons_[static_cast<std::size_t>(type)].root->transform()->position(), kButtonRadius * panel_.scale)) {
                panel_.button(type).Tap();
                return true;
            }
    if (slotObject_ && slotObject_->activeSelf()) {
        const float w = field_->Tray().GetDropTileWidth();
        if (near(slotObject_->transform()->position(), w * 0.55f)) {
            extraSlot_.Pressed();
            return true;
        }
    }
    return false;
}

bool DevoVarizBehaviour::TapTray(Vector3 world) {
    if (!field_->IsActive()) return false;
    const float half = 0.5f * field_->Tray().GetDropTileWidth() * field_->Tray().BodyScale();
    for (auto& [view, v] : drops_) {
        const Vector3 c = v.root->transform()->position();
        if (std::fabs(world.x - c.x) <= half && std::fabs(world.y - c.y) <= half * 1.2f)
            return OfferUndo(const_cast<DropTile*>(view));
    }
    return false;
}

bool DevoVarizBehaviour::OfferUndo(DropTile* view) {
    if (!field_ || !view || undoOfferOpen_) return false;
    DropFieldCollector& tray = field_->Tray();
    Tile* tile = view->RealTile();
    if (!tile || !tray.IsStaticAll() || tray.GetDropTile(tile) != view) return false;
    if (!Frame()) return false;  // no window to offer it in
    const bool last = tray.IsLastDropTile(view);
    auto props = std::make_shared<UILevelUndoPopupProperties>(last);
    auto it = drops_.find(view);
    props->Tile = it == drops_.end() ? nullptr : it->second.root->transform();
    // The tile the undo power-up would give back needs no payment: the offer shows where the
    // undo button is instead.
    if (last && !panel_.dontShowPowerups) {
        engine::Handle<Tutorials> tutorials = tutorials_;
        props->UseUndo = [tutorials] {
            if (Tutorials* t = tutorials.get()) t->ShowTip(Tutorials::Tips::Undo);
        };
    }
    const int generation = fieldGeneration_;
    props->OnSpendAction = [this, generation, tile](bool ok) {
        undoOfferOpen_ = false;
        if (!ok || generation != fieldGeneration_ || !field_) return;
        // The tile may have left the tray meanwhile (a match, a loss clearing): nothing to undo.
        if (field_->Tray().GetDropTile(tile)) field_->Tray().DropTile(tile);
    };
    UseSpendActionProtocol(options_.contexts ? &options_.contexts->profile() : nullptr, *props);
    undoOfferOpen_ = true;
    if (!options_.uiFrame->OpenWindow("LevelUndoPopup", props)) {
        Log::Error(kTag, "no window LevelUndoPopup");
        undoOfferOpen_ = false;
        return false;
    }
    return true;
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

Vector2 DevoVarizBehaviour::ButtonScreenPoint(int which) const {
    if (!camera_) return {};
    GameObject* o = which < 0 ? settingsButton_
                    : which >= 4 ? slotObject_
                                 : (which < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(which)].root : nullptr);
    if (!o) return {};
    const Vector3 s = camera_->WorldToScreenPoint(o->transform()->position());
    return {s.x, s.y};
}

Vector2 DevoVarizBehaviour::TileScreenPoint(int index) const {
    Tile* t = field_ ? field_->GetTile(index) : nullptr;
    if (!t || !camera_) return {};
    const Vec3 w = field_->TileWorldPosition(*t);
    const Vector3 s = camera_->WorldToScreenPoint({w.X, w.Y, w.Z});
    return {s.x, s.y};
}

void DevoVarizBehaviour::PlaySound(const std::string& name) {
    // Compared as views: the length first, every tap plays two sounds.
    const std::string_view sound = name;
    if (sound == "level_complete") PlayWinJingle();
    if (sound == "level_start" && levelStartSound_) {
        Sounds::SoundPlay(levelStartSound_, gameObject()->transform());
        ++clips_[name].played;
        return;
    }
    auto it = clips_.find(name);
    if (it == clips_.end() || !audio_) return;
    audio_->PlayOneShot(it->second.clip);
    ++it->second.played;
}

int DevoVarizBehaviour::SoundsPlayed(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second.played;
}

void DevoVarizBehaviour::ScoreText(const std::string&) {
    // The field's own line carries its level number and the level's asset name; players see the
    // number and the score (the stars are on the bar), short enough to sit between the mascot
    // and the settings button.
    const int level = field_ ? field_->LevelIndex() : options_.levelIndex;
    scoreText_ = "Level " + std::to_string(level) + "   " + std::to_string(field_ ? field_->Score() : 0);
}

void DevoVarizBehaviour::FloatingText(const std::string& text, Vec3 position, float scale) {
    if (text.empty() || !(scale > 0.f)) return;
    // The text's size at scale 1, as a copy of the score widget's template would have it.
    constexpr float kFloatingTextScale = 2.f;
    auto* go = GameObject::Create("ScoreObject", scoreObject_ ? scoreObject_->transform()->parent() : nullptr);
    go->transform()->position({position.X, position.Y, position.Z});
    const float s = kFloatingTextScale * scale;
    go->transform()->localScale({s, s, 1.f});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sortingOrder(65);
    auto* floating = go->AddComponent<ScoreObject>();
    floating->paused = [] { return DevoVarizBehaviour::Paused; };
    floating->ChangeText(text);
}

void DevoVarizBehaviour::Manage(const std::string& command) {
    Log::Info(kTag, "core screen command " + command);
    if (command == "LevelCompleteMenu") {
        // Short enough to stay between the mascot and the settings button.
        scoreText_ = "🎉 " + std::to_string(field_->Score()) + "  ";
        for (int k = 0; k < field_->HowManyStars(); ++k) scoreText_ += "⭐";
        if (CatAnimations* cat = cat_.get()) cat->SetAnimation("win", nullptr, true);
        if (completeEffect_) {
            if (auto* pop = completeEffect_->GetComponent<AnimFunc>()) pop->InitParams2();
            completeEffect_->SetActive(true);
        }
        if (LevelDesignPanelShown()) return;
        flow_->LevelCompleteMenu();
    } else if (command == "LevelFailedMenu") {
        scoreText_ = "😿 " + std::to_string(field_->Score());
        if (CatAnimations* cat = cat_.get()) cat->SetAnimation("lose", nullptr, true);
        if (LevelDesignPanelShown()) return;
        flow_->LevelFailedMenu();
    } else if (command == "ContinueGameAfterFailed") {
        field_->ContinueGameAfterFailed();
        ScoreText("");
    } else if (command == "RestartLevel") {
        RestartLevel();
    }
}

bool DevoVarizBehaviour::Paused = false;

void DevoVarizBehaviour::OpenWindow(const std::string& id, std::shared_ptr<IWindowProperties> properties) {
    if (!options_.uiFrame || !frameAlive_) return;
    if (!options_.uiFrame->OpenWindow(id, std::move(properties))) Log::Error(kTag, "no window " + id);
}

void DevoVarizBehaviour::OnWindowChange(IUIWindowController*, bool visible) {
    // An offer closed by any path (close all windows included) may be made again.
    if (!visible) undoOfferOpen_ = false;
    if (visible == Paused) return;  // pushes and pops stay paired
    Paused = visible;
    if (!field_) return;
    if (visible) field_->tapZone().ModifyTapZone(TapZone::Zone::Void);
    else field_->tapZone().ModifyTapZone(TapZone::Zone::FullScreen);
}

void DevoVarizBehaviour::OnDestroy() {
    StopListeningToRobot();
    // The tutors read the scene this behaviour owns; they may outlive it by a frame.
    if (Tutorials* t = tutorials_.get()) t->scene = nullptr;
    // The frame may have gone first when the whole world is torn down.
    if (options_.uiFrame && windowToken_ && frameAlive_) options_.uiFrame->WindowChange().Unsubscribe(windowToken_);
    windowToken_ = 0;
    Paused = false;
    Field::Paused = false;
}

void DevoVarizBehaviour::CloseAllWindows() {
    if (options_.uiFrame) options_.uiFrame->CloseAllWindows(true);
}

void DevoVarizBehaviour::PowerUpButtons(bool enabled) {
    panel_.button(0).SetEnable(enabled);
    panel_.button(3).SetEnable(enabled);
}

void DevoVarizBehaviour::Report(const std::string& event, const std::string& detail) {
    if (event == "PowerUps_RemoveFromScreen") panel_.RemoveFromScreen();
    if (options_.contexts) RecordLevelHistory(event, detail);
}

// The level's statistics record in the liveops history.
void DevoVarizBehaviour::RecordLevelHistory(const std::string& event, const std::string& detail) {
    Contexts& c = *options_.contexts;
    if (event == "Field_LevelStart") {
        if (!field_) return;
        std::shared_ptr<LevelRuntimeBalance> balance;
        if (const LevelRuntimeBalance* b = field_->CurrentBalance()) balance = std::make_shared<LevelRuntimeBalance>(*b);
        const std::string name = field_->CurrentLevel() ? field_->CurrentLevel()->name() : std::string();
        AnalyticsHelpers::Field_LevelStart(c, field_->LevelsPackName(), field_->LevelIndex(), name, std::move(balance));
    } else if (event == "Field_LevelFinish") {
        using R = AnalyticsHelpers::LevelResult;
        static const std::pair<const char*, R> kResults[] = {
            {"Win", R::Win}, {"Lose", R::Lose}, {"Leave", R::Leave}, {"Restart", R::Restart}, {"CloseGame", R::CloseGame}};
        for (const auto& [text, result] : kResults)
            if (detail == text) AnalyticsHelpers::Field_LevelFinish(c, result);
    } else if (event == "Field_MadeMove") {
        AnalyticsHelpers::Field_MadeMove(c);
    } else if (event == "Field_MatchTiles") {
        AnalyticsHelpers::Field_MatchTiles(c, detail);
    } else if (event == "Field_ActivateExtraSlot") {
        AnalyticsHelpers::Field_ActivateExtraSlot(c);
    } else if (event == "Field_SpecialTileCollected") {
        AnalyticsHelpers::Field_SpecialTileCollected(c);
    } else if (event == "Field_StarCollected") {
        AnalyticsHelpers::Field_StarCollected(c, options_.settings ? options_.settings->minLevelForStarsAndDiamondsReward() : 0);
    }
}

void DevoVarizBehaviour::LevelInProgress(int moves) {
    if (!options_.contexts) return;
    ProfileContext& profile = options_.contexts->profile();
    if (moves == 0) profile.isLevelInProgress(true);
    else if (!profile.isLevelInProgress()) return;  // a loss ended the record: moves after it count nothing
    ProfileEntity* record = profile.levelInProgressEntity();
    if (!record) return;
    const int count = moves == 0 ? 0 : (record->hasMoveCounter() ? record->moveCounter().value + 1 : 1);
    record->ReplaceMoveCounter(count);
}

void DevoVarizBehaviour::RestartLevel() {
    // A fresh try: a new field on the same level, new views; the tap zone starts over.
    for (TileView& v : tiles_) GameObject::Destroy(v.root);
    tiles_.clear();
    tileSynced_.clear();
    fieldProbe_ = {};
    viewsAll_ = true;
    while (!drops_.empty()) ParkDropView(drops_.extract(drops_.begin()));
    for (ButtonView& b : buttons_) GameObject::Destroy(b.root);
    buttons_.clear();
    for (GameObject* o : {settingsButton_, slotObject_, barObject_})
        if (o) GameObject::Destroy(o);
    settingsButton_ = slotObject_ = barObject_ = nullptr;
    barStars_.clear();
    barFill_ = nullptr;
    barKnown_ = false;
    ++fieldGeneration_;
    undoOfferOpen_ = false;
    for (auto& [star, view] : starViews_) GameObject::Destroy(view.root);
    starViews_.clear();
    flyingStars_.Clear();
    for (Burst& b : bursts_) GameObject::Destroy(b.root);
    bursts_.clear();
    for (int i = trayObject_->transform()->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(trayObject_->transform()->GetChild(i)->gameObject());
    if (auto* body = trayObject_->GetComponent<SpriteRenderer>()) body->sprite(nullptr);
    panel_ = PowerUps();
    extraSlot_ = ExtraSlot();
    field_ = std::make_unique<Field>(options_.packs, options_.settings, this);
    if (!options_.packName.empty()) field_->LevelsPackName(options_.packName);
    field_->LevelIndex(options_.levelIndex);
    if (options_.seed) field_->LevelSeed(*options_.seed);
    field_->Awake();
    level_ = std::make_unique<FieldCoreLevel>(field_.get());
    auto flow = std::make_unique<CoreScreenFlow>(level_.get(), options_.contexts, options_.host, options_.settings);
    flow->manage = flow_->manage;
    flow->openWindow = flow_->openWindow;
    flow->showPanel = flow_->showPanel;
    flow->levelDesignMode = flow_->levelDesignMode;
    flow_ = std::move(flow);
    failed_ = false;
    if (completeEffect_) completeEffect_->SetActive(false);
    Start();
}

void DevoVarizBehaviour::RenderScore() {
    if (!scoreObject_ || scoreText_ == shownScore_) return;
    shownScore_ = scoreText_;
    engine::TextSettings settings;
    settings.fontSize = 30.f;
    settings.style = engine::FontStyle::Bold;
    settings.color = Color::FromHex(0x3B2A1A);
    settings.wrap = false;
    constexpr float kPixelsPerUnit = 96.f;
    const engine::TextLayout layout = engine::LayoutText(scoreText_, settings, {540.f, 60.f});
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    scoreWidth_ = layout.bounds.width / kPixelsPerUnit;
    auto* sr = scoreObject_->GetComponent<SpriteRenderer>();
    if (!sr) return;
    sr->sprite(texture ? engine::Sprite::Create(texture, kPixelsPerUnit) : nullptr);
}

IUIFrame* DevoVarizBehaviour::Frame() const { return options_.uiFrame && frameAlive_ ? options_.uiFrame : nullptr; }

void DevoVarizBehaviour::ManageNextFrame(const std::string& command) {
    _command = command;
    _frameCounter = 0;
}

void DevoVarizBehaviour::UI_ShowMarket() {
    if (IUIFrame* frame = Frame()) frame->ShowScreen("MarketWindow");
}

void DevoVarizBehaviour::ApplyHudSwitches() {
    if (Finger* f = finger_.get()) f->SetMode(_b1 ? 1 : 0);
    if (scoreObject_) scoreObject_->SetActive(_b3);
    if (CatAnimations* cat = cat_.get()) cat->gameObject()->SetActive(_b4);
    if (back_) back_->SetActive(_b5);
    // The power-up buttons and the stars bar follow their switches in the HUD's own pass.
    if (field_ && !failed_) SyncHud();
}

void DevoVarizBehaviour::Cheat_1() { _b1 = !_b1; ApplyHudSwitches(); }
void DevoVarizBehaviour::Cheat_2() { _b2 = !_b2; ApplyHudSwitches(); }
void DevoVarizBehaviour::Cheat_3() { _b3 = !_b3; ApplyHudSwitches(); }
void DevoVarizBehaviour::Cheat_4() { _b4 = !_b4; ApplyHudSwitches(); }
void DevoVarizBehaviour::Cheat_5() { _b5 = !_b5; ApplyHudSwitches(); }

bool DevoVarizBehaviour::HudSwitch(int n) const {
    switch (n) {
        case 1: return _b1;
        case 2: return _b2;
        case 3: return _b3;
        case 4: return _b4;
        case 5: return _b5;
        default: return false;
    }
}

void DevoVarizBehaviour::Cheat_Space() {
    if (field_ && field_->HasRobotMoves()) field_->RobotPauseToggle();
}

void DevoVarizBehaviour::Cheat_RobotPlay() {
    if (!field_ || failed_) return;
    if (field_->HasRobotMoves()) {
        field_->ResetRobotPlay();
        return;
    }
    if (!options_.contexts) {
        Log::Warning(kTag, "robot play needs the data model");
        return;
    }
    ZRCRobotContext& bot = options_.contexts->zRCRobot();
    if (ZRCRobotEntity* old = bot.GetEntityWithPlaygroundId(RobotPlaygroundID)) {
        if (old->hasResultsListener()) old->RemoveResultsListener(this);
        old->Destroy();
    }
    ZRCRobotEntity* e = bot.CreateEntity();
    e->AddPlaygroundId(RobotPlaygroundID);
    e->AddState(StateComponent::State::ReadyToPlay);
    field_->AddLevelInfo(*e);
    e->AddResultsListener(this);
    robotGeneration_ = fieldGeneration_;
}

void DevoVarizBehaviour::OnResults(ZRCRobotEntity* entity, const ResultsComponent::Result&,
                                   const std::vector<ResultsComponent::Move>& moves, int) {
    if (!entity) return;
    // Moves of a field that a restart replaced would tap the wrong tiles: they are dropped.
    const bool forThisField = robotGeneration_ == fieldGeneration_ && field_ && !failed_;
    if (forThisField && entity->hasState() && entity->state().value == StateComponent::State::Finished) {
        std::vector<ResultsComponent::Move> queued;
        queued.reserve(moves.size());
        for (const ResultsComponent::Move& m : moves) {
            const Tile* tile = field_->GetTile(m.index);
            if (tile && tile->activeSelf()) queued.push_back(m);
        }
        field_->SetRobotPlay(queued);
    }
    if (entity->hasResultsListener()) entity->RemoveResultsListener(this);
    if (entity->isEnabled()) entity->Destroy();
    robotGeneration_ = -1;
}

void DevoVarizBehaviour::StopListeningToRobot() {
    if (robotGeneration_ < 0 || !options_.contexts) return;
    robotGeneration_ = -1;
    ZRCRobotEntity* e = options_.contexts->zRCRobot().GetEntityWithPlaygroundId(RobotPlaygroundID);
    if (e && e->hasResultsListener()) e->RemoveResultsListener(this);
}

void DevoVarizBehaviour::Cheat_Win(int stars) {
    if (field_ && !failed_) field_->Cheat_DestroyTiles(stars);
}

void DevoVarizBehaviour::Cheat_Restart() {
    if (IUIFrame* frame = Frame()) {
        frame->CloseAllWindows(true);
        frame->HideAllPanels(true);
    }
    Paused = false;
    Manage("RestartLevel");
}

void DevoVarizBehaviour::Cheat_OneMove() {
    if (field_ && !failed_ && !field_->IsAppearing()) field_->PowerUpGo(2);
}

bool DevoVarizBehaviour::LevelDesignPanelShown() {
    if (!IsLevelDesignMode()) return false;
    IUIFrame* frame = Frame();
    // The generic placeholder panel has no buttons: showing it would leave the level stuck.
    IUIPanelController* panel = frame ? frame->GetPanel(ScreenIds::CheatCorePanel) : nullptr;
    bool shown = false;
    if (panel && !dynamic_cast<EmptyPanelController*>(panel)) {
        auto props = std::make_shared<UICoreCheatPanelProperties>();
        props->GameManager = this;
        shown = frame->ShowPanel(ScreenIds::CheatCorePanel, props) != nullptr;
    }
    if (!shown && !designPanelWarned_) {
        designPanelWarned_ = true;
        Log::Warning(kTag, std::string("level-design mode: no ") + ScreenIds::CheatCorePanel +
                               " to show; the usual end-of-level menus run instead");
    }
    return shown;
}

}  // namespace qb
