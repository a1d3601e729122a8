#pragma once
// A debugging aid: the covering graph as DOT text, one node per vertex labelled with the tile's
// colour letter and text and filled with the colour's debug tint, written into the temporary
// folder and optionally opened.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/values/color32.h"
#include "levels/structure/level_structure.h"

namespace qb {

/// The attributes of one DOT node; empty texts are left out.
struct DotVertexFormat {
    std::string label;
    std::string shape;
    std::string style;
    std::optional<Color32> fillColor;
    std::string strokeColor;
    std::optional<float> penWidth;
    std::string tooltip;
};

using DotVertexFormatter = std::function<void(int vertex, DotVertexFormat& format)>;

/// The DOT text of a graph: "digraph G {", the common node shape, one statement per vertex, one
/// per edge in edge order, "}". Each vertex starts from the common shape and passes the
/// formatters in order.
std::string GraphToDot(const StructureGraph& graph, const std::string& commonShape,
                       const std::vector<DotVertexFormatter>& formatters);

/// The letter code of a colour text: "0" A .. "24" Y, "25" BA, "51" CB; other texts "#" + text.
std::string ColorLetters(const std::string& color);

struct LevelStructureDump {
    static constexpr const char* kFolder = "zrdots";
    static constexpr int kLettersPerBlock = 25;

    /// Writes the dump of the structure's graph (or another graph over its tiles) and returns
    /// the file's path. A structure without tiles or feature descriptions throws
    /// InvalidOperationException; file-system errors propagate.
    static std::string DebugGraph(LevelStructureMutable& structure, const StructureGraph& graph, const std::string& suffix,
                                  const DotVertexFormatter& attrOverride, bool openInEditor);
    /// "0".."count-1" to light colours from a generator seeded with 1.
    static std::map<std::string, Color32> GenerateKindColoring(int count);
    /// <temp>/zrdots/<fileName>, UTF-8 without a byte-order mark, replacing any file; the path.
    static std::string SaveDOT(const std::string& fileName, const std::string& text);
};

}  // namespace qb
