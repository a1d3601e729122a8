/*
 * Checks a directed graph with a fixed vertex count through its public calls, reading the edges
 * from both ends. Targets and Sources flatten the out-edge and in-edge enumerations into vertex
 * lists, so a test can compare the two directions after edges are added, removed or copied. The
 * randomised test takes the graph and a plain edge list through the same operations and requires
 * them to agree after each clear.
 */
#include "platform/graph/bidirectional_matrix_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qb::graph {
namespace {

// The order is the graph's own enumeration order, left unsorted so that the tests can check it.
std::vector<int> Targets(const BidirectionalMatrixGraph& g, int v) {
    std::vector<int> r;
    for (const Edge& e : g.OutEdges(v)) r.push_back(e.Target);
    return r;
}
std::vector<int> Sources(const BidirectionalMatrixGraph& g, int v) {
    std::vector<int> r;
    for (const Edge& e : g.InEdges(v)) r.push_back(e.Source);
    return r;
}

TEST(BidirectionalMatrixGraph, EnumeratesEdgesInAscendingOrderWhateverTheInsertionOrder) {
    // 130 vertices so rows span three words.
    BidirectionalMatrixGraph g(130);
    // With 64-bit words, 63 and 64 lie on either side of a word boundary and 129 falls in the
    // third word (129 / 64 = 2).
    for (auto [s, t] : std::vector<std::pair<int, int>>{{5, 129}, {5, 0}, {5, 64}, {1, 5}, {129, 5}, {5, 63}})
        g.AddEdge(s, t);
    EXPECT_EQ(Targets(g, 5), (std::vector<int>{0, 63, 64, 129}));
    EXPECT_EQ(Sources(g, 5), (std::vector<int>{1, 129}));
    EXPECT_EQ(g.EdgeCount(), 6);
    std::vector<Edge> all = g.Edges();
    ASSERT_EQ(all.size(), 6u);
    // Edges() goes by source and then by target: 1->5 comes before the four edges out of 5, and
    // 129->5 is last although it was added fifth.
    EXPECT_EQ(all.front(), (Edge{1, 5}));
    EXPECT_EQ(all.back(), (Edge{129, 5}));
    EXPECT_EQ(g.InDegree(0), 1);
    EXPECT_EQ(g.OutDegree(5), 4);
}

TEST(BidirectionalMatrixGraph, RefusesDuplicateEdgesAndForeignVertices) {
    BidirectionalMatrixGraph g(3);
    g.AddEdge(2, 1);
    EXPECT_THROW(g.AddEdge(2, 1), GraphException);
    EXPECT_FALSE(g.TryAddEdge(2, 1));
    EXPECT_THROW(g.AddEdge(3, 1), GraphException);
    EXPECT_THROW(g.AddEdge(-1, 1), GraphException);
    // Asking about an unknown vertex answers false, where adding an edge with one throws.
    EXPECT_FALSE(g.ContainsEdge(5, 1));
    EXPECT_EQ(g.EdgeCount(), 1);
    g.AddEdge(1, 2);  // the opposite pair is a different edge
    EXPECT_EQ(g.EdgeCount(), 2);
}

TEST(BidirectionalMatrixGraph, RemovesEdgesFromBothDirections) {
    BidirectionalMatrixGraph g(4);
    g.AddEdge(0, 1);
    g.AddEdge(2, 1);
    g.AddEdge(3, 1);
    g.AddEdge(3, 0);
    EXPECT_TRUE(g.RemoveEdge(2, 1));
    EXPECT_FALSE(g.RemoveEdge(2, 1));
    EXPECT_EQ(Sources(g, 1), (std::vector<int>{0, 3}));
    // The predicate is offered the in-edges of 1, by now 0->1 and 3->1, and the result is the
    // number removed.
    EXPECT_EQ(g.RemoveInEdgeIf(1, [](const Edge& e) { return e.Source == 3; }), 1);
    EXPECT_EQ(Sources(g, 1), (std::vector<int>{0}));
    EXPECT_EQ(Targets(g, 3), (std::vector<int>{0}));
    // What is left is 0->1 and 3->0, one edge out of vertex 0 and one into it, so clearing it in
    // both directions empties the graph.
    g.ClearEdges(0);
    EXPECT_TRUE(g.IsEdgesEmpty());
    EXPECT_TRUE(g.IsInEdgesEmpty(1));
}

TEST(BidirectionalMatrixGraph, CopiesAreIndependent) {
    BidirectionalMatrixGraph g(70);
    g.AddEdge(69, 3);
    BidirectionalMatrixGraph copy = g;
    copy.AddEdge(3, 69);
    copy.RemoveEdge(69, 3);
    EXPECT_TRUE(g.ContainsEdge(69, 3));
    EXPECT_FALSE(g.ContainsEdge(3, 69));
    EXPECT_EQ(g.EdgeCount(), 1);
    EXPECT_EQ(Sources(copy, 69), (std::vector<int>{3}));
    EXPECT_TRUE(Sources(copy, 3).empty());
}

TEST(BidirectionalMatrixGraph, EmptyGraphHasNoVertices) {
    BidirectionalMatrixGraph g(0);
    EXPECT_TRUE(g.IsVerticesEmpty());
    EXPECT_TRUE(g.Edges().empty());
    EXPECT_FALSE(g.ContainsVertex(0));
}

// Clearing a vertex works on the bit rows of both matrices at once: over rows of three words,
// self-loops and edges at the row ends, what is left equals the edge list minus the cleared ones.
TEST(BidirectionalMatrixGraph, ClearingAVertexKeepsBothMatricesAndTheCountInStep) {
    const int n = 150;
    BidirectionalMatrixGraph g(n);
    std::vector<Edge> model;
    unsigned seed = 3;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int k = 0; k < 900; ++k) {
        // Every seventh round makes a self-loop. The model takes an edge only when the graph
        // accepted it, so repeated pairs stay out of both.
        const int s = static_cast<int>(next() % n), t = k % 7 == 0 ? s : static_cast<int>(next() % n);
        if (g.TryAddEdge(s, t)) model.push_back({s, t});
    }
    for (const int v : {0, 63, 64, 149, 77, 12, 128}) {
        // Odd vertices lose their in-edges alone, even ones both directions. A self-loop goes in
        // either case, because its target is v.
        const bool inOnly = v % 2 == 1;
        if (inOnly) g.ClearInEdges(v);
        else g.ClearEdges(v);
        std::erase_if(model, [&](const Edge& e) { return e.Target == v || (!inOnly && e.Source == v); });
        // The model starts in insertion order, while Edges() is ordered by source and target, and
        // vector equality compares position by position.
        std::sort(model.begin(), model.end(), [](const Edge& a, const Edge& b) {
            return a.Source != b.Source ? a.Source < b.Source : a.Target < b.Target;
        });
        ASSERT_EQ(g.Edges(), model) << "vertex " << v;
        ASSERT_EQ(g.EdgeCount(), static_cast<int>(model.size()));
        for (int u = 0; u < n; ++u)
            for (int w : Sources(g, u)) ASSERT_TRUE(g.ContainsEdge(w, u)) << w << "->" << u;
    }
    EXPECT_THROW(g.ClearInEdges(n), GraphException);
    EXPECT_THROW(g.ClearOutEdges(-1), GraphException);
}

}  // namespace
}  // namespace qb::graph
