#pragma once
// DOT text of a graph. Nothing is escaped: attribute strings carry their own quotes.
// The document is the graph kind, " {", the statements joined by ";", and " }".
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qb::graph {

class Graphviz {
public:
    /// Attribute strings of one item; a missing entry is dropped.
    using Attributes = std::vector<std::optional<std::string>>;

    /// One node statement per item: "\"<prefix><position>\" [a,b,...]".
    template <typename Item>
    static std::vector<std::string> PointCloud(const std::vector<Item>& vertices,
                                               const std::function<Attributes(const Item&)>& annotate,
                                               const std::string& idPrefix) {
        std::vector<std::string> result;
        result.reserve(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            std::string statement = "\"" + idPrefix + std::to_string(i) + "\" [";
            bool first = true;
            for (const auto& attr : annotate(vertices[i])) {
                if (!attr) continue;
                if (!first) statement += ",";
                statement += *attr;
                first = false;
            }
            statement += "]";
            result.push_back(std::move(statement));
        }
        return result;
    }

    /// One edge statement per edge in the graph's edge order: source, operator, target, attributes.
    template <typename Graph>
    static std::vector<std::string> BuildGraph(
        const Graph& graph, const std::string& edgeOp,
        const std::function<std::optional<std::string>(int, int)>& attrEdge = nullptr) {
        std::vector<std::string> result;
        for (const auto& e : graph.Edges()) {
            std::string attr;
            if (attrEdge) {
                if (auto a = attrEdge(e.Source, e.Target)) attr = *a;
            }
            result.push_back(std::to_string(e.Source) + edgeOp + std::to_string(e.Target) + attr);
        }
        return result;
    }

    /// "subgraph { s1;s2 }", or the empty string without statements.
    static std::string Subgraph(const std::vector<std::string>& data) {
        if (data.empty()) return std::string();
        return "subgraph { " + Join(data) + " }";
    }

    /// The whole document.
    template <typename Graph>
    static std::string StringFromGraph(const Graph& graph, const std::function<Attributes(const int&)>& annotate,
                                       const std::vector<std::string>& subgraphs = {},
                                       const std::function<std::optional<std::string>(int, int)>& attrEdge = nullptr) {
        const bool directed = Graph::IsDirected();
        std::vector<std::string> statements = PointCloud<int>(graph.Vertices(), annotate, "");
        for (auto& s : BuildGraph(graph, directed ? "->" : "--", attrEdge)) statements.push_back(std::move(s));
        for (const auto& s : subgraphs) statements.push_back(s);
        return std::string(directed ? "digraph" : "graph") + " {" + Join(statements) + " }";
    }

private:
    static std::string Join(const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i) out += ";";
            out += parts[i];
        }
        return out;
    }
};

}  // namespace qb::graph
