/*
 * Compares the DOT text made from small graphs with exact strings, so separators, spaces and
 * statement order are all fixed by these tests. Callbacks supply the vertex and edge attributes,
 * while subgraphs are passed in as finished text.
 */
#include "foundation/graph/graphviz.h"

#include <gtest/gtest.h>

#include "foundation/graph/bidirectional_matrix_graph.h"

namespace qb::graph {
namespace {

TEST(Graphviz, EmptyDirectedGraphIsKindAndBraces) {
    BidirectionalMatrixGraph g(0);
    EXPECT_EQ(Graphviz::StringFromGraph(g, [](const int&) { return Graphviz::Attributes{}; }), "digraph { }");
}

TEST(Graphviz, WritesNodesThenEdgesThenSubgraphs) {
    BidirectionalMatrixGraph g(3);
    g.AddEdge(2, 1);
    g.AddEdge(2, 0);
    // The missing middle attribute is skipped without a stray comma: vertex 0 gives
    // [label=0,style=filled].
    auto annotate = [](const int& v) {
        return Graphviz::Attributes{"label=" + std::to_string(v), std::nullopt, std::string("style=filled")};
    };
    // The returned text is appended to the edge as it stands, so it must bring its own brackets.
    auto attrEdge = [](int s, int) -> std::optional<std::string> {
        if (s == 2) return std::string("[color=red]");
        return std::nullopt;
    };
    std::string sub = Graphviz::Subgraph({"\"@0\" [label=A]", "\"@1\" [label=B]"});
    EXPECT_EQ(sub, "subgraph { \"@0\" [label=A];\"@1\" [label=B] }");
    // The edge 2->1 was added first but 2->0 is written first, because the graph lists edges in
    // ascending order.
    EXPECT_EQ(Graphviz::StringFromGraph(g, annotate, {sub}, attrEdge),
              "digraph {\"0\" [label=0,style=filled];\"1\" [label=1,style=filled];\"2\" [label=2,style=filled];"
              "2->0[color=red];2->1[color=red];subgraph { \"@0\" [label=A];\"@1\" [label=B] } }");
}

TEST(Graphviz, EdgeCasesOfStatements) {
    BidirectionalMatrixGraph g(1);
    // Only missing attributes give empty brackets; an empty subgraph gives an empty statement.
    auto none = [](const int&) { return Graphviz::Attributes{std::nullopt, std::nullopt}; };
    EXPECT_EQ(Graphviz::StringFromGraph(g, none), "digraph {\"0\" [] }");
    // The list holds one empty string, which still counts as a statement and so brings its
    // separator.
    EXPECT_EQ(Graphviz::StringFromGraph(g, none, {""}), "digraph {\"0\" []; }");
    EXPECT_EQ(Graphviz::Subgraph({}), "");
    std::vector<std::string> items{"x", "y"};
    // Node names come from the prefix and the item's position, not its text: "y" at position 1
    // becomes "@1".
    auto cloud = Graphviz::PointCloud<std::string>(
        items, [](const std::string& s) { return Graphviz::Attributes{"label=" + s}; }, "@");
    EXPECT_EQ(cloud, (std::vector<std::string>{"\"@0\" [label=x]", "\"@1\" [label=y]"}));
}

}  // namespace
}  // namespace qb::graph
