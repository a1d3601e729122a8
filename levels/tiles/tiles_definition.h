#pragma once
// The tiles definition: per definition key, which feature interface an entry stands for, which
// behaviour class puts it on a tile, which settings asset tunes it and which pictures draw it.
// Read from assets/tiles/*.json; type names resolve through FeatureTypes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/framework/feature_config.h"
#include "board/regular/regular_config.h"
#include "board/tile/tile_style.h"
#include "board/tile/tile_view_constants.h"
#include "core/values/vec.h"

namespace qb {

class TileDefinition {
public:
    std::string _interfaceName;
    std::string _className;
    SpritePtr _editorSprite;
    std::shared_ptr<IFeatureConfig> _featureConfig;
    SpritePtr _sprite;
    SpritePtr _backOverride;

    /// The interface this entry stands for, resolved on first use; an unknown name throws
    /// InvalidOperationException.
    const std::string& featureInterface() const;
    /// The behaviour class, resolved on first use; an unknown name throws InvalidOperationException.
    const std::string& featureBehaviour() const;

    /// The editor's pick lists: every interface and every behaviour class, by short name.
    static std::vector<std::string> AllInterfaces();
    static std::vector<std::string> AllBehaviours();

private:
    mutable std::optional<std::string> featureInterface_;
    mutable std::optional<std::string> featureBehaviour_;
};

/// The level tools' pick lists: every feature interface and every feature class, by short name,
/// sorted; built once.
class TileDefinitionUtils {
public:
    static const std::vector<std::string>& AllInterfaces();
    static const std::vector<std::string>& AllBehaviours();
};

/// The object a spawned tile is made from when the spawner has no template of its own.
struct TileTemplateDef {
    std::string name = "Tile";
    Vec3 localScale = Vec3(TileViewConstants::TileDefaultScale, TileViewConstants::TileDefaultScale, TileViewConstants::TileDefaultScale);
    Vec2 colliderSize = Vec2(2.5f, 2.5f);
};

class ITilesDefinition {
public:
    virtual ~ITilesDefinition() = default;
    virtual std::shared_ptr<IFeatureConfig> GetConfigFor(const std::string& featureType) const = 0;
};

class TilesDefinitionSO final : public ITilesDefinition {
public:
    /// Reads a settings config of one type from its JSON object; sprites resolve by name.
    using ConfigReader = std::function<std::shared_ptr<IFeatureConfig>(
        const nlohmann::ordered_json& data, const std::function<SpritePtr(const std::string&)>& sprite)>;

    /// Reads our JSON form: "sprites" (name -> picture), "configs" (name -> {"type", ...}),
    /// "backSprite", "tileTemplate" and "defs" (key -> definition), in stored order. Bad text or
    /// a bad field throws FormatException; an unknown config type is logged and left empty.
    static std::unique_ptr<TilesDefinitionSO> FromJson(const std::string& text);
    /// Reads a file; an unreadable file throws FormatException.
    static std::unique_ptr<TilesDefinitionSO> Load(const std::string& path);
    /// The shipped definition under the assets folder.
    static std::string DefaultPath();
    /// Makes a config type readable by name. "RegularConfigSO" is known from the start.
    static void RegisterConfigType(const std::string& typeName, ConfigReader reader);

    const TileTemplateDef& TileTemplate() const { return _tileTemplate; }
    std::shared_ptr<IFeatureConfig> GetConfigFor(const std::string& featureType) const override;
    /// The behaviour class of the definition of interface T under the key; none (logged) when
    /// nothing matches. Several definitions of the interface without one under the key throw.
    std::optional<std::string> GetBehaviourFor(const std::string& featureInterface, const std::string& name) const;
    SpritePtr GetBackFor(const std::string& featureType) const;
    SpritePtr GetEditorSpriteFor(const std::string& featureType) const;
    SpritePtr GetSpriteFor(const std::string& featureType) const;
    std::optional<std::string> GetFeatureInterface(const std::string& featureType) const;
    /// The registry name of the class's algorithm ("IceAlgorithm"); none for an unknown class.
    static std::optional<std::string> GetAlgorithmFor(const std::string& featureType);

    /// what equals should, or should is usable as what.
    static bool IsFeatureEqual(const std::string& should, const std::string& what);
    /// The two are equal; or, unless onlyInterface, interface2 is usable as interface1.
    static bool IsFeature(const std::string& interface1, const std::string& interface2, bool onlyInterface);
    /// Per behaviour class (the regular one excepted), the feature classes it may share a tile with.
    const std::map<std::string, std::set<std::string>>& DefinedFeatures() const;

    /// The sprite of that name from the definition's sprite table, or none.
    SpritePtr SpriteByName(const std::string& name) const;

    TileTemplateDef _tileTemplate;
    SpritePtr _backSprite;
    std::vector<std::pair<std::string, TileDefinition>> _defs;

private:
    enum class Find { None, One, Many };
    Find FindTileDefinition(const std::string& featureInterface, const std::optional<std::string>& name,
                            const TileDefinition*& definition, bool onlyInterface) const;

    std::map<std::string, SpritePtr> sprites_;
    mutable std::optional<std::map<std::string, std::set<std::string>>> cacheFeatures_;
};

/// Static access to the regular colours for code without a settings reference. The settings
/// install the default tiles definition at start; without one every query answers "nothing".
class ZRCoreOptions {
public:
    /// Installs the default tiles definition (not owned; null removes it).
    static void TilesConfig(const TilesDefinitionSO* definition);
    static const TilesDefinitionSO* TilesConfig();
    /// The regular feature's configuration of the installed definition, or null.
    static const IRegularFeatureConfig* RegularConfig();
    /// 0 without a regular configuration. Debug views only.
    static int DebugGetRegularColorsLimit();
    static std::shared_ptr<TileStyle> GetStyleForRegularTile(const std::string& color);
    /// Empty text without a regular configuration.
    static std::string PickRandomRegularColor(Rand& rnd);
};

/// Reads a tiles definition for the game; a missing or broken file is logged and gives null, so
/// the game goes on with the built-in pictures.
std::unique_ptr<TilesDefinitionSO> LoadTilesDefinition(const std::string& path);

/// Installs a tiles definition for a scope.
class ScopedTilesConfig {
public:
    explicit ScopedTilesConfig(const TilesDefinitionSO* definition) : previous_(ZRCoreOptions::TilesConfig()) {
        ZRCoreOptions::TilesConfig(definition);
    }
    ~ScopedTilesConfig() { ZRCoreOptions::TilesConfig(previous_); }
    ScopedTilesConfig(const ScopedTilesConfig&) = delete;
    ScopedTilesConfig& operator=(const ScopedTilesConfig&) = delete;

private:
    const TilesDefinitionSO* previous_;
};

}  // namespace qb
