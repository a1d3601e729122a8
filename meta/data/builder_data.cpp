/*
 * Turns the map's JSON into one MetaBuilderSettings object and answers lookups on it. FromSection
 * decides where the JSON comes from and hands it to FromJson, which validates each building and
 * task on its own, so that one bad entry costs only itself. The lookups are linear scans that
 * return pointers into the settings' own vectors, so a result must not outlive the settings
 * object. Bonus levels are matched through levelIndex, which depends on the profile as well as on
 * the data. The object in use sits in one shared slot, which stays null until the setter fills it.
 */
#include "meta/data/builder_data.h"

#include <algorithm>
#include <exception>

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"

namespace qb {
namespace {

constexpr const char* kTag = "Map";

// The function-local static is built on first call, so use during start-up does not depend on the
// initialisation order of other files. Returning a reference lets both Current overloads work on
// the same pointer.
std::shared_ptr<MetaBuilderSettings>& CurrentSlot() {
    static std::shared_ptr<MetaBuilderSettings> settings;
    return settings;
}

// A missing key, a value of another type and a `j` that is no object all end in the fallback,
// because find on a non-object yields end(). Callers can therefore pass array elements unchecked
// and test for an empty text.
std::string StringOr(const nlohmann::json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Anything but an object, null included, gives default goods, so a price or reward may be omitted.
// A type other than "Free" needs a numeric amount; the exception otherwise thrown makes FromJson
// drop the whole building or task.
WithGoodsItem Goods(const nlohmann::json& j) {
    if (!j.is_object()) return {};
    const std::string type = StringOr(j, "type", "Free");
    const auto amount = j.find("amount");
    if (type == "Free") return {};
    if (amount == j.end() || !amount->is_number()) throw std::invalid_argument("goods '" + type + "' without an amount");
    return WithGoodsItem(type, amount->get<double>());
}

// Accepts just the form "#RRGGBB": "#5FA8D3" has 7 characters, loses its '#' and is read in base
// 16 as 0x5FA8D3. "5FA8D3" without the '#' gives the fallback.
unsigned Hex(const nlohmann::json& j, const char* key, unsigned fallback) {
    const std::string text = StringOr(j, key);
    if (text.size() != 7 || text[0] != '#') return fallback;
    // stoul throws when it finds no digit; catching that here costs the entry its colour, not the
    // whole building.
    try {
        return static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    } catch (const std::exception&) {
        return fallback;
    }
}

/// A picture's layers; a layer that is neither an emoji nor a known shape is logged and left out.
ArtLayers Art(const nlohmann::json& j, const std::string& where, const std::string& source) {
    ArtLayers out;
    // Callers pass null for an absent key, so a missing picture is normal and stays unlogged.
    if (j.is_null()) return out;
    if (!j.is_array()) {
        Log::Error(kTag, source + ": the picture of " + where + " is no list");
        return out;
    }
    for (const auto& lj : j) {
        if (!lj.is_object()) continue;
        ArtLayer a;
        a.emoji = StringOr(lj, "e");
        a.shape = StringOr(lj, "shape");
        // An emoji is enough by itself: the shape is checked just for layers without one.
        if (a.emoji.empty() && a.shape != "disc" && a.shape != "panel") {
            Log::Error(kTag, source + ": a layer of " + where + " is neither an emoji nor a shape");
            continue;
        }
        // Leaves `v` untouched when the key is absent or not a number, so the defaults of ArtLayer
        // stand.
        auto num = [&](const char* key, float& v) {
            if (auto it = lj.find(key); it != lj.end() && it->is_number()) v = it->get<float>();
        };
        num("x", a.x);
        num("y", a.y);
        num("w", a.w);
        // Must stay between reading "w" and "h": a layer with w 60 and no h becomes 60 by 60, not
        // 60 by the default 100.
        a.h = a.w;
        num("h", a.h);
        num("angle", a.angle);
        num("alpha", a.alpha);
        a.color = Hex(lj, "color", a.color);
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

// With levelOffset 2, a PermLevelB of 5 gives 7, and a profile without one gives 3, as if its
// value were 1. The same skin thus moves to another index when PermLevelB changes.
int MiniGameArgsType::levelIndex(ProfileContext& profile) const {
    ProfileEntity* current = profile.currentEntity();
    if (current && current->hasPermLevelB()) return current->permLevelB().value + levelOffset;
    return levelOffset + 1;
}

// Looks for the kind of record ForceWin writes, on entities other than the current one. The
// has-checks come first in the condition, so the values are read just from entities that carry
// them.
bool MiniGameArgsType::IsAlreadyPlayed(ProfileContext& profile) const {
    const std::string pack = levelPackName();
    const int index = levelIndex(profile);
    for (ProfileEntity* e : profile.GetEntities())
        if (!e->isCurrent() && e->hasPermLevelPack() && e->hasPermLevel() && e->permLevelPack().value == pack &&
            e->permLevel().value == index)
            return true;
    return false;
}

// Each call adds a new entity. Repeated records do not change the answer of IsAlreadyPlayed, which
// stops at the first match.
void MiniGameArgsType::ForceWin(ProfileContext& profile) const {
    const int index = levelIndex(profile);
    ProfileEntity* record = profile.CreateEntity();
    record->AddPermLevelPack(levelPackName());
    record->AddPermLevel(index);
}

// The pointer leads into skinPrices and is invalid once that vector grows or is destroyed. With
// duplicate ids the first one wins.
const PriceForSkin* PropertyCache::Find(const SkinID& skin) const {
    for (const PriceForSkin& p : skinPrices)
        if (p.skinId == skin) return &p;
    return nullptr;
}

// The result is never null. An absent "scenes" or "tasks" list leaves that part empty without a
// log entry.
std::shared_ptr<MetaBuilderSettings> MetaBuilderSettings::FromJson(const nlohmann::json& json, const std::string& source) {
    auto s = std::make_shared<MetaBuilderSettings>();
    if (!json.is_object()) {
        Log::Error(kTag, source + ": the map data is no object; the map has no buildings");
        return s;
    }
    if (auto scenes = json.find("scenes"); scenes != json.end() && scenes->is_array()) {
        for (const auto& sj : *scenes) {
            BuildingsScene scene;
            // An element that is no object gets an empty name and is skipped below. This matters
            // because sj.value() further down throws on a non-object, outside the try that guards
            // the buildings.
            scene.name = sj.is_object() ? StringOr(sj, "name") : std::string();
            if (scene.name.empty()) {
                Log::Error(kTag, source + ": a scene without a name is left out");
                continue;
            }
            if (auto props = sj.find("properties"); props != sj.end() && props->is_array())
                for (const auto& pj : *props) {
                    // The building is appended after all its skins have been read, so an exception
                    // in any skin drops the whole building and no half-filled one is stored.
                    try {
                        PropertyCache p;
                        const std::string id = StringOr(pj, "id");
                        if (id.empty()) throw std::invalid_argument("a building without an id");
                        p.propertyId = PropertyID(id);
                        // value() falls back just for a missing key; a present "x" of the wrong
                        // type, such as a text, throws and drops the building.
                        p.x = pj.value("x", 0.f);
                        p.y = pj.value("y", 0.f);
                        // at() throws when "skins" is missing, so the key is required, though an
                        // empty list is accepted.
                        for (const auto& kj : pj.at("skins")) {
                            PriceForSkin price;
                            const std::string skin = StringOr(kj, "id");
                            if (skin.empty()) throw std::invalid_argument("a skin without an id in " + id);
                            price.skinId = SkinID(skin);
                            price.build = Goods(kj.value("price", nlohmann::json()));
                            if (auto mg = kj.find("minigame"); mg != kj.end() && mg->is_object()) {
                                price.minigame.levelPack = StringOr(*mg, "levelPack", "Levels") == "Dynamic"
                                                               ? MiniGameArgsType::LevelPack::Dynamic
                                                               : MiniGameArgsType::LevelPack::Levels;
                                price.minigame.levelOffset = mg->value("levelOffset", 0);
                                price.minigame.price = Goods(mg->value("price", nlohmann::json()));
                            }
                            price.body = Hex(kj, "body", price.body);
                            price.roof = Hex(kj, "roof", price.roof);
                            price.art = Art(kj.value("art", nlohmann::json()), skin, source);
                            p.skinPrices.push_back(std::move(price));
                        }
                        scene.properties.push_back(std::move(p));
                    } catch (const std::exception& e) {
                        Log::Error(kTag, source + ": a building of " + scene.name + " is left out: " + e.what());
                    }
                }
            scene.scenery = Art(sj.value("scenery", nlohmann::json()), scene.name, source);
            scene.water = Hex(sj, "water", scene.water);
            // The name is copied before the scene is moved away on the next line. Both lists grow
            // together here, so scenesList keeps the order of _scenes, which NextScene relies on.
            s->_buildingsData.scenesList.push_back(scene.name);
            s->_scenes.push_back(std::move(scene));
        }
    }
    if (auto tasks = json.find("tasks"); tasks != json.end() && tasks->is_array()) {
        for (const auto& tj : *tasks) {
            try {
                TaskData t;
                const std::string id = StringOr(tj, "id");
                if (id.empty()) throw std::invalid_argument("a task without an id");
                t.id = TaskID(id);
                // The links to other data are optional: without a text the id keeps its default
                // value.
                if (std::string b = StringOr(tj, "blocker"); !b.empty()) t.blockerId = TaskID(b);
                if (std::string p = StringOr(tj, "target"); !p.empty()) t.targetUpgradeId = PropertyID(p);
                if (std::string d = StringOr(tj, "dialogue"); !d.empty()) t.dialogueId = DialogueID(d);
                t.description = StringOr(tj, "text");
                t.icon = StringOr(tj, "icon");
                t.reward = Goods(tj.value("reward", nlohmann::json()));
                t.isHidden = tj.value("hidden", false);
                s->_tasks.push_back(std::move(t));
            } catch (const std::exception& e) {
                Log::Error(kTag, source + ": a task is left out: " + e.what());
            }
        }
    }
    return s;
}

// A text, or an object with a text under "data", names a file: "meta/builder_settings.json"
// becomes "settings/meta/builder_settings.json". Everything else is parsed as the data itself.
std::shared_ptr<MetaBuilderSettings> MetaBuilderSettings::FromSection(const nlohmann::json& section) {
    const nlohmann::json* file = section.is_string() ? &section : nullptr;
    if (section.is_object())
        if (auto it = section.find("data"); it != section.end() && it->is_string()) file = &*it;
    if (!file) return FromJson(section, "\"BuilderSettings\"");
    const std::string name = "settings/" + file->get<std::string>();
    // Stays empty when loading throws, so an unreadable file takes the same path to an empty map
    // as a missing one.
    std::optional<nlohmann::json> json;
    try {
        json = engine::AssetStore::Current().LoadJson(name);
    } catch (const std::exception& e) {
        Log::Error(kTag, name + " unreadable: " + e.what());
    }
    if (!json) {
        Log::Error(kTag, name + " missing; the map has no buildings");
        return FromJson(nlohmann::json::object(), name);
    }
    return FromJson(*json, name);
}

// Ids are compared by name, and an id without a name matches nothing.
const TaskData* MetaBuilderSettings::getTaskWithId(const TaskID& id) const {
    for (const TaskData& t : _tasks)
        if (t.id.Name() == id.Name() && id.HasName()) return &t;
    return nullptr;
}

const BuildingsScene* MetaBuilderSettings::getScene(const std::string& scene) const {
    for (const BuildingsScene& s : _scenes)
        if (s.name == scene) return &s;
    return nullptr;
}

// Reads the live scene objects, not the loaded prices, so the answer depends on what exists at the
// time of the call.
std::vector<SkinID> MetaBuilderSettings::getSkinsFor(const PropertyID& propertyId) const {
    std::vector<SkinID> skins;
    engine::GameObject* building = engine::GameObject::Find(propertyId.ToString());
    if (!building) return skins;
    for (engine::Transform* child : building->transform()->children()) skins.emplace_back(child->gameObject()->name());
    return skins;
}

const std::vector<PropertyCache>* MetaBuilderSettings::getPropertiesCache(const std::string& scene) const {
    for (const BuildingsScene& s : _scenes)
        if (s.name == scene) return &s.properties;
    return nullptr;
}

// The index is worked out from the profile for each candidate: with PermLevelB 5, a skin of offset
// 2 is found under levelIndex 7.
const PriceForSkin* MetaBuilderSettings::FindPriceForSkin(const std::string& scene, ProfileContext& profile,
                                                         const std::string& levelsPackName, int levelIndex) const {
    if (const auto* props = getPropertiesCache(scene))
        for (const PropertyCache& p : *props)
            for (const PriceForSkin& price : p.skinPrices)
                if (price.minigame.levelPackName() == levelsPackName && price.minigame.levelIndex(profile) == levelIndex &&
                    !price.build.isFree())
                    return &price;
    return nullptr;
}

// The search starts at 0, so negative offsets never lower the result below it.
int MetaBuilderSettings::levelBOffset(const std::string& scene) const {
    int best = 0;
    if (const auto* props = getPropertiesCache(scene))
        for (const PropertyCache& p : *props)
            for (const PriceForSkin& price : p.skinPrices) best = std::max(best, price.minigame.levelOffset);
    return best;
}

// For scenes A, B, C, "A" gives "B" and "C" gives none. The not-found test must come first, since
// stepping past end() is undefined.
std::optional<std::string> MetaBuilderSettings::NextScene(const std::string& scene) const {
    const auto& list = _buildingsData.scenesList;
    auto it = std::find(list.begin(), list.end(), scene);
    if (it == list.end() || std::next(it) == list.end()) return std::nullopt;
    return *std::next(it);
}

// Callers get their own share of the settings, so an object they hold survives a later replacement
// of the slot.
std::shared_ptr<MetaBuilderSettings> MetaBuilderSettings::Current() { return CurrentSlot(); }
void MetaBuilderSettings::Current(std::shared_ptr<MetaBuilderSettings> settings) { CurrentSlot() = std::move(settings); }

}  // namespace qb
