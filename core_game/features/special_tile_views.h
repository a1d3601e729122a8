#pragma once
// The bonus tiles as they live on the field: the hint (a wand, 💡) and the reshuffle (🔀). Each
// view binds the shared algorithm to the field and its tile, gives the tile its picture, and
// makes the pawn the tile turns into when it is used: an engine object under the scene's
// "Field" that flies along the pawn model's path and is destroyed when the flight (or the
// shrinking) ends. A field without a scene around it gets no pawn, and the tile acts at once.
#include <memory>
#include <string>
#include <vector>

#include "core_game/dropfield/animated_tile_collector.h"
#include "core_game/features/drop_tile_dresser.h"
#include "core_game/features/regular_feature_view.h"
#include "core_game/features/stone_views.h"
#include "core_game/features/tile_feature.h"
#include "features/bonus/bonus_configs.h"
#include "features/automove/automove_algorithm.h"
#include "features/bonus/bonus_pawn.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class DropTile;
class Field;
class Tile;
class TileImpostor;
namespace engine {
class SpriteRenderer;
}

/// A free text for level designers on a tile or pawn object; it does nothing.
class BehaviourDescription final : public engine::Behaviour {
public:
    std::string _description;
    std::string TypeName() const override { return "BehaviourDescription"; }
};

/// The pawn on screen: a tile back with the bonus picture, stepped by the engine's frame.
class SpecialTileBehaviour final : public engine::Behaviour, private IBonusPawnHost {
public:
    /// The core scene's sounds, one of which plays as the pawn sets off.
    std::vector<std::string> _whooshSpecialSounds{"whoosh"};

    /// The pictures of the landing effect and of the one left when the pawn dissolves; empty: none.
    std::string _effectTemplate;
    std::string _effectIfNotUsed;

    /// Attaches the pawn to the tile: its place and size, the picture (an emoji).
    void Setup(Field* field, Tile* tile, const std::string& picture);
    /// Takes the flight, sounds and effects of a settings asset's template.
    void Apply(const SpecialTileTemplate& tpl);
    /// The field is going away: the pawn stops and runs nothing more.
    void Detach() { field_ = nullptr; }
    /// From now on the flight ends on the tray tile that shows `tile`, following it as it moves.
    /// False, logged, and the target kept when no collector of the field holds the tile.
    bool TargetInCollector(ITileModel* tile);

    SpecialTilePawn& pawn() { return pawn_; }
    const SpecialTilePawn& pawn() const { return pawn_; }
    /// The pawn's place this frame, world units.
    Vec3 WorldPosition() const;

    void Update() override;
    std::string TypeName() const override { return "SpecialTileBehaviour"; }

private:
    void Sync();
    void SetOff();
    void SpawnEffect() override;
    void SpawnRipple(Vec3 target) override;
    void Landed() override;
    void Dissolved() override;
    void Collected() override;
    void Finished() override;

    void FollowTarget();
    /// The tile's side on screen, world units.
    float WorldSize() const;

    SpecialTilePawn pawn_{this};
    Field* field_ = nullptr;
    const ITileModel* target_ = nullptr;
    const IAnimatedTileCollector* targetCollector_ = nullptr;
    Vec3 attachedPos_;
    float attachedScale_ = 1.f;
    float worldZ_ = 0.f;
    bool begun_ = false;
    engine::SpriteRenderer* back_ = nullptr;
    engine::SpriteRenderer* pic_ = nullptr;
};

/// An effect a pawn leaves: its picture swells and fades on the spot, then the object goes.
class SpecialTileEffect final : public engine::Behaviour {
public:
    /// Effects kept for reuse: an ended one hides instead of going.
    using Pool = std::vector<engine::Handle<SpecialTileEffect>>;
    float _lifetime = 0.5f;  // seconds
    /// A new effect object at a world place (under parent when given).
    static SpecialTileEffect* Spawn(const std::string& picture, Vec3 world, float size, engine::Transform* parent);
    /// The same effect from an ended one of the pool under the same parent when there is one,
    /// else a new one that joins the pool (effects played often build nothing each time).
    static SpecialTileEffect* Spawn(const std::string& picture, Vec3 world, float size, engine::Transform* parent,
                                    Pool& pool);
    void Update() override;
    std::string TypeName() const override { return "SpecialTileEffect"; }
    const std::string& picture() const { return picture_; }
    /// Showing now (an ended pooled effect is hidden and waits).
    bool running() const { return sprite_ != nullptr; }
    /// Ends it now, unseen (a pooled one made ahead of its first use).
    void End();

private:
    void Restart(const std::string& picture, Vec3 world, float size);
    std::string picture_;
    float size_ = 1.f;
    float time_ = 0.f;
    engine::SpriteRenderer* sprite_ = nullptr;  ///< null once ended
    engine::SpriteRenderer* renderer_ = nullptr;
    bool pooled_ = false;
    // A restarted effect has had its first look in the frame it restarted, as a new one has.
    bool skipArmed_ = false;
    std::int64_t restartFrame_ = 0;
};

/// Puts the bonus picture on the scene's view of a field tile (the sprite "tilepic" of the
/// object "Tile<index>" under "Field") once the scene has made it, and keeps it there.
class SpecialTileFace final : public engine::Behaviour {
public:
    Field* field = nullptr;
    Tile* tile = nullptr;
    std::string picture;

    void LateUpdate() override;
    std::string TypeName() const override { return "SpecialTileFace"; }

private:
    // The face's renderer as last found by name: the lookup walks the board's views, so it is
    // done again only when the tile's place or the view it named may have changed.
    int foundIndex_ = -1;
    engine::Transform* foundParent_ = nullptr;
    std::string foundName_;
    engine::Handle<engine::SpriteRenderer> found_;
};

/// Makes the pawns of one bonus tile and lets them go with the tile's view.
class SpecialTilePawns final : public IBonusPawnFactory {
public:
    explicit SpecialTilePawns(std::string picture) : picture_(std::move(picture)) {}
    ~SpecialTilePawns() override;
    SpecialTilePawns(const SpecialTilePawns&) = delete;
    SpecialTilePawns& operator=(const SpecialTilePawns&) = delete;

    void Bind(Field* field) { field_ = field; }
    /// The template every pawn made from now on takes (null: the built-in values).
    void Template(std::shared_ptr<const SpecialTileTemplate> tpl) { template_ = std::move(tpl); }
    /// Hides the tile; with a scene, a pawn at the tile with its flight end at target.
    IBonusPawn* TileToSpecialTile(ITile* tile, Vec3 target) override;
    /// The pawns still on screen.
    std::vector<SpecialTileBehaviour*> Live() const;

private:
    std::string picture_;
    Field* field_ = nullptr;
    std::shared_ptr<const SpecialTileTemplate> template_;
    std::vector<engine::Handle<SpecialTileBehaviour>> pawns_;
};

/// What the special tiles' views share: the pawns, the tile's style layer and its face on screen.
class SpecialTileLook {
public:
    SpecialTileLook(std::string typeName, std::string picture, PicAnim anim = PicAnim::Special);
    ~SpecialTileLook();
    SpecialTileLook(const SpecialTileLook&) = delete;
    SpecialTileLook& operator=(const SpecialTileLook&) = delete;

    /// The picture from the installed tiles definition, else the built-in emoji.
    const std::string& picture() const { return picture_; }
    SpecialTilePawns& pawns() { return pawns_; }
    /// The owner's base style dressed: the built-in picture where the definition has none, and
    /// the face's animation.
    std::shared_ptr<TileStyle> Dress(std::shared_ptr<TileStyle> base) const;
    /// Binds to the field and, with a scene, puts the face on the tile's view.
    void Bind(IField* field, ITile* tile);

private:
    std::string typeName_;
    std::string picture_;
    PicAnim anim_;
    SpecialTilePawns pawns_;
    engine::Handle<SpecialTileFace> face_;
};

/// The hint tile's view.
class HintFeature final : public TileFeatureTpl<HintFeatureModel, HintConfigSO> {
public:
    static constexpr const char* kPicture = "💡";
    HintFeature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    SpecialTileLook& look() { return look_; }

private:
    SpecialTileLook look_;
};

/// The reshuffle tile's view.
class ReshuffleFeature final : public TileFeatureTpl<ReshuffleFeatureModel, ReshuffleConfigSO> {
public:
    static constexpr const char* kPicture = "🔀";
    ReshuffleFeature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    SpecialTileLook& look() { return look_; }

private:
    SpecialTileLook look_;
};

/// The boom9 tile's view.
class Boom9Feature final : public TileFeatureTpl<Boom9FeatureModel, Boom9ConfigSO> {
public:
    static constexpr const char* kPicture = "💣";
    Boom9Feature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    SpecialTileLook& look() { return look_; }

private:
    SpecialTileLook look_;
};

/// The pickaxe tile's view: its pawn follows a stone in the tray.
class PickaxFeature final : public TileFeatureTpl<PickaxFeatureModel, PickaxConfigSO> {
public:
    static constexpr const char* kPicture = "⛏️";
    PickaxFeature();
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    SpecialTileLook& look() { return look_; }

private:
    void FollowInCollector(IBonusPawn* pawn, ITile* target) override;
    SpecialTileLook look_;
};

class AutomoveFeature;

/// The automove's updater on screen: steps its player every unpaused frame, waiting while the
/// tray is busy and full, and goes when the player is done.
class AutomoveBehaviour final : public engine::Behaviour {
public:
    AutomoveFeature* owner = nullptr;
    Field* field = nullptr;
    void Update() override;
    std::string TypeName() const override { return "AutomoveBehaviour"; }
};

/// The automove's appearance: the tile shows at its new place and can be tapped once it has
/// appeared, a short while later, with a sparkle and the field's wobble.
class AutomoveAnimations final : public engine::Behaviour {
public:
    AutomoveFeature* owner = nullptr;
    float _duration = 0.4f;  // seconds of game time
    /// The flight from the mascot's paw to the tile's place, seconds of game time.
    float _flightDuration = 0.35f;
    /// The mascot drops the tile: it appears on the drop, not after _duration.
    bool waitForCat = false;
    void Update() override;
    void OnDestroy() override;
    /// The appearance is over: the owner appears and this goes.
    void Finish();
    /// The mascot let go: a copy of the tile flies from `from` (world) to the tile, growing
    /// from a tenth of its size, and the tile shows when it lands.
    void StartFlight(Tile& tile, Vec3 from, Vec3 to, float side);
    bool Flying() const { return flying_ != nullptr; }
    /// Keeps the tile's field view hidden until the flight lands (or this goes).
    void HideTile(Tile& tile);
    /// The tile is going: nothing of it is touched any more.
    void ForgetTile() { flyingTile_ = nullptr; }
    std::string TypeName() const override { return "AutomoveAnimations"; }

private:
    float time_ = 0.f;
    TileImpostor* flying_ = nullptr;
    Tile* flyingTile_ = nullptr;
    Vec3 from_, to_;
    float side_ = 0.f;
    float flightTime_ = 0.f;
};

/// The automove tile's view.
class AutomoveFeature final : public TileFeatureTpl<AutomoveFeatureModel, AutomoveConfigSO> {
public:
    static constexpr const char* kPicture = "🤖";
    AutomoveFeature();
    ~AutomoveFeature() override;
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    SpecialTileLook& look() { return look_; }
    AutomoveBehaviour* updater() const { return updater_.get(); }
    /// Not yet appeared: the tap is not taken.
    void ActivateAction(const ActivateReason* reason) override;
    /// The appearance has ended.
    void Appeared();

private:
    void BeginAppearance() override;
    void OnPlayerStarted() override;
    void OnPlayerStopped() override;
    SpecialTileLook look_;
    engine::Handle<AutomoveBehaviour> updater_;
    engine::Handle<AutomoveAnimations> animations_;
};

/// The tray tile's turn-over: at its half the flipper steps aside and the colour shows.
class FlipperBehaviour final : public engine::Behaviour {
public:
    FlipperBehaviour();
    ~FlipperBehaviour() override;
    /// Every flipper turn alive now (the tray's views ask each frame; a scene search was dear).
    static const std::vector<FlipperBehaviour*>& Live();
    float _timerNextTile = 1.f;  // 1: idle
    float _reshuffleSpeed = 2.5f;
    float _reshuffleZoom = 0.2f;
    float _reshuffleDivPower = 0.f;
    std::function<void()> _callback;
    /// The tray tile that turns.
    const DropTile* dropTile = nullptr;
    /// Starts the turn; the callback runs once, when the eased phase crosses one half.
    void Begin() { _timerNextTile = 0.f; _turnPhase = 0.f; }
    /// One step of dt seconds (the engine's frame calls it with the frame time).
    void Step(float dt);
    void Update() override;
    std::string TypeName() const override { return "FlipperBehaviour"; }
    /// The x squash of the turn this frame (1 at rest, 0 at the half).
    float ScaleX() const;

private:
    float _turnPhase = 0.f;
};

/// The flipper's view: the question picture over the colour until the tray tile turns.
class FlipperFeature final : public TileFeature<FlipperFeatureModel>, public IDropTileDresser {
public:
    static constexpr const char* kPicture = "❓";
    FlipperFeature();
    ~FlipperFeature() override;
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override { return look_.Dress(GetBaseStyle()); }
    void SetToDropTile(DropTile& dropTile) override;
    FlipperBehaviour* turn() const { return turn_.get(); }

private:
    SpecialTileLook look_;
    engine::Handle<FlipperBehaviour> turn_;
};

/// Makes the field's special tiles constructible by class name ("HintFeature", "Boom9Feature", ...).
void RegisterSpecialTileViews();
/// A bonus tile's view by class name; null for another kind.
std::unique_ptr<ITileFeature> MakeSpecialTileView(const std::string& typeName);

}  // namespace qb
