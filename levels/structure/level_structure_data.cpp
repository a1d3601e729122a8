/*
 * Carries a level structure between its live form and flat arrays, with JSON as the text form.
 * From reads a structure into a SerializeCopycat, ToJson and FromJson take that copy to and from
 * text, and RebuildStructure writes it into a mutable structure. The arrays are matched by index:
 * a tile's number picks its entry in removed and nodes, while source and target pair up edge by
 * edge. OnAfterDeserialize applies the stored copy to whatever Deserialize returns.
 */
#include "levels/structure/level_structure_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "board/framework/feature_algorithm.h"
#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "levels/structure/level_structure.h"

namespace qb {
namespace {
using Json = nlohmann::ordered_json;

Json VecArray(const std::vector<Vec3>& v) {
    Json a = Json::array();
    for (const Vec3& p : v) a.push_back(Json::array({p.X, p.Y, p.Z}));
    return a;
}
// Numbers past the third are ignored; a shorter entry makes at() throw, which FromJson turns into
// a FormatException.
std::vector<Vec3> VecsOf(const Json& a) {
    std::vector<Vec3> out;
    for (const auto& p : a) out.emplace_back(p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>());
    return out;
}
}  // namespace

// A missing key leaves its field empty through the default given to value(). A key of the wrong
// type throws, and so does null, except for pos and scale.
SerializeCopycat SerializeCopycat::FromJson(const std::string& text) {
    SerializeCopycat c;
    try {
        const Json j = JsonReader::ParseOrdered(text, "level structure copy");
        c.source = j.value("source", std::vector<int>{});
        c.target = j.value("target", std::vector<int>{});
        c.layers = j.value("layers", std::vector<int>{});
        c.removed = j.value("removed", std::vector<bool>{});
        // j is const, and operator[] on a const object needs the key to exist, so contains() comes
        // first. Null and absent both leave the optional unset.
        if (j.contains("pos") && !j["pos"].is_null()) c.pos = VecsOf(j["pos"]);
        if (j.contains("scale") && !j["scale"].is_null()) c.scale = VecsOf(j["scale"]);
        c.coverity = j.value("coverity", std::vector<int>{});
        for (const auto& node : j.value("nodes", Json::array())) {
            Node n;
            n.n = node.value("n", std::vector<int>{});
            n.f = node.value("f", std::vector<std::string>{});
            n.d = node.value("d", std::vector<std::string>{});
            c.nodes.push_back(std::move(n));
        }
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(std::string("bad level structure copy: ") + e.what());
    }
    return c;
}

std::string SerializeCopycat::ToJson() const {
    Json j;
    j["source"] = source;
    j["target"] = target;
    j["layers"] = layers;
    j["removed"] = removed;
    j["pos"] = pos ? VecArray(*pos) : Json(nullptr);
    j["scale"] = scale ? VecArray(*scale) : Json(nullptr);
    j["coverity"] = coverity;
    Json nodesJson = Json::array();
    for (const Node& n : nodes) nodesJson.push_back({{"n", n.n}, {"f", n.f}, {"d", n.d}});
    j["nodes"] = nodesJson;
    return j.dump();
}

SerializeCopycat SerializeCopycat::From(IReadOnlyLevelStructure& s) {
    SerializeCopycat c;
    for (const graph::Edge& e : s.graph().Edges()) {
        c.source.push_back(e.Source);
        c.target.push_back(e.Target);
    }
    c.layers = s.layers();
    c.removed = s.removed();
    std::vector<Vec3> pos, scale;
    for (const auto& [p, sc] : s.fieldPosAndScale()) {
        pos.push_back(p);
        scale.push_back(sc);
    }
    // Both optionals are set even when the lists are empty, so a structure without places is
    // rebuilt with none, not with the Zero/One defaults.
    c.pos = pos;
    c.scale = scale;
    for (auto cv : s.coverity()) c.coverity.push_back(static_cast<int>(cv));
    const int n = static_cast<int>(s.removed().size());
    INeighbours& neighbours = s.neighbours();
    const auto* features = s.features();
    for (int i = 0; i < n; ++i) {
        Node node;
        if (i < neighbours.Count()) node.n = neighbours[i].Items();
        if (features && i < static_cast<int>(features->size()))
            for (const AlgoData& a : (*features)[static_cast<std::size_t>(i)]) {
                // f and d grow together, a missing key or value giving an empty text, because
                // RebuildStructure pairs them by index.
                node.f.push_back(a.Key ? a.Key->TypeName() : std::string());
                node.d.push_back(a.Value ? a.Value->ToJson() : std::string());
            }
        c.nodes.push_back(std::move(node));
    }
    return c;
}

void LevelStructureData::OnAfterDeserialize() { RebuildStructure(_serialize, Deserialize()); }

void RebuildStructure(const SerializeCopycat& c, LevelStructureMutable& s) {
    const std::size_t n = c.removed.size();
    auto& posAndScale = s.mutableFieldPosAndScale();
    posAndScale.clear();
    if (c.pos && c.scale) {
        // Lists of unequal length are cut to the shorter: 5 positions and 3 scales give 3 places.
        const std::size_t m = std::min(c.pos->size(), c.scale->size());
        for (std::size_t i = 0; i < m; ++i) posAndScale.emplace_back((*c.pos)[i], (*c.scale)[i]);
    } else {
        posAndScale.assign(n, IReadOnlyLevelStructure::PosAndScale(Vec3::Zero, Vec3::One));
    }
    s.mutableLayers() = c.layers;
    s.mutableRemoved() = c.removed;
    auto& coverity = s.mutableCoverity();
    coverity.clear();
    for (int v : c.coverity) coverity.push_back(static_cast<ITileBase::Coverity>(v));

    StructureGraph& graph = s.mutableGraph();
    // The new graph replaces the old one with its edges. For 3 tiles it has vertices 0 to 4, and
    // the tiles are 0 to 2.
    graph = StructureGraph(static_cast<int>(n) + 2);
    const std::size_t edges = std::min(c.source.size(), c.target.size());
    for (std::size_t i = 0; i < edges; ++i) graph.AddEdge(c.source[i], c.target[i]);

    std::vector<IntSet> sets;
    for (const auto& node : c.nodes) {
        IntSet set(true);
        for (int v : node.n) set.Add(v);
        sets.push_back(std::move(set));
    }
    s.neighbours(sets);

    std::vector<IReadOnlyLevelStructure::FeatureList> features;
    for (const auto& node : c.nodes) {
        IReadOnlyLevelStructure::FeatureList list;
        const std::size_t m = std::min(node.f.size(), node.d.size());
        for (std::size_t j = 0; j < m; ++j) list.push_back(AlgoDataFromText(node.f[j], node.d[j]));
        features.push_back(std::move(list));
    }
    s.features(std::move(features));

}

}  // namespace qb
