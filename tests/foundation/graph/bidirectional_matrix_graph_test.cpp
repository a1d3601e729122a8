#include "foundation/graph/bidirectional_matrix_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace qb::graph {
namespace {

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
    for (auto [s, t] : std::vector<std::pair<int, int>>{{5, 129}, {5, 0}, {5, 64}, {1, 5}, {129, 5}, {5, 63}})
        g.AddEdge(s, t);
    EXPECT_EQ(Targets(g, 5), (std::vector<int>{0, 63, 64, 129}));
    EXPECT_EQ(Sources(g, 5), (std::vector<int>{1, 129}));
    EXPECT_EQ(g.EdgeCount(), 6);
    std::vector<Edge> all = g.Edges();
    ASSERT_EQ(all.size(), 6u);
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
    EXPECT_FALSE(g.ContainsEdge(5, 1));
    EXPECT_EQ(g.EdgeCount(), 1);
    g.AddEdge(1, 2);  // the opposite pair is a different edge
    EXPECT_EQ(g.EdgeCount(), 2);
    // A graph laid out from a sorted list refuses the same faults, and lists out of order.
    const std::vector<std::vector<Edge>> refused = {
        {{2, 1}, {2, 1}}, {{2, 1}, {1, 2}}, {{1, 2}, {1, 0}}, {{3, 1}}, {{0, -1}}};
    for (const std::vector<Edge>& edges : refused)
        EXPECT_THROW(BidirectionalMatrixGraph::FromSortedEdges(3, edges), GraphException)
            << edges[0].Source << "->" << edges[0].Target;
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
    EXPECT_EQ(g.RemoveInEdgeIf(1, [](const Edge& e) { return e.Source == 3; }), 1);
    EXPECT_EQ(Sources(g, 1), (std::vector<int>{0}));
    EXPECT_EQ(Targets(g, 3), (std::vector<int>{0}));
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
        const int s = static_cast<int>(next() % n), t = k % 7 == 0 ? s : static_cast<int>(next() % n);
        if (g.TryAddEdge(s, t)) model.push_back({s, t});
    }
    for (const int v : {0, 63, 64, 149, 77, 12, 128}) {
        const bool inOnly = v % 2 == 1;
        if (inOnly) g.ClearInEdges(v);
        else g.ClearEdges(v);
        std::erase_if(model, [&](const Edge& e) { return e.Target == v || (!inOnly && e.Source == v); });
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

// Rows keep only the words between their lowest and highest edge: rows that widen to the left
// and the right, move in their pool and get packed, cleared and refilled, copies and
// comparisons, must all answer as a plain set of edges would, over rows of many words.
TEST(BidirectionalMatrixGraph, RowsThatWidenMoveAndRefillAnswerAsASetOfEdges) {
    const int n = 700;
    BidirectionalMatrixGraph g(n);
    std::set<std::pair<int, int>> model;
    unsigned seed = 17;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto check = [&](const BidirectionalMatrixGraph& graph, int round) {
        std::vector<Edge> expected;
        for (auto [s, t] : model) expected.push_back({s, t});
        ASSERT_EQ(graph.Edges(), expected) << "round " << round;
        ASSERT_EQ(graph.EdgeCount(), static_cast<int>(model.size())) << "round " << round;
        for (int v = 0; v < n; v += 7) {
            std::vector<int> in, out;
            for (auto [s, t] : model) {
                if (t == v) in.push_back(s);
                if (s == v) out.push_back(t);
            }
            ASSERT_EQ(Sources(graph, v), in) << "round " << round << " vertex " << v;
            ASSERT_EQ(Targets(graph, v), out) << "round " << round << " vertex " << v;
            ASSERT_EQ(graph.IsInEdgesEmpty(v), in.empty());
            ASSERT_EQ(graph.InDegree(v), static_cast<int>(in.size()));
            BitRange bits = graph.InBits(v);
            for (int w = 0; w < graph.WordsPerRow(); ++w) {
                BitWord word = 0;
                for (int s : in)
                    if (s / kBitsPerWord == w) word |= BitWord{1} << (s % kBitsPerWord);
                ASSERT_EQ(bits.Word(w), word) << "round " << round << " vertex " << v << " word " << w;
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        // Mostly edges near the diagonal (as on a field), some far off, widening rows both ways.
        for (int k = 0; k < 400; ++k) {
            const int s = static_cast<int>(next() % n);
            const int t = next() % 5 == 0 ? static_cast<int>(next() % n)
                                           : std::clamp(s + static_cast<int>(next() % 301) - 150, 0, n - 1);
            if (g.TryAddEdge(s, t)) ASSERT_TRUE(model.insert({s, t}).second);
            else ASSERT_TRUE(model.count({s, t}));
        }
        for (int k = 0; k < 150 && !model.empty(); ++k) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(next() % model.size()));
            ASSERT_TRUE(g.RemoveEdge(it->first, it->second));
            model.erase(it);
        }
        const int v = static_cast<int>(next() % n);
        if (round % 3 == 0) {
            g.ClearOutEdges(v);
            std::erase_if(model, [&](const auto& e) { return e.first == v; });
        } else {
            g.ClearInEdges(v);
            std::erase_if(model, [&](const auto& e) { return e.second == v; });
        }
        check(g, round);
        // Laid out in one pass from the sorted edges: the same answers, and rows that widen
        // from there move as in any other graph.
        BidirectionalMatrixGraph laid = BidirectionalMatrixGraph::FromSortedEdges(n, g.Edges());
        check(laid, round);
        ASSERT_TRUE(laid == g);
        const int a = static_cast<int>(next() % n), b = static_cast<int>(next() % n);
        if (laid.TryAddEdge(a, b)) {
            ASSERT_TRUE(laid.ContainsEdge(a, b));
            ASSERT_EQ(laid.EdgeCount(), g.EdgeCount() + 1);
            ASSERT_TRUE(laid.RemoveEdge(a, b));
            ASSERT_TRUE(laid == g);
        }
        BidirectionalMatrixGraph copy = g;
        ASSERT_TRUE(copy == g);
        if (!model.empty()) {
            const auto [s, t] = *model.begin();
            copy.RemoveEdge(s, t);
            ASSERT_FALSE(copy == g);
            copy.AddEdge(s, t);  // back, in a row that may now lie elsewhere
            ASSERT_TRUE(copy == g);
        }
    }
    // Two graphs with the same edges added in other orders (other row layouts) are equal.
    BidirectionalMatrixGraph forward(n), backward(n);
    for (auto it = model.begin(); it != model.end(); ++it) forward.AddEdge(it->first, it->second);
    for (auto it = model.rbegin(); it != model.rend(); ++it) backward.AddEdge(it->first, it->second);
    EXPECT_TRUE(forward == backward);
    EXPECT_TRUE(forward == g);
}

}  // namespace
}  // namespace qb::graph
