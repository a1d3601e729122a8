/*
 * Holds a level asset: its tiles, difficulty curve and cascade settings, with counting, checking
 * and JSON reading and writing. FromJson fills the fields, adds the tiles, converts settings of
 * older versions and then counts what the level would spawn. EnumerateForSpawn is the walk behind
 * that count and behind the level's dimensions: it repeats the tiles for each cascade layer and
 * asks the two CascadeMod functions whether alterable tiles stay, turn regular or drop out.
 * TotalTiles and the multipliers reach their results by arithmetic instead, so a change to the
 * cascade rules has to be made in both.
 */
#include "levels/asset/level.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "board/framework/feature_queries.h"
#include "board/tile/tile_view_constants.h"
#include "core/base/errors.h"
#include "core/base/format.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// A feature of a tile base: its kind and its stored data, no behaviour.
class StaticFeature : public ITileFeature {
public:
    // Keeps a reference, so the kind must outlive the feature.
    explicit StaticFeature(const FeatureKind& kind) : kind_(kind) {}
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override { return nullptr; }
    const FeatureKind& Kind() const override { return kind_; }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}

private:
    const FeatureKind& kind_;
};

// The regular counterpart carries a colour as well. Setting it changes this object alone: the
// tile's stored data, which ToJson writes, keeps the old colour.
class StaticRegularFeature final : public IRegularFeature {
public:
    explicit StaticRegularFeature(std::string color) : color_(std::move(color)) {}
    std::string Color() override { return color_; }
    void Color(const std::string& c) override { color_ = c; }
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override { return nullptr; }
    const FeatureKind& Kind() const override { return feature_kinds::Regular(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}

private:
    std::string color_;
};


Json VecJson(Vec3 v) { return Json::array({v.X, v.Y, v.Z}); }
Json VecJson(Vec2 v) { return Json::array({v.X, v.Y}); }
Vec3 Vec3Of(const Json& j) { return Vec3(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()); }
Vec2 Vec2Of(const Json& j) { return Vec2(j.at(0).get<float>(), j.at(1).get<float>()); }

float SnapHalfEven(float v, float step) { return std::nearbyint(v / step) * step; }

}  // namespace

// ---- LevelTile ----------------------------------------------------------------------------

LevelTile::LevelTile(Vec3 position, Vec3 scale, std::vector<LevelFeature> features)
    : position_(position), scale_(scale), stored_(std::move(features)) {
    // Walks stored_ because the parameter has been moved from. An unknown type stays in stored_,
    // so ToJson still writes it, but gets no entry in features_; the two lists may therefore
    // differ in length and index.
    for (const LevelFeature& f : stored_) {
        const FeatureKind* kind = feature_kinds::FindByName(f.type);
        if (!kind) {
            Log::Error("Level", "unknown tile feature '" + f.type + "' skipped");
            continue;
        }
        if (kind == &feature_kinds::Regular()) {
            std::string color;
            if (!f.data.empty()) {
                // Data that cannot be parsed becomes a JSON null here, so it ends as an empty
                // colour, like data without a colour string.
                auto j = JsonReader::TryParse(f.data, "tile feature data", nullptr).value_or(nullptr);
                if (j.is_object() && j.contains("color") && j["color"].is_string()) color = j["color"];
            }
            features_.push_back(std::make_unique<StaticRegularFeature>(color));
        } else {
            features_.push_back(std::make_unique<StaticFeature>(*kind));
        }
    }
}

LevelTile::~LevelTile() = default;

ITileModel* LevelTile::StaticModel() {
    // Built on first use and kept, so even a const method of Level may fill this cache; the tile
    // owns the model.
    if (!staticModel_) staticModel_ = std::make_unique<BaseTileModelFlyweight>(*this);
    return staticModel_.get();
}

std::string LevelTile::ToString() const {
    std::string text;
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        if (i) text += ",";
        text += stored_[i].type;
    }
    return text;
}

std::vector<ITileFeature*> LevelTile::BaseFeatures() {
    std::vector<ITileFeature*> out;
    for (auto& f : features_) out.push_back(f.get());
    return out;
}

// ---- DifficultyCurve ----------------------------------------------------------------------

float DifficultyCurve::Evaluate(float t) const {
    // Expects the keys in ascending time. Outside their range the curve is held flat at the end
    // values, and without keys it is 0.
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (t > b.time) continue;
        const float dt = b.time - a.time;
        // Two keys at the same time form a step; the later value is taken and a division by zero
        // avoided.
        if (dt <= 0.f) return b.value;
        const float s = (t - a.time) / dt;
        const float s2 = s * s, s3 = s2 * s;
        // Cubic Hermite interpolation; the tangents are slopes per unit of time, hence the factor
        // dt. From 0 to 10 over one unit with flat tangents, s = 0.25 gives (-0.03125 + 0.1875) *
        // 10 = 1.5625.
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
    }
    return keys.back().value;
}

// ---- Level --------------------------------------------------------------------------------

Level::Level() = default;
Level::~Level() = default;

void Level::AddTile(Vec3 position, Vec3 scale, std::vector<LevelFeature> features) {
    tiles_.push_back(std::make_unique<LevelTile>(position, scale, std::move(features)));
}

// Converts by the stored version and leaves version_ as it was. For version 3 and below, a cascade
// mode read from the file is overwritten from the older flag; version 4 and below are set to mixer
// v3.
void Level::Upgrade() {
    if (version_ <= 3)
        cascadeAlterFeatures_ = cascadeNoSpecialTiles_ ? LevelAlterCascade::OnFirst : LevelAlterCascade::Copy;
    if (version_ <= 4) mixerVersion_ = MixerVersion::v3;
}

// Applies the same conversions by the versions passed in, each when the move crosses its boundary:
// 3 to 4 changes the cascade mode, 4 to 5 the mixer, 3 to 5 both. version_ is neither consulted
// nor changed.
void Level::Migrate(int oldVersion, int targetVersion) {
    if (oldVersion <= 3 && targetVersion >= 4)
        cascadeAlterFeatures_ = cascadeNoSpecialTiles_ ? LevelAlterCascade::OnFirst : LevelAlterCascade::Copy;
    if (oldVersion <= 4 && targetVersion >= 5) mixerVersion_ = MixerVersion::v3;
}

bool Level::IsTutorial() const {
    std::string lower = name_;
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which bytes of UTF-8 names can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("tutor") != std::string::npos;
}

ILevel::MixerVersion Level::MixerVer() const {
    // The stored mixer version counts when the curve has at least two keys. With one key or none,
    // mixGroup_ decides: 0 gives v1, another value v2.
    if (difficulty_ && difficulty_->keys.size() > 1) return mixerVersion_;
    return mixGroup_ != 0 ? MixerVersion::v2 : MixerVersion::v1;
}

float Level::GetDifficultyBy(float p) const {
    p = std::clamp(p, 0.f, 1.f);
    return difficulty_ ? difficulty_->Evaluate(p) : 0.f;
}

// Obstacles join bonuses from version 4 on; in older levels they repeat in each layer like regular
// tiles. DefaultLayerCount_AlterableTiles and CascadeMult repeat this rule and must change with
// it.
bool Level::IsCascadeAlterable(ITileModel& m) const { return IsBonus(m) || (IsObstacle(m) && version_ > 3); }

int Level::DefaultLayerCount_AlterableTiles() const {
    int n = 0;
    for (const auto& t : tiles_) {
        IFeatureTags& tags = t->StaticModel()->Tags();
        if (tags.Has(FeatureTag::HasBonus) || (version_ > 3 && tags.Has(FeatureTag::HasObstacle))) ++n;
    }
    return n;
}

int Level::DefaultLayerCount_BonusFeatures() const {
    int n = 0;
    for (const auto& t : tiles_) n += t->StaticModel()->Tags().CountOf(FeatureTag::HasBonus);
    return n;
}

int Level::DefaultLayerCount_ObstacleFeatures() const {
    int n = 0;
    for (const auto& t : tiles_) n += t->StaticModel()->Tags().CountOf(FeatureTag::HasObstacle);
    return n;
}

int Level::DefaultLayerCount_NonRegularBases() const {
    int n = 0;
    for (const auto& t : tiles_) {
        bool regular = false;
        for (const auto& f : t->storedFeatures())
            if (f.type == feature_kinds::Regular().typeName) regular = true;
        if (!regular && t->StaticModel()->Tags().Has(FeatureTag::HasBasis)) ++n;
    }
    return n;
}

// Number of layers in which an alterable tile keeps its features, matching CascadeMod_SpawnBonus.
// The clamp covers short cascades: OnBoth with one layer gives 1, since first and last coincide,
// and a count of 0 still gives 1.
int Level::UnregularMultiplier() const {
    const int c = cascadeCount_;
    int m;
    switch (cascadeAlterFeatures_) {
        case LevelAlterCascade::ExceptFirst:
        case LevelAlterCascade::ExceptLast:
        case LevelAlterCascade::OnFirst:
        case LevelAlterCascade::OnLast: m = 1; break;
        case LevelAlterCascade::ExceptBoth:
        case LevelAlterCascade::OnBoth: m = 2; break;
        default: m = c; break;
    }
    return std::clamp(m, 1, std::max(1, c));
}

// The counts multiply by the stored cascade count, which an asset may set to any int: they
// are summed in 64 bits and held at the int range.
int SaturatedTiles(std::int64_t count) {
    return static_cast<int>(std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Level::TotalTiles() const {
    const std::int64_t n = static_cast<std::int64_t>(tiles_.size());
    const std::int64_t c = cascadeCount_;
    const auto mode = cascadeAlterFeatures_;
    // Modes that convert tiles to regular ones, and plain copying, keep the full number in each
    // layer, so a product is enough. The modes handled further down drop alterable tiles from some
    // layers.
    if (c < 2 || (mode != LevelAlterCascade::OnFirst && mode != LevelAlterCascade::OnLast &&
                  mode != LevelAlterCascade::OnBoth))
        return SaturatedTiles(n * std::max<std::int64_t>(1, c));
    // With 100 tiles, 10 of them alterable, and 4 layers, OnFirst and OnLast give 100 + 3 * 90 =
    // 370, and OnBoth gives 200 + 2 * 90 = 380.
    const std::int64_t alterable = DefaultLayerCount_AlterableTiles();
    if (mode == LevelAlterCascade::OnBoth)
        return SaturatedTiles(n * std::min<std::int64_t>(c, 2) + std::max<std::int64_t>(0, c - 2) * (n - alterable));
    return SaturatedTiles(n * std::min<std::int64_t>(c, 1) + std::max<std::int64_t>(0, c - 1) * (n - alterable));
}

int Level::CascadeMult(const FeatureKind& kind) const {
    const FeatureTags declared = kind.DeclaredTags();
    if (declared.Has(FeatureTag::HasBonus) || (declared.Has(FeatureTag::HasObstacle) && version_ > 3))
        return UnregularMultiplier();
    return cascadeCount_;
}

std::vector<std::pair<std::string, int>> Level::EnumerateAlgorithmsCount() const {
    std::vector<std::pair<std::string, std::vector<const LevelTile*>>> groups;
    for (const auto& t : tiles_) {
        for (const auto& f : t->storedFeatures()) {
            // Unknown types are dropped here, which is what lets the lookup at the end be
            // dereferenced without a test.
            if (f.type == feature_kinds::Regular().typeName || !feature_kinds::FindByName(f.type)) continue;
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == f.type; });
            if (it == groups.end()) {
                groups.emplace_back(f.type, std::vector<const LevelTile*>{});
                it = groups.end() - 1;
            }
            if (std::find(it->second.begin(), it->second.end(), t.get()) == it->second.end()) it->second.push_back(t.get());
        }
    }
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [type, list] : groups)
        out.emplace_back(type, static_cast<int>(list.size()) * CascadeMult(*feature_kinds::FindByName(type)));
    return out;
}

std::vector<std::string> Level::GetTileTypes(int difficulty, int seed) const {
    // For example, 10 types with difficulty 3 ask for 13, and a maximum of 12 then cuts that to
    // 12. Requests below 2 become 1 before the limits apply.
    int n = std::min(tileTypesCount_ + difficulty, 54);
    if (n < 2) n = 1;
    // std::clamp is undefined when the lower limit exceeds the upper one, so that case has to
    // leave first.
    if (minTTypes_ > maxTTypes_)
        throw ArgumentException(Format("'{0}' cannot be greater than {1}.", minTTypes_, maxTTypes_));
    const int count = std::clamp(n, minTTypes_, maxTTypes_);
    std::vector<std::string> candidates;
    const IRegularFeatureConfig* config = regularConfig_ ? regularConfig_ : ZRCoreOptions::RegularConfig();
    if (config) {
        candidates = config->GetColorsForLevel(*this, seed);
    } else {
        Rand rnd(seed);
        std::vector<std::pair<bool, std::string>> keyed;
        for (int i = 1; i <= 54; ++i) keyed.emplace_back(rnd.Bool(0.5f), std::to_string(i));
        // Numbers that drew false come first, and the stable sort keeps each half ascending: if 1
        // and 3 drew true and 2 and 4 false, 2 and 4 precede 1 and 3. The draws depend on the
        // seed, so an added draw or another order would change a level's types.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return !a.first && b.first; });
        for (auto& k : keyed) candidates.push_back(k.second);
    }
    std::vector<std::string> result;
    for (const auto& c : candidates) {
        // Duplicates among the candidates are skipped, so fewer than count types come back when
        // the candidates run out.
        if (static_cast<int>(result.size()) >= count) break;
        if (std::find(result.begin(), result.end(), c) == result.end()) result.push_back(c);
    }
    return result;
}

// Layer numbers start at 0, and with a count of 1 or less layer 0 is both first and last. The
// Except modes match their On counterparts here; they differ in what CascadeMod_ConvertToRegular
// says of the remaining layers.
bool CascadeMod_SpawnBonus(const ILevel& level, int layer) {
    const bool last = std::max(1, level.cascadeCount()) == layer + 1;
    switch (level.cascadeAlterFeatures()) {
        case LevelAlterCascade::ExceptFirst:
        case LevelAlterCascade::OnFirst: return layer == 0;
        case LevelAlterCascade::ExceptLast:
        case LevelAlterCascade::OnLast: return last;
        case LevelAlterCascade::ExceptBoth:
        case LevelAlterCascade::OnBoth: return layer == 0 || last;
        default: return true;
    }
}

// True where an alterable tile is spawned as regular instead of being dropped. In a cascade of 3,
// ExceptFirst converts in layers 1 and 2, whereas OnFirst returns false there and
// EnumerateForSpawn leaves the tile out.
bool CascadeMod_ConvertToRegular(const ILevel& level, int layer) {
    const bool last = std::max(1, level.cascadeCount()) == layer + 1;
    switch (level.cascadeAlterFeatures()) {
        case LevelAlterCascade::ExceptFirst: return layer != 0;
        case LevelAlterCascade::ExceptLast: return !last;
        case LevelAlterCascade::ExceptBoth: return layer != 0 && !last;
        default: return false;
    }
}

// Calls the visitor for each tile that a layer does not drop and returns the number of calls. The
// flag passed on belongs to the layer, so plain tiles receive it as well.
int EnumerateForSpawn(const Level& level, const std::function<void(ITileBase&, Vec3, bool)>& visitor) {
    const int L = level.cascadeCount();
    int count = 0;
    // Multiplied after each layer: with a cascade scale of 0.5, layer 2 is placed at 0.25, its
    // offset included.
    float scale = 1.f;
    float z0 = 0.f;
    for (int k = 0; k < L; ++k) {
        const Vec3 offset = Vec3(level.cascadeVector().X, level.cascadeVector().Y, 0.f) * static_cast<float>(k);
        const float angle = static_cast<float>(k) * level.cascadeRotation();
        const float s = std::sin(angle), c = std::cos(angle);
        float z = z0;
        for (const auto& tile : level.Tiles()) {
            Vec3 p = tile->fieldPosition();
            if (level.dynamicLevel()) p += level.fxCenterBackup();
            p = (p + offset) * scale;
            const bool bonusHere = CascadeMod_SpawnBonus(level, k);
            const bool convert = CascadeMod_ConvertToRegular(level, k);
            // A dropped tile takes neither a count nor a depth step.
            if (level.IsCascadeAlterable(*tile->StaticModel()) && !bonusHere && !convert) continue;
            ++count;
            const float x = c * p.X - s * p.Y;
            const float y = c * p.Y + s * x;
            visitor(*tile, Vec3(x, y, z), convert);
            z -= 0.01f;
        }
        // Keeps the layers apart in depth: three tiles use 0, -0.01 and -0.02, leaving z at -0.03,
        // so the next layer starts at -0.13.
        z0 = z - 0.1f;
        scale *= level.cascadeScale();
    }
    return count;
}

Vec3 GridSize(const ITileBase& tile) {
    return TileViewConstants::GridSize(tile);
}

Vec2 Level::GetLevelSizeMin() { return Vec2(5.f, 5.f) * 0.5f; }
Vec2 Level::GetLevelSizeMax() { return Vec2(7.f, 8.f) * 0.5f; }

Limits2D Level::GetTileAABB(const ITileBase& tile) {
    return Limits2D::FromMidPoint(Vec2(tile.fieldPosition()), Vec2(GridSize(tile)));
}

Limits2D Level::GetLevelDimensions(Vec2& centre) const {
    Limits2D rect = Limits2D::Empty;
    Vec2 sum = Vec2::Zero;
    // The spawn position goes unused: boxes come from stored positions, so cascade offsets do not
    // widen the rectangle. A tile visited in more layers weighs more in the centre.
    const int visits = EnumerateForSpawn(*this, [&](ITileBase& base, Vec3, bool) {
        const Limits2D box = GetTileAABB(base);
        rect.UnionSelf(box);
        sum += box.mid();
    });
    centre = visits > 0 ? sum / static_cast<float>(visits) : Vec2::Zero;
    return rect;
}

// Collects messages instead of throwing, and several may apply at once; an empty list means no
// objection. Some texts start with red! or yellow! as a marker.
std::vector<std::string> Level::Validate() const {
    std::vector<std::string> messages;
    const int regular = RegularTiles();
    // The regular tiles must divide by 3: 100 leave 1, 101 leave 2. Zero passes this test, hence
    // the separate one for a level without them.
    const int r = regular % 3;
    if (r != 0) messages.push_back(Format("red!На уровне {0} {1}", r, r == 1 ? "лишняя плитка" : "лишние плитки"));
    if (regular == 0) messages.push_back("На уровне нет игровых плиток");
    if (regular > 900) messages.push_back(Format("На уровне слишком много плиток {0}", regular));
    Vec2 centre;
    const Vec2 size = GetLevelDimensions(centre).size();
    // Snapping to eighths keeps float noise in the boxes from failing a level that is exactly at a
    // limit.
    const float w = SnapHalfEven(size.X, 0.125f), h = SnapHalfEven(size.Y, 0.125f);
    const Vec2 minSize = GetLevelSizeMin(), maxSize = GetLevelSizeMax();
    const float cell = 0.5f;
    // Rounding down here and up for the large case keeps the offending side outside the limits in
    // the message: a width of 2.375 is 4.75 cells and reads 4, not 5.
    if (w < minSize.X || h < minSize.Y)
        messages.push_back(Format("Слишком маленький уровень, размер {0}x{1}", static_cast<int>(std::floor(w / cell)),
                                  static_cast<int>(std::floor(h / cell))));
    else if (w > maxSize.X || h > maxSize.Y)
        messages.push_back(Format("Слишком большой уровень, размер {0}x{1}", static_cast<int>(std::ceil(w / cell)),
                                  static_cast<int>(std::ceil(h / cell))));
    const MixerVersion mixer = MixerVer();
    if ((mixer == MixerVersion::v1 || mixer == MixerVersion::v2) && !IsTutorial())
        messages.push_back(Format("yellow!Использован устаревший тип балансировки {0}", MixerVersionName(mixer)));
    if (tileZoom_ != 1.f) messages.push_back("yellow!Устаревшее масштабирование плиток");
    return messages;
}

// ---- JSON ---------------------------------------------------------------------------------

std::string Level::ToJson() const {
    Json j;
    j["name"] = name_;
    j["_description"] = description_;
    j["_version"] = version_;
    j["_mixerVersion"] = static_cast<int>(mixerVersion_);
    j["_fxCenterBackup"] = VecJson(fxCenterBackup_);
    j["_tileTypesCount"] = tileTypesCount_;
    j["_minTTypes"] = minTTypes_;
    j["_maxTTypes"] = maxTTypes_;
    j["_mixGroup"] = mixGroup_;
    j["_numMix"] = numMix_;
    // No curve is written as null and a curve without keys as an empty array; FromJson keeps the
    // two apart.
    if (difficulty_) {
        Json keys = Json::array();
        for (const auto& k : difficulty_->keys)
            keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
        j["_difficulty"] = keys;
    } else {
        j["_difficulty"] = nullptr;
    }
    j["_forcedTiles"] = forcedTiles_;
    j["_tileZoom"] = tileZoom_;
    j["_flipHorizontal"] = flipHorizontal_;
    j["_flipVertical"] = flipVertical_;
    j["_rotate90"] = rotate90_;
    j["_rotate180"] = rotate180_;
    j["_turnOutZ"] = turnOutZ_;
    j["_mutateFlags"] = static_cast<int>(mutateFlags_);
    j["_cascadeCount"] = cascadeCount_;
    j["_cascadeVector"] = VecJson(cascadeVector_);
    j["_cascadeScale"] = cascadeScale_;
    j["_cascadeRotation"] = cascadeRotation_;
    j["_cascadeNoSpecialTiles"] = cascadeNoSpecialTiles_;
    j["_cascadeAlterFeatures"] = static_cast<int>(cascadeAlterFeatures_);
    j["_dynamicLevel"] = dynamicLevel_;
    j["_xSin"] = VecJson(xSin_);
    j["_ySin"] = VecJson(ySin_);
    j["_zPhase"] = VecJson(zPhase_);
    j["_rotationDelta"] = rotationDelta_;
    j["_rotationSin"] = VecJson(rotationSin_);
    j["_zRotPhase"] = zRotPhase_;
    Json tiles = Json::array();
    for (const auto& t : tiles_) {
        Json features = Json::array();
        for (const auto& f : t->storedFeatures()) {
            Json fj{{"type", f.type}};
            // The data text is embedded as JSON, not as a quoted string; FromJson dumps it back to
            // text.
            fj["data"] = f.data.empty() ? Json(nullptr) : JsonReader::ParseOrdered(f.data, "tile feature data");
            features.push_back(fj);
        }
        tiles.push_back({{"position", VecJson(t->fieldPosition())}, {"scale", VecJson(t->fieldScale())}, {"features", features}});
    }
    j["tiles"] = tiles;
    return j.dump(1);
}

std::unique_ptr<Level> Level::FromJson(const std::string& text) {
    const Json j = JsonReader::ParseOrdered(text, "level asset", AssetLimits());
    if (!j.is_object()) throw FormatException("level asset is not a JSON object");
    auto level = std::make_unique<Level>();
    Level& l = *level;
    try {
        // An absent key or a null leaves the member's default. The vector and enum readers skip
        // absent keys alone, so a null there fails the load.
        auto get = [&](const char* key, auto& field) {
            if (j.contains(key) && !j[key].is_null()) field = j[key].get<std::decay_t<decltype(field)>>();
        };
        auto getVec3 = [&](const char* key, Vec3& field) {
            if (j.contains(key)) field = Vec3Of(j[key]);
        };
        auto getVec2 = [&](const char* key, Vec2& field) {
            if (j.contains(key)) field = Vec2Of(j[key]);
        };
        auto getEnum = [&](const char* key, auto& field) {
            if (j.contains(key)) field = static_cast<std::decay_t<decltype(field)>>(j[key].get<int>());
        };
        get("name", l.name_);
        get("_description", l.description_);
        get("_version", l.version_);
        getEnum("_mixerVersion", l.mixerVersion_);
        getVec3("_fxCenterBackup", l.fxCenterBackup_);
        get("_tileTypesCount", l.tileTypesCount_);
        get("_minTTypes", l.minTTypes_);
        get("_maxTTypes", l.maxTTypes_);
        get("_mixGroup", l.mixGroup_);
        get("_numMix", l.numMix_);
        if (j.contains("_difficulty") && j["_difficulty"].is_array()) {
            DifficultyCurve curve;
            for (const auto& k : j["_difficulty"])
                curve.keys.push_back({k.value("time", 0.f), k.value("value", 0.f), k.value("inTangent", 0.f),
                                      k.value("outTangent", 0.f)});
            l.difficulty_ = curve;
        }
        get("_forcedTiles", l.forcedTiles_);
        get("_tileZoom", l.tileZoom_);
        get("_flipHorizontal", l.flipHorizontal_);
        get("_flipVertical", l.flipVertical_);
        get("_rotate90", l.rotate90_);
        get("_rotate180", l.rotate180_);
        get("_turnOutZ", l.turnOutZ_);
        getEnum("_mutateFlags", l.mutateFlags_);
        get("_cascadeCount", l.cascadeCount_);
        getVec2("_cascadeVector", l.cascadeVector_);
        get("_cascadeScale", l.cascadeScale_);
        get("_cascadeRotation", l.cascadeRotation_);
        get("_cascadeNoSpecialTiles", l.cascadeNoSpecialTiles_);
        getEnum("_cascadeAlterFeatures", l.cascadeAlterFeatures_);
        get("_dynamicLevel", l.dynamicLevel_);
        getVec3("_xSin", l.xSin_);
        getVec3("_ySin", l.ySin_);
        getVec2("_zPhase", l.zPhase_);
        get("_rotationDelta", l.rotationDelta_);
        getVec3("_rotationSin", l.rotationSin_);
        get("_zRotPhase", l.zRotPhase_);
        if (j.contains("tiles")) {
            const std::size_t count = j["tiles"].size();
            // Checked before the tiles are built, so an oversized list costs no tile objects.
            if (count > static_cast<std::size_t>(kMaxTiles))
                throw FormatException(Format("level asset has {0} tiles, over the limit of {1}", count, kMaxTiles));
            for (const auto& t : j["tiles"]) {
                std::vector<LevelFeature> features;
                for (const auto& f : t.value("features", Json::array()))
                    features.push_back({f.at("type").get<std::string>(),
                                        f.contains("data") && !f["data"].is_null() ? f["data"].dump() : std::string()});
                l.AddTile(Vec3Of(t.at("position")), t.contains("scale") ? Vec3Of(t["scale"]) : Vec3::One,
                          std::move(features));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // Wrong types and missing required parts, such as a tile's position, leave as the same
        // exception type as the other refusals here.
        throw FormatException(std::string("bad level asset field: ") + e.what());
    }
    // Must come before the count, which depends on the cascade mode: a version 3 level with 100
    // tiles, 10 of them bonus, 4 layers and the older flag set spawns 370 after conversion.
    l.Upgrade();
    // The limit on listed tiles is not enough, since layers multiply them: 4 layers of 100 tiles
    // can spawn 400. The empty visitor leaves just the counting.
    const int spawned = EnumerateForSpawn(l, [](ITileBase&, Vec3, bool) {});
    if (spawned > kMaxTiles)
        throw FormatException(Format("level asset spawns {0} tiles over its {1} cascade layers, over the limit of {2}",
                                     spawned, l.cascadeCount(), kMaxTiles));
    return level;
}

}  // namespace qb
