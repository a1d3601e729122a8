/*
 * Pins down the visiting order, depths and failures of the graph walks on small hand-made graphs,
 * and compares related queries with each other on random ones. DepthFirstWalk is the yardstick for
 * IsReachable, which in turn finds the cycles on which LongestPathLevels must return false.
 * VisitTowers supplies the expected levels where there is no cycle. A change in one walk can
 * therefore show up in several tests.
 */
#include "levels/structure/graph_extensions.h"

#include <gtest/gtest.h>

#include <random>

#include "core/base/errors.h"

namespace qb {
namespace {

StructureGraph Make(int n, std::initializer_list<std::pair<int, int>> edges) {
    StructureGraph g(n);
    for (auto [s, t] : edges) g.AddEdge(s, t);
    return g;
}

// The order comes from a stack: 3 pushes 1 and 2, then 2 is popped and pushes 0, and 1 is left for
// last.
TEST(GraphWalks, DepthFirstWalkPopsTheHighestChildFirst) {
    auto g = Make(4, {{3, 1}, {3, 2}, {2, 0}, {1, 0}});
    EXPECT_EQ(GraphExtensions::DepthFirstWalk(g, 3).ToVector(), (std::vector<int>{3, 2, 0, 1}));
    EXPECT_TRUE(GraphExtensions::IsReachable(g, 3, 0));
    EXPECT_FALSE(GraphExtensions::IsReachable(g, 1, 2));
    EXPECT_TRUE(GraphExtensions::DepthFirstWalk(StructureGraph(0), 0).ToVector().empty());
    // A bad start passes the constructor and fails only at the first Next. The empty graph above
    // yields nothing instead of throwing, although 0 is no vertex of it.
    GraphExtensions::DepthFirstWalk bad(g, 9);
    EXPECT_THROW(bad.Next(), ArgumentException);
}

TEST(GraphWalks, VisitTowersReportsLongerPathsAgain) {
    auto g = Make(4, {{3, 1}, {3, 2}, {2, 1}, {1, 0}});
    std::vector<std::pair<int, int>> reports;
    GraphExtensions::VisitTowers(g, 3, [&](int v, int l) { reports.emplace_back(v, l); });
    // Vertex 1 is met at depth 1 and again at depth 2 through 3 -> 2 -> 1, which also moves 0 from
    // 2 to 3. The last report for a vertex is thus its longest distance, and the test of
    // LongestPathLevels relies on that.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{3, 0}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}));
    EXPECT_THROW(GraphExtensions::VisitTowers(StructureGraph(0), 0, [](int, int) {}), ArgumentException);
    EXPECT_THROW(GraphExtensions::VisitTowers(g, 7, [](int, int) {}), ArgumentException);
}

// Random graphs over one and several bit words: downward-only ones (as the structure builds)
// and ones with edges both ways, so cycles too.
std::vector<StructureGraph> RandomGraphs() {
    std::mt19937 rng(20240611);
    std::vector<StructureGraph> out;
    for (int n : {1, 5, 12, 63, 64, 65, 130}) {
        for (double density : {0.02, 0.1, 0.4}) {
            for (bool downwardOnly : {true, false}) {
                StructureGraph g(n);
                // Density 0.4 stays 0.4 for downward edges and becomes 0.1 when both directions
                // are allowed.
                std::bernoulli_distribution edge(density / (downwardOnly ? 1.0 : 4.0));
                for (int s = 0; s < n; ++s)
                    for (int t = 0; t < n; ++t)
                        if (s != t && (!downwardOnly || t < s) && edge(rng)) g.AddEdge(s, t);
                out.push_back(std::move(g));
            }
        }
    }
    return out;
}

TEST(GraphWalks, IsReachableAnswersWhatTheWalkProduces) {
    for (const StructureGraph& g : RandomGraphs()) {
        const int n = g.VertexCount();
        // Starts are sampled on larger graphs: the step is 1 up to n = 12 and 9 for n = 130, which
        // gives 15 starts.
        for (int s = 0; s < n; s += 1 + n / 16) {
            std::vector<bool> walked(n, false);
            // The walk yields its start as well, so each vertex must count as reachable from
            // itself.
            for (int v : GraphExtensions::DepthFirstWalk(g, s).ToVector()) walked[v] = true;
            for (int t = 0; t < n; ++t) {
                ASSERT_EQ(GraphExtensions::IsReachable(g, s, t), walked[t]) << "n=" << n << " " << s << "->" << t;
            }
        }
        EXPECT_FALSE(GraphExtensions::IsReachable(g, 0, n));  // not a vertex: never met
        EXPECT_THROW(GraphExtensions::IsReachable(g, n, 0), ArgumentException);
    }
    EXPECT_FALSE(GraphExtensions::IsReachable(StructureGraph(0), 0, 1));
}

TEST(GraphWalks, LongestPathLevelsAreTheLastTowerReports) {
    for (const StructureGraph& g : RandomGraphs()) {
        const int n = g.VertexCount();
        for (int start = 0; start < n; start += 1 + n / 16) {
            std::vector<int> last(n, -1);
            GraphExtensions::VisitTowers(g, start, [&](int v, int l) { last[v] = l; });
            // A cycle reachable from start: some vertex the walk reports lies on a path back to itself.
            bool cycle = false;
            // A vertex lies on a cycle when one of its targets leads back to it. Vertices the walk
            // never reported are skipped, since a cycle out of reach must not change the result.
            for (int v = 0; v < n && !cycle; ++v)
                if (last[v] >= 0)
                    for (int w : g.OutBits(v))
                        if (GraphExtensions::IsReachable(g, w, v)) cycle = true;
            std::vector<int> level;
            ASSERT_EQ(GraphExtensions::LongestPathLevels(g, start, level), !cycle) << "n=" << n << " start=" << start;
            if (!cycle) {
                // In both vectors -1 marks a vertex out of reach. After a false return the
                // contents of level are not compared.
                EXPECT_EQ(level, last) << "n=" << n << " start=" << start;
            }
        }
    }
    std::vector<int> level;
    // An unknown start gives false here, where VisitTowers and IsReachable throw.
    EXPECT_FALSE(GraphExtensions::LongestPathLevels(Make(3, {}), 3, level));
    auto loop = Make(3, {{2, 1}, {1, 1}});
    EXPECT_FALSE(GraphExtensions::LongestPathLevels(loop, 2, level));
    EXPECT_TRUE(GraphExtensions::LongestPathLevels(loop, 0, level));  // the loop is out of reach
    EXPECT_EQ(level, (std::vector<int>{0, -1, -1}));
}

TEST(GraphWalks, KahnReadySetReusesVacatedSlots) {
    auto g = Make(5, {{3, 1}, {3, 2}, {2, 0}, {1, 0}});
    std::vector<std::vector<int>> seen;
    std::vector<int> emitted;
    GraphExtensions::KahnsTopSort(
        g,
        [&](const GraphExtensions::ReadySet& ready, const GraphExtensions::InDegreeMap&) {
            seen.push_back(ready.Items());
            return ready.Items().front();
        },
        [&](int v) { emitted.push_back(v); });
    // Taking 3 empties slot 0, 1 moves into it and 2 goes to the end, hence {1, 4, 2}. Since the
    // pick is the front item, the emitted order depends on this reuse of slots.
    EXPECT_EQ(emitted, (std::vector<int>{3, 1, 4, 2, 0}));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<int>{3, 4}));
    EXPECT_EQ(seen[1], (std::vector<int>{1, 4, 2}));
}

TEST(GraphWalks, KahnFailsOnCycles) {
    auto cyclic = Make(3, {{0, 1}, {1, 2}, {2, 1}});
    std::vector<int> emitted;
    auto first = [](const GraphExtensions::ReadySet& r, const GraphExtensions::InDegreeMap&) { return r.Items().front(); };
    try {
        GraphExtensions::KahnsTopSort(cyclic, first, [&](int v) { emitted.push_back(v); });
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Graph has a cycle.");
    }
    // Vertices are emitted as they are picked, so 0 is already out when the cycle between 1 and 2
    // stops the sort. A caller may have received part of an order before the exception.
    EXPECT_EQ(emitted, (std::vector<int>{0}));
    auto ring = Make(2, {{0, 1}, {1, 0}});
    EXPECT_THROW(GraphExtensions::KahnsTopSort(ring, first, [](int) {}), InvalidOperationException);
    EXPECT_THROW(GraphExtensions::KahnsTopSort(StructureGraph(0), first, [](int) {}), InvalidOperationException);
    // A pick outside the ready set trips the step guard.
    auto chain = Make(3, {{2, 1}, {1, 0}});
    // The first pick of 2 is valid; after it only 1 is ready, so picking 2 again is outside the
    // set.
    EXPECT_THROW(GraphExtensions::KahnsTopSort(
                     chain, [](const GraphExtensions::ReadySet&, const GraphExtensions::InDegreeMap&) { return 2; },
                     [](int) {}),
                 InvalidOperationException);
}

TEST(GraphWalks, BreadthFirstFormsAndSiblings) {
    auto g = Make(5, {{4, 2}, {4, 3}, {3, 1}, {2, 0}, {3, 0}});
    EXPECT_EQ(GraphExtensions::BreadthFirstWalk(g, 4), (std::vector<int>{4, 2, 3, 0, 1}));
    // A limit of 1 gives the start and its direct targets, while 0 leaves out even the start.
    EXPECT_EQ(GraphExtensions::BreadthFirstEnumerate(g, 4, 1), (std::vector<int>{4, 2, 3}));
    EXPECT_TRUE(GraphExtensions::BreadthFirstEnumerate(g, 4, 0).empty());
    // Neighbours are the other children of a vertex's parents: 0 hangs under 2 and 3, and 3 also
    // has 1.
    EXPECT_EQ(GraphExtensions::Neighbours(g, 0), (std::vector<int>{1}));
    EXPECT_EQ(GraphExtensions::Neighbours(g, 2), (std::vector<int>{3}));
    EXPECT_TRUE(GraphExtensions::IsTopologicalSorted(g, 4));
    // The edges so far run from a higher number to a lower one. This one runs upward, and although
    // it closes no cycle it is enough to turn the answer false.
    g.AddEdge(0, 1);
    EXPECT_FALSE(GraphExtensions::IsTopologicalSorted(g, 4));
}

}  // namespace
}  // namespace qb
