#pragma once
// Turns a level asset into the tiles of one play: enumerates the tile bases over the cascade
// layers, makes a tile for each with its features (or a plain regular one where the cascade
// converts), adds the hidden automove tile first, applies the balance's mutations, then deals
// the colours in triples and mixes them with the level's mixer, all from one seeded generator.
//
// For the field:
//   auto spawner = LevelSpawner::CreateRuntime(*level);
//   LevelRuntimeBalance balance = spawner->TuneBalance(levelNumber, repetition, seed, 7);
//   const auto& tiles = spawner->Spawn(balance, tileTemplate);    // list order = field order
//   auto structure = spawner->ConstructStructure(false);         // vertices = list positions
//   std::vector<std::unique_ptr<TileModel>> owned = spawner->TakeTiles();
// Each tile has its field position (x, y; z is the drawing depth, nearer is lower), its scale,
// its features (initialised on tileTemplate.actions) and, for a coloured tile, its colour.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/field/level_runtime_balance.h"
#include "board/tile/tile_model.h"
#include "core/random/rand.h"
#include "levels/asset/level.h"
#include "levels/balance/level_tuning.h"
#include "levels/structure/level_structure.h"

namespace qb {

class IField;

/// The balance has no tile types, so there is nothing to colour the tiles with.
class EmptyTileTypesException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
};

/// How the spawner makes the tiles of a play.
struct TileTemplate {
    /// Makes a tile at a field position with a scale; null skips the visit. Empty: a plain
    /// TileModel owned by owner.
    std::function<std::unique_ptr<TileModel>(Vec3 position, Vec3 scale)> make;
    ITileOwner* owner = nullptr;
    /// The field's shared event queue the tiles' listeners run on.
    TileFeatureActions* actions = nullptr;
    /// Given to every feature made (may be null).
    IField* field = nullptr;
};

class LevelSpawner {
public:
    static constexpr int _difficulty_color_add = 0;
    static constexpr float _difficulty_mixing_factor = 1.0f;
    /// Bounds that keep a long streak from overflowing the mixing or freezing the level start.
    static constexpr float kMaxMixFactor = 64.f;
    static constexpr int kMaxNumMix = 1000;
    static constexpr int kMaxExtraTileTypes = 54;

    /// The run-time spawner of a level (not owned; the pack reference keeps it loaded).
    static std::unique_ptr<LevelSpawner> Create(const Level& level) { return CreateRuntime(level); }
    static std::unique_ptr<LevelSpawner> CreateRuntime(const Level& level);
    explicit LevelSpawner(const Level& level);
    ~LevelSpawner();
    LevelSpawner(const LevelSpawner&) = delete;
    LevelSpawner& operator=(const LevelSpawner&) = delete;

    // ---- balance ----
    /// The level index of the most recent tuning (kept in level-design mode).
    static int LevelIndex();
    static void LevelIndex(int value);
    /// Installs what the tuning reads (not owned; null: settings unavailable, only the table applies).
    static void TuningEnvironment(const LevelTuningEnvironment* environment);
    static const LevelTuningEnvironment* TuningEnvironment();
    /// Sees a new level's colours before its tiles get them (the live events add theirs); null: none.
    static void ColorsHook(std::function<void(std::vector<std::string>&)> hook);
    /// The tile-match settings with their remote overrides; InvalidOperationException when none
    /// are installed.
    static LevelTuningSettings Settings();
    static int AvgStreakCount();
    static int WinStreakCount();
    static int LooseStreakCount();
    static int NumberOfWinInARow();
    static int NumberOfLosesInARow();
    static int NumberOfWinMinusNumberOfLosesLast10Try() { return AvgStreakCount(); }

    LevelRuntimeBalance TuneBalance(int levelIndex, int dif, int slotsCount) const;
    LevelRuntimeBalance TuneBalance(int levelIndex, int dif, int seed, int slotsCount) const;
    void InitializeSeed(LevelRuntimeBalance& balance, int seed, int imagesSeed) const;
    static LevelRuntimeBalance TuneBalanceInternal(const ILevel& level, int levelIndex, int dif);

    // ---- spawn ----
    /// The run-time spawn: tiles, features, automove tile, mutations, colours. The spawner owns
    /// the tiles until TakeTiles.
    const std::vector<TileModel*>& Spawn(const LevelRuntimeBalance& balance, const TileTemplate& tileTpl);
    const std::vector<TileModel*>& Tiles() const { return _tiles; }
    /// Hands the tiles over in list order; the spawner keeps its list of pointers.
    std::vector<std::unique_ptr<TileModel>> TakeTiles();
    /// The tile base a tile was made from (null for the automove tile).
    const ITileBase* BaseOf(const TileModel* tile) const;

    static void EnumerateForSpawn(const Level& level, const std::function<void(ITileBase&, Vec3, bool)>& visitor) {
        qb::EnumerateForSpawn(level, visitor);
    }
    std::vector<TileModel*> SpawnField(const TileTemplate& tileTpl, std::vector<std::pair<TileModel*, ITileBase*>>& map,
                                       std::vector<TileModel*>& forceRegular);
    void AttachTileFeatures(const std::vector<std::pair<TileModel*, ITileBase*>>& map,
                            const std::vector<TileModel*>& forceRegular, const TileTemplate& tileTpl);
    void AddAutomoveTile(const TileTemplate& tileTpl);
    void MutateField(LevelMutateFlags flags);
    static bool IsReshuffleable(TileModel& tile);

    // ---- structure ----
    /// The cached structure, built from the spawned tiles on first call (withFeatures applies
    /// only then).
    std::shared_ptr<LevelStructureMutable> ConstructStructure(bool withFeatures);
    static std::shared_ptr<LevelStructureMutable> ConstructStructure(const std::vector<TileModel*>& tiles, bool withFeatures);
    static std::vector<IReadOnlyLevelStructure::FeatureList> ConstructFeatures(const std::vector<TileModel*>& tiles);

    // ---- colours ----
    /// Deals, mixes and logs the check-sum line "Контрольная сумма уровня ...".
    void Randomize(const std::vector<TileModel*>& tiles, const LevelRuntimeBalance& balance);
    /// The solver's entry: the tile types are chosen with the same seed first.
    void Randomize(const std::vector<TileModel*>& tiles, LevelRuntimeBalance& balance, int seed);
    /// Triples in list order: coloured tiles 3k..3k+2 get colors[k mod count]; the last one or
    /// two of a count not divisible by 3 keep theirs. No colours with three or more coloured
    /// tiles throws EmptyTileTypesException.
    static void SetTileColors(const std::vector<TileModel*>& tiles, const std::vector<std::string>& colors);
    ILevel::MixerVersion RunMixer(const std::vector<TileModel*>& tiles, const LevelRuntimeBalance& balance);
    static void RandomizeTiles_v1(const std::vector<TileModel*>& tiles, int numMix, Rand& generator);
    static void RandomizeTiles_v2(const std::vector<TileModel*>& tiles, int mixGroup, Rand& generator);
    void RandomizeTiles_v3_v4(const std::vector<TileModel*>& tiles, Rand& generator, bool shufflePlacements, int slotsCount);
    /// The simulated tray's limit at a colouring step: the difficulty curve between 3 and
    /// totalSlots; totalSlots below 3 throws ArgumentOutOfRangeException.
    int GetDifficultyForStep(int step, int totalSteps, int totalSlots) const;
    /// The last check-sum line written.
    const std::string& LastCheckSum() const { return lastCheckSum_; }

    void Dispose();

private:
    const Level* _level;
    std::vector<TileModel*> _tiles;
    std::vector<std::unique_ptr<TileModel>> owned_;
    std::unordered_map<const TileModel*, ITileBase*> bases_;
    std::optional<Rand> _seed;
    std::shared_ptr<LevelStructureMutable> _cachedStruct;
    std::string lastCheckSum_;
    bool disposedValue = false;
};

}  // namespace qb
