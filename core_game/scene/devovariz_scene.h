#pragma once
// The core scene's content: the field, the tray and the score built into the current world
// with the art kit (tile backs, emoji faces of the palette), the sounds, and the driver that
// turns touches into tap values and steps the field every frame.
//
//   qb::DevoVarizSceneOptions options;         // packs and settings are required
//   options.levelIndex = qb::LevelIndexFromArguments(1);
//   qb::BuildDevoVarizScene(options);          // inside the "DevoVariz" scene factory
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core_game/field/field.h"
#include "core_game/hud/extra_slot.h"
#include "core_game/hud/flying_stars.h"
#include "core/random/rand.h"
#include "core_game/powerups/power_up.h"
#include "core_game/scene/scene_sounds.h"
#include "core_game/screen/core_screen_flow.h"
#include "core_game/screen/field_core_level.h"
#include "core_game/tutorial/tutorials.h"
#include "model/bot/ZRCRobotComponents.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

class CatAnimations;
class Contexts;
class Finger;
class IRegularFeature;
class ShadowObject;
class SpecialTileEffect;
class ShadowTile;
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

/// The driver of the core screen (object "DevoVarizBehaviour"): owns the field, reads touches,
/// steps the field, shows tiles, tray and score, plays the sounds.
///
/// Its parts live in files of their own beside this one; the wiring and the frame's order
/// (Update, then LateUpdate for the HUD) stay in devovariz_scene.cpp:
///   devovariz_hud.cpp          score line, stars bar, flying stars, power-up buttons, extra
///                              slot, settings button
///   devovariz_tray_view.cpp    the tray tiles' views, their pool and shadows
///   devovariz_tile_views.cpp   the field tiles' views and their sorting
///   devovariz_input.cpp        touches and the back key to tap values, the tap zone
///   scene_sounds.h/.cpp        SceneSounds: the named clips, the opening chord, the win
///                              jingle (and the driver's vibration hook)
///   devovariz_tutors.cpp       the tutors' view of the scene, their targets, mascot and finger
///   devovariz_undo_offer.cpp   the undo offer for a tray tile
///   devovariz_cheats.cpp       the developer's hooks (HUD switches, robot run, win, restart)
///   devovariz_view_helpers.h   the shared layout and view helpers
class DevoVarizBehaviour final : public engine::Behaviour, public ICoreGameHooks, public IResultsListener {
public:
    /// Playground id of the debugging robot's run in the bot context.
    static constexpr int RobotPlaygroundID = 0;
    /// The sorting order of a field tile's view (its back, face and shade together).
    static int TileSortingOrder(Tile& tile);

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
    void FloatingText(const std::string& text, Vec3 position, float scale) override;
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
    void AddStar(Vec3 position, float delay, float speed) override;

    /// The stars flying to the bar now, and the sprite that draws one (null when it has none).
    const FlyingStars& flyingStars() const { return flyingStars_; }
    engine::GameObject* FlyingStarView(const FlyingStar* star) const;
    /// The world point of the stars bar at a place along it (0 left edge .. 1 right edge).
    engine::Vector3 BarWorldPoint(float place) const;
    /// The undo offer for a tile in the tray: "LevelUndoPopup". For the tile the undo power-up
    /// would give back, with the power-ups shown, its accept button points the undo tip at the
    /// undo button instead of asking for payment; otherwise an accepted spend gives the tapped
    /// tile back. Only while the tray is at rest and no offer is open; false when nothing opened.
    bool OfferUndo(DropTile* view);
    /// The screen point of a tray tile's view (for scripted touches and tests).
    engine::Vector2 TrayTileScreenPoint(const DropTile* view) const;
    /// The object that shows a tray tile (null when it has none).
    engine::GameObject* TrayTileView(const DropTile* view) const;
    /// The power-up counts the screen plays with.
    IPowerUpsSource* powerUpsSource() const { return source_.get(); }
    /// The bursts of lit stars still showing (the appear burst and the later star effect).
    int starBursts() const { return static_cast<int>(bursts_.size()); }
    /// How many times the named sound was played in this scene visit.
    int SoundsPlayed(const std::string& name) const;
    /// The score line shown now, and the width of its drawn text (world units, centred on the
    /// score object).
    const std::string& scoreLine() const { return scoreText_; }
    float scoreLineWidth() const { return scoreWidth_; }

    /// True while the latest window change showed a window: the board stands still.
    static bool Paused;
    PowerUps& powerUps() { return panel_; }
    ExtraSlot& extraSlot() { return extraSlot_; }
    CoreScreenFlow* flow() { return flow_.get(); }
    /// The screen point of a power-up button (0..3), of the settings button (-1) and of the
    /// extra slot (4).
    engine::Vector2 ButtonScreenPoint(int which) const;
    void OnWindowChange(IUIWindowController* window, bool visible);
    void OnDestroy() override;

    /// The level tutors, the mascot on the core screen and the presentation finger.
    Tutorials* tutorials() const { return tutorials_.get(); }
    CatAnimations* mascot() const { return cat_.get(); }
    Finger* finger() const { return finger_.get(); }
    /// The scene object of a tutor's target (see ITutorialScene::Target).
    engine::GameObject* TutorTarget(ITutorialScene::Target target);
    // The objects tutors and effects point at; null while the scene has none.
    engine::GameObject* GetPowerupUndo() const { return ButtonObject(0); }
    engine::GameObject* GetPowerupShuffle() const { return ButtonObject(1); }
    engine::GameObject* GetPowerupHint() const { return ButtonObject(2); }
    engine::GameObject* GetPowerupShelfDrop3() const { return ButtonObject(3); }
    /// The extra slot's button, while shown.
    engine::GameObject* GetExtraSlot() const;
    /// The tray.
    engine::GameObject* GetDropFieldCenter() const { return trayObject_; }
    /// The mascot.
    engine::GameObject* GetDropCat() const;
    /// Pushes a tap rectangle given in world units around a world point: one world unit is a
    /// tenth of the screen's height on both sides.
    void PushTapZoneInWorldCoords(float xCenter, float yCenter, float width, float height);
    engine::Camera* camera() const { return camera_; }
    /// The data model the scene plays with (null without one).
    Contexts* contexts() const { return options_.contexts; }

    /// Runs `command` (as Manage) when the frame counter next reads 1: two unpaused frames on.
    void ManageNextFrame(const std::string& command);
    /// Shows the "MarketWindow" screen (a button action).
    void UI_ShowMarket();
    /// A sign over the board (the mini shop) gets the press at a world point first; true when
    /// it took it.
    std::function<bool(engine::Vector3)> tapOver;

    // Debugging hooks, for the developer's cheat panels. None of them is reachable from the keys.
    /// Toggle, in turn, the tutorial finger (off at start), the power-ups panel, the score, the
    /// stars bar with the mascot, and the background; each applies the HUD switches again.
    void Cheat_1();
    void Cheat_2();
    void Cheat_3();
    void Cheat_4();
    void Cheat_5();
    /// The HUD switch n (1..5); false for any other n.
    bool HudSwitch(int n) const;
    /// With robot moves queued on the field: pauses or resumes them.
    void Cheat_Space();
    /// With robot moves queued: drops them. Otherwise starts a new robot run of this level: the
    /// playground RobotPlaygroundID in state ReadyToPlay with the field's level and tray, this
    /// driver listening for its results. Needs the data model (logged without one).
    void Cheat_RobotPlay();
    /// The robot's answer: when its run is Finished, the moves whose tiles are still on the
    /// field are played; in every case the listener goes and the run's entity is destroyed.
    void OnResults(ZRCRobotEntity* entity, const ResultsComponent::Result& value,
                   const std::vector<ResultsComponent::Move>& moves, int finalScore) override;
    /// Instant win with `stars` stars.
    void Cheat_Win(int stars);
    /// Closes every window and panel, clears the pause and restarts the level.
    void Cheat_Restart();
    /// One hint move, unless the field is still appearing.
    void Cheat_OneMove();
    /// Level-design mode ("--levelindex" given): shows the core cheat panel in place of the
    /// end-of-level menus and answers true. False outside the mode, and (warned once) when the
    /// panel cannot be shown, so that the normal menus run and the level never gets stuck.
    bool LevelDesignPanelShown();

private:
    struct TileView {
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
    };
    /// The turn about z of a 2D view at `degrees`, kept for the angle asked last: most views
    /// rest at the same few angles, and working a turn out costs more than comparing.
    struct TurnMemo {
        bool known = false;
        float degrees = 0.f;
        engine::Quaternion turn;
        const engine::Quaternion& Get(float degrees);
    };
    /// The face a pooled view starts with: the palette's picture for the tray tile's colour.
    static void StartDropFace(TileView& v, DropTile* d);
    /// The colour the tile's face shows, read in place where its colour feature allows.
    static const std::string& FaceColor(TileView& v, TileModel& t, std::string& copied);
    /// Shows the tile's face from its style when it changed (a reshuffle, a flipper's turn).
    static void ShowPicture(TileView& v, const std::string& picture);
    TileView MakeTileView(engine::Transform* parent, const std::string& color, const std::string& name);
    void SyncTiles();
    void SyncTile(int index, bool fieldHeld, float fieldScale);
    void SortTile(int index);
    /// Each field tile's sorting group follows its drawing order.
    void SortTiles();
    void SyncTray();
    TileView MakeDropView(const std::string& color);
    /// The tray tiles' views by tile; views leave it and come back as whole entries (nodes),
    /// so that a tap's new tray tile allocates nothing.
    using DropViews = std::unordered_map<const DropTile*, TileView>;
    /// A tray tile's view: one of the pooled views, else a new one.
    DropViews::node_type TakeDropView(DropTile* d);
    /// Puts a gone tray tile's view away, hidden, for the next tray tile.
    void ParkDropView(DropViews::node_type entry);
    /// Fills the pool of tray tile views up to what a full tray shows.
    void FillDropPool();
    engine::GameObject* ButtonObject(int type) const {
        return type >= 0 && type < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(type)].root : nullptr;
    }
    void ReadInput();
    /// The back key: a back-button request on its down edge (see the .cpp).
    void ReadBackKey();
    /// What the settings button does when pressed: the pause popup.
    void PressSettingsButton();
    bool _wasBackPressed = false;
    void RenderScore();
    void BuildHud();
    void SyncHud();
    /// A touch on a HUD button (world point); true when it took the touch.
    bool TapHud(engine::Vector3 world);
    /// A touch on a tray tile (world point): its undo offer; true when it took the touch.
    bool TapTray(engine::Vector3 world);
    bool undoOfferOpen_ = false;
    /// Bumped by every restart: an answer that comes back after one belongs to a gone field.
    int fieldGeneration_ = 0;
    void RestartLevel();
    /// The UI frame while it is alive, else null.
    IUIFrame* Frame() const;
    /// Applies _b1 .. _b5 to the finger, power-ups panel, score, stars bar and mascot, background.
    void ApplyHudSwitches();
    bool PowerUpsShown() const { return !panel_.hidden() && _b2; }
    void StopListeningToRobot();
    void OpenWindow(const std::string& id, std::shared_ptr<IWindowProperties> properties);

    DevoVarizSceneOptions options_;
    engine::Camera* camera_ = nullptr;
    engine::GameObject* fieldObject_ = nullptr;
    engine::GameObject* trayObject_ = nullptr;
    engine::GameObject* scoreObject_ = nullptr;
    engine::GameObject* back_ = nullptr;
    std::unique_ptr<Field> field_;
    std::vector<TileView> tiles_;
    /// What each tile's view was last synced from: a view is rewritten only when it differs.
    struct TileSynced {
        bool valid = false;
        TilePose pose;
        Vec3 world;
        float fieldScale = 0.f, fieldRotation = 0.f;
        const void* backSprite = nullptr;
        const void* picSprite = nullptr;
        const Tile* tile = nullptr;  ///< the pose's tile and its pose count when synced
        unsigned poseVersion = 0;
    };
    std::vector<TileSynced> tileSynced_;
    bool viewsAll_ = true;  ///< the next sync and sort visit every tile, not only the changed ones
    TileSynced fieldProbe_;  ///< the first tile's pose and place at the last sync
    DropViews drops_;
    std::vector<DropViews::node_type> dropPool_;  ///< hidden views of tray tiles that left, for reuse
    std::int64_t frames_ = 0;         ///< the frames this driver has synced its views in
    Vec3 trayAnchorShown_{-1e9f, 0.f, 0.f};
    float trayBodyShown_ = -1.f;
    TurnMemo tileTurn_, picTurn_, trayTurn_;
    SceneSounds sounds_;
    std::string scoreText_;
    std::string shownScore_;
    float scoreWidth_ = 0.f;
    bool failed_ = false;

    std::unique_ptr<FieldCoreLevel> level_;
    std::unique_ptr<CoreScreenFlow> flow_;
    std::unique_ptr<IPowerUpsSource> source_;
    PowerUps panel_;
    ExtraSlot extraSlot_;
    ExtraSlot::PowerUps slotPowerUps_;
    struct ButtonView {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* back = nullptr;
        engine::SpriteRenderer* icon = nullptr;
        engine::SpriteRenderer* counter = nullptr;
        engine::GameObject* flying = nullptr;
        std::string shownCounter;
        // What the button was last synced from: it is rewritten when one of them changed.
        bool synced = false;
        Vec3 place, flight;
        float scale = 0.f, brightness = 0.f, flightSize = 0.f;
        bool available = false, flies = false;
        std::string counterSource;
    };
    std::vector<ButtonView> buttons_;
    engine::GameObject* settingsButton_ = nullptr;
    engine::GameObject* slotObject_ = nullptr;
    engine::GameObject* barObject_ = nullptr;
    engine::SpriteRenderer* barFill_ = nullptr;
    std::vector<engine::SpriteRenderer*> barStars_;
    float barStarScale_ = 1.f;
    /// What the stars bar was last synced from (fill, each star's light and pose, cycle, shown).
    std::array<float, 12> barSynced_{};
    bool barKnown_ = false;
    FlyingStars flyingStars_;
    Rand starRand_{7};  ///< landing spread and bend of the flying stars
    /// A flying star's object and the renderer that draws it.
    struct StarView {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* sprite = nullptr;
    };
    std::unordered_map<const FlyingStar*, StarView> starViews_;
    /// The burst of a lit star: a sprite that grows and fades, then goes.
    struct Burst {
        engine::GameObject* root = nullptr;
        float age = 0.f;
    };
    std::vector<Burst> bursts_;
    /// The star effect of star k (a sparkle) or, with appear, the burst as it lights (a ring).
    void StarBurst(int star, bool appear = false);
    /// The power-up buttons' tap, use and ripple effects at a world point.
    void PowerUpEffect(const std::string& what, Vec3 where);
    void SyncFlyingStars(float dt);
    std::uint64_t windowToken_ = 0;
    engine::Handle<engine::Behaviour> frameAlive_;  ///< the UI frame's behaviour, when it is one

    void BuildEffects();
    std::unique_ptr<ITutorialScene> tutorialScene_;
    engine::Handle<Tutorials> tutorials_;
    engine::Handle<CatAnimations> cat_;
    engine::Handle<Finger> finger_;
    engine::GameObject* completeEffect_ = nullptr;
    std::vector<engine::Handle<SpecialTileEffect>> tapEffects_;  ///< the tile effects, reused once ended

    // HUD switches: tutorial finger, power-ups panel, score, stars bar with mascot, background.
    bool _b1 = false, _b2 = true, _b3 = true, _b4 = true, _b5 = true;
    /// Unpaused frames since the last scheduling (held at 3: only 1 and 2 matter).
    int _frameCounter = 0;
    std::string _command;
    bool designPanelWarned_ = false;
    /// The field generation the robot run was asked for; -1 while no run listens.
    int robotGeneration_ = -1;
};

/// Builds the core screen into the current world and returns its driver (null, logged, without
/// packs). The field starts on the driver's first frame.
DevoVarizBehaviour* BuildDevoVarizScene(const DevoVarizSceneOptions& options);

/// "--levelindex N" of the launch arguments, else the fallback.
int LevelIndexFromArguments(int fallback);

}  // namespace qb
