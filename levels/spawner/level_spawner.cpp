/*
 * Turns a level asset into a list of coloured tiles, repeatable from a seed. Tuning comes first:
 * level number, difficulty and streaks become a balance that also carries the tile types. Spawning
 * then makes the tiles, attaches their features, puts one extra tile at the front, mutates the
 * field and deals the colours, in that order. The spawner owns the tiles and hands them round as
 * raw pointers until they are taken out, while the level is borrowed and must outlive it. Level
 * index, tuning environment and colours hook are static and shared by all spawners.
 */
#include "levels/spawner/level_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "board/framework/feature_kind.h"
#include "board/framework/feature_queries.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "levels/spawner/tile_emitter.h"
#include "levels/tiles/feature_types.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {
namespace {

constexpr const char* kTag = "LevelSpawner";

int& StaticLevelIndex() {
    static int index = 0;
    return index;
}
// Holds a borrowed pointer, null until one is installed; whoever installs an environment keeps it
// alive while spawners may tune.
const LevelTuningEnvironment*& Environment() {
    static const LevelTuningEnvironment* env = nullptr;
    return env;
}

std::vector<ITile*> AsTiles(const std::vector<TileModel*>& tiles) { return std::vector<ITile*>(tiles.begin(), tiles.end()); }

// Saturates instead of wrapping, so a 64-bit difference of two level numbers cannot change sign on
// its way back to int.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The behaviour class of a feature interface in the installed tiles definition. Without a
// definition the kind's own class serves, so a headless run still gets its tiles.
std::optional<std::string> BehaviourFor(const FeatureKind& kind) {
    // An empty optional means no feature is wanted; callers then skip the attachment instead of
    // failing.
    if (const TilesDefinitionSO* defs = ZRCoreOptions::TilesConfig()) return defs->GetBehaviourFor(kind.interfaceName, "0");
    return kind.typeName;
}

// Compares the class name and not the interface, so a tile may hold another class of the same
// interface and still give null here.
ITileFeature* FindByClass(TileModel& tile, const std::string& className) {
    for (ITileFeature* f : tile.AsEnumerable())
        if (f->Kind().typeName == className) return f;
    return nullptr;
}

// The tile takes ownership and the returned pointer is borrowed. Null means the class is not
// registered, and callers carry on without the feature.
ITileFeature* AddFeatureOfClass(TileModel& tile, const std::string& className, const TileTemplate& tpl) {
    std::unique_ptr<ITileFeature> feature = FeatureTypes::Create(className, FeatureContext{tpl.field, &tile});
    if (!feature) {
        // Once per class: every level would repeat it until the class is registered.
        static std::mutex mutex;
        // Shared by all threads and spawners, hence the lock; the insert tells whether the name is
        // new, so test and record are one step.
        static std::set<std::string> reported;
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.insert(className).second)
            Log::Error(kTag, "no tile feature class '" + className + "' is registered; the feature is left out");
        return nullptr;
    }
    return tile.AttachFeature(std::move(feature));
}

// A small bit set over a fixed universe.
struct Bits {
    // Bit i lives in word i / 64 at position i % 64. The mixer ORs whole graph words into this
    // array, so the layout has to match the graph's.
    std::vector<std::uint64_t> words;
    // Rounds up to whole words: size 64 takes one word, 65 takes two, 0 takes none. Set and Test
    // do no range check, so i must stay below the size.
    explicit Bits(int size = 0) : words(static_cast<std::size_t>((size + 63) / 64), 0) {}
    void Set(int i) { words[static_cast<std::size_t>(i) / 64] |= std::uint64_t{1} << (i % 64); }
    bool Test(int i) const { return (words[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1u; }
    template <typename F>
    void ForEach(F&& f) const {
        // Visits set bits in ascending order. Clearing the lowest bit each round (0110 becomes
        // 0100, then 0) ends the loop at zero, which also keeps the count of trailing zeros away
        // from 0, where it is undefined.
        for (std::size_t w = 0; w < words.size(); ++w)
            for (std::uint64_t bits = words[w]; bits; bits &= bits - 1)
                f(static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
};

}  // namespace

// ---- construction -------------------------------------------------------------------------

std::unique_ptr<LevelSpawner> LevelSpawner::CreateRuntime(const Level& level) { return std::make_unique<LevelSpawner>(level); }
LevelSpawner::LevelSpawner(const Level& level) : _level(&level) {}
LevelSpawner::~LevelSpawner() { Dispose(); }

// Runs once; the flag makes a second call, such as the destructor after an explicit Dispose, do
// nothing. Raw tile pointers given out earlier dangle afterwards, except for tiles moved out by
// TakeTiles.
void LevelSpawner::Dispose() {
    if (disposedValue) return;
    _tiles.clear();
    owned_.clear();
    bases_.clear();
    _seed.reset();
    disposedValue = true;
}

// ---- balance ------------------------------------------------------------------------------

int LevelSpawner::LevelIndex() { return StaticLevelIndex(); }
void LevelSpawner::LevelIndex(int value) { StaticLevelIndex() = value; }
void LevelSpawner::TuningEnvironment(const LevelTuningEnvironment* environment) { Environment() = environment; }

namespace {
// An empty function means no hook; InitializeSeed tests for that before calling.
std::function<void(std::vector<std::string>&)>& ColorsHookSlot() {
    static std::function<void(std::vector<std::string>&)> hook;
    return hook;
}
}  // namespace

void LevelSpawner::ColorsHook(std::function<void(std::vector<std::string>&)> hook) { ColorsHookSlot() = std::move(hook); }
const LevelTuningEnvironment* LevelSpawner::TuningEnvironment() { return Environment(); }

// Reads the settings afresh on each call, so changed remote values count at the next tuning.
// Throws without an environment, which TuneBalanceInternal catches.
LevelTuningSettings LevelSpawner::Settings() {
    const LevelTuningEnvironment* env = Environment();
    if (!env) throw InvalidOperationException("the tile-match settings are not available");
    return LevelTuningSettings::Read(env->settings, env->remote);
}

// Without an environment or a streak source the streak counts as 0, unlike Settings, which throws.
int LevelSpawner::AvgStreakCount() {
    const LevelTuningEnvironment* env = Environment();
    return env && env->streaks ? env->streaks->AvgStreakCount() : 0;
}
int LevelSpawner::WinStreakCount() {
    const LevelTuningEnvironment* env = Environment();
    return env && env->streaks ? env->streaks->WinStreakCount() : 0;
}
int LevelSpawner::LooseStreakCount() {
    const LevelTuningEnvironment* env = Environment();
    return env && env->streaks ? env->streaks->LooseStreakCount() : 0;
}
// The streak cannot be longer than the number of levels since the rule's starting level. With the
// start at 10, level 12 and a stored streak of 7, the result is 2; below level 10 it is 0.
int LevelSpawner::NumberOfWinInARow() {
    const std::int64_t since = std::max<std::int64_t>(0, std::int64_t{LevelIndex()} - Settings().autoSawFromLevel);
    return ClampToInt(std::min<std::int64_t>(WinStreakCount(), since));
}
// Uses the same starting level as the win count, although it feeds the easing rule.
int LevelSpawner::NumberOfLosesInARow() {
    const std::int64_t since = std::max<std::int64_t>(0, std::int64_t{LevelIndex()} - Settings().autoSawFromLevel);
    return ClampToInt(std::min<std::int64_t>(LooseStreakCount(), since));
}

LevelRuntimeBalance LevelSpawner::TuneBalance(int levelIndex, int dif, int slotsCount) const {
    LevelRuntimeBalance balance = TuneBalanceInternal(*_level, levelIndex, dif);
    balance.slotsCount = slotsCount;
    return balance;
}

// The level index doubles as the image seed here, so the choice of tile types follows the level
// while the mixing follows the seed.
LevelRuntimeBalance LevelSpawner::TuneBalance(int levelIndex, int dif, int seed, int slotsCount) const {
    LevelRuntimeBalance balance = TuneBalance(levelIndex, dif, slotsCount);
    InitializeSeed(balance, seed, levelIndex);
    return balance;
}

// Needs balance.difficulty to be final, since the tile types are chosen from it; calling this
// before the tuning would pick them for the wrong difficulty.
void LevelSpawner::InitializeSeed(LevelRuntimeBalance& balance, int seed, int imagesSeed) const {
    balance.seed = seed;
    balance.tileTypes = _level->GetTileTypes(balance.difficulty, imagesSeed);
    // The hook edits the list in place and has the last word. If it empties the list,
    // SetTileColors throws on a level with three or more coloured tiles.
    if (const auto& hook = ColorsHookSlot()) hook(balance.tileTypes);
}

// Starts from a number of extra tile types and a mixing factor given by dif, lets the streak and
// level rules change both, then bounds them. For example dif 5 starts with 2 extra types and
// factor 1.0; a dif outside 1..9 takes the two default values instead.
LevelRuntimeBalance LevelSpawner::TuneBalanceInternal(const ILevel& level, int levelIndex, int dif) {
    static constexpr int kExtra[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    static constexpr float kMix[9] = {0.5f, 1.0f, 1.5f, 0.5f, 1.0f, 1.5f, 0.5f, 1.0f, 1.5f};
    const bool inTable = dif >= 1 && dif <= 9;
    // Kept in 64 bits so that sums of settings and streaks cannot overflow before the clamp at the
    // end.
    std::int64_t extra = inTable ? kExtra[dif - 1] : _difficulty_color_add;
    float mix = inTable ? kMix[dif - 1] : _difficulty_mixing_factor;
    auto multiply = [&](float factor) {
        // 1.5^k of a long win streak is infinite in single precision; the factor is bounded.
        mix = std::isfinite(factor) ? std::min(mix * factor, kMaxMixFactor) : kMaxMixFactor;
    };
    auto text = [](std::int64_t v) { return std::to_string(v); };

    // A failure in here does not stop the level: the balance is still built, from the starting
    // values plus whatever the rules had added before the exception.
    try {
        if (IsLevelDesignMode()) {
            Log::Warning(kTag, "Игра запущена для конкретного уровня, автопилы не используются");
        } else {
            // Must come before the rules, because the win and loss counts read the shared index
            // back. In level-design mode the shared index keeps its former value.
            LevelIndex(levelIndex);
            const LevelTuningSettings s = Settings();
            const std::int64_t index = LevelIndex();
            if (index >= s.diffAddColorFromLevel && s.diffAddColorAbsoluteValue != 0) {
                extra += s.diffAddColorAbsoluteValue;
                Log::Info(kTag, "Сработало усложнение по всем уровням, начиная с " + text(s.diffAddColorFromLevel) + " уровня");
                Log::Info(kTag, " на " + text(s.diffAddColorAbsoluteValue) + " типов плиток (цветов)");
            }
            // The first enabled rule of the three wins, even when its own level condition fails:
            // with autoSaw3 on but its start level not reached, autoSaw2 and autoSaw are not
            // consulted.
            if (s.autoSaw3) {
                if (index >= s.autoSaw3FromLevel) {
                    const int v = LevelSawPattern::FromString(s.autoSaw3Pattern)
                                      .GetValue(ClampToInt(index - s.autoSaw3FromLevel));
                    Log::Info(kTag, "Сработала автопила 3! Сила усложнения: " + text(v) + " цветов");
                    extra += v;
                }
            } else if (s.autoSaw2) {
                const int n = AvgStreakCount();
                if (index >= s.autoSaw2FromLevel && n >= 1) {
                    // An average streak of 3 multiplies the mixing by 1.25 squared, 1.5625, and
                    // adds 3 / 2 = 1 type; a streak of 1 changes neither.
                    multiply(std::pow(1.25f, static_cast<float>(n - 1)));
                    extra += n / 2;
                    Log::Info(kTag, "Сработала автопила 2! Сила усложнения: " + text(n / 2) + " цветов");
                }
            } else if (s.autoSaw) {
                // Counts how far the streak has passed the frequency. With 5 wins and a frequency
                // of 3, k is 3: the mixing grows by 1.5 squared, 2.25, and 3 types are added. With
                // 2 wins k is 0 and nothing happens.
                const std::int64_t k = std::int64_t{NumberOfWinInARow()} - s.autoSawLevelFrequency + 1;
                if (index >= s.autoSawFromLevel && k >= 1) {
                    multiply(std::pow(1.5f, static_cast<float>(k - 1)));
                    extra += k;
                    Log::Info(kTag, "Сработала автопила 1! Сила усложнения: " + text(k) + " цветов");
                }
            }
            // Independent of the chain above, so easing can offset what a rule there has just
            // added.
            if (s.autoSaw4) {
                const int l = NumberOfLosesInARow();
                if (l > 5) {
                    // Starts at the sixth loss and takes off one type for each two further losses.
                    // Six losses remove 0 types but halve the mixing, seven remove 1 and leave the
                    // mixing alone, eight remove 1 and halve it.
                    extra -= (l - 5) / 2;
                    if (l % 2 == 0) multiply(0.5f);
                    Log::Info(kTag, "Сработало автооблегчение, игрок проиграл " + text(l) + " раз");
                    Log::Info(kTag, "Уменьшили на " + text((l - 5) / 2) + " типов плиток (цветов)");
                    if (l % 2 == 0) Log::Info(kTag, "Перемешивания уменьшили в 2 раза");
                }
            }
        }
    } catch (const std::exception& e) {
        const LevelTuningEnvironment* env = Environment();
        if (env && env->inEditor) Log::Warning(kTag, "Автопилы выключены в редакторе");
        else Log::Error(kTag, e.what());
    }

    LevelRuntimeBalance balance;
    // The result may be negative, meaning fewer types than the level's own number; it is bounded
    // the same way on both sides.
    balance.difficulty = static_cast<int>(std::clamp<std::int64_t>(extra, -kMaxExtraTileTypes, kMaxExtraTileTypes));
    const float passes = mix * static_cast<float>(level.numMix());
    // The upper bound, zero and NaN are sorted out before the cast, since converting a float that
    // does not fit an int is undefined.
    balance.nummix = passes >= static_cast<float>(kMaxNumMix) ? kMaxNumMix
                     : passes <= 0.f || std::isnan(passes) ? 0
                                                           : static_cast<int>(passes);
    balance.tilesBooster = level.BonusTiles();
    balance.tilesRegular = level.RegularTiles();
    balance.tilesNonRegularBase = level.NonRegularBaseTiles();
    LevelMutateFlags flags = level.mutateFlags();
    // Takes rotations away from what the level allows and adds none: dif 5 drops Rotate90, 6 drops
    // Rotate180, 7 drops both, 8 keeps the flags. A negative dif has a remainder of 0 or below and
    // keeps them too.
    switch (dif % 4) {
        case 1: flags = flags & ~LevelMutateFlags::Rotate90; break;
        case 2: flags = flags & ~LevelMutateFlags::Rotate180; break;
        case 3: flags = flags & ~(LevelMutateFlags::Rotate90 | LevelMutateFlags::Rotate180); break;
        default: break;
    }
    balance.mutateFlags = flags;
    return balance;
}

// ---- spawn --------------------------------------------------------------------------------

const std::vector<TileModel*>& LevelSpawner::Spawn(const LevelRuntimeBalance& balance, const TileTemplate& tileTpl) {
    std::vector<std::pair<TileModel*, ITileBase*>> map;
    std::vector<TileModel*> forceRegular;
    // The order of these steps matters. Features decide which tiles count as coloured, so they
    // precede Randomize; mutation may reverse the list, and colours are dealt in list order, so it
    // precedes Randomize as well.
    _tiles = SpawnField(tileTpl, map, forceRegular);
    AttachTileFeatures(map, forceRegular, tileTpl);
    AddAutomoveTile(tileTpl);
    MutateField(balance.mutateFlags);
    // The list order is the field order: nothing else to arrange without a scene.
    Randomize(_tiles, balance);
    return _tiles;
}

// Fills three parallel records in one walk: the returned list in spawn order, the tile-to-base
// pairs, and the tiles that must become regular. A factory returning null drops that tile from all
// of them.
std::vector<TileModel*> LevelSpawner::SpawnField(const TileTemplate& tileTpl,
                                                 std::vector<std::pair<TileModel*, ITileBase*>>& map,
                                                 std::vector<TileModel*>& forceRegular) {
    std::vector<TileModel*> tiles;
    map.clear();
    forceRegular.clear();
    qb::EnumerateForSpawn(*_level, [&](ITileBase& base, Vec3 position, bool convert) {
        std::unique_ptr<TileModel> tile = tileTpl.make ? tileTpl.make(position, base.fieldScale())
                                                       : std::make_unique<TileModel>(position, base.fieldScale(), tileTpl.owner);
        if (!tile) return;
        TileModel* t = tile.get();
        // Ownership moves here; the raw pointer was taken on the line before and stays valid
        // because the object itself does not move when the vector grows.
        owned_.push_back(std::move(tile));
        tiles.push_back(t);
        map.emplace_back(t, &base);
        bases_[t] = &base;
        if (convert) forceRegular.push_back(t);
    });
    return tiles;
}

// Builds a tile's full feature set before initializing it. A regular or converted tile gets the
// regular feature alone; others get copies of the features stored in the asset.
void LevelSpawner::AttachTileFeatures(const std::vector<std::pair<TileModel*, ITileBase*>>& map,
                                      const std::vector<TileModel*>& forceRegular, const TileTemplate& tileTpl) {
    const std::optional<std::string> regularClass = BehaviourFor(feature_kinds::Regular());
    for (const auto& [tile, base] : map) {
        ITileModel& model = *base->StaticModel();
        // Adds the regular feature at most once. The init-capture is there because a structured
        // binding cannot be captured by name in a lambda before C++20.
        auto ensureRegular = [&, t = tile] {
            if (regularClass && !FindByClass(*t, *regularClass)) AddFeatureOfClass(*t, *regularClass, tileTpl);
        };
        const bool force = std::find(forceRegular.begin(), forceRegular.end(), tile) != forceRegular.end();
        if (IsRegular(model, false) || force) {
            ensureRegular();  // nothing else is copied: a converted tile loses its features
        } else {
            // An obstacle that needs something under it but has no basis and is not regular gets
            // the regular feature to sit on, added before its stored features.
            IFeatureTags& tags = model.Tags();
            if (tags.Has(FeatureTag::HasObstacle) && tags.Has(FeatureTag::NeedBasis) && !tags.Has(FeatureTag::HasBasis) &&
                !HasRegular(model))
                ensureRegular();
            if (auto* level = dynamic_cast<LevelTile*>(base)) {
                for (const LevelFeature& f : level->storedFeatures()) {
                    const FeatureKind* kind = feature_kinds::FindByName(f.type);
                    if (!kind) continue;  // logged when the asset was read
                    // Reuses a feature the tile already has, so stored data lands in it instead of
                    // in a duplicate. Empty data leaves the feature as it was created.
                    ITileFeature* feature = FindByClass(*tile, kind->typeName);
                    if (!feature) feature = AddFeatureOfClass(*tile, kind->typeName, tileTpl);
                    if (feature && !f.data.empty())
                        if (IFeatureMemento* m = feature->Data()) m->FromJson(f.data);
                }
            }
        }
        tile->InitializeFeatures(tileTpl.actions);
    }
}

// Not part of the level's field: it sits at the origin, takes its scale from the first tile, and
// gets no entry in the base map, so BaseOf gives null for it.
void LevelSpawner::AddAutomoveTile(const TileTemplate& tileTpl) {
    const Vec3 scale = _tiles.empty() ? Vec3::One : _tiles.front()->fieldScale();
    std::unique_ptr<TileModel> tile =
        tileTpl.make ? tileTpl.make(Vec3::Zero, scale) : std::make_unique<TileModel>(Vec3::Zero, scale, tileTpl.owner);
    if (!tile) return;
    if (const std::optional<std::string> automove = BehaviourFor(feature_kinds::Automove()))
        AddFeatureOfClass(*tile, *automove, tileTpl);
    tile->InitializeFeatures(tileTpl.actions);
    // The raw pointer goes into the list before the unique_ptr is moved away on the next line.
    // Insertion at the front shifts the field tiles by one, so list indices no longer match the
    // spawn order.
    _tiles.insert(_tiles.begin(), tile.get());
    owned_.push_back(std::move(tile));
}

// Applies the flips first, then the exchange of axes, then the half turn. With FlipVertical and
// Rotate90 a tile at (1, 2) goes to (-2, 1); adding Rotate180 takes it to (2, -1).
void LevelSpawner::MutateField(LevelMutateFlags flags) {
    const bool flipV = HasFlag(flags, LevelMutateFlags::FlipVertical);
    const bool flipH = HasFlag(flags, LevelMutateFlags::FlipHorizontal);
    const bool rot90 = HasFlag(flags, LevelMutateFlags::Rotate90);
    const bool rot180 = HasFlag(flags, LevelMutateFlags::Rotate180);
    for (TileModel* tile : _tiles) {
        const Vec3 p = tile->fieldPosition();
        const float a = flipV ? -p.Y : p.Y;
        const float b = flipH ? -p.X : p.X;
        float x = rot90 ? a : b, y = rot90 ? b : a;
        if (rot180) {
            x = -x;
            y = -y;
        }
        tile->fieldPosition(Vec3(x, y, p.Z));
        // The zoom is multiplied into the current scale, so running this twice over the same tiles
        // would apply it twice.
        tile->fieldScale(tile->fieldScale() * _level->tileZoom());
    }
    // Reverses the list while the depths stay with the list slots. Tiles A, B, C at Z 0, 1, 2
    // become C, B, A, again at Z 0, 1, 2; with an odd count the middle one stays. The tile added
    // at the front ends up last.
    if (HasFlag(flags, LevelMutateFlags::TurnOutZ) && _tiles.size() >= 2) {
        const std::size_t count = _tiles.size();
        for (std::size_t i = 0; i < count / 2; ++i) {
            const std::size_t j = count - 1 - i;
            TileModel* ti = _tiles[i];
            TileModel* tj = _tiles[j];
            const Vec3 pi = ti->fieldPosition(), pj = tj->fieldPosition();
            ti->fieldPosition(Vec3(pi.X, pi.Y, pj.Z));
            tj->fieldPosition(Vec3(pj.X, pj.Y, pi.Z));
            std::swap(_tiles[i], _tiles[j]);
        }
    }
}

bool LevelSpawner::IsReshuffleable(TileModel& tile) { return IsColored(tile); }

// Moves ownership to the caller in list order. The list keeps its raw pointers, which are then
// valid as long as the caller keeps the tiles; a second call finds nothing left to move and
// returns an empty vector.
std::vector<std::unique_ptr<TileModel>> LevelSpawner::TakeTiles() {
    std::vector<std::unique_ptr<TileModel>> out;
    out.reserve(_tiles.size());
    for (TileModel* t : _tiles) {
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == t; });
        if (it == owned_.end()) continue;
        out.push_back(std::move(*it));
        owned_.erase(it);
    }
    return out;
}

const ITileBase* LevelSpawner::BaseOf(const TileModel* tile) const {
    auto it = bases_.find(tile);
    return it == bases_.end() ? nullptr : it->second;
}

// ---- structure ----------------------------------------------------------------------------

std::shared_ptr<LevelStructureMutable> LevelSpawner::ConstructStructure(bool withFeatures) {
    // The structure is built once and shared, so withFeatures counts on the call that builds it
    // and is ignored afterwards.
    if (!_cachedStruct) _cachedStruct = ConstructStructure(_tiles, withFeatures);
    return _cachedStruct;
}

std::shared_ptr<LevelStructureMutable> LevelSpawner::ConstructStructure(const std::vector<TileModel*>& tiles,
                                                                        bool withFeatures) {
    auto structure = std::make_shared<LevelStructureMutable>(AsTiles(tiles));
    auto& coverity = structure->mutableCoverity();
    for (std::size_t i = 0; i < tiles.size() && i < coverity.size(); ++i) {
        IFeatureTags& tags = tiles[i]->Tags();
        if (tags.Has(FeatureTag(feature_kinds::Flipper().interfaceName))) coverity[i] = ITileBase::Coverity::Detectible;
        // Checked second on purpose of precedence: a tile with both features ends up
        // Distinguishable.
        if (tags.Has(FeatureTag(feature_kinds::Rope().interfaceName))) coverity[i] = ITileBase::Coverity::Distinguishable;
    }
    if (withFeatures) structure->features(ConstructFeatures(tiles));
    return structure;
}

// Gives one list per tile in the same order, empty for a tile without features. State is cloned,
// so the structure does not hold the tile's own memento; a feature without state gets a null
// entry.
std::vector<IReadOnlyLevelStructure::FeatureList> LevelSpawner::ConstructFeatures(const std::vector<TileModel*>& tiles) {
    std::vector<IReadOnlyLevelStructure::FeatureList> out;
    out.reserve(tiles.size());
    for (TileModel* tile : tiles) {
        IReadOnlyLevelStructure::FeatureList list;
        for (ITileFeature* f : tile->AsEnumerable()) {
            IFeatureMemento* m = f->Data();
            list.emplace_back(f->Algorithm(), m ? std::shared_ptr<IFeatureMemento>(m->Clone()) : nullptr);
        }
        out.push_back(std::move(list));
    }
    return out;
}

// ---- colours ------------------------------------------------------------------------------

void LevelSpawner::Randomize(const std::vector<TileModel*>& tiles, const LevelRuntimeBalance& balance) {
    // Restarts the generator on every run, so the same tiles and balance go through the same draws
    // and give the same colours.
    _seed.emplace(balance.seed);
    SetTileColors(tiles, balance.tileTypes);
    const ILevel::MixerVersion used = RunMixer(tiles, balance);
    // Drawn after the mixing, so it also reflects how many numbers the mixer took: a v3 run that
    // fell back to v2 has used one more. Seed 26 with a draw of 3 ends in 1A_19, the seed and its
    // XOR with the draw.
    const std::int32_t next = _seed->Int();
    lastCheckSum_ = Format("Контрольная сумма уровня {0}: {1}_{2:X}_{3:X}", _level->name(), MixerVersionName(used),
                           static_cast<std::uint32_t>(balance.seed), static_cast<std::uint32_t>(balance.seed ^ next));
    Log::Info(kTag, lastCheckSum_);
}

void LevelSpawner::Randomize(const std::vector<TileModel*>& tiles, LevelRuntimeBalance& balance, int seed) {
    InitializeSeed(balance, seed, seed);
    Randomize(tiles, static_cast<const LevelRuntimeBalance&>(balance));
}

// Deals colours in runs of three, so the dealt count of each colour is a multiple of three. Nine
// coloured tiles with types A and B get AAA BBB AAA; the mixers afterwards permute these colours
// and add none.
void LevelSpawner::SetTileColors(const std::vector<TileModel*>& tiles, const std::vector<std::string>& colors) {
    std::vector<TileModel*> colored;
    for (TileModel* t : tiles)
        if (IsReshuffleable(*t)) colored.push_back(t);
    const std::size_t n = colored.size();
    // Comes before the empty check, so a level with fewer than three coloured tiles needs no tile
    // types and its tiles are left untouched.
    if (n < 3) return;
    if (colors.empty()) throw EmptyTileTypesException("there are no tile types to colour the level with");
    for (std::size_t k = 0; k < n / 3; ++k)
        for (std::size_t j = 0; j < 3; ++j) colored[3 * k + j]->Color(colors[k % colors.size()]);
    // The one or two left over keep their colour from the asset; the tile learns it is theirs.
    for (std::size_t i = n / 3 * 3; i < n; ++i) colored[i]->Color(colored[i]->Color());
}

ILevel::MixerVersion LevelSpawner::RunMixer(const std::vector<TileModel*>& tiles, const LevelRuntimeBalance& balance) {
    const ILevel::MixerVersion version = _level->MixerVer();
    switch (version) {
        case ILevel::MixerVersion::v3:
        case ILevel::MixerVersion::v4:
            try {
                RandomizeTiles_v3_v4(tiles, *_seed, version == ILevel::MixerVersion::v4, balance.slotsCount);
                return version;
            } catch (const std::exception&) {
                // Falling back is possible because v3/v4 writes no colour until its whole plan is
                // complete: v2 starts from the colours as dealt. One number has been drawn by
                // then, so v2 seeds itself from the second and differs from a level set to v2
                // outright.
                RandomizeTiles_v2(tiles, _level->mixGroup(), *_seed);
                return ILevel::MixerVersion::v2;
            }
        case ILevel::MixerVersion::v2: RandomizeTiles_v2(tiles, _level->mixGroup(), *_seed); return version;
        case ILevel::MixerVersion::v1: RandomizeTiles_v1(tiles, balance.nummix, *_seed); return version;
    }
    return version;
}

// Walks the list numMix times, swapping neighbours at random on copies of the colours. Both
// neighbours must be coloured, so a colour cannot pass an uncoloured tile. Within one pass it can
// travel far towards the end but only one place towards the front.
void LevelSpawner::RandomizeTiles_v1(const std::vector<TileModel*>& tiles, int numMix, Rand& generator) {
    if (numMix <= 0 || tiles.size() < 2) return;
    const std::size_t count = tiles.size();
    std::vector<char> colored(count);
    std::vector<std::string> colors(count);
    for (std::size_t i = 0; i < count; ++i) {
        colored[i] = IsReshuffleable(*tiles[i]);
        if (colored[i]) colors[i] = tiles[i]->Color();
    }
    for (int pass = 0; pass < numMix; ++pass)
        for (std::size_t i = 0; i + 1 < count; ++i)
            if (colored[i] && colored[i + 1] && generator.Int(-100, 100) >= 0) std::swap(colors[i], colors[i + 1]);
    for (std::size_t i = 0; i < count; ++i)
        if (colored[i]) tiles[i]->Color(colors[i]);
}

// Shuffles colours inside groups of consecutive coloured tiles, so none leaves its group. With 7
// coloured tiles and a group of 3 the groups are 0-2, 3-5 and 6, and the last tile keeps its
// colour. A group size of 0 or less makes one group of the whole list.
void LevelSpawner::RandomizeTiles_v2(const std::vector<TileModel*>& tiles, int mixGroup, Rand& generator) {
    Rand r(generator.Int());
    const int g = mixGroup <= 0 ? static_cast<int>(tiles.size()) : mixGroup;
    std::vector<TileModel*> colored;
    for (TileModel* t : tiles)
        if (IsReshuffleable(*t)) colored.push_back(t);
    if (g <= 0) return;
    std::vector<std::string> result;
    result.reserve(colored.size());
    for (std::size_t start = 0; start < colored.size(); start += static_cast<std::size_t>(g)) {
        const std::size_t end = std::min(colored.size(), start + static_cast<std::size_t>(g));
        std::vector<std::pair<std::int32_t, std::string>> keyed;
        for (std::size_t k = start; k < end; ++k) keyed.emplace_back(r.Int(), colored[k]->Color());
        // Sorting by random keys is the shuffle; the stable sort keeps equal keys in list order,
        // so the outcome does not depend on the library's sort.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& k : keyed) result.push_back(std::move(k.second));
    }
    for (std::size_t i = 0; i < colored.size(); ++i) colored[i]->Color(result[i]);
}

// Shuffles the dealt colours, feeds them to an emitter and walks the structure graph in
// topological order, giving the next colour to a ready vertex that has no related tile of that
// colour where possible. Tiles are written at the very end; a failure is logged and rethrown for
// RunMixer.
void LevelSpawner::RandomizeTiles_v3_v4(const std::vector<TileModel*>& tiles, Rand& generator, bool shufflePlacements,
                                        int slotsCount) {
    try {
        Rand r(generator.Int());
        const int n = static_cast<int>(tiles.size());
        std::vector<char> colored(static_cast<std::size_t>(n));
        std::vector<std::pair<std::int32_t, std::string>> keyed;
        for (int i = 0; i < n; ++i) {
            colored[i] = IsReshuffleable(*tiles[i]);
            if (colored[i]) keyed.emplace_back(r.Int(), tiles[i]->Color());
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> types;
        types.reserve(keyed.size());
        for (auto& k : keyed) types.push_back(std::move(k.second));
        const int totalSteps = static_cast<int>(types.size());

        // Colours as small numbers for the ban sets.
        std::vector<std::string> names;
        std::unordered_map<std::string, int> ids;
        for (const auto& t : types)
            if (ids.emplace(t, static_cast<int>(names.size())).second) names.push_back(t);

        TileEmitter emitter(types, slotsCount);
        emitter.Initialize(totalSteps, false);

        StructureGraph built;
        const StructureGraph* graph = nullptr;
        // The cached graph's vertices follow this spawner's own list, so it serves only when the
        // given tiles are that same list in the same order; otherwise a graph is built for them.
        if (_cachedStruct && tiles == _tiles) {
            graph = &_cachedStruct->graph();
        } else {
            std::vector<ITileBase::Coverity> coverity;
            built = LevelStructureMutable::CreateGraph(AsTiles(tiles), coverity);
            graph = &built;
        }
        if (graph->VertexCount() == 0) throw InvalidOperationException("the level has no structure graph");
        const int V = graph->VertexCount();

        // Two neighbourhoods per vertex: around0 has the vertex and its direct neighbours, around
        // also has the vertices sharing a source with it. For edges 0-1 and 0-2 from source 0,
        // around0[1] is {0, 1} and around[1] is {0, 1, 2}, so a colour placed on 1 is discouraged
        // on 2 by the wide set alone.
        std::vector<Bits> around(static_cast<std::size_t>(V), Bits(V)), around0(static_cast<std::size_t>(V), Bits(V));
        for (const graph::Edge& e : graph->Edges()) {
            const int S = e.Source, T = e.Target;
            around0[S].Set(S);
            around0[S].Set(T);
            around0[T].Set(S);
            around0[T].Set(T);
            around[S].Set(T);
            // The outgoing bits of S come as a window of whole words starting at firstWord, hence
            // the offset when they are merged into T's set.
            const graph::BitRange siblings = graph->OutBits(S);
            for (int w = 0; w < siblings.wordCount(); ++w)
                around[T].words[static_cast<std::size_t>(siblings.firstWord() + w)] |= siblings.words()[w];
            around[T].Set(S);
        }
        const int colorCount = static_cast<int>(names.size());
        // bans[v] holds the colours already placed in v's wide neighbourhood, bans0[v] those from
        // the direct one.
        std::vector<Bits> bans(static_cast<std::size_t>(V), Bits(colorCount)), bans0(static_cast<std::size_t>(V), Bits(colorCount));
        std::vector<int> placed(static_cast<std::size_t>(n), -1);
        int placedCount = 0;

        std::vector<int> filtered;
        // Chooses a vertex but takes no colour. It tries vertices free of the wide ban, then those
        // free of the direct ban, then the first ready one, so the walk does not stall when bans
        // cover everything.
        auto pick = [&](const GraphExtensions::ReadySet& ready, const GraphExtensions::InDegreeMap&) -> int {
            const std::vector<int> candidates = ready.Items();  // every ready vertex has in-degree 0, the least
            if (emitter.IsEmpty()) return candidates.front();
            emitter.ShelfLimit(GetDifficultyForStep(placedCount + 1, totalSteps, slotsCount));
            // Peeks without popping, because the chosen vertex may be uncoloured; the colour then
            // waits for a later one.
            const int c = ids.at(emitter.Peek());
            filtered.clear();
            for (int v : candidates)
                if (!bans[v].Test(c)) filtered.push_back(v);
            if (filtered.empty())
                for (int v : candidates)
                    if (!bans0[v].Test(c)) filtered.push_back(v);
            if (shufflePlacements) {
                // Each vertex left gets a coin and the first with false wins, or the first of all
                // when none has it. Coins true, false, false for 4, 7, 9 select 7. Without
                // shuffling the lowest index wins and no number is drawn.
                std::vector<std::pair<bool, int>> order;
                order.reserve(filtered.size());
                for (int v : filtered) order.emplace_back(r.Bool(0.5f), v);
                std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return !a.first && b.first; });
                return order.empty() ? candidates.front() : order.front().second;
            }
            return filtered.empty() ? candidates.front() : *std::min_element(filtered.begin(), filtered.end());
        };
        auto emit = [&](int v) {
            // Vertices beyond the tile list and uncoloured tiles are passed over without using up
            // a colour, but the walk still releases what depends on them.
            if (v >= n || !colored[v]) return;
            const int c = ids.at(emitter.Pop());
            placed[v] = c;
            ++placedCount;
            around[v].ForEach([&](int u) { bans[u].Set(c); });
            around0[v].ForEach([&](int u) { bans0[u].Set(c); });
        };
        KahnsTopSort::GetTopSort(*graph, pick, emit);

        // A coloured tile the walk did not reach has no colour; this check runs over all tiles
        // before the first write, so a failure leaves the dealt colours intact.
        for (int i = 0; i < n; ++i) {
            if (!colored[i]) continue;
            if (placed[i] < 0) throw KeyNotFoundException("The given key was not present in the dictionary.");
        }
        for (int i = 0; i < n; ++i)
            if (colored[i]) tiles[i]->Color(names[static_cast<std::size_t>(placed[i])]);
    } catch (const std::exception& e) {
        Log::Error(kTag, e.what());
        throw;
    }
}

// Turns progress into a limit between 3 and the slot count. With 90 steps and 7 slots, progress
// reaches 1 at step 83; where the level's curve gives 0.5, the limit is 0.5 * 4 + 3 = 5.
int LevelSpawner::GetDifficultyForStep(int step, int totalSteps, int totalSlots) const {
    float f = static_cast<float>(step) / static_cast<float>(totalSteps - totalSlots);
    // Covers levels with few tiles too: fewer steps than slots gives a negative quotient and so 0,
    // while equal numbers divide by zero, giving infinity for a positive step and so 1.
    if (f < 0.f) f = 0.f;
    if (f > 1.f) f = 1.f;
    const float d = std::nearbyint(_level->GetDifficultyBy(f) * static_cast<float>(totalSlots - 3) + 3.f);
    // Must precede the clamp, which is undefined when its lower bound of 3 exceeds the upper one.
    // Thrown during a v3 or v4 run, it leads to the v2 fallback.
    if (totalSlots < 3) throw ArgumentOutOfRangeException(Format("{0} slots are too few for a tray", totalSlots));
    return std::clamp(static_cast<int>(d), 3, totalSlots);
}

}  // namespace qb
