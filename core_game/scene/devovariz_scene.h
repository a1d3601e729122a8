#pragma once
// The core scene's content: the field, the tray and the score built into the current world
// with the art kit (tile backs, emoji faces of the palette), the sounds, and the driver that
// turns touches into tap values and steps the field every frame.
//
//   qb::DevoVarizSceneOptions options;         // packs and settings are required
//   options.levelIndex = qb::LevelIndexFromArguments(1);
//   qb::BuildDevoVarizScene(options);          // inside the "DevoVariz" scene factory
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core_game/field/field.h"
#include "core_game/hud/extra_slot.h"
#include "core_game/hud/flying_stars.h"
#include "core_game/powerups/power_up.h"
#include "core_game/scene/field_tile_views.h"
#include "core_game/scene/debug_hooks.h"
#include "core_game/scene/scene_hud.h"
#include "core_game/scene/scene_input.h"
#include "core_game/scene/scene_sounds.h"
#include "core_game/scene/tray_view.h"
#include "core_game/scene/tutor_host.h"
#include "core_game/scene/undo_offer.h"
#include "core_game/screen/core_screen_flow.h"
#include "core_game/screen/field_core_level.h"
#include "core_game/tutorial/tutorials.h"
#include "model/bot/ZRCRobotComponents.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"

namespace qb {

class CatAnimations;
class Contexts;
class Finger;
class SpecialTileEffect;
class IUIFrame;
class IUIWindowController;

struct DevoVarizSceneOptions {
    const ILevelPacks* packs = nullptr;          ///< not owned; must outlive the scene
    const IDevoVarizSettings* settings = nullptr;  ///< not owned
    std::string packName;                        ///< empty: the settings' default pack
    int levelIndex = 1;
    std::optional<std::int32_t> seed;            ///< else "--levelseed", else a fresh one
    /// All optional (not owned): the data model for power-up counts and intents, the level-flow
    /// host for the trigger queue and scene switches, the UI frame for the popups. Without them
    /// the screen plays with counts of its own and skips what it cannot show.
    Contexts* contexts = nullptr;
    ILevelFlowHost* host = nullptr;
    IUIFrame* uiFrame = nullptr;
};

/// The driver of the core screen (object "DevoVarizBehaviour"): owns the field and the level
/// flow, and composes the scene of views, each its own class; it keeps their wiring and the
/// frame's order (Update: deferred command and HUD switches, back key, input, field step, HUD
/// models, tile views, tray view, flying stars, score line; LateUpdate: the HUD's sync).
///
///   SceneHud          scene_hud.h         score line, stars bar, flying stars and bursts,
///                                         power-up buttons, extra slot, settings button
///   TrayView          tray_view.h         the tray's body and slots, its tiles' pooled views
///                                         and their shadows
///   FieldTileViews    field_tile_views.h  the field tiles' views and their drawing order
///   SceneInput        scene_input.h       touches and the back key to tap values, the tap zone
///   SceneSounds       scene_sounds.h      the named clips, the opening chord, the win jingle
///   TutorHost         tutor_host.h        the tutors' view of the scene and their targets, the
///                                         mascot, the finger, the win's confetti
///   UndoOffer         undo_offer.h        the undo offer for a tray tile
///   ISceneDebugHooks  debug_hooks.h       the developer's hooks (HUD switches, robot run, win,
///                                         restart, level-design panel), installed by the
///                                         cheats library; none in a build without it
///   SceneTileView     scene_tile_view.h   one tile's view, shared by the field and the tray
///   devovariz_view_helpers.h              the shared layout and view helpers
/// The public calls below stay the scene's one face for the field, the level flow, the cheat
/// panels and the tests; each forwards to the view that owns it.
class DevoVarizBehaviour final : public engine::Behaviour, public ICoreGameHooks, public IResultsListener {
public:
    /// Playground id of the debugging robot's run in the bot context.
    static constexpr int RobotPlaygroundID = 0;
    /// The sorting order of a field tile's view (its back, face and shade together).
    static int TileSortingOrder(Tile& tile) { return FieldTileViews::SortingOrder(tile); }

    /// background: the scene's backdrop (the fifth HUD switch shows or hides it); may be null.
    void Setup(const DevoVarizSceneOptions& options, engine::Camera* camera, engine::GameObject* fieldObject,
               engine::GameObject* trayObject, engine::GameObject* scoreObject,
               engine::GameObject* background = nullptr);
    void Start() override;
    void Update() override;
    /// The HUD's sync, after the frame's tweens moved the stars bar.
    void LateUpdate() override;
    std::string TypeName() const override { return "DevoVarizBehaviour"; }

    Field* field() const { return field_.get(); }
    /// The screen point of a tile's centre (for scripted touches and tests).
    engine::Vector2 TileScreenPoint(int index) const;
    /// Forgets what every field tile's view was synced from and rewrites them all, as the first
    /// frame does (checks of the frame's changed-only sync compare against it).
    void ResyncAllTiles();
    /// Forgets what the power-up buttons and the stars bar were synced from and rewrites them.
    void ResyncHud();
    /// The level could not be set up (logged); the scene shows an empty board.
    bool failedToStart() const { return failed_; }

    // ICoreGameHooks
    void PlaySound(const std::string& name) override;
    /// Through the vibration service, which knows whether the player turned vibration off.
    void Vibrate(int milliseconds) override;
    /// A burst of the picture under the field's parent, sized to a field tile.
    void SpawnEffect(const std::string& effect, Vec3 world) override;
    /// The score line: the level's number and the score (the field's level name is an asset
    /// name, not shown to players).
    void ScoreText(const std::string& text) override;
    /// A floating score text ("+N", "X2") at a world point, scale times its usual size.
    void FloatingText(const std::string& text, Vec3 position, float scale) override { hud_.FloatingText(text, position, scale); }
    void Manage(const std::string& command) override;
    void PowerUpButtons(bool enabled) override;
    void Report(const std::string& event, const std::string& detail) override;
    void RecordLevelHistory(const std::string& event, const std::string& detail);
    void BuildWinJingle();
    /// A copy of the win jingle: the music ducks under it.
    void PlayWinJingle();
    void CloseAllWindows() override;
    void Mascot(const std::string& animation) override;
    /// "cat_drop_tile" as an important animation of the mascot while it is shown; the tile
    /// starts at the mascot's drop point.
    bool StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) override;
    /// The profile's level-in-progress record: made (or reused) with 0 moves at the set-up, one
    /// more per move while it exists; a killed app leaves it for the next start to count as lost.
    void LevelInProgress(int moves) override;
    /// A star flying from a match (world point) to the stars bar.
    void AddStar(Vec3 position, float delay, float speed) override { hud_.AddStar(position, delay, speed); }

    /// The stars flying to the bar now, and the sprite that draws one (null when it has none).
    const FlyingStars& flyingStars() const { return hud_.flyingStars(); }
    engine::GameObject* FlyingStarView(const FlyingStar* star) const { return hud_.FlyingStarView(star); }
    /// The world point of the stars bar at a place along it (0 left edge .. 1 right edge).
    engine::Vector3 BarWorldPoint(float place) const { return hud_.BarWorldPoint(place); }
    /// The undo offer for a tile in the tray: "LevelUndoPopup". For the tile the undo power-up
    /// would give back, with the power-ups shown, its accept button points the undo tip at the
    /// undo button instead of asking for payment; otherwise an accepted spend gives the tapped
    /// tile back. Only while the tray is at rest and no offer is open; false when nothing opened.
    bool OfferUndo(DropTile* view) { return undoOffer_.Offer(view); }
    /// The screen point of a tray tile's view (for scripted touches and tests).
    engine::Vector2 TrayTileScreenPoint(const DropTile* view) const;
    /// The object that shows a tray tile (null when it has none).
    engine::GameObject* TrayTileView(const DropTile* view) const { return trayView_.ViewOf(view); }
    /// The power-up counts the screen plays with.
    IPowerUpsSource* powerUpsSource() const { return source_.get(); }
    /// The bursts of lit stars still showing (the appear burst and the later star effect).
    int starBursts() const { return hud_.starBursts(); }
    /// How many times the named sound was played in this scene visit.
    int SoundsPlayed(const std::string& name) const;
    /// The score line shown now, and the width of its drawn text (world units, centred on the
    /// score object).
    const std::string& scoreLine() const { return hud_.scoreLine(); }
    float scoreLineWidth() const { return hud_.scoreLineWidth(); }

    /// True while the latest window change showed a window: the board stands still.
    static bool Paused;
    PowerUps& powerUps() { return hud_.powerUps(); }
    ExtraSlot& extraSlot() { return hud_.extraSlot(); }
    CoreScreenFlow* flow() { return flow_.get(); }
    /// The screen point of a power-up button (0..3), of the settings button (-1) and of the
    /// extra slot (4).
    engine::Vector2 ButtonScreenPoint(int which) const { return hud_.ButtonScreenPoint(which); }
    void OnWindowChange(IUIWindowController* window, bool visible);
    void OnDestroy() override;

    /// The level tutors, the mascot on the core screen and the presentation finger.
    Tutorials* tutorials() const { return tutorHost_.tutorials(); }
    CatAnimations* mascot() const { return tutorHost_.mascot(); }
    Finger* finger() const { return tutorHost_.finger(); }
    /// The scene object of a tutor's target (see ITutorialScene::Target).
    engine::GameObject* TutorTarget(ITutorialScene::Target target) { return tutorHost_.Target(target); }
    // The objects tutors and effects point at; null while the scene has none.
    engine::GameObject* GetPowerupUndo() const { return hud_.ButtonObject(0); }
    engine::GameObject* GetPowerupShuffle() const { return hud_.ButtonObject(1); }
    engine::GameObject* GetPowerupHint() const { return hud_.ButtonObject(2); }
    engine::GameObject* GetPowerupShelfDrop3() const { return hud_.ButtonObject(3); }
    /// The extra slot's button, while shown.
    engine::GameObject* GetExtraSlot() const { return hud_.ExtraSlotObject(); }
    /// The tray.
    engine::GameObject* GetDropFieldCenter() const { return trayObject_; }
    /// The mascot.
    engine::GameObject* GetDropCat() const { return tutorHost_.MascotObject(); }
    /// Pushes a tap rectangle given in world units around a world point: one world unit is a
    /// tenth of the screen's height on both sides.
    void PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height) {
        input_.PushTapZoneInWorldCoords(xCenter, yCenter, width, height);
    }
    engine::Camera* camera() const { return camera_; }
    /// The data model the scene plays with (null without one).
    Contexts* contexts() const { return options_.contexts; }
    /// The UI frame while it is alive, else null.
    IUIFrame* Frame() const;
    /// Bumped by every restart: an answer that comes back after one belongs to a gone field.
    int fieldGeneration() const { return fieldGeneration_; }
    /// The score line's object and the backdrop (the HUD switches show or hide them).
    engine::GameObject* scoreObject() const { return scoreObject_; }
    engine::GameObject* background() const { return back_; }

    // The views the scene is composed of.
    SceneHud& hud() { return hud_; }
    const FieldTileViews& tileViews() const { return tileViews_; }
    const TrayView& trayView() const { return trayView_; }
    const TutorHost& tutorHost() const { return tutorHost_; }

    /// Runs `command` (as Manage) when the frame counter next reads 1: two unpaused frames on.
    void ManageNextFrame(const std::string& command);
    /// Shows the "MarketWindow" screen (a button action).
    void UI_ShowMarket();
    /// A sign over the board (the mini shop) gets the press at a world point first; true when
    /// it took it.
    std::function<bool(engine::Vector3)> tapOver;

    // Debugging hooks, for the developer's cheat panels. None of them is reachable from the keys;
    // each does nothing while no hooks are installed (InstallSceneDebugHooks).
    /// Toggle, in turn, the tutorial finger (off at start), the power-ups panel, the score, the
    /// stars bar with the mascot, and the background; each applies the HUD switches again.
    void Cheat_1() { if (debugHooks_) debugHooks_->Toggle(1); }
    void Cheat_2() { if (debugHooks_) debugHooks_->Toggle(2); }
    void Cheat_3() { if (debugHooks_) debugHooks_->Toggle(3); }
    void Cheat_4() { if (debugHooks_) debugHooks_->Toggle(4); }
    void Cheat_5() { if (debugHooks_) debugHooks_->Toggle(5); }
    /// The HUD switch n (1..5); false for any other n.
    bool HudSwitch(int n) const { return debugHooks_ ? debugHooks_->Switch(n) : ISceneDebugHooks::DefaultSwitch(n); }
    /// With robot moves queued on the field: pauses or resumes them.
    void Cheat_Space() { if (debugHooks_) debugHooks_->RobotPause(); }
    /// With robot moves queued: drops them. Otherwise starts a new robot run of this level: the
    /// playground RobotPlaygroundID in state ReadyToPlay with the field's level and tray, this
    /// driver listening for its results. Needs the data model (logged without one).
    void Cheat_RobotPlay() { if (debugHooks_) debugHooks_->RobotPlay(); }
    /// The robot's answer: when its run is Finished, the moves whose tiles are still on the
    /// field are played; in every case the listener goes and the run's entity is destroyed.
    void OnResults(ZRCRobotEntity* entity, const ResultsComponent::Result& value,
                   const std::vector<ResultsComponent::Move>& moves, int finalScore) override;
    /// Instant win with `stars` stars.
    void Cheat_Win(int stars) { if (debugHooks_) debugHooks_->Win(stars); }
    /// Closes every window and panel, clears the pause and restarts the level.
    void Cheat_Restart() { if (debugHooks_) debugHooks_->Restart(); }
    /// One hint move, unless the field is still appearing.
    void Cheat_OneMove() { if (debugHooks_) debugHooks_->OneMove(); }
    /// Level-design mode ("--levelindex" given): shows the core cheat panel in place of the
    /// end-of-level menus and answers true. False outside the mode, without hooks, and (warned
    /// once) when the panel cannot be shown, so that the normal menus run and the level never
    /// gets stuck.
    bool LevelDesignPanelShown() { return debugHooks_ && debugHooks_->LevelDesignPanelShown(); }

private:
    /// Applies the HUD switches (a scene without hooks keeps what it built).
    void ApplyHudSwitches() { if (debugHooks_) debugHooks_->ApplyHudSwitches(); }
    void RestartLevel();
    void OpenWindow(const std::string& id, std::shared_ptr<IWindowProperties> properties);

    DevoVarizSceneOptions options_;
    engine::Camera* camera_ = nullptr;
    engine::GameObject* fieldObject_ = nullptr;
    engine::GameObject* trayObject_ = nullptr;
    engine::GameObject* scoreObject_ = nullptr;
    engine::GameObject* back_ = nullptr;
    std::unique_ptr<Field> field_;
    std::unique_ptr<FieldCoreLevel> level_;
    std::unique_ptr<CoreScreenFlow> flow_;
    std::unique_ptr<IPowerUpsSource> source_;
    bool failed_ = false;
    /// Bumped by every restart: an answer that comes back after one belongs to a gone field.
    int fieldGeneration_ = 0;
    std::int64_t frames_ = 0;  ///< the frames this driver has synced its views in

    // The views, in the order they are built.
    FieldTileViews tileViews_;
    TrayView trayView_;
    SceneHud hud_;
    TutorHost tutorHost_;
    SceneInput input_{this};
    UndoOffer undoOffer_{this};
    SceneSounds sounds_;
    std::unique_ptr<ISceneDebugHooks> debugHooks_;  ///< none in a build without cheats
    std::vector<engine::Handle<SpecialTileEffect>> tapEffects_;  ///< the tile effects, reused once ended

    std::uint64_t windowToken_ = 0;
    engine::Handle<engine::Behaviour> frameAlive_;  ///< the UI frame's behaviour, when it is one
    /// Unpaused frames since the last scheduling (held at 3: only 1 and 2 matter).
    int _frameCounter = 0;
    std::string _command;
};

/// Builds the core screen into the current world and returns its driver (null, logged, without
/// packs). The field starts on the driver's first frame.
DevoVarizBehaviour* BuildDevoVarizScene(const DevoVarizSceneOptions& options);

/// "--levelindex N" of the launch arguments, else the fallback.
int LevelIndexFromArguments(int fallback);

}  // namespace qb
