/*
 * Renders a structure's graph as Graphviz DOT text, saves it in a temporary folder and can hand it
 * to the desktop's viewer. DebugGraph first collects a colour text per tile from the feature
 * descriptions, then builds a formatter that GraphToDot calls for each vertex, and passes the text
 * to SaveDOT. Vertex numbers below the tile count are tiles, and higher ones are drawn as roots.
 * Both Dump methods end in DebugGraph, the read-only view by way of its source.
 */
#include "levels/structure/level_structure_dump.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "board/regular/regular_algorithm.h"
#include "core/base/errors.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "core/values/vm_extensions.h"
#include "levels/tiles/tiles_definition.h"

extern char** environ;

namespace qb {
namespace {

// Makes a DOT string literal. A line break becomes the two characters \n, which Graphviz shows as
// a new line in a label; a backslash already in the text is doubled and so is printed as itself.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Ten bytes hold '#', eight hex digits and the closing null: opaque red gives #FF0000FF.
std::string Hex(Color32 c) {
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

// Nine digits at most keep the sum far from overflow. A false result can still have changed value:
// "12x" leaves 12 in it.
bool IsDecimal(const std::string& s, long long& value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The path is passed as one argument with no shell between, so spaces in it need no quoting. A
// failed start is only logged, as the dump is already on disk.
void OpenWithDesktop(const std::string& path) {
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        Log::Warning("LevelStructureDump", "cannot open " + path);
}

}  // namespace

// Later formatters see and may overwrite what earlier ones set, and empty ones are skipped. Shape
// and style go out unquoted, so they must be plain DOT words. A vertex 0 with label A and shape
// ellipse becomes 0 [label="A", shape=ellipse]; and one without attributes is just its number.
std::string GraphToDot(const StructureGraph& graph, const std::string& commonShape,
                       const std::vector<DotVertexFormatter>& formatters) {
    std::string out = "digraph G {\n";
    if (!commonShape.empty()) out += "node [shape=" + commonShape + "];\n";
    for (int v = 0; v < graph.VertexCount(); ++v) {
        DotVertexFormat f;
        for (const auto& format : formatters)
            if (format) format(v, f);
        std::vector<std::string> attrs;
        if (!f.label.empty()) attrs.push_back("label=" + Quote(f.label));
        if (!f.shape.empty()) attrs.push_back("shape=" + f.shape);
        if (!f.style.empty()) attrs.push_back("style=" + f.style);
        if (f.fillColor) attrs.push_back("fillcolor=" + Quote(Hex(*f.fillColor)));
        if (!f.strokeColor.empty()) attrs.push_back("color=" + Quote(f.strokeColor));
        if (f.penWidth) attrs.push_back("penwidth=" + FloatToString(*f.penWidth));
        if (!f.tooltip.empty()) attrs.push_back("tooltip=" + Quote(f.tooltip));
        out += std::to_string(v);
        if (!attrs.empty()) {
            out += " [";
            for (std::size_t i = 0; i < attrs.size(); ++i) out += (i ? ", " : "") + attrs[i];
            out += "]";
        }
        out += ";\n";
    }
    for (const graph::Edge& e : graph.Edges()) out += std::to_string(e.Source) + " -> " + std::to_string(e.Target) + ";\n";
    return out + "}\n";
}

// For "77", 77 / 25 = 3 gives D and 77 % 25 = 2 gives C, so the code is DC.
std::string ColorLetters(const std::string& color) {
    long long k = 0;
    if (!IsDecimal(color, k)) return "#" + color;
    const int block = LevelStructureDump::kLettersPerBlock;
    std::string letters;
    if (k >= block) letters += static_cast<char>('A' + k / block);
    letters += static_cast<char>('A' + k % block);
    return letters;
}

// Colours are drawn in number order from a fresh generator, so a larger count adds tints without
// changing the earlier ones.
std::map<std::string, Color32> LevelStructureDump::GenerateKindColoring(int count) {
    PastelColorGenerator generator;
    std::map<std::string, Color32> colors;
    for (int i = 0; i < count; ++i) colors[std::to_string(i)] = generator.GetNext();
    return colors;
}

std::string LevelStructureDump::SaveDOT(const std::string& fileName, const std::string& text) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / kFolder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / fileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw InvalidOperationException("cannot write " + path.string());
    out << text;
    if (!out) throw InvalidOperationException("cannot write " + path.string());
    return path.string();
}

std::string LevelStructureDump::DebugGraph(LevelStructureMutable& structure, const StructureGraph& graph,
                                           const std::string& suffix, const DotVertexFormatter& attrOverride,
                                           bool openInEditor) {
    const auto* features = structure.features();
    const auto& tiles = structure.tiles();
    const int n = static_cast<int>(structure.removed().size());
    if (!features) throw InvalidOperationException("the level structure carries no feature descriptions");
    if (static_cast<int>(tiles.size()) < n) throw InvalidOperationException("the level structure has no tiles");

    // The colour of each tile from its regular description.
    const IFeatureAlgorithm* regular = FeatureAlgorithm::Find<RegularAlgorithm>();
    std::vector<std::string> colors(static_cast<std::size_t>(n));
    for (int i = 0; i < n && i < static_cast<int>(features->size()); ++i) {
        const AlgoData* found = nullptr;
        // Keys are compared by address with the algorithm that Find returned. A second match
        // throws even if its value is null.
        for (const AlgoData& a : (*features)[static_cast<std::size_t>(i)]) {
            if (a.Key != regular) continue;
            if (found) throw InvalidOperationException("Sequence contains more than one matching element");
            found = &a;
        }
        // A tile without a regular memento keeps an empty colour text, which later shows as the
        // label "#" on a red fill.
        if (found && found->Value)
            if (auto* m = dynamic_cast<const RegularFeatureMemento*>(found->Value.get())) colors[i] = m->color;
    }
    const auto kinds = GenerateKindColoring(ZRCoreOptions::DebugGetRegularColorsLimit());
    const auto& removed = structure.removed();

    DotVertexFormatter builtIn = [&](int v, DotVertexFormat& f) {
        if (v < n) {
            const std::string& c = colors[static_cast<std::size_t>(v)];
            ITileBase* base = tiles[static_cast<std::size_t>(v)];
            f.label = Format("{0}\n{1}", ColorLetters(c), base ? base->ToString() : std::string());
            auto it = kinds.find(c);
            Color32 fill = it != kinds.end() ? it->second : Color32{255, 0, 0, 255};
            fill.a = 255;
            f.fillColor = fill;
            // Graphviz paints fillcolor only under the filled style, so a removed tile shows a
            // dotted white outline without its tint.
            if (removed[static_cast<std::size_t>(v)]) {
                f.strokeColor = "white";
                f.style = "dotted";
            } else {
                f.style = "filled";
                // The cast of a null base gives null, so a missing tile gets no green outline.
                if (auto* view = dynamic_cast<ITileView*>(base); view && view->IsAvailable()) {
                    f.penWidth = 5.0f;
                    f.strokeColor = "green";
                }
            }
        } else {
            f.label = "root";
            f.fillColor = Color32{255, 255, 255, 255};
        }
        f.shape = "ellipse";
        f.tooltip = Format("#{0}", v);
    };
    // attrOverride runs last so that its values win over the built-in ones; it may be empty, as it
    // is when Dump calls.
    std::string text = GraphToDot(graph, "circle", {builtIn, attrOverride});
    // Graphviz draws an xlabel beside the node, while a tooltip shows only on hovering in some
    // outputs. The loop ends because the new word does not contain the old one.
    for (std::size_t p; (p = text.find("tooltip")) != std::string::npos;) text.replace(p, 7, "xlabel");
    const std::string path = SaveDOT("zrcrobot." + suffix + ".dot", text);
    if (openInEditor) OpenWithDesktop(path);
    return path;
}

std::string LevelStructureMutable::Dump(const std::string& name, bool shouldOpen) {
    return LevelStructureDump::DebugGraph(*this, graph(), name, nullptr, shouldOpen);
}

LevelStructureMutable& LevelStructure::Deserialize() {
    throw NotImplementedException("The method or operation is not implemented.");
}

// Works only when the source is itself a LevelStructureMutable; another type or a null source
// throws.
std::string LevelStructure::Dump(const std::string& name, bool shouldOpen) {
    auto* mutableSource = dynamic_cast<LevelStructureMutable*>(source_);
    if (!mutableSource) throw InvalidOperationException("the structure's source cannot be dumped");
    return mutableSource->Dump(name, shouldOpen);
}

}  // namespace qb
