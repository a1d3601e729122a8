#pragma once
// The map's data: the scenes in play order, the buildings of each scene with their skins and
// prices, and the task list that paces a player through them. Read once from
// "settings/meta/builder_settings.json" (the global settings' "BuilderSettings" names it).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/settings/global_settings.h"
#include "core/ids/ids.h"
#include "economy/goods/with_goods_item.h"

namespace qb {

class ProfileContext;

/// The bonus level that belongs to a skin; the classic pack means none.
struct MiniGameArgsType {
    enum class LevelPack { Levels = 0, Dynamic = 1 };
    LevelPack levelPack = LevelPack::Levels;
    int levelOffset = 0;
    /// What the bonus level costs to play.
    WithGoodsItem price;
    std::string levelPackName() const { return levelPack == LevelPack::Levels ? "Levels" : "Dynamic"; }
    bool IsClassic() const { return levelPack == LevelPack::Levels; }
    /// `PermLevelB` + offset when the current profile has it, else offset + 1.
    int levelIndex(ProfileContext& profile) const;
    /// A won-level record exists for this pack and index.
    bool IsAlreadyPlayed(ProfileContext& profile) const;
    /// Records the bonus level as won (a profile entity with the pack and index), as if played.
    void ForceWin(ProfileContext& profile) const;
};

/// One layer of a picture on the map: an emoji, or a drawn shape ("disc" or "panel") in a
/// colour; centre and size in canvas units of the map, angle in degrees.
struct ArtLayer {
    std::string emoji;
    std::string shape;
    float x = 0.f, y = 0.f, w = 100.f, h = 100.f;
    float angle = 0.f;
    unsigned color = 0xFFFFFF;
    float alpha = 1.f;
};
using ArtLayers = std::vector<ArtLayer>;

struct PriceForSkin {
    SkinID skinId;
    WithGoodsItem build;
    MiniGameArgsType minigame;
    /// The variant's two colours (walls, roof), which its shapes and its plate take.
    unsigned body = 0xC8A27A, roof = 0x8A4B3A;
    /// The variant's picture, bottom layer first, around the building's foot.
    ArtLayers art;
};

struct PropertyCache {
    PropertyID propertyId;
    /// Where the building stands on the map, in canvas units from the centre.
    float x = 0.f, y = 0.f;
    std::vector<PriceForSkin> skinPrices;
    const PriceForSkin* Find(const SkinID& skin) const;
};

struct BuildingsScene {
    std::string name;
    std::vector<PropertyCache> properties;
    /// The land under the buildings: ground, water, paths and what grows there, bottom first.
    ArtLayers scenery;
    /// The colour of the water round the land.
    unsigned water = 0x5FA8D3;
};

struct TaskData {
    TaskID id;
    TaskID blockerId;
    PropertyID targetUpgradeId;
    DialogueID dialogueId;
    /// The string-table key ("meta" table) of the task's description.
    std::string description;
    /// The emoji on the task's plate.
    std::string icon;
    WithGoodsItem reward;
    bool isHidden = false;
};

class MetaBuilderSettings final : public IBuilderSettings {
public:
    /// Bad entries are logged and skipped; a text that is no object gives an empty map.
    static std::shared_ptr<MetaBuilderSettings> FromJson(const nlohmann::json& json, const std::string& source);
    /// The section of the global settings: a file name under "settings/", or the data inline.
    static std::shared_ptr<MetaBuilderSettings> FromSection(const nlohmann::json& section);

    const BuildingsData& buildingsData() const override { return _buildingsData; }
    const std::vector<BuildingsScene>& scenes() const { return _scenes; }
    const std::vector<TaskData>& tasks() const { return _tasks; }
    const TaskData* getTaskWithId(const TaskID& id) const;
    /// The names of the direct children of the active scene object named `propertyId`, in child
    /// order (its variants, inactive ones included); empty without such an object.
    std::vector<SkinID> getSkinsFor(const PropertyID& propertyId) const;
    /// The named scene; null when it is not listed.
    const BuildingsScene* getScene(const std::string& scene) const;
    /// The buildings of the named scene; null when the scene is not listed.
    const std::vector<PropertyCache>* getPropertiesCache(const std::string& scene) const;
    /// The first priced (not free) skin of the scene, properties and prices in list order, whose
    /// bonus level is `levelIndex` of the pack `levelsPackName`; null when none.
    const PriceForSkin* FindPriceForSkin(const std::string& scene, ProfileContext& profile,
                                         const std::string& levelsPackName, int levelIndex) const;
    /// The largest bonus-level offset of the scene; 0 without prices or scene.
    int levelBOffset(const std::string& scene) const;
    /// The scene after `scene` in play order; none when it is last or not listed.
    std::optional<std::string> NextScene(const std::string& scene) const;

    /// The map data the game runs with (the last one read); null before.
    static std::shared_ptr<MetaBuilderSettings> Current();
    static void Current(std::shared_ptr<MetaBuilderSettings> settings);

private:
    BuildingsData _buildingsData;
    std::vector<BuildingsScene> _scenes;
    std::vector<TaskData> _tasks;
};

}  // namespace qb
