#pragma once
// Plays levels headless with the solver bot: one level from its asset, or a whole pack with a
// line per level ("level 3 won moves 36 ms 4") and a summary.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "levels/asset/level.h"
#include "levels/packs/level_pack.h"
#include "tools/bot/solver.h"

namespace qb::bot {

struct BotLevelRun {
    bool won = false;
    /// Moves of the winning playout, or of the longest one when lost.
    int moves = 0;
    std::int64_t ms = 0;
    /// Why the run failed beyond a plain loss (time-out, a broken level); empty otherwise.
    std::string error;
};

/// Spawns the level as the game does for that number and seed and solves it (7 slots, 10 000
/// steps, at most `timeout`). Never throws: a failure is a lost run with its error.
BotLevelRun PlayLevelWithSolver(const Level& level, int number, int seed,
                                std::chrono::milliseconds timeout = Solver::kTimeout);

/// Plays levels 1..last of the named pack (the tiles definition and the special tiles must be
/// installed); true when every level was won. An unknown pack writes its error and gives false.
bool RunBotPack(const ILevelPacks& packs, const std::string& packName, std::ostream& out,
                std::chrono::milliseconds timeout = Solver::kTimeout);

/// The command-line entry: loads the shipped packs and the tiles definition, then RunBotPack.
/// The exit status: 0 when every level was won, 1 otherwise.
int RunBotPackCommand(const std::string& packName, std::ostream& out,
                      std::chrono::milliseconds timeout = Solver::kTimeout);

}  // namespace qb::bot
