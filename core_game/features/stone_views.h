#pragma once
// The stones and the shelf box as they live on the field: the tile draws no picture of its own;
// an animated stone object lies over the tile's view on the field and, for the flying stone and
// the box, a second one rides on the tile's tray tile. The objects are played by their animator's
// parameters: "available", the trigger "clicked", and "disappear", which plays one of three
// disappearance variants ("disappear_num") in real time and ends with the object's removal.
#include <functional>
#include <memory>
#include <string>

#include "core_game/features/drop_tile_dresser.h"
#include "core_game/features/pawn_animator.h"
#include "core_game/features/tile_feature.h"
#include "features/rock/rock_algorithm.h"
#include "features/rock/stone_configs.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class DropTile;
class Field;
class Tile;
class TileTapBehaviour;
namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

/// The stone object shared by the nailed stone's and the box's kinds below.
class StoneObject : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    PawnAnimator _animator;
    /// Runs once when the object is destroyed, for whatever reason.
    Callback _destroyCallback;

    /// Looks and timings from the settings asset; the picture falls back to `picture`.
    void Apply(const StoneTemplate& look, const std::string& picture);
    /// Sets "disappear_num" to n modulo 3.
    void SetDisappearNum(int n);
    /// Becomes a child of parent at local position zero, local scale one times `scale`.
    void AttachTo(engine::Transform* parent, float scale = 1.f);
    void SetAvailable(bool value) { _animator.SetBool("available", value); }
    /// After `delay` seconds of real time, "disappear"; `onFinished` runs when the object is gone.
    void Disappear(float delay, Callback onFinished);
    /// The end of the disappearance: the object goes.
    void OnDisappear();
    /// Keeps the object over the view this gives each frame (the view may change, as pooled tray
    /// views do); a null view leaves it where it stands when disappearing, else removes it.
    void Follow(std::function<engine::Transform*()> view) { follow_ = std::move(view); }

    bool disappearing() const { return disappearing_; }
    bool waiting() const { return delay_ >= 0.f; }
    const std::string& picture() const { return picture_; }
    engine::SpriteRenderer* sprite() const { return sprite_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Play(const std::string& trigger);
    void Layout();

    std::function<engine::Transform*()> follow_;
    engine::SpriteRenderer* sprite_ = nullptr;
    std::string picture_;
    std::string shownPicture_;
    float scale_ = 0.8f;
    float attachScale_ = 1.f;
    float disappearTime_ = 0.4f;
    float clickTime_ = 0.3f;
    float delay_ = -1.f;      // real seconds left before "disappear"; below 0: none pending
    float disappearT_ = -1.f; // real seconds into the disappearance; below 0: not playing
    float clickT_ = -1.f;     // real seconds into the click shake; below 0: not playing
    bool disappearing_ = false;
    bool destroying_ = false;
};

/// The flying stone's object (and, the same component, the shelf box's).
class RockBehaviour : public StoneObject {
public:
    /// The field's tap feedback: its effect, sound and vibration.
    TileTapBehaviour* _tapBehaviour = nullptr;
    /// The tap feedback where the stone lies.
    void OnTapOnField();
    /// "clicked", then onFinished at once.
    void OnTapOnShelf(const Callback& onFinished);
    std::string TypeName() const override { return "RockBehaviour"; }
};

class ShelfBoxBehaviour final : public RockBehaviour {
public:
    std::string TypeName() const override { return "ShelfBoxBehaviour"; }
};

class RockLockedBehaviour final : public StoneObject {
public:
    /// The refused tap: "clicked".
    void OnTapOnField() { _animator.SetTrigger("clicked"); }
    std::string TypeName() const override { return "RockLockedBehaviour"; }
};

/// The flying stone's view.
class RockFeature final : public TileFeatureTpl<RockFeatureModel, RockConfigSO>,
                          public IDropTileDresser,
                          public IDropTileAnimator {
public:
    static constexpr const char* kPicture = "🪨";
    ~RockFeature() override;
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override;
    void OnAvailability(bool available) override;
    void ActivateAction(const ActivateReason* reason) override;
    void SetToDropTile(DropTile& dropTile) override;
    void RemovedFromDropTile(DropTile&) override { ForgetTray(); }
    void CollectedWith(ITileCollector* collector) override;
    void DroppedFromCollector(ITileCollector* collector) override;
    void OnRemovedFromCollector() override;
    bool StartDestroyAnimation(float delay, std::function<void()> onFinished) override;
    void OnLevelContinue() override;
    void DestroyRock(float delay) override;

    RockBehaviour* behaviour() const { return behaviour_.get(); }
    RockBehaviour* dropTileBehaviour() const { return dropTileBehaviour_.get(); }

private:
    void ForgetTray();
    engine::Handle<RockBehaviour> behaviour_;
    engine::Handle<RockBehaviour> dropTileBehaviour_;
    // A stone's going may end after the view (the scene's objects outlive it): it checks this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The nailed stone's view.
class RockLockedFeature final : public TileFeatureTpl<RockLockedFeatureModel, RockLockedConfigSO> {
public:
    static constexpr const char* kPicture = "🔩";
    ~RockLockedFeature() override;
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override;
    void OnAvailability(bool available) override;
    /// A refused tap plays "clicked" before the refusal goes on.
    void ActivateAction(const ActivateReason* reason) override;
    void DestroyRock(float delay) override;

    RockLockedBehaviour* behaviour() const { return behaviour_.get(); }

private:
    engine::Handle<RockLockedBehaviour> behaviour_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The shelf box's view: it hears the tray's matches once its tray tile has landed.
class ShelfBoxFeature final : public TileFeatureTpl<ShelfBoxFeatureModel, ShelfBoxConfigSO>,
                              public IDropTileDresser,
                              public IDropTileAnimator {
public:
    static constexpr const char* kPicture = "🧁";
    ShelfBoxFeature();
    ~ShelfBoxFeature() override;
    void Bind(IField* field, ITile* tile) override;
    std::shared_ptr<TileStyle> GetStyle() override;
    void OnAvailability(bool available) override;
    void ActivateAction(const ActivateReason* reason) override;
    void SetToDropTile(DropTile& dropTile) override;
    void RemovedFromDropTile(DropTile&) override { ForgetTray(); }
    void DroppedFromCollector(ITileCollector* collector) override;
    bool StartDestroyAnimation(float delay, std::function<void()> onFinished) override;
    void DestroyShelfBox(float delay) override;

    ShelfBoxBehaviour* behaviour() const { return behaviour_.get(); }
    ShelfBoxBehaviour* dropTileBehaviour() const { return dropTileBehaviour_.get(); }

private:
    bool OnTilesMatched(const std::vector<ITileModel*>& matched) override;
    void ForgetTray();
    engine::Handle<ShelfBoxBehaviour> behaviour_;
    engine::Handle<ShelfBoxBehaviour> dropTileBehaviour_;
    // The landing handler may outlive the view (the tray tile is the tray's): it checks this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The stones' and the box's views by class name; null for another kind.
std::unique_ptr<ITileFeature> MakeStoneView(const std::string& typeName);

}  // namespace qb
