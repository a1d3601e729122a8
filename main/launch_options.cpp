/*
 * Parses the command line into LaunchOptions and builds the usage and help texts.
 * ParseLaunchOptions walks the words from left to right, lets TakeValue check and store each flag
 * that needs a value, and stops at the first problem with a message in error. Game keys are passed
 * on in gameArguments as a key followed by its value, after light checks.
 */
#include "main/launch_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "core/args/command_line_utils.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Flags in this array and in kGameKeys consume the next word; kPlainFlags do not, and each needs
// its own branch in ParseLaunchOptions. A new engine flag also needs a branch in TakeValue, or it
// would be handed to the game as a key.
constexpr std::array<std::string_view, 4> kEngineValueFlags{"--frames", "--data-dir", "--assets",
                                                            "--screenshot"};
constexpr std::array<std::string_view, 4> kGameKeys{"--levelindex", "--levelseed", "--autosave_disable",
                                                    "--remote_config_file"};
constexpr std::array<std::string_view, 4> kPlainFlags{"--headless", "--version", "--help", "--bot-pack"};

template <std::size_t N>
bool OneOf(std::string_view s, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), s) != set.end();
}

bool Known(std::string_view s) {
    return OneOf(s, kEngineValueFlags) || OneOf(s, kGameKeys) || OneOf(s, kPlainFlags);
}

// Levenshtein distance kept in a single row. When round i starts, row[j] is the distance from the
// first i-1 characters of a to the first j of b; diagonal saves the old value that the previous
// step overwrote. "--frame" to "--frames" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

/// " (did you mean --frames?)" for a near miss of a known flag.
std::string Suggestion(std::string_view flag) {
    std::string_view best;
    // With the strict comparison below, a start of 3 admits distances up to 2. On a tie the flag
    // considered first wins.
    std::size_t bestDistance = 3;
    auto consider = [&](std::string_view known) {
        const std::size_t d = EditDistance(flag, known);
        if (d < bestDistance) {
            bestDistance = d;
            best = known;
        }
    };
    for (auto k : kEngineValueFlags) consider(k);
    for (auto k : kGameKeys) consider(k);
    for (auto k : kPlainFlags) consider(k);
    return best.empty() ? std::string() : " (did you mean " + std::string(best) + "?)";
}

bool IsFolder(const std::string& path) {
    // The error_code overload reports a failed lookup as false where the other one would throw.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// The error for `flag value`, or empty when the value is sound (options filled in).
std::string TakeValue(LaunchOptions& o, const std::string& flag, const std::string& value) {
    if (flag == "--frames") {
        std::int64_t n = 0;
        const char* end = value.data() + value.size();
        // from_chars stops at the first character that does not fit, so ptr must have reached the
        // end: "12x" reads 12 and is still refused. A number too large for 64 bits comes back
        // through ec. Calling front() is allowed because the caller has already turned empty
        // values away.
        auto [ptr, ec] = std::from_chars(value.data(), end, n);
        if (ec != std::errc() || ptr != end || n < 1 || value.front() == '+')
            return "--frames wants a whole number of frames, 1 or more, not '" + value + "'";
        // Only 1 and up is stored, so a negative count at the end of the parse means that --frames
        // was not given. The --screenshot check relies on that.
        o.frames = n;
    } else if (flag == "--data-dir") {
        o.dataDir = value;
    } else if (flag == "--assets") {
        if (!IsFolder(value)) return "--assets: '" + value + "' is not a folder";
        // An existing folder is not enough; the pack list must be inside, so a wrong folder is
        // reported while the command line is parsed.
        if (!IsFile((fs::path(value) / "levels" / "packs.json").string()))
            return "--assets: '" + value + "' holds no game assets (no levels/packs.json)";
        o.assetsDir = value;
    } else if (flag == "--screenshot") {
        o.screenshot = value;
    } else {
        // The game keys end up here. n serves only to test the two numeric ones and is then
        // dropped, as the text itself is passed on. --autosave_disable is not checked at all.
        std::int32_t n = 0;
        if ((flag == "--levelindex" || flag == "--levelseed") && !TryParseInt32(value, n))
            return flag + " wants a whole number, not '" + value + "'";
        if (flag == "--remote_config_file" && !IsFile(value))
            return "--remote_config_file: no such file '" + value + "'";
        o.gameArguments.push_back(flag);
        o.gameArguments.push_back(value);
    }
    return {};
}

}  // namespace

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once, so later words are not looked at and the final
        // --screenshot check is skipped. A mistake earlier on the line still wins, because the
        // parse has already stopped there.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--version") {
            o.version = true;
            return o;
        }
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--bot-pack") {
            // The pack name is optional: the next word when it is not an option.
            o.botPack = "Levels";
            // "--bot-pack Hard" takes "Hard", while "--bot-pack --headless" keeps "Levels" and
            // leaves the flag for the next round. An empty word is not consumed either and is then
            // refused as an unexpected argument.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.botPack = args[++i];
            continue;
        }
        if (OneOf(std::string_view(a), kEngineValueFlags) || OneOf(std::string_view(a), kGameKeys)) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return o;
            }
            const std::string& value = args[++i];
            if (value.empty()) {
                o.error = a + " needs a value, not an empty one";
                return o;
            }
            // "--frames --data-dir /x" is a forgotten value, not a frame count.
            if (value.rfind("--", 0) == 0) {
                o.error = a + " needs a value before the next option '" + value + "'";
                return o;
            }
            // A value with a single dash gets this far, so "--frames -5" is refused by the range
            // check and not as a forgotten value.
            o.error = TakeValue(o, a, value);
            if (!o.error.empty()) return o;
            continue;
        }
        // Only a known flag before the '=' gets this hint: "--frames=10" is answered with
        // "--frames 10". A misspelt one such as "--frmes=10" goes on to the unknown option error,
        // where the distance is measured over the whole word, "=10" included, and is too large for
        // a suggestion.
        if (const auto eq = a.find('=');
            a.rfind("--", 0) == 0 && eq != std::string::npos && Known(a.substr(0, eq))) {
            o.error = "write '" + a.substr(0, eq) + " " + a.substr(eq + 1) + "', not '" + a + "'";
            return o;
        }
        // Must come after the flag tests, since it refuses whatever still begins with a dash, a
        // lone "-" included.
        if (!a.empty() && a[0] == '-') {
            o.error = "unknown option '" + a + "'" + Suggestion(a);
            return o;
        }
        o.error = "unexpected argument '" + a + "'";
        return o;
    }
    // A picture of which frame? The run needs an end.
    if (!o.screenshot.empty() && o.frames < 0)
        o.error = "--screenshot needs --frames N: the picture is of frame N";
    return o;
}

std::string LaunchUsage() {
    return "Usage: quillbay [--headless] [--frames N] [--data-dir DIR] [--assets DIR]\n"
           "                [--screenshot FILE] [--version] [--help]\n"
           "                [--levelindex N] [--levelseed N] [--autosave_disable 1]\n"
           "                [--remote_config_file FILE] [--bot-pack [PACK]]\n";
}

// The text is written by hand and not built from the flag arrays, so a new flag has to be added
// both here and in LaunchUsage. An empty dataFolder or assetRoot prints a fallback phrase in place
// of the path.
std::string LaunchHelp(const std::string& dataFolder, const std::string& assetRoot) {
    std::string text = LaunchUsage();
    text +=
        "\n"
        "  --headless               run without a window (also when no display is available)\n"
        "  --frames N               stop after N frames (N from 1 up)\n"
        "  --data-dir DIR           keep the player's data in DIR\n"
        "  --assets DIR             read the game's assets from DIR\n"
        "  --screenshot FILE        with --frames N: draw frame N into FILE (PNG), headless\n"
        "  --version                print the version\n"
        "  --help                   show this text\n"
        "  --bot-pack [PACK]        play every level of PACK (default Levels) headless with the\n"
        "                           solver bot: a line per level, then a summary; exit status 0\n"
        "                           only when every level is won\n"
        "\n"
        "The game's own launch arguments, each a key and its value:\n"
        "  --levelindex N           level-design mode: play level N of the level pack, whatever\n"
        "                           the save holds; nothing is saved\n"
        "  --levelseed N            the generator seed of the next level\n"
        "  --autosave_disable 1     never write the save files\n"
        "  --remote_config_file F   remote configuration values (JSON); default: the data\n"
        "                           folder's remote_config.json\n"
        "\n"
        "Data folder: " +
        (dataFolder.empty() ? std::string("./quillbay-data (neither XDG_DATA_HOME nor HOME is set)")
                            : dataFolder) +
        "\n"
        "  The saves (profile.dat, liveops.dat), preferences and quillbay.log go here:\n"
        "  $XDG_DATA_HOME/quillbay, else ~/.local/share/quillbay, or the --data-dir folder.\n"
        "  Launch arguments may also be written to arguments.list in the data folder, one\n"
        "  per line (a key, then its value); the next start reads them before the command\n"
        "  line and deletes the file. One game at a time uses a data folder: a second one\n"
        "  started on it says so and ends with status 1.\n"
        "Assets: " +
        (assetRoot.empty() ? std::string("none found (use --assets DIR)") : assetRoot) +
        "\n"
        "  Found as assets/ beside the executable, else ../share/quillbay/assets from it.\n"
        "\n"
        "Ctrl+C (SIGINT) or SIGTERM ends the run through the game's quit, which saves.\n"
        "Exit status: 0 done, 1 the game could not start or run, 2 a wrong command line,\n"
        "128+N ended by signal N.\n";
    return text;
}

}  // namespace qb
