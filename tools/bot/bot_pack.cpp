/*
 * Spawns a level, hands the resulting structure to the solver and turns the outcome, a thrown
 * failure included, into a BotLevelRun. The pack run repeats this from level 1 to the last and
 * prints a line for each; a level that fails to play counts as lost and the loop goes on. The
 * command entry first installs what the pack run relies on: the special tile algorithms, the tiles
 * definition and the tuning environment.
 */
#include "tools/bot/bot_pack.h"

#include "core/base/errors.h"

#include <memory>

#include "core/base/format.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "features/feature_registry.h"
#include "levels/balance/level_tuning.h"
#include "levels/spawner/level_spawner.h"
#include "levels/tiles/tiles_definition.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "BotPack";
// A tick is 100 ns. The division drops the remainder, so 45 000 ticks are reported as 4 ms.
constexpr std::int64_t kTicksPerMs = 10000;

}  // namespace

BotLevelRun PlayLevelWithSolver(const Level& level, int number, int seed, std::chrono::milliseconds timeout) {
    BotLevelRun run;
    const std::int64_t start = Clock().UtcNowTicks();
    try {
        LevelSpawner spawner(level);
        // The same shelf limit goes to the tuning and to the solver, so the level is balanced for
        // the tray it is played with.
        const LevelRuntimeBalance balance = spawner.TuneBalance(number, 0, seed, Solver::kShelfLimit);
        spawner.Spawn(balance, {});
        std::shared_ptr<LevelStructureMutable> structure = spawner.ConstructStructure(true);
        const CollectorState empty({});
        auto solver = std::make_shared<Solver>(balance, structure, Solver::kShelfLimit, &empty);
        const Solver::Result result = Solver::Solve(solver, timeout, Solver::kMaxCycles);
        run.won = result.solved;
        run.moves = static_cast<int>(result.moves.size());
    } catch (const NotImplementedException&) {
        run.won = false;
        // Handlers are tried in order, so this specific one has to stand before the general one.
        // The move count stays 0, as the throw skipped its assignment.
        run.error = "a tile kind the solver has no model of";
        Log::Error(kTag, Format("level {0}: {1}", number, run.error));
    } catch (const std::exception& e) {
        run.won = false;
        run.error = e.what();
        Log::Error(kTag, Format("level {0}: {1}", number, run.error));
    }
    run.ms = (Clock().UtcNowTicks() - start) / kTicksPerMs;
    return run;
}

bool RunBotPack(const ILevelPacks& packs, const std::string& packName, std::ostream& out,
                std::chrono::milliseconds timeout) {
    ILevelsPack* pack = packs.GetByName(packName);
    if (!pack) {
        out << "no level pack named '" << packName << "'\n";
        return false;
    }
    const int last = pack->LastLevelIndex();
    int won = 0;
    std::int64_t totalMs = 0;
    for (int number = 1; number <= last; ++number) {
        int repetition = 0;
        BotLevelRun run;
        std::unique_ptr<ILevelReference> ref;
        try {
            ref = pack->GetLevelAtIndex(number, repetition);
        } catch (const std::exception& e) {
            run.error = e.what();
        }
        if (Level* level = ref ? ref->Load() : nullptr)
            run = PlayLevelWithSolver(*level, number, number, timeout);
        else if (run.error.empty())
            run.error = "the level asset could not be loaded";
        // Released only after the play, which reads the level through the pointer Load gave.
        if (ref) ref->Release();
        if (run.won) ++won;
        totalMs += run.ms;
        out << "level " << number << (run.won ? " won" : " lost") << " moves " << run.moves << " ms " << run.ms;
        if (!run.error.empty()) out << " (" << run.error << ")";
        out << "\n";
    }
    out << "pack " << pack->name() << ": won " << won << " of " << last << " levels in " << totalMs << " ms\n";
    // A pack whose last index is 0 plays nothing and still passes, since 0 == 0.
    return won == last;
}

int RunBotPackCommand(const std::string& packName, std::ostream& out, std::chrono::milliseconds timeout) {
    RegisterSpecialTileAlgorithms();
    std::unique_ptr<TilesDefinitionSO> defs;
    std::unique_ptr<LevelPacksSO> packs;
    try {
        defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
        packs = LevelPacksSO::LoadDefault();
    } catch (const std::exception& e) {
        out << "the level packs could not be read: " << e.what() << "\n";
        return 1;
    }
    ScopedTilesConfig tiles(defs.get());
    // A fresh player's tuning unless the game installed its own.
    LevelTuningEnvironment environment;
    LevelStreakValues streaks;
    environment.streaks = &streaks;
    // The scope is given a pointer that may be to the local environment, so the locals are
    // declared before it and destroyed after it.
    ScopedLevelTuning tuning(LevelSpawner::TuningEnvironment() ? LevelSpawner::TuningEnvironment() : &environment);
    return packs && RunBotPack(*packs, packName, out, timeout) ? 0 : 1;
}

}  // namespace qb::bot
