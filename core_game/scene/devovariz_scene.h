#pragma once
// The core scene's content: the field, the tray and the score built into the current world
// with the art kit (tile backs, emoji faces of the palette), the sounds, and the driver that
// turns touches into tap values and steps the field every frame.
//
//   qb::DevoVarizSceneOptions options;         // packs and settings are required
//   options.levelIndex = qb::LevelIndexFromArguments(1);
//   qb::BuildDevoVarizScene(options);          // inside the "DevoVariz" scene factory
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core_game/field/field.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

struct DevoVarizSceneOptions {
    const ILevelPacks* packs = nullptr;          ///< not owned; must outlive the scene
    const IDevoVarizSettings* settings = nullptr;  ///< not owned
    std::string packName;                        ///< empty: the settings' default pack
    int levelIndex = 1;
    std::optional<std::int32_t> seed;            ///< else "--levelseed", else a fresh one
};

/// The driver of the core screen (object "DevoVarizBehaviour"): owns the field, reads touches,
/// steps the field, shows tiles, tray and score, plays the sounds.
class DevoVarizBehaviour final : public engine::Behaviour, public ICoreGameHooks {
public:
    void Setup(const DevoVarizSceneOptions& options, engine::Camera* camera, engine::GameObject* fieldObject,
               engine::GameObject* trayObject, engine::GameObject* scoreObject);
    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "DevoVarizBehaviour"; }

    Field* field() const { return field_.get(); }
    /// The screen point of a tile's centre (for scripted touches and tests).
    engine::Vector2 TileScreenPoint(int index) const;
    /// The level could not be set up (logged); the scene shows an empty board.
    bool failedToStart() const { return failed_; }

    // ICoreGameHooks
    void PlaySound(const std::string& name) override;
    void ScoreText(const std::string& text) override;
    void Manage(const std::string& command) override;

private:
    struct TileView {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* back = nullptr;
        engine::SpriteRenderer* pic = nullptr;
    };
    TileView MakeTileView(engine::Transform* parent, const std::string& color, const std::string& name);
    void SyncTiles();
    void SyncTray();
    void ReadInput();
    void RenderScore();

    DevoVarizSceneOptions options_;
    engine::Camera* camera_ = nullptr;
    engine::GameObject* fieldObject_ = nullptr;
    engine::GameObject* trayObject_ = nullptr;
    engine::GameObject* scoreObject_ = nullptr;
    std::unique_ptr<Field> field_;
    std::vector<TileView> tiles_;
    std::unordered_map<const DropTile*, TileView> drops_;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clips_;
    engine::AudioSource* audio_ = nullptr;
    std::string scoreText_;
    std::string shownScore_;
    bool failed_ = false;
};

/// Builds the core screen into the current world and returns its driver (null, logged, without
/// packs). The field starts on the driver's first frame.
DevoVarizBehaviour* BuildDevoVarizScene(const DevoVarizSceneOptions& options);

/// "--levelindex N" of the launch arguments, else the fallback.
int LevelIndexFromArguments(int fallback);

}  // namespace qb
