/*
 * Turns the tiles JSON into a list of definitions and answers lookups on it by feature type.
 * FromJson reads sprites first, then configs, then definitions, because the later parts name
 * entries of the earlier ones. Type names are only stored at load and are resolved through
 * FeatureTypes at the first query, so a wrong one surfaces there as an exception. ZRCoreOptions
 * answers from one process-wide pointer to an installed definition, which has to stay alive while
 * it is installed.
 */
#include "levels/tiles/tiles_definition.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "core/base/asset_root.h"
#include "core/base/errors.h"
#include "core/base/format.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "levels/tiles/feature_types.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kTag = "TilesDefinitionSO";

// Each SpritePriority entry is a pair, a sprite name and then a whole number. A missing key leaves
// the config's own default in place. A short pair or a wrong type throws a JSON exception, which
// FromJson turns into FormatException.
std::shared_ptr<IFeatureConfig> ReadRegularConfig(const Json& j, const std::function<SpritePtr(const std::string&)>& sprite) {
    auto config = std::make_shared<RegularConfigSO>();
    for (const auto& entry : j.value("SpritePriority", Json::array())) {
        const std::string name = entry.at(0).get<std::string>();
        SpritePtr s = sprite(name);
        // A name outside the sprite table gets a stand-alone sprite with the name as its picture,
        // so the entry is kept and no null enters the list.
        if (!s) s = std::make_shared<SpriteAsset>(SpriteAsset{name, name});
        config->SpritePriority.push_back({s, entry.at(1).get<int>()});
    }
    if (j.contains("PermutationPeriodOrigin")) {
        DateTime origin;
        if (!DateTime::TryParse(j["PermutationPeriodOrigin"].get<std::string>(), origin))
            throw FormatException("bad PermutationPeriodOrigin");
        config->PermutationPeriodOrigin = DateTime::SpecifyKind(origin, DateTimeKind::Local);
    }
    if (j.contains("PermutationPeriodSpanHours"))
        config->PermutationPeriodSpan = TimeSpan::FromHours(j["PermutationPeriodSpanHours"].get<double>());
    return config;
}

// Readers by the config's "type" text. The regular reader sits in the initializer, so it is
// present before the first RegisterConfigType call, which may replace it.
struct ConfigTypes {
    std::mutex mutex;
    std::unordered_map<std::string, TilesDefinitionSO::ConfigReader> readers{{"RegularConfigSO", &ReadRegularConfig}};
};
ConfigTypes& TheConfigTypes() {
    static ConfigTypes types;
    return types;
}

// Hands out a reference to the pointer itself, so the setter assigns through it and the getters
// read the same variable. Null until a definition is installed.
const TilesDefinitionSO*& Installed() {
    static const TilesDefinitionSO* installed = nullptr;
    return installed;
}

}  // namespace

// ---- TileDefinition ------------------------------------------------------------------------

const std::string& TileDefinition::featureInterface() const {
    // The cache is filled only after the check passes, so an unknown name throws again on each
    // call. Once it is filled, a later change to _interfaceName has no effect.
    if (!featureInterface_) {
        if (!FeatureTypes::IsInterface(_interfaceName))
            throw InvalidOperationException("unknown feature interface '" + _interfaceName + "'");
        featureInterface_ = FeatureTypes::ShortName(_interfaceName);
    }
    return *featureInterface_;
}

const std::string& TileDefinition::featureBehaviour() const {
    // Cached like the interface, but the name must be a class: "IIceFeature" would throw here
    // although featureInterface accepts it.
    if (!featureBehaviour_) {
        if (!FeatureTypes::IsBehaviour(_className))
            throw InvalidOperationException("unknown feature class '" + _className + "'");
        featureBehaviour_ = FeatureTypes::ShortName(_className);
    }
    return *featureBehaviour_;
}

std::vector<std::string> TileDefinition::AllInterfaces() { return TileDefinitionUtils::AllInterfaces(); }

std::vector<std::string> TileDefinition::AllBehaviours() { return TileDefinitionUtils::AllBehaviours(); }

const std::vector<std::string>& TileDefinitionUtils::AllInterfaces() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        // One entry per kind without removing duplicates, so two kinds sharing an interface would
        // list it twice.
        for (const FeatureKind* k : feature_kinds::All()) out.push_back(k->interfaceName);
        std::stable_sort(out.begin(), out.end());
        return out;
    }();
    return list;
}

const std::vector<std::string>& TileDefinitionUtils::AllBehaviours() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const FeatureKind* k : feature_kinds::All()) out.push_back(k->typeName);
        std::stable_sort(out.begin(), out.end());
        return out;
    }();
    return list;
}

// ---- TilesDefinitionSO ---------------------------------------------------------------------

void TilesDefinitionSO::RegisterConfigType(const std::string& typeName, ConfigReader reader) {
    ConfigTypes& t = TheConfigTypes();
    std::lock_guard<std::mutex> lock(t.mutex);
    // A reader already stored under the name is replaced. FromJson looks readers up while it
    // parses, so a type has to be registered before a definition that uses it is loaded.
    t.readers[typeName] = std::move(reader);
}

std::string TilesDefinitionSO::DefaultPath() { return AssetRoot::Join("tiles/tiles_definition.json"); }

std::unique_ptr<TilesDefinitionSO> TilesDefinitionSO::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatException("cannot read tiles definition " + path);
    std::stringstream text;
    text << in.rdbuf();
    return FromJson(text.str());
}

std::unique_ptr<TilesDefinitionSO> TilesDefinitionSO::FromJson(const std::string& text) {
    const Json j = JsonReader::ParseOrdered(text, "tiles definition");
    if (!j.is_object()) throw FormatException("tiles definition is not a JSON object");
    auto defs = std::make_unique<TilesDefinitionSO>();
    // One catch covers all the field reads below, so a missing required field or a wrong type
    // leaves as FormatException. The half-filled object is destroyed on the way out and no caller
    // sees it.
    try {
        // value() returns by value, so the sections are kept in named locals: items() only refers
        // to its object, and a temporary could be gone while the loop still runs. A missing
        // section becomes an empty object and adds nothing.
        const Json spritesJson = j.value("sprites", Json::object());
        const Json configsJson = j.value("configs", Json::object());
        const Json defsJson = j.value("defs", Json::object());
        for (const auto& [name, picture] : spritesJson.items())
            defs->sprites_[name] = std::make_shared<SpriteAsset>(SpriteAsset{name, picture.get<std::string>()});
        auto sprite = [&](const std::string& name) { return defs->SpriteByName(name); };
        // An absent key and an explicit null both mean "no sprite" and stay silent. A name that is
        // not in the table also gives null, but with a warning; a value that is not text throws.
        auto spriteField = [&](const Json& o, const char* key) -> SpritePtr {
            if (!o.contains(key) || o[key].is_null()) return nullptr;
            const std::string name = o[key].get<std::string>();
            SpritePtr s = defs->SpriteByName(name);
            if (!s) Log::Warning(kTag, "unknown sprite '" + name + "'");
            return s;
        };
        std::map<std::string, std::shared_ptr<IFeatureConfig>> configs;
        for (const auto& [name, data] : configsJson.items()) {
            const std::string type = data.value("type", std::string());
            // Copied out under the lock and run after it is released, so a reader may call
            // RegisterConfigType without deadlock.
            ConfigReader reader;
            {
                ConfigTypes& t = TheConfigTypes();
                std::lock_guard<std::mutex> lock(t.mutex);
                auto it = t.readers.find(type);
                if (it != t.readers.end()) reader = it->second;
            }
            if (!reader) {
                Log::Error(kTag, "unknown feature config type '" + type + "' of config '" + name + "'");
                // The name is kept with a null config, so definitions that use it find the entry
                // below and are not reported a second time as naming an unknown config.
                configs[name] = nullptr;
                continue;
            }
            configs[name] = reader(data, sprite);
        }
        defs->_backSprite = spriteField(j, "backSprite");
        // Absent fields keep the defaults of TileTemplateDef. When present, localScale needs three
        // numbers and colliderSize two; a shorter array makes at() throw.
        if (j.contains("tileTemplate")) {
            const Json& t = j["tileTemplate"];
            defs->_tileTemplate.name = t.value("name", defs->_tileTemplate.name);
            if (t.contains("localScale"))
                defs->_tileTemplate.localScale = Vec3(t["localScale"].at(0).get<float>(), t["localScale"].at(1).get<float>(),
                                                      t["localScale"].at(2).get<float>());
            if (t.contains("colliderSize"))
                defs->_tileTemplate.colliderSize =
                    Vec2(t["colliderSize"].at(0).get<float>(), t["colliderSize"].at(1).get<float>());
        }
        for (const auto& [key, d] : defsJson.items()) {
            TileDefinition def;
            // The two type names are required, as at() throws without them, while sprites and
            // config may be left out.
            def._interfaceName = d.at("_interfaceName").get<std::string>();
            def._className = d.at("_className").get<std::string>();
            def._editorSprite = spriteField(d, "_editorSprite");
            def._sprite = spriteField(d, "_sprite");
            def._backOverride = spriteField(d, "_backOverride");
            if (d.contains("_featureConfig") && !d["_featureConfig"].is_null()) {
                const std::string name = d["_featureConfig"].get<std::string>();
                // Definitions naming the same config share one object through the shared_ptr.
                // GetConfigFor depends on this when it compares config pointers.
                auto it = configs.find(name);
                if (it == configs.end()) Log::Error(kTag, "definition '" + key + "' names unknown config '" + name + "'");
                else def._featureConfig = it->second;
            }
            defs->_defs.emplace_back(key, std::move(def));
        }
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(std::string("bad tiles definition field: ") + e.what());
    }
    return defs;
}

SpritePtr TilesDefinitionSO::SpriteByName(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// Mind the direction: should is the type tested and what is the type it must fit. With should
// "IceFeature" and what "IIceFeature" the answer is true; swapped, it is false, because an
// interface is not usable as a class.
bool TilesDefinitionSO::IsFeatureEqual(const std::string& should, const std::string& what) {
    return what == should || (!what.empty() && FeatureTypes::IsAssignableFrom(what, should));
}

// With onlyInterface the two texts are compared as they stand, so the caller has to shorten
// qualified names first.
bool TilesDefinitionSO::IsFeature(const std::string& interface1, const std::string& interface2, bool onlyInterface) {
    return interface1 == interface2 || (!onlyInterface && FeatureTypes::IsAssignableFrom(interface1, interface2));
}

// Looks first among the entries stored under the name and, when none of them fits, among all
// entries. definition is set only for Find::One. Example: keys "a" and "b" both stand for
// IIceFeature; name "b" gives One, while name "c" matches nothing in the first pass, counts two in
// the second and gives Many.
TilesDefinitionSO::Find TilesDefinitionSO::FindTileDefinition(const std::string& featureInterface,
                                                              const std::optional<std::string>& name,
                                                              const TileDefinition*& definition,
                                                              bool onlyInterface) const {
    definition = nullptr;
    auto single = [&](bool byName) {
        const TileDefinition* found = nullptr;
        int count = 0;
        for (const auto& [key, def] : _defs) {
            // Without a name this skips every entry, so the first pass gives None and the second
            // decides.
            if (byName && (!name || key != *name)) continue;
            // featureInterface() throws on an unknown name, so a wrong entry reached here ends the
            // query even when it asks for a different feature.
            if (!IsFeature(def.featureInterface(), FeatureTypes::ShortName(featureInterface), onlyInterface)) continue;
            if (!found) found = &def;
            ++count;
        }
        definition = count == 1 ? found : nullptr;
        return count == 0 ? Find::None : count == 1 ? Find::One : Find::Many;
    };
    const Find byName = single(true);
    if (byName != Find::None) return byName;
    return single(false);
}

std::shared_ptr<IFeatureConfig> TilesDefinitionSO::GetConfigFor(const std::string& featureType) const {
    std::vector<const TileDefinition*> matches;
    for (const auto& [key, def] : _defs)
        if (IsFeatureEqual(FeatureTypes::ShortName(featureType), def.featureInterface())) matches.push_back(&def);
    // A single match may carry no config, and then null is returned without a log line.
    if (matches.size() == 1) return matches.front()->_featureConfig;
    if (matches.size() > 1) {
        const TileDefinition* ref = matches.front();
        // Several matches are accepted only when they hold the very same config object. Two
        // entries naming one config agree; two entries naming separate configs with equal contents
        // do not, and the call logs an error and gives null.
        const bool agree = std::all_of(matches.begin(), matches.end(), [&](const TileDefinition* d) {
            return FeatureTypes::IsAssignableFrom(d->featureInterface(), ref->featureInterface()) &&
                   d->_featureConfig == ref->_featureConfig;
        });
        if (agree) return ref->_featureConfig;
    }
    Log::Error(kTag, Format("Trying to get config for unknown feature `{0}`", featureType));
    return nullptr;
}

std::optional<std::string> TilesDefinitionSO::GetBehaviourFor(const std::string& featureInterface,
                                                              const std::string& name) const {
    const TileDefinition* def = nullptr;
    // Matching is by exact interface name, so passing a class name finds nothing. The key is only
    // a preference: a name with no entry still succeeds when the interface has a single
    // definition.
    const Find found = FindTileDefinition(featureInterface, name, def, true);
    if (found == Find::Many) throw InvalidOperationException("Sequence contains more than one matching element");
    if (found == Find::None) {
        Log::Error(kTag, "Попытка найти TileFeature для неизвестного типа плитки `" + FeatureTypes::ShortName(featureInterface) +
                             "`:`" + name + "`");
        return std::nullopt;
    }
    return def->featureBehaviour();
}

SpritePtr TilesDefinitionSO::GetBackFor(const std::string& featureType) const {
    const TileDefinition* def = nullptr;
    // The order of the two tests matters, since def is null unless the result is One. No match,
    // several matches and a missing override all end at the common back sprite.
    if (FindTileDefinition(featureType, std::nullopt, def, false) == Find::One && def->_backOverride)
        return def->_backOverride;
    return _backSprite;
}

SpritePtr TilesDefinitionSO::GetEditorSpriteFor(const std::string& featureType) const {
    const TileDefinition* def = nullptr;
    // A match without an editor sprite returns null silently; the warning covers both no match and
    // several matches.
    if (FindTileDefinition(featureType, std::nullopt, def, false) == Find::One) return def->_editorSprite;
    Log::Warning(kTag, "Trying to get editor sprite for unknown tile `" + FeatureTypes::ShortName(featureType) + "`");
    return nullptr;
}

SpritePtr TilesDefinitionSO::GetSpriteFor(const std::string& featureType) const {
    const TileDefinition* def = nullptr;
    if (FindTileDefinition(featureType, std::nullopt, def, false) == Find::One) return def->_sprite;
    Log::Warning(kTag, "Trying to get sprite for unknown tile `" + FeatureTypes::ShortName(featureType) + "`");
    return nullptr;
}

std::optional<std::string> TilesDefinitionSO::GetFeatureInterface(const std::string& featureType) const {
    const TileDefinition* def = nullptr;
    if (FindTileDefinition(featureType, std::nullopt, def, false) == Find::One) return def->featureInterface();
    Log::Error(kTag, "Попытка найти интерфейс для неизвестного TileFeature `" + FeatureTypes::ShortName(featureType) + "`");
    return std::nullopt;
}

std::optional<std::string> TilesDefinitionSO::GetAlgorithmFor(const std::string& featureType) {
    // Our classes name their algorithm after themselves: IceFeature is served by IceAlgorithm.
    if (!FeatureTypes::IsBehaviour(featureType)) return std::nullopt;
    std::string name = FeatureTypes::ShortName(featureType);
    const std::string suffix = "Feature";
    // The strict size test keeps a class named just "Feature" from shrinking to nothing.
    // "IceFeature" has 10 characters and loses 7, which leaves "Ice" and gives "IceAlgorithm".
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name + "Algorithm";
}

const std::map<std::string, std::set<std::string>>& TilesDefinitionSO::DefinedFeatures() const {
    // Computed once, so changes to _defs after the first call do not show in the result.
    if (cacheFeatures_) return *cacheFeatures_;
    std::map<std::string, std::set<std::string>> features;
    for (const auto& [key, def] : _defs) {
        if (def.featureInterface() == feature_kinds::Regular().interfaceName) continue;
        const FeatureKind* kind = FeatureTypes::KindOf(def.featureBehaviour());
        // Indexing creates the entry before the kind is looked at, so a class that blends with
        // nothing is still listed, with an empty set. Several definitions of one class add to the
        // same set.
        auto& set = features[def.featureBehaviour()];
        if (kind) set.insert(kind->blendsWith.begin(), kind->blendsWith.end());
    }
    cacheFeatures_ = std::move(features);
    return *cacheFeatures_;
}

// ---- ZRCoreOptions -------------------------------------------------------------------------

std::unique_ptr<TilesDefinitionSO> LoadTilesDefinition(const std::string& path) {
    // Load failures end here as null, so callers must be ready for it. Installing null is allowed
    // and makes ZRCoreOptions answer as if there were no definition.
    try {
        return TilesDefinitionSO::Load(path);
    } catch (const std::exception& e) {
        Log::Error("TilesDefinition", std::string("cannot read the tiles definition ") + path + ": " + e.what() +
                                          "; tiles take the built-in pictures");
        return nullptr;
    }
}

void ZRCoreOptions::TilesConfig(const TilesDefinitionSO* definition) { Installed() = definition; }
const TilesDefinitionSO* ZRCoreOptions::TilesConfig() { return Installed(); }

const IRegularFeatureConfig* ZRCoreOptions::RegularConfig() {
    const TilesDefinitionSO* defs = Installed();
    if (!defs) return nullptr;
    // The shared_ptr returned here is a temporary. The raw pointer stays usable because the
    // definition holds its own reference, so it must not be kept beyond the definition's life. The
    // cast also gives null for a config of another type.
    return dynamic_cast<const IRegularFeatureConfig*>(defs->GetConfigFor(feature_kinds::Regular().interfaceName).get());
}

int ZRCoreOptions::DebugGetRegularColorsLimit() {
    const IRegularFeatureConfig* c = RegularConfig();
    return c ? c->DebugGetColorsLimit() : 0;
}

std::shared_ptr<TileStyle> ZRCoreOptions::GetStyleForRegularTile(const std::string& color) {
    const IRegularFeatureConfig* c = RegularConfig();
    return c ? c->GetStyleFor(color) : nullptr;
}

std::string ZRCoreOptions::PickRandomRegularColor(Rand& rnd) {
    const IRegularFeatureConfig* c = RegularConfig();
    return c ? c->PickRandomColor(rnd) : std::string();
}

}  // namespace qb
