// The core scene's wiring: building the scene, the driver's set-up, its frame order, the
// level flow's commands and the windows.
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdint>

#include "board/tile/tile_view_constants.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "core_game/scene/select_back.h"
#include "core_game/screen/profile_bridge.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/balance/level_design_mode.h"
#include "model/liveops/level_stats.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/render/art_kit.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/auto_size_full_screen.h"

namespace qb {

using namespace devovariz_views;

namespace {
SceneDebugHooksFactory& InstalledHooks() {
    static SceneDebugHooksFactory factory;
    return factory;
}
}  // namespace

void InstallSceneDebugHooks(SceneDebugHooksFactory factory) { InstalledHooks() = std::move(factory); }
const SceneDebugHooksFactory& SceneDebugHooksFactoryInstalled() { return InstalledHooks(); }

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
    hud_.Attach(this, scoreObject, options.levelIndex);
    if (const SceneDebugHooksFactory& hooks = SceneDebugHooksFactoryInstalled()) debugHooks_ = hooks(*this);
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
        hud_.slotPowerUps().ExtraSlotAtStart = [raw] { return raw->ExtraSlotAtStart(); };
        hud_.slotPowerUps().AttemptUseExtraSlot = [raw] { return raw->AttemptUseExtraSlot(); };
        source_ = std::move(source);
    } else {
        source_ = std::make_unique<LocalPowerUps>();
        hud_.slotPowerUps().ExtraSlotAtStart = [] { return false; };
        hud_.slotPowerUps().AttemptUseExtraSlot = [] { return true; };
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
        hud_.RenderScore();
        return;
    }
    if (SelectBack* select = back_ ? back_->GetComponent<SelectBack>() : nullptr) {
        const int level = options_.contexts ? ProfileBridge(options_.contexts).debugCurrentLevel() : -1;
        select->Init(std::max(level, 0), field_->fxRandom());
    }
    tileViews_.Build(*field_, fieldObject_->transform());
    trayView_.Build(*field_, trayObject_);
    hud_.Build();
    // The top row goes under the device's safe area (its top edge as a world y).
    if (engine::Engine* e = engine::Engine::Current(); e && camera_) {
        const engine::Rect area = e->screen().safeArea;
        const float top = camera_->ScreenToWorldPoint({0.f, area.y + area.height, 0.f}).y;
        Field::PlaceSafeAreaObjects({hud_.settingsButton() ? hud_.settingsButton()->transform() : nullptr,
                                     hud_.starsBar() ? hud_.starsBar()->transform() : nullptr,
                                     scoreObject_ ? scoreObject_->transform() : nullptr},
                                    top, camera_->aspect());
    }
    tutorHost_.Build(this);
    tutorHost_.PlaceMascot(*field_);
    trayView_.FillPool();
    // The tap's tile effect is made ahead too (its picture drawn now, not at the first tap).
    const std::string& tapEffect = field_->tapBehaviour()._tapTileEffect;
    if (tapEffects_.empty() && !tapEffect.empty() && fieldObject_) {
        engine::Transform* parent = fieldObject_->transform()->parent();
        SpecialTileEffect* ready[] = {SpecialTileEffect::Spawn(tapEffect, {}, 1.f, parent, tapEffects_),
                                      SpecialTileEffect::Spawn(tapEffect, {}, 1.f, parent, tapEffects_)};
        for (SpecialTileEffect* e : ready) e->End();
    }
    // And its sounds are found ahead.
    std::vector<std::string> tapSounds{field_->tapBehaviour()._tileTapSound};
    for (const std::string& whoosh : field_->tapBehaviour()._whooshSounds) tapSounds.push_back(whoosh);
    sounds_.KeepAtHand(tapSounds);
    tileViews_.Sync();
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
    input_.ReadBackKey();
    if (failed_ || !field_) return;
    input_.ReadInput();
    const float dt = Clock().deltaTime();
    // A window closed without its change event (closed at once) must not leave the board frozen.
    if (Paused && options_.uiFrame && frameAlive_ && !options_.uiFrame->CurrentWindow()) OnWindowChange(nullptr, false);
    Field::Paused = Paused;
    field_->Step(dt);
    if (!Paused) hud_.Step(dt);
    tileViews_.Sync();
    tileViews_.Sort();
    ++frames_;
    trayView_.Sync(frames_, tileViews_);
    hud_.SyncFlyingStars(dt);
    hud_.RenderScore();
}

// The stars bar's stars grow in tweens that run after every Update: synced before them, a
// lighting star would show one frame behind.
void DevoVarizBehaviour::LateUpdate() {
    if (failed_ || !field_) return;
    hud_.Sync();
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
        std::string line = "🎉 " + std::to_string(field_->Score()) + "  ";
        for (int k = 0; k < field_->HowManyStars(); ++k) line += "⭐";
        hud_.SetScoreLine(std::move(line));
        tutorHost_.Celebrate();
        if (LevelDesignPanelShown()) return;
        flow_->LevelCompleteMenu();
    } else if (command == "LevelFailedMenu") {
        hud_.SetScoreLine("😿 " + std::to_string(field_->Score()));
        tutorHost_.Mourn();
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
    if (!visible) undoOffer_.Closed();
    if (visible == Paused) return;  // pushes and pops stay paired
    Paused = visible;
    if (!field_) return;
    if (visible) field_->tapZone().ModifyTapZone(TapZone::Zone::Void);
    else field_->tapZone().ModifyTapZone(TapZone::Zone::FullScreen);
}

void DevoVarizBehaviour::OnDestroy() {
    if (debugHooks_) debugHooks_->StopListeningToRobot();
    // The tutors read the scene this behaviour owns; they may outlive it by a frame.
    tutorHost_.Detach();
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
    hud_.powerUps().button(0).SetEnable(enabled);
    hud_.powerUps().button(3).SetEnable(enabled);
}

void DevoVarizBehaviour::Report(const std::string& event, const std::string& detail) {
    if (event == "PowerUps_RemoveFromScreen") hud_.powerUps().RemoveFromScreen();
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
    tileViews_.Clear();
    trayView_.ParkAll();
    hud_.ClearViews();
    ++fieldGeneration_;
    undoOffer_.Closed();
    trayView_.ClearBody();
    hud_.ResetModels();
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
    tutorHost_.HideConfetti();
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

Vector2 DevoVarizBehaviour::TileScreenPoint(int index) const {
    Tile* t = field_ ? field_->GetTile(index) : nullptr;
    if (!t || !camera_) return {};
    const Vec3 w = field_->TileWorldPosition(*t);
    const Vector3 s = camera_->WorldToScreenPoint({w.X, w.Y, w.Z});
    return {s.x, s.y};
}

Vector2 DevoVarizBehaviour::TrayTileScreenPoint(const DropTile* view) const {
    GameObject* shown = trayView_.ViewOf(view);
    if (!shown || !camera_) return {};
    const Vector3 s = camera_->WorldToScreenPoint(shown->transform()->position());
    return {s.x, s.y};
}

void DevoVarizBehaviour::ResyncAllTiles() {
    if (failed_ || !field_) return;
    tileViews_.Resync();
    trayView_.Resync(frames_, tileViews_);
}

void DevoVarizBehaviour::ResyncHud() {
    if (failed_ || !field_) return;
    hud_.Resync();
}

void DevoVarizBehaviour::ScoreText(const std::string&) { hud_.ScoreText(); }

void DevoVarizBehaviour::Mascot(const std::string& animation) { tutorHost_.Mascot(animation); }

bool DevoVarizBehaviour::StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) {
    return tutorHost_.StartCatDropAnimation(std::move(onCatDrop), tilePosition);
}

void DevoVarizBehaviour::OnResults(ZRCRobotEntity* entity, const ResultsComponent::Result&,
                                   const std::vector<ResultsComponent::Move>& moves, int) {
    if (debugHooks_) debugHooks_->OnResults(entity, moves);
}

}  // namespace qb
