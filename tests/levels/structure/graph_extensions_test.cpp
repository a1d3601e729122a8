#include "levels/structure/graph_extensions.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

namespace qb {
namespace {

StructureGraph Make(int n, std::initializer_list<std::pair<int, int>> edges) {
    StructureGraph g(n);
    for (auto [s, t] : edges) g.AddEdge(s, t);
    return g;
}

TEST(GraphWalks, DepthFirstWalkPopsTheHighestChildFirst) {
    auto g = Make(4, {{3, 1}, {3, 2}, {2, 0}, {1, 0}});
    EXPECT_EQ(GraphExtensions::DepthFirstWalk(g, 3).ToVector(), (std::vector<int>{3, 2, 0, 1}));
    EXPECT_TRUE(GraphExtensions::IsReachable(g, 3, 0));
    EXPECT_FALSE(GraphExtensions::IsReachable(g, 1, 2));
    EXPECT_TRUE(GraphExtensions::DepthFirstWalk(StructureGraph(0), 0).ToVector().empty());
    GraphExtensions::DepthFirstWalk bad(g, 9);
    EXPECT_THROW(bad.Next(), ArgumentException);
}

TEST(GraphWalks, VisitTowersReportsLongerPathsAgain) {
    auto g = Make(4, {{3, 1}, {3, 2}, {2, 1}, {1, 0}});
    std::vector<std::pair<int, int>> reports;
    GraphExtensions::VisitTowers(g, 3, [&](int v, int l) { reports.emplace_back(v, l); });
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{3, 0}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}));
    EXPECT_THROW(GraphExtensions::VisitTowers(StructureGraph(0), 0, [](int, int) {}), ArgumentException);
    EXPECT_THROW(GraphExtensions::VisitTowers(g, 7, [](int, int) {}), ArgumentException);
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
    EXPECT_EQ(emitted, (std::vector<int>{0}));
    auto ring = Make(2, {{0, 1}, {1, 0}});
    EXPECT_THROW(GraphExtensions::KahnsTopSort(ring, first, [](int) {}), InvalidOperationException);
    EXPECT_THROW(GraphExtensions::KahnsTopSort(StructureGraph(0), first, [](int) {}), InvalidOperationException);
    // A pick outside the ready set trips the step guard.
    auto chain = Make(3, {{2, 1}, {1, 0}});
    EXPECT_THROW(GraphExtensions::KahnsTopSort(
                     chain, [](const GraphExtensions::ReadySet&, const GraphExtensions::InDegreeMap&) { return 2; },
                     [](int) {}),
                 InvalidOperationException);
}

TEST(GraphWalks, BreadthFirstFormsAndSiblings) {
    auto g = Make(5, {{4, 2}, {4, 3}, {3, 1}, {2, 0}, {3, 0}});
    EXPECT_EQ(GraphExtensions::BreadthFirstWalk(g, 4), (std::vector<int>{4, 2, 3, 0, 1}));
    EXPECT_EQ(GraphExtensions::BreadthFirstEnumerate(g, 4, 1), (std::vector<int>{4, 2, 3}));
    EXPECT_TRUE(GraphExtensions::BreadthFirstEnumerate(g, 4, 0).empty());
    EXPECT_EQ(GraphExtensions::Neighbours(g, 0), (std::vector<int>{1}));
    EXPECT_EQ(GraphExtensions::Neighbours(g, 2), (std::vector<int>{3}));
    EXPECT_TRUE(GraphExtensions::IsTopologicalSorted(g, 4));
    g.AddEdge(0, 1);
    EXPECT_FALSE(GraphExtensions::IsTopologicalSorted(g, 4));
}

}  // namespace
}  // namespace qb
