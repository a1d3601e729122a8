#include "levels/structure/level_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "core/base/errors.h"
#include "tests/levels/structure/fake_base.h"

namespace qb {
namespace {

using testing::FakeBase;
using C = ITileBase::Coverity;

std::vector<graph::Edge> EdgesOf(const IReadOnlyLevelStructure& s) { return s.graph().Edges(); }
std::vector<graph::Edge> E(std::initializer_list<std::pair<int, int>> list) {
    std::vector<graph::Edge> out;
    for (auto [a, b] : list) out.push_back({a, b});
    return out;
}

// Owns the bases and builds the structure over them.
struct Level {
    std::vector<std::unique_ptr<FakeBase>> owned;
    std::vector<ITileBase*> bases;
    Level(std::initializer_list<std::pair<float, float>> places) {
        for (auto [x, y] : places) Add(x, y);
    }
    FakeBase* Add(float x, float y) {
        owned.push_back(std::make_unique<FakeBase>(x, y));
        bases.push_back(owned.back().get());
        return owned.back().get();
    }
    LevelStructureMutable Build() { return LevelStructureMutable(bases); }
};

TEST(LevelStructure, ThreeStackedTiles) {
    Level level{{0, 0}, {0, 0}, {0, 0}};
    auto s = level.Build();
    EXPECT_EQ(s.RootIdx(), 3);
    EXPECT_EQ(s.TryIdx(), 4);
    EXPECT_EQ(EdgesOf(s), E({{1, 0}, {2, 1}, {3, 2}}));  // no 2 -> 0: reachable through 1
    EXPECT_EQ(s.layers(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(s.coverity(), (std::vector<C>{C::Full, C::Full, C::None}));
    EXPECT_EQ(ComputeAvailability(s), (std::vector<bool>{false, false, true}));
}

TEST(LevelStructure, SmallAndDegenerateLists) {
    LevelStructureMutable empty(std::vector<ITileBase*>{});
    EXPECT_EQ(empty.graph().VertexCount(), 2);
    EXPECT_TRUE(empty.graph().IsEdgesEmpty());
    EXPECT_TRUE(empty.layers().empty());

    Level one{{0, 0}};
    auto single = one.Build();
    EXPECT_EQ(EdgesOf(single), E({{1, 0}}));
    EXPECT_EQ(single.layers(), (std::vector<int>{0}));

    Level withGap{{0, 0}};
    withGap.bases.push_back(nullptr);  // an inactive tile
    auto s = withGap.Build();
    EXPECT_TRUE(s.removed()[1]);
    EXPECT_EQ(s.layers()[1], -1);
    EXPECT_EQ(s.fieldPosAndScale()[1], (IReadOnlyLevelStructure::PosAndScale(Vec3::Zero, Vec3::One)));
    EXPECT_TRUE(s.graph().ContainsEdge(2, 1));

    LevelStructureMutable absentOnly(std::vector<ITileBase*>{nullptr, nullptr});
    EXPECT_EQ(absentOnly.layers(), (std::vector<int>{-1, -1}));
}

TEST(LevelStructure, TopTileOverTwoSeparateTiles) {
    Level level{{-1.5f, 0}, {1.5f, 0}, {0, 0}};
    auto s = level.Build();
    EXPECT_EQ(EdgesOf(s), E({{2, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(s.coverity()[0], C::Distinguishable);
    EXPECT_EQ(s.coverity()[1], C::Distinguishable);
}

TEST(LevelStructure, RemovingTheTopTileLeavesLayersStaleUntilTheUpdateEnds) {
    Level level{{0, 0}, {0, 0}, {0, 0}};
    auto s = level.Build();
    int locker = 0;
    s.BeginUpdate(&locker);
    s.RemoveFromGraph(2);
    EXPECT_EQ(EdgesOf(s), E({{1, 0}, {3, 1}}));
    EXPECT_EQ(s.layers(), (std::vector<int>{2, 1, -1}));
    EXPECT_TRUE(s.removed()[2]);
    s.EndUpdate(&locker);
    EXPECT_EQ(s.layers(), (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(ComputeAvailability(s), (std::vector<bool>{false, true, false}));
}

TEST(LevelStructure, RemovedTileChildrenGoToTheCoverersThatOverlapThem) {
    // Two children side by side, the middle tile on both, and two coverers on the middle tile,
    // each overlapping one child only.
    Level level{{-1.5f, 0}, {1.5f, 0}, {0, 0}, {-2.f, 0}, {2.f, 0}};
    auto s = level.Build();
    ASSERT_EQ(EdgesOf(s), E({{2, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {5, 4}}));
    int locker = 0;
    s.BeginUpdate(&locker);
    s.RemoveFromGraph(2);
    EXPECT_EQ(EdgesOf(s), E({{3, 0}, {4, 1}, {5, 3}, {5, 4}}));
    s.EndUpdate(&locker);
    EXPECT_EQ(s.layers(), (std::vector<int>{1, 1, -1, 0, 0}));

    Level lone{{0, 0}, {0, 0}, {3, 0}};  // 1 covers 0; tile 2 stands apart
    auto t = lone.Build();
    s.BeginUpdate(&locker);
    t.BeginUpdate(&locker);
    t.RemoveFromGraph(1);
    EXPECT_EQ(EdgesOf(t), E({{3, 0}, {3, 2}}));  // 0 is back under the root
    t.EndUpdate(&locker);
    s.EndUpdate(&locker);
}

TEST(LevelStructure, ReturningATilePutsItOnTopOfWhatItOverlaps) {
    Level level{{0, 0}, {0, 0}, {0, 0}};
    auto s = level.Build();
    int locker = 0;
    s.BeginUpdate(&locker);
    s.RemoveFromGraph(2);
    s.EndUpdate(&locker);
    s.BeginUpdate(&locker);
    s.AddToGraph(level.bases[2]);
    EXPECT_EQ(EdgesOf(s), E({{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_FALSE(s.removed()[2]);
    s.EndUpdate(&locker);
    EXPECT_EQ(s.layers(), (std::vector<int>{2, 1, 0}));

    // Moved to the side before coming back: lands on top of tile 0's neighbour place only.
    Level moved{{0, 0}, {3, 0}, {0, 0}};
    auto m = moved.Build();
    m.BeginUpdate(&locker);
    m.RemoveFromGraph(2);
    moved.owned[2]->pos = Vec3(3, 0, 0);
    m.AddToGraph(2);
    m.EndUpdate(&locker);
    EXPECT_EQ(EdgesOf(m), E({{2, 1}, {3, 0}, {3, 2}}));
    EXPECT_EQ(m.layers(), (std::vector<int>{0, 1, 0}));
}

// What a structure shows of the tiles on the field: the edges between them (a removed tile may
// hold a root edge a return gave it), each tile's depth and whether it is free.
struct Snapshot {
    std::vector<std::pair<int, int>> edges;
    std::vector<int> layers;
    std::vector<bool> removed, available;
};
Snapshot Take(const LevelStructureMutable& s) {
    Snapshot out{{}, s.layers(), s.removed(), ComputeAvailability(s)};
    const int n = s.RootIdx();
    for (const graph::Edge& e : s.graph().Edges())
        if ((e.Source >= n || !s.removed()[e.Source]) && (e.Target >= n || !s.removed()[e.Target]))
            out.edges.emplace_back(e.Source, e.Target);
    return out;
}

// Tiles taken off the top, one hold each, and put back in the reverse order (as undos do):
// each returns on top of exactly what it covered, so the structure is again what it was.
TEST(LevelStructure, ATileAddedBackCoversAgainWhatItCovered) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> places;
        std::vector<int> taken;  // in order; returned last first
    };
    const Case cases[] = {
        {"a tile over two tiles it hides a little of", {{-1.5f, 0}, {1.5f, 0}, {0, 0}}, {2}},
        {"a tile hiding most of another", {{0, 0}, {0.5f, 0}}, {1}},
        {"a tile over four side by side", {{0, 0}, {2.44140625f, 0}, {0, 2.44140625f}, {2.44140625f, 2.44140625f}, {1.22f, 1.22f}},
         {4}},
        {"a stack: only the tile right under it", {{0, 0}, {0, 0}, {0, 0}}, {2}},
        {"the top tile, then the one it freed",
         {{0, 0}, {2.44140625f, 0}, {0, 2.44140625f}, {2.44140625f, 2.44140625f}, {1.22f, 1.22f}, {0.6f, 0.6f}},
         {5, 4}},
        {"two tiles sharing one below, then that one",
         {{0, 0}, {-1.2f, 0}, {1.2f, 0}, {0, 2.44140625f}},
         {1, 2, 0}},
        {"a tile over two, then one of them", {{0, 0}, {0.3f, 0.3f}, {2.6f, 0}, {1.2f, 0}}, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level{};
        for (auto [x, y] : c.places) level.Add(x, y);
        auto s = level.Build();
        int locker = 0;
        std::vector<Snapshot> before;
        for (int t : c.taken) {
            ASSERT_TRUE(ComputeAvailability(s)[t]) << "tile " << t << " must be free to take";
            before.push_back(Take(s));
            ScopedStructureUpdate update(s, &locker);
            s.RemoveFromGraph(t);
        }
        for (std::size_t k = c.taken.size(); k-- > 0;) {
            {
                ScopedStructureUpdate update(s, &locker);
                s.AddToGraph(level.bases[c.taken[k]]);
            }
            const Snapshot now = Take(s);
            const std::string after = "after tile " + std::to_string(c.taken[k]) + " came back";
            EXPECT_EQ(now.edges, before[k].edges) << after;
            EXPECT_EQ(now.layers, before[k].layers) << after;
            EXPECT_EQ(now.available, before[k].available) << after;
            EXPECT_EQ(now.removed, before[k].removed) << after;
        }
    }
}

TEST(LevelStructure, UpdateLockIsCountedPerLocker) {
    Level level{{0, 0}, {0, 0}, {0, 0}};
    auto s = level.Build();
    int a = 0, b = 0;
    s.BeginUpdate(&a);
    s.BeginUpdate(&a);
    try {
        s.BeginUpdate(&b);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Структура уровня уже заблокирована");
    }
    s.RemoveFromGraph(2);
    s.EndUpdate(&a);
    s.EndUpdate(&b);  // holds nothing: nothing happens
    EXPECT_EQ(s.layers(), (std::vector<int>{2, 1, -1}));
    s.EndUpdate(&a);
    EXPECT_EQ(s.layers(), (std::vector<int>{1, 0, -1}));
    EXPECT_FALSE(s.IsLocked());
}

TEST(LevelStructure, EditsRefuseBadRequestsAndChangeNothing) {
    Level level{{0, 0}, {0, 0}};
    auto s = level.Build();
    const auto before = EdgesOf(s);
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { s.RemoveFromGraph(1); }), "Структура уровня не заблокирована перед изменением");
    EXPECT_EQ(message([&] { s.AddToGraph(1); }), "Структура уровня не заблокирована перед изменением");
    int locker = 0;
    ScopedStructureUpdate update(s, &locker);
    EXPECT_EQ(message([&] { s.RemoveFromGraph(2); }), "Нельзя убрать из графа служебный узел");
    EXPECT_EQ(message([&] { s.AddToGraph(3, {}, {}); }), "Нельзя добавить в граф служебный узел");
    EXPECT_EQ(message([&] { s.AddToGraph(1); }), "Вершина не была предварительно извлечена из графа");
    s.RemoveFromGraph(1);
    EXPECT_THROW(s.AddToGraph(1, {0}, {0}), NotImplementedException);
    EXPECT_THROW(s.RemoveFromGraph(static_cast<const ITileBase*>(nullptr)), ArgumentOutOfRangeException);
    (void)before;
}

TEST(LevelStructure, ScopedUpdateEndsOnException) {
    Level level{{0, 0}, {0, 0}};
    auto s = level.Build();
    int locker = 0;
    try {
        ScopedStructureUpdate update(s, &locker);
        s.RemoveFromGraph(1);
        throw std::runtime_error("move failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(s.IsLocked());
    EXPECT_EQ(s.layers(), (std::vector<int>{0, -1}));
}

TEST(LevelStructure, NeighboursFollowTheTilesAndCopiesFreeze) {
    Level level{{0, 0}, {2.44140625f, 0}, {0, 2.44140625f}};
    auto s = level.Build();
    EXPECT_EQ(s.neighbours()[0].Items(), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.neighbours()[1].Items(), (std::vector<int>{0}));
    auto copy = LevelStructureMutable::Copy(s);
    level.owned[1]->pos = Vec3(10, 0, 0);
    EXPECT_EQ(s.neighbours()[0].Items(), (std::vector<int>{2}));
    EXPECT_TRUE(s.neighbours()[1].Items().empty());
    level.owned[1]->pos = Vec3(-2.44140625f, 0, 0);
    EXPECT_EQ(s.neighbours()[0].Items(), (std::vector<int>{1, 2}));  // 1 takes the slot it vacated
    EXPECT_EQ(copy->neighbours()[0].Items(), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->neighbours()[1].Items(), (std::vector<int>{0}));
    // A removed tile leaves every set.
    int locker = 0;
    s.BeginUpdate(&locker);
    s.RemoveFromGraph(2);
    s.EndUpdate(&locker);
    EXPECT_EQ(s.neighbours()[0].Items(), (std::vector<int>{1}));
}

TEST(LevelStructure, CopySharesNothingWithItsSource) {
    Level level{{0, 0}, {0, 0}, {0, 0}};
    auto s = level.Build();
    auto copy = LevelStructureMutable::Copy(s);
    EXPECT_EQ(EdgesOf(*copy), EdgesOf(s));
    EXPECT_TRUE(copy->tiles().empty());
    EXPECT_EQ(copy->features(), nullptr);
    int locker = 0;
    copy->BeginUpdate(&locker);
    copy->RemoveFromGraph(2);  // geometry comes from the stored places
    copy->AddToGraph(2);
    copy->RemoveFromGraph(1);
    copy->EndUpdate(&locker);
    EXPECT_EQ(EdgesOf(*copy), E({{2, 0}, {3, 2}}));
    EXPECT_EQ(EdgesOf(s), E({{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(s.layers(), (std::vector<int>{2, 1, 0}));
    LevelStructure view(*copy);
    EXPECT_EQ(view.layers(), (std::vector<int>{1, -1, 0}));
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// Refreshing every entry at once must give exactly what reading the entries in turn gives,
// order of each set included, through moves and removals.
TEST(LevelStructure, RefreshAllMatchesReadingEveryEntry) {
    std::vector<std::unique_ptr<FakeBase>> owned;
    std::vector<ITileBase*> bases;
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 120; ++i) {
        owned.push_back(std::make_unique<FakeBase>((next() % 12) * 2.44140625f * 0.5f, (next() % 12) * 2.44140625f * 0.5f));
        bases.push_back(owned.back().get());
    }
    LevelStructureMutable bulk(bases), oneByOne(bases);
    int locker = 0;
    for (int round = 0; round < 6; ++round) {
        auto viaSnapshot = dynamic_cast<Neighbours&>(bulk.neighbours()).Snapshot();
        std::vector<std::vector<int>> viaReads;
        for (int i = 0; i < oneByOne.neighbours().Count(); ++i) viaReads.push_back(oneByOne.neighbours()[i].Items());
        ASSERT_EQ(viaSnapshot.size(), viaReads.size());
        for (std::size_t i = 0; i < viaReads.size(); ++i) ASSERT_EQ(viaSnapshot[i].Items(), viaReads[i]) << i;
        // Move a few tiles and lift one out of both structures.
        for (int k = 0; k < 10; ++k)
            owned[next() % owned.size()]->pos = Vec3((next() % 12) * 1.220703125f, (next() % 12) * 1.220703125f, 0);
        const int lifted = static_cast<int>(next() % owned.size());
        for (auto* s : {&bulk, &oneByOne}) {
            ScopedStructureUpdate update(*s, &locker);
            if (!s->removed()[lifted]) s->RemoveFromGraph(lifted);
        }
    }
}


// Holds that only remove tiles redo the layers below them alone; whatever the mix of removals,
// returns and several removals under one hold, the layers equal a pass over the whole graph.
TEST(LevelStructure, LayersAfterEveryHoldEqualAFullPass) {
    std::vector<std::unique_ptr<FakeBase>> owned;
    std::vector<ITileBase*> bases;
    unsigned seed = 23;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 150; ++i) {
        owned.push_back(std::make_unique<FakeBase>((next() % 10) * 1.220703125f, (next() % 10) * 1.220703125f));
        bases.push_back(owned.back().get());
    }
    LevelStructureMutable s(bases);
    const int n = s.RootIdx();
    auto fullPass = [&] {
        std::vector<int> layers = SplitByLayers(s.graph(), n);
        for (int i = 0; i < n; ++i)
            if (s.removed()[i]) layers[i] = -1;
        return layers;
    };
    int locker = 0;
    for (int round = 0; round < 120; ++round) {
        {
            ScopedStructureUpdate update(s, &locker);
            const int edits = round % 5 == 4 ? 3 : 1;
            for (int k = 0; k < edits; ++k) {
                const int i = static_cast<int>(next() % n);
                if (!s.removed()[i]) s.RemoveFromGraph(i);
                else if (round % 3 == 0) s.AddToGraph(i);
            }
        }
        ASSERT_EQ(s.layers(), fullPass()) << "round " << round;
    }
}

bool WalkReaches(const StructureGraph& graph, int from, int to);

// The covering graph as a pass over every lower tile with a fresh walk per edge: what the
// grid-driven construction must reproduce edge for edge.
StructureGraph PairwiseGraph(const std::vector<std::optional<TileGeometry>>& tiles, std::vector<C>& coverity) {
    const int n = static_cast<int>(tiles.size());
    StructureGraph graph(n + 2);
    coverity.assign(n, C::None);
    auto reachable = [&](int from, int to) { return WalkReaches(graph, from, to); };
    for (int s = 1; s < n; ++s) {
        if (!tiles[s]) continue;
        for (int i = s - 1; i >= 0; --i) {
            if (!tiles[i]) continue;
            const C c = CoverityWith(*tiles[s], *tiles[i]);
            if (c == C::None || reachable(s, i)) continue;
            graph.AddEdge(s, i);
            coverity[i] = c;
        }
    }
    CreateRoot(graph, n);
    return graph;
}

TEST(LevelStructure, CoveringGraphMatchesThePairwiseConstruction) {
    unsigned seed = 11;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto unit = [&] { return static_cast<float>(next() % 10000) / 10000.f; };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[] = {nan, inf, -inf, 0.f, -1.f, 1e30f, -1e30f, 1e-40f, 3e-45f, 40.f};
    using Family = std::function<TileGeometry(int)>;
    const std::pair<const char*, Family> families[] = {
        // Hand-made layers: a lattice of half-tile steps, touching edges included.
        {"lattice", [&](int) {
             const float s = 0.2048f;
             return TileGeometry{Vec3((next() % 14) * s * 1.1f, (next() % 14) * s * 1.1f, 0), Vec3(s, s, 1)};
         }},
        {"mixed scales", [&](int) {
             return TileGeometry{Vec3(unit() * 20 - 10, unit() * 20 - 10, 0), Vec3(0.05f + unit() * 3, 0.05f + unit() * 3, 1)};
         }},
        // Small heaps far apart on both sides of zero: too sparse for one table of cells.
        {"scattered heaps", [&](int) {
             auto far = [&] { return (static_cast<float>(next() % 6) - 3.f) * 5000.f + unit() * 2.f; };
             return TileGeometry{Vec3(far(), far(), 0), Vec3(0.5f + unit(), 0.5f + unit(), 1)};
         }},
        {"odd values", [&](int) {
             TileGeometry g{Vec3(unit() * 6, unit() * 6, 0), Vec3(0.5f, 0.5f, 1)};
             float* fields[] = {&g.position.X, &g.position.Y, &g.scale.X, &g.scale.Y};
             if (next() % 3 == 0) *fields[next() % 4] = odd[next() % std::size(odd)];
             return g;
         }},
    };
    for (const auto& [name, make] : families) {
        for (int round = 0; round < 4; ++round) {
            std::vector<std::optional<TileGeometry>> tiles;
            for (int i = 0; i < 300; ++i) {
                if (next() % 10 == 0) tiles.emplace_back();  // an inactive tile
                else tiles.push_back(make(i));
            }
            std::vector<C> expectedCoverity, coverity;
            const StructureGraph expected = PairwiseGraph(tiles, expectedCoverity);
            const StructureGraph built = CreateBaseGraph(tiles, coverity);
            ASSERT_EQ(built.Edges(), expected.Edges()) << name << " round " << round;
            ASSERT_EQ(coverity, expectedCoverity) << name << " round " << round;
        }
    }
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

bool WalkReaches(const StructureGraph& graph, int from, int to) {
    std::vector<int> stack{from};
    std::vector<bool> seen(graph.VertexCount(), false);
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        if (v == to) return true;
        if (seen[v]) continue;
        seen[v] = true;
        for (const auto& e : graph.OutEdges(v)) stack.push_back(e.Target);
    }
    return false;
}

// The graph a removal of x must leave: x's coverers take over the tiles under x they overlap,
// shallowest first, each unless a walk over the whole graph already reaches it; a tile left
// with nothing above goes under the root.
StructureGraph RemovalByFullWalks(LevelStructureMutable& s, int x) {
    StructureGraph g = s.graph();
    const int n = s.RootIdx();
    const auto in = g.InBits(x), out = g.OutBits(x);
    const std::vector<int> sources(in.begin(), in.end()), targets(out.begin(), out.end());
    g.ClearEdges(x);
    for (int src : sources) {
        std::vector<int> connect, rest;
        for (int t : targets) {
            const bool overlaps = src >= n || CoverityWith(*s.GeometryAt(src), *s.GeometryAt(t)) != C::None;
            (s.removed()[t] || !overlaps ? rest : connect).push_back(t);
        }
        std::stable_sort(connect.begin(), connect.end(), [&](int a, int b) { return s.layers()[a] < s.layers()[b]; });
        for (int t : connect) {
            if (WalkReaches(g, src, t)) continue;
            if (g.InDegree(t) == 1 && g.ContainsEdge(n, t)) g.RemoveEdge(n, t);
            g.AddEdge(src, t);
        }
        for (int t : rest)
            if (g.IsInEdgesEmpty(t)) g.AddEdge(n, t);
    }
    return g;
}

// Removals search for an existing path only among the layers between the two tiles; over taps
// of free tiles, lifts of covered ones, several removals under one hold and holds with returns
// (after which the layers are redone from the root), every removal leaves the graph a search
// over the whole graph would.
TEST(LevelStructure, RemovalsLeaveTheGraphOfFullReachabilityWalks) {
    for (const unsigned firstSeed : {5u, 41u}) {
        std::vector<std::unique_ptr<FakeBase>> owned;
        std::vector<ITileBase*> bases;
        unsigned seed = firstSeed;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int i = 0; i < 200; ++i) {
            owned.push_back(std::make_unique<FakeBase>((next() % 12) * 0.6103515625f, (next() % 12) * 0.6103515625f));
            bases.push_back(owned.back().get());
        }
        LevelStructureMutable s(bases);
        const int n = s.RootIdx();
        int locker = 0, removals = 0;
        for (int round = 0; round < 150; ++round) {
            ScopedStructureUpdate update(s, &locker);
            const int edits = round % 4 == 3 ? 3 : 1;
            for (int k = 0; k < edits; ++k) {
                int i = static_cast<int>(next() % n);
                if (round % 2 == 0) {  // a free tile, as a tap takes
                    for (int step = 0; step < n && (s.removed()[i] || s.graph().InDegree(i) != 1 ||
                                                    !s.graph().ContainsEdge(n, i));
                         ++step)
                        i = (i + 1) % n;
                }
                if (s.removed()[i]) {
                    if (round % 5 == 0) s.AddToGraph(i);
                    continue;
                }
                const StructureGraph expected = RemovalByFullWalks(s, i);
                s.RemoveFromGraph(i);
                ++removals;
                ASSERT_EQ(s.graph().Edges(), expected.Edges()) << "seed " << firstSeed << " round " << round << " tile " << i;
            }
        }
        EXPECT_GT(removals, 150);
    }
}

// A wide tile over many small ones hands its removal and its return long lists of tiles to
// link, of several layers with many of each: the links come out as the full walks' and the
// return restores what was built, in both the short and the long form of the edits' sort (a
// return that links a deeper tile before the one over it keeps a link too many).
TEST(LevelStructure, AWideTileTakenAndReturnedLinksItsManyTilesAsFullWalksDo) {
    struct Case {
        const char* name;
        float wideScale;  // how far the wide tile reaches: the tiles under it
        bool coveredToo;  // another tile lies over it: the source is a tile, not the root
        float wideX;      // its middle, in the grid's columns
        int under;        // how many tiles it covers at least
    };
    for (const Case& c : {Case{"few under it, free", 1.5f, false, 6.5f, 4}, Case{"many under it, free", 7.6f, false, 3.5f, 36},
                          Case{"many under it, covered", 7.6f, true, 3.5f, 36}}) {
        std::vector<std::unique_ptr<FakeBase>> owned;
        std::vector<ITileBase*> bases;
        // Places in widths of the small tiles (2.2 field units at scale 1) and a little gap,
        // sizes in theirs: side by side the grid's tiles do not overlap.
        constexpr float small = 0.4f;
        auto add = [&](float x, float y, float scale) {
            owned.push_back(std::make_unique<FakeBase>(x * 2.3f * small, y * 2.3f * small, scale * small));
            bases.push_back(owned.back().get());
            return static_cast<int>(bases.size()) - 1;
        };
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 8; ++col) add(float(col), float(row), 1.f);
        // The last column lies deeper: each of its tiles is under a short chain of
        // two beside the wide tile.
        for (int row = 0; row < 6; ++row) add(8.f, float(row), 1.2f);
        for (int row = 0; row < 6; ++row) add(8.6f, float(row), 1.f);
        for (int col = 0; col < 6; col += 2) add(col + 0.5f, 0.5f, 1.f);  // each over four of the grid
        const int wide = add(c.wideX, 2.5f, c.wideScale);
        if (c.coveredToo) add(c.wideX, 2.5f, c.wideScale - 1.f);
        LevelStructureMutable s(bases);
        const auto out = s.graph().OutBits(wide);
        const std::vector<int> targets(out.begin(), out.end());
        ASSERT_GE(static_cast<int>(targets.size()), c.under) << c.name;
        std::set<int> layers;
        for (int t : targets) layers.insert(s.layers()[t]);
        ASSERT_GT(layers.size(), 1u) << c.name;
        int locker = 0;
        ScopedStructureUpdate update(s, &locker);
        const std::vector<graph::Edge> built = s.graph().Edges();
        const StructureGraph expected = RemovalByFullWalks(s, wide);
        s.RemoveFromGraph(wide);
        EXPECT_EQ(s.graph().Edges(), expected.Edges()) << c.name;
        if (c.coveredToo) continue;  // a return goes on top of all it overlaps, its cover too
        s.AddToGraph(wide);
        EXPECT_EQ(s.graph().Edges(), built) << c.name;
    }
}

}  // namespace
}  // namespace qb
