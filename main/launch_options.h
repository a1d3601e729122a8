#pragma once
// The executable's command line, read strictly: every flag is known, every value is checked,
// and the game's own launch arguments keep their key-value pairs. A wrong command line is a
// message for the user, never a silent default.
#include <cstdint>
#include <string>
#include <vector>

namespace qb {

struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    /// --frames N; -1: no limit.
    std::int64_t frames = -1;
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;
    /// --bot-pack [PACK]: the pack the solver bot plays; empty: a normal run.
    std::string botPack;
    /// The game's own arguments, key then value, in order (for CommandLineUtils).
    std::vector<std::string> gameArguments;
    /// What is wrong with the command line; empty when it is sound.
    std::string error;
};

/// Reads the arguments after the program's path.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

/// The synopsis (the first lines of the help).
std::string LaunchUsage();
/// The whole help: synopsis, flags, the game's arguments, the data folder `dataFolder` and the
/// asset root `assetRoot` (empty: none found).
std::string LaunchHelp(const std::string& dataFolder, const std::string& assetRoot);

}  // namespace qb
