// The core scene's wiring: building the scene, the driver's set-up, its frame order, the
// level flow's commands and the windows.
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/engine.h"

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
    sounds_.Build(gameObject());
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
    // The level is dealt for the slots the player brings: type 4 is the extra slot.
    field_->ExtraSlotAtStart(source_ && source_->GetNumber(4) > 0);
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
    // The top row goes under the device's safe area (its top edge as a world y).
    if (engine::Engine* e = engine::Engine::Current(); e && camera_) {
        const engine::Rect area = e->screen().safeArea;
        const float top = camera_->ScreenToWorldPoint({0.f, area.y + area.height, 0.f}).y;
        Field::PlaceSafeAreaObjects({settingsButton_ ? settingsButton_->transform() : nullptr,
                                     barObject_ ? barObject_->transform() : nullptr}, top, camera_->aspect());
    }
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
    SyncFlyingStars(dt);
    RenderScore();
}

// The stars bar's stars grow in tweens that run after every Update: synced before them, a
// lighting star would show one frame behind.
void DevoVarizBehaviour::LateUpdate() {
    if (failed_ || !field_) return;
    SyncHud();
}

void DevoVarizBehaviour::SpawnEffect(const std::string& effect, Vec3 world) {
    if (!field_ || !fieldObject_) return;
    const float size = TileViewConstants::TilePositionConvert * TileViewConstants::TileDefaultScale * field_->scale().X;
    // Played at every tap: the ended ones are reused.
    SpecialTileEffect::Spawn(effect, world, size, fieldObject_->transform()->parent(), tapEffects_);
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

IUIFrame* DevoVarizBehaviour::Frame() const { return options_.uiFrame && frameAlive_ ? options_.uiFrame : nullptr; }

void DevoVarizBehaviour::ManageNextFrame(const std::string& command) {
    _command = command;
    _frameCounter = 0;
}

void DevoVarizBehaviour::UI_ShowMarket() {
    if (IUIFrame* frame = Frame()) frame->ShowScreen("MarketWindow");
}

}  // namespace qb
