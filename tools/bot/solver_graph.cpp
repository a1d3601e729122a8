#include "tools/bot/solver_graph.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <vector>

#include "core/base/format.h"
#include "core/base/log.h"
#include "platform/graph/graphviz.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

constexpr const char* kTag = "ZRCRobot";

// Pastel fills, one per colour index, in a fixed order so that dumps compare.
std::string ColorToRGB(const std::string& text) {
    static const char* kFills[] = {"#F4A6A6", "#A6C8F4", "#B8F4A6", "#F4E3A6", "#D9A6F4", "#A6F4EC",
                                   "#F4C6A6", "#C6C6F4", "#E3F4A6", "#F4A6D9", "#A6F4C6", "#D0D0D0"};
    char* end = nullptr;
    const long m = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || m < 0 || m >= static_cast<long>(std::size(kFills))) return "red";
    return kFills[m];
}

}  // namespace

std::string TileLetter(const std::string& text) {
    char* end = nullptr;
    const long m = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && m >= 0 && m < 26) return std::string(1, static_cast<char>('A' + m));
    return "#" + text;
}

std::string SolverGraphText(const Solver& solver, const std::function<std::optional<std::string>(int)>& override) {
    const BotField& field = solver.field();
    const int n = field.TileCount();
    std::vector<std::string> tileTexts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int c = field.types()[static_cast<std::size_t>(i)];
        tileTexts[static_cast<std::size_t>(i)] = c >= 0 ? std::to_string(c) : field.tile(i).ToString();
    }
    std::vector<std::string> trayTexts;
    for (int kind : field.tray().shelf().TileKinds()) trayTexts.push_back(std::to_string(kind));

    using graph::Graphviz;
    const std::vector<std::string> tray = Graphviz::PointCloud<std::string>(
        trayTexts,
        [](const std::string& t) {
            return Graphviz::Attributes{"label=" + TileLetter(t), std::string("shape=\"pentagon\""), std::string("style=filled"),
                                        "fillcolor=\"" + ColorToRGB(t) + "\""};
        },
        "@");
    auto indexToColor = [&](int v) -> std::optional<std::string> {
        if (field.IsRemoved(v)) return "white";
        if (field.IsAvailable(v)) return "green";
        return std::nullopt;
    };
    return Graphviz::StringFromGraph(
        field.structure().graph(),
        [&](const int& v) {
            Graphviz::Attributes a;
            a.push_back(v < n ? "label=\"" + TileLetter(tileTexts[static_cast<std::size_t>(v)]) + "\""
                              : std::string("label=root"));
            a.push_back(Format("xlabel=\"#{0}\"", v));
            a.push_back(std::string("style=filled"));
            const std::optional<std::string> color = indexToColor(v);
            a.push_back(Format("penwidth={0}", !color || color->empty() ? 1 : *color == "white" ? 20 : 5));
            a.push_back("color=" + color.value_or("black"));
            const bool shown = v < n && field.IsVisible(v, ITileBase::Coverity::Distinguishable);
            a.push_back("fillcolor=\"" + (shown ? ColorToRGB(tileTexts[static_cast<std::size_t>(v)]) : "white") + "\"");
            if (override) a.push_back(override(v));
            return a;
        },
        {Graphviz::Subgraph(tray)});
}

std::string SaveSolverGraph(const std::string& suffix, const std::string& dot) {
#if defined(QB_CHEATS) && QB_CHEATS
    try {
        namespace fs = std::filesystem;
        // A folder of this user's own, so no other account can plant or read the dumps.
        const fs::path dir = fs::temp_directory_path() / ("quillbay-zrcrobot-" + std::to_string(::getuid()));
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        if ((fs::status(dir).permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            return {};
        const fs::path path = dir / ("zrcrobot." + suffix + ".dot");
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

}  // namespace qb::bot
