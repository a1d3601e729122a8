/*
 * Builds a DOT text from a solver's field, stores it as a file and hands that file to a desktop
 * viewer. The three steps share no state and pass plain strings along, so the text can be had
 * without a file or a viewer. Inside the text step each tile and tray entry is first reduced to a
 * short text, which then picks both its label and its fill. Without QB_CHEATS the text is still
 * built, while saving and opening do nothing.
 */
#include "tools/bot/solver_graph.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program. It is passed on to the spawned viewer,
// which thus inherits the game's environment.
extern char** environ;
#include <algorithm>
#include <map>
#include <vector>

#include "core/base/format.h"
#include "core/base/log.h"
#include "core/values/vm_extensions.h"
#include "levels/tiles/tiles_definition.h"
#include "foundation/graph/graphviz.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "ZRCRobot";

// One pastel fill per colour name "0", "1", ... of the regular tiles, from a generator with a
// fixed seed, so that dumps of one level compare.
std::map<std::string, Color32> GenerateKindColoring(int count) {
    PastelColorGenerator generator;
    std::map<std::string, Color32> colors;
    for (int i = 0; i < count; ++i) colors[std::to_string(i)] = generator.GetNext();
    return colors;
}

// Gives two hex digits per channel, so (255, 0, 16) becomes "#FF0010". A text that is no key of
// the map, such as "?", gives "red".
std::string ColorToRGB(const std::map<std::string, Color32>& coloring, const std::string& text) {
    auto it = coloring.find(text);
    if (it == coloring.end()) return "red";
    return Format("#{0:X2}{1:X2}{2:X2}", it->second.r, it->second.g, it->second.b);
}

}  // namespace

// The empty test is needed because strtol on "" stops at the terminating zero at once and would
// read as 0, hence "A". Letters cover 0 to 25: "25" gives "Z", "26" gives "#26".
std::string TileLetter(const std::string& text) {
    char* end = nullptr;
    const long m = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && m >= 0 && m < 26) return std::string(1, static_cast<char>('A' + m));
    return "#" + text;
}

std::string SolverGraphText(const Solver& solver, const std::function<std::optional<std::string>(int)>& override) {
    const BotField& field = solver.field();
    const int n = field.TileCount();
    const std::vector<std::string>& names = field.colors();
    // An index outside the names gives an empty text, which later shows as the label "#" with a
    // red fill.
    auto colorName = [&](int c) -> std::string {
        return c >= 0 && c < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(c)] : std::string();
    };
    // A tile's colour name; a tile without colour shows its own text.
    std::vector<std::string> tileTexts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int c = field.types()[static_cast<std::size_t>(i)];
        tileTexts[static_cast<std::size_t>(i)] = c >= 0 ? colorName(c) : field.tile(i).ToString();
    }
    // The tray by colour, repeated by its count; a kind without colour (none is counted) reads "?".
    std::vector<std::string> trayTexts;
    for (int kind : field.tray().shelf().TileKinds()) trayTexts.push_back(kind >= 0 ? colorName(kind) : "?");
    // Fills for the regular tiles' colours "0", "1", ...; a level's own names past them too.
    int kinds = ZRCoreOptions::DebugGetRegularColorsLimit();
    // A level with the name "40" raises the count to at least 41, so that key "40" exists. The
    // bound of 1000 keeps one large number in a name from asking for a huge palette.
    for (const std::string& name : names) {
        char* end = nullptr;
        const long m = std::strtol(name.c_str(), &end, 10);
        if (!name.empty() && *end == '\0' && m >= 0 && m < 1000) kinds = std::max(kinds, static_cast<int>(m) + 1);
    }
    const std::map<std::string, Color32> coloring = GenerateKindColoring(kinds);
    auto rgb = [&](const std::string& text) { return ColorToRGB(coloring, text); };

    using graph::Graphviz;
    const std::vector<std::string> tray = Graphviz::PointCloud<std::string>(
        trayTexts,
        [&](const std::string& t) {
            return Graphviz::Attributes{"label=" + TileLetter(t), std::string("shape=\"pentagon\""), std::string("style=filled"),
                                        "fillcolor=\"" + rgb(t) + "\""};
        },
        "@");
    // No value means the default look: a black border of width 1. Removed is asked before
    // available and so wins.
    auto indexToColor = [&](int v) -> std::optional<std::string> {
        if (field.IsRemoved(v)) return "white";
        if (field.IsAvailable(v)) return "green";
        return std::nullopt;
    };
    return Graphviz::StringFromGraph(
        field.structure().graph(),
        [&](const int& v) {
            Graphviz::Attributes a;
            // Vertices from n on have no tile and tileTexts has just n entries, so the test also
            // guards the index.
            a.push_back(v < n ? "label=\"" + TileLetter(tileTexts[static_cast<std::size_t>(v)]) + "\""
                              : std::string("label=root"));
            a.push_back(Format("xlabel=\"#{0}\"", v));
            a.push_back(std::string("style=filled"));
            const std::optional<std::string> color = indexToColor(v);
            // Width 20 for removed, 5 for available, 1 for the rest.
            a.push_back(Format("penwidth={0}", !color || color->empty() ? 1 : *color == "white" ? 20 : 5));
            a.push_back("color=" + color.value_or("black"));
            // The v < n test comes first, so visibility is asked of tiles alone. A tile that
            // cannot be told apart yet is filled white, though its label still gives its text.
            const bool shown = v < n && field.IsVisible(v, ITileBase::Coverity::Distinguishable);
            a.push_back("fillcolor=\"" + (shown ? rgb(tileTexts[static_cast<std::size_t>(v)]) : "white") + "\"");
            // Calling an empty std::function would throw, hence the test for the default argument.
            if (override) a.push_back(override(v));
            return a;
        },
        {Graphviz::Subgraph(tray)});
}

std::string SaveSolverGraph(const std::string& suffix, const std::string& dot) {
#if defined(QB_CHEATS) && QB_CHEATS
    // The filesystem calls used here report failure by throwing; the catch turns that into a
    // warning and an empty path.
    try {
        namespace fs = std::filesystem;
        // A folder of this user's own, so no other account can plant or read the dumps.
        const fs::path dir = fs::temp_directory_path() / ("quillbay-zrcrobot-" + std::to_string(::getuid()));
        // An existing folder is no error here and keeps its old permissions, which is why they are
        // set anew on each call and then read back.
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        if ((fs::status(dir).permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            return {};
        const fs::path path = dir / ("zrcrobot." + suffix + ".dot");
        // Truncation replaces an earlier dump with the same suffix. A failed open leaves the
        // stream in a failed state, so the test after the write catches that too.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << dot;
        if (!out) return {};
        return path.string();
    } catch (const std::exception& e) {
        Log::Warning(kTag, std::string("the solver graph could not be written: ") + e.what());
        return {};
    }
#else
    (void)suffix;
    (void)dot;
    return {};
#endif
}

void OpenWithDesktop(const std::string& path) {
#if defined(QB_CHEATS) && QB_CHEATS
    // The argument list takes pointers to writable characters, hence the array and the copy of the
    // path.
    char program[] = "xdg-open";
    std::string file = path;
    char* argv[] = {program, file.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's chatter stays out of the game's console.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The program is looked up in PATH, and the result is an error number, 0 on success.
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child was started, so there is nothing to reap and the thread below must not run.
    if (rc != 0) {
        Log::Info(kTag, "no desktop opener for " + path);
        return;
    }
    // Reaped on its own thread: the game never waits for a viewer.
    std::thread([pid] {
        // The pid is captured by value, since the detached thread outlives this call.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
#else
    (void)path;
#endif
}

}  // namespace qb::bot
