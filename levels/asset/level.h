#pragma once
// A hand-made level: its generation parameters and its tile bases in stacking order (a later
// tile lies above an earlier one), each with its ordered features. Stored as JSON of ours.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/field/level_interfaces.h"
#include "board/framework/feature_kind.h"
#include "board/regular/regular_config.h"
#include "board/regular/regular_feature.h"
#include "board/tile/base_tile_flyweight.h"
#include "core/base/json_reader.h"
#include "core/values/limits.h"

namespace qb {

/// One feature of a tile base as stored: the view type name and its data (JSON object text).
struct LevelFeature {
    std::string type;  // "RegularFeature", "IceFeature", ...
    std::string data;  // "{\"color\":\"3\"}" or empty
};

/// A tile of a level asset: where it stands and what it carries, read-only. Its model before
/// it is spawned is a flyweight over it, made on first use.
class LevelTile final : public IFeaturedTileBase {
public:
    LevelTile(Vec3 position, Vec3 scale, std::vector<LevelFeature> features);
    ~LevelTile() override;
    LevelTile(const LevelTile&) = delete;
    LevelTile& operator=(const LevelTile&) = delete;

    const std::vector<LevelFeature>& storedFeatures() const { return stored_; }

    ITileModel* StaticModel() override;
    Vec3 fieldPosition() const override { return position_; }
    Vec3 fieldScale() const override { return scale_; }
    std::string ToString() const override;
    std::vector<ITileFeature*> BaseFeatures() override;

private:
    Vec3 position_;
    Vec3 scale_;
    std::vector<LevelFeature> stored_;
    std::vector<std::unique_ptr<ITileFeature>> features_;
    std::unique_ptr<BaseTileModelFlyweight> staticModel_;
};

/// The difficulty curve over the level's progress: keys with tangents, cubic Hermite between.
struct DifficultyCurve {
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

/// A tile count summed in 64 bits, held at the int range.
int SaturatedTiles(std::int64_t count);

class Level final : public ILevel {
public:
    static constexpr int CurrentVersion = 5;
    /// The most tiles a level asset may spawn over all its cascade layers; ten times the
    /// editor's own bound. FromJson refuses a larger one.
    static constexpr int kMaxTiles = 10000;
    /// A level of kMaxTiles as ToJson writes it weighs under a third of this.
    static constexpr std::size_t kMaxAssetBytes = std::size_t{8} << 20;
    static JsonLimits AssetLimits() { return {kMaxAssetBytes, JsonLimits::kDefaultMaxDepth}; }

    Level();
    ~Level() override;

    /// Reads our JSON form and runs the upgrade of older assets. Bad text throws FormatException.
    static std::unique_ptr<Level> FromJson(const std::string& text);
    /// Writes every stored field, in order, and the tiles with their ordered features.
    std::string ToJson() const;
    /// The upgrade that runs after loading (the stored version stays as stored).
    void Upgrade();
    /// The editor's migration from old to target version.
    void Migrate(int oldVersion, int targetVersion);
    void UpdateOptionsBeforeSave() { mixerVersion_ = MixerVersion::v4; }

    std::string name() const override { return name_; }
    bool IsTutorial() const override;
    int tileTypesCount() const override { return tileTypesCount_; }
    int minTTypes() const override { return minTTypes_; }
    int maxTTypes() const override { return maxTTypes_; }
    int mixGroup() const override { return mixGroup_; }
    int numMix() const override { return numMix_; }
    MixerVersion MixerVer() const override;
    float GetDifficultyBy(float levelProgress) const override;
    float tileZoom() const override { return tileZoom_; }
    LevelMutateFlags mutateFlags() const override { return mutateFlags_; }
    int cascadeCount() const override { return std::clamp(cascadeCount_, 1, 20); }
    Vec2 cascadeVector() const override { return cascadeVector_; }
    float cascadeScale() const override { return cascadeScale_; }
    float cascadeRotation() const override { return cascadeRotation_; }
    LevelAlterCascade cascadeAlterFeatures() const override { return cascadeAlterFeatures_; }
    bool IsCascadeAlterable(ITileModel& staticModel) const override;
    bool dynamicLevel() const override { return dynamicLevel_; }
    Vec3 xSin() const override { return xSin_; }
    Vec3 ySin() const override { return ySin_; }
    Vec2 zPhase() const override { return zPhase_; }
    float rotationDelta() const override { return rotationDelta_; }
    Vec3 rotationSin() const override { return rotationSin_; }
    float zRotPhase() const override { return zRotPhase_; }
    Vec3 fxCenterBackup() const override { return fxCenterBackup_; }
    int TotalTiles() const override;
    int RegularTiles() const override { return SaturatedTiles(std::int64_t{TotalTiles()} - NonRegularBaseTiles()); }
    int BonusTiles() const override {
        return SaturatedTiles(std::int64_t{DefaultLayerCount_BonusFeatures()} * UnregularMultiplier());
    }
    int NonRegularBaseTiles() const override {
        return SaturatedTiles(std::int64_t{DefaultLayerCount_NonRegularBases()} * UnregularMultiplier());
    }
    int ObstacleTiles() const { return SaturatedTiles(std::int64_t{DefaultLayerCount_ObstacleFeatures()} * UnregularMultiplier()); }
    std::vector<std::string> GetTileTypes(int difficulty, int seed) const override;
    std::vector<std::string> Validate() const override;

    int UnregularMultiplier() const;
    int DefaultLayerCount_AlterableTiles() const;
    int DefaultLayerCount_BonusFeatures() const;
    int DefaultLayerCount_ObstacleFeatures() const;
    int DefaultLayerCount_NonRegularBases() const;
    /// UnregularMultiplier for bonus (or, from version 4, obstacle) kinds, else the stored cascade count.
    int CascadeMult(const FeatureKind& kind) const;
    /// Per non-regular feature kind: distinct tiles x CascadeMult, in order of first appearance.
    std::vector<std::pair<std::string, int>> EnumerateAlgorithmsCount() const;
    static Vec2 GetLevelSizeMin();
    static Vec2 GetLevelSizeMax();
    static Limits2D GetTileAABB(const ITileBase& tile);
    Limits2D GetLevelDimensions(Vec2& centre) const;

    const std::vector<std::unique_ptr<LevelTile>>& Tiles() const { return tiles_; }
    void AddTile(Vec3 position, Vec3 scale, std::vector<LevelFeature> features);

    /// The palette GetTileTypes draws from; without one the names "1".."54" are shuffled by seed.
    void regularConfig(const IRegularFeatureConfig* config) { regularConfig_ = config; }

    // Stored fields, writable for tools and tests.
    std::string name_ = "Level";
    std::string description_;
    int version_ = 0;
    MixerVersion mixerVersion_ = MixerVersion::v4;
    Vec3 fxCenterBackup_ = Vec3::Zero;
    int tileTypesCount_ = 10;
    int minTTypes_ = 3;
    int maxTTypes_ = 54;
    int mixGroup_ = 0;
    int numMix_ = 16;
    std::optional<DifficultyCurve> difficulty_;
    std::string forcedTiles_ = "1,2,3,4,5,6,7,8,9,10";
    float tileZoom_ = 1.f;
    bool flipHorizontal_ = false, flipVertical_ = false, rotate90_ = false, rotate180_ = false, turnOutZ_ = false;
    LevelMutateFlags mutateFlags_ = LevelMutateFlags::None;
    int cascadeCount_ = 1;
    Vec2 cascadeVector_ = Vec2::Zero;
    float cascadeScale_ = 1.f;
    float cascadeRotation_ = 0.f;
    bool cascadeNoSpecialTiles_ = true;
    LevelAlterCascade cascadeAlterFeatures_ = LevelAlterCascade::OnFirst;
    bool dynamicLevel_ = false;
    Vec3 xSin_{1.f, 0.5f, 0.f};
    Vec3 ySin_{0.6f, 0.3f, 0.f};
    Vec2 zPhase_{0.5f, 0.5f};
    float rotationDelta_ = 0.1f;
    Vec3 rotationSin_{3.f, 0.1f, 0.f};
    float zRotPhase_ = 0.05f;

private:
    std::vector<std::unique_ptr<LevelTile>> tiles_;
    const IRegularFeatureConfig* regularConfig_ = nullptr;
};

bool CascadeMod_SpawnBonus(const ILevel& level, int layer);
bool CascadeMod_ConvertToRegular(const ILevel& level, int layer);

/// Calls visitor(base, position, convertToRegular) once per tile base to spawn over all cascade
/// layers; returns the number of calls.
int EnumerateForSpawn(const Level& level, const std::function<void(ITileBase&, Vec3, bool)>& visitor);

/// TileViewConstants::GridSize.
Vec3 GridSize(const ITileBase& tile);

}  // namespace qb
