// The covering graph built through the grid of places and the upward reach search must be the
// one a pass over every pair of tiles gives, with reach answered by a walk over plain adjacency
// lists (no graph class, no grid): on every shipped level and on large random stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/asset/level.h"
#include "levels/packs/level_pack.h"
#include "levels/structure/level_structure.h"

namespace qb {
namespace {

using C = ITileBase::Coverity;

// What both constructions must agree on: the edges sorted by source, then target, and one class
// per tile, None where no tile has an edge to it.
struct Reference {
    std::vector<graph::Edge> edges;
    std::vector<C> coverity;
};

// Joins each tile to the earlier tiles it overlaps, leaving out those it already reaches through
// another. Tiles keep their index as vertex number, n is the root above the uncovered tiles, and n
// + 1 gets no edges here. An absent tile overlaps nothing, so it hangs under n too.
Reference PairwiseReference(const std::vector<std::optional<TileGeometry>>& tiles) {
    const int n = static_cast<int>(tiles.size());
    std::vector<std::vector<int>> out(static_cast<std::size_t>(n) + 2);
    std::vector<bool> hasIn(static_cast<std::size_t>(n) + 2, false);
    Reference r;
    r.coverity.assign(static_cast<std::size_t>(n), C::None);
    std::vector<int> seen(static_cast<std::size_t>(n), -1), stack;
    int walk = 0;
    // Depth-first search. Each call takes a new stamp, so seen needs no clearing, and its n
    // entries are enough because the root edges are added only after the last call.
    auto reaches = [&](int from, int to) {
        ++walk;
        stack.assign(1, from);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            if (v == to) return true;
            if (seen[v] == walk) continue;
            seen[v] = walk;
            for (int w : out[v]) stack.push_back(w);
        }
        return false;
    };
    for (int s = 1; s < n; ++s) {
        if (!tiles[s]) continue;
        // Nearest index first, or redundant edges would get in. With tiles 0, 1, 2 on one spot, 2
        // takes 1 and then finds 0 through 1 -> 0; counting upward it would take 0 directly as
        // well.
        for (int i = s - 1; i >= 0; --i) {
            if (!tiles[i]) continue;
            const C c = CoverityWith(*tiles[s], *tiles[i]);
            if (c == C::None || reaches(s, i)) continue;
            out[s].push_back(i);
            hasIn[i] = true;
            // A later s overwrites this, so a tile keeps the class given by the highest-numbered
            // tile with an edge to it.
            r.coverity[i] = c;
        }
    }
    for (int v = 0; v < n; ++v)
        if (!hasIn[v]) out[n].push_back(v);
    for (int s = 0; s < n + 2; ++s)
        for (int t : out[s]) r.edges.push_back({s, t});
    // The lists were filled from high targets to low, while the comparison with the built edges
    // depends on order.
    std::sort(r.edges.begin(), r.edges.end(),
              [](const graph::Edge& a, const graph::Edge& b) { return a.Source != b.Source ? a.Source < b.Source : a.Target < b.Target; });
    return r;
}

void ExpectSameAsReference(const std::vector<std::optional<TileGeometry>>& tiles, const std::string& what) {
    const Reference expected = PairwiseReference(tiles);
    std::vector<C> coverity;
    const StructureGraph built = CreateBaseGraph(tiles, coverity);
    EXPECT_EQ(built.Edges(), expected.edges) << what;
    EXPECT_EQ(coverity, expected.coverity) << what;
    EXPECT_EQ(built.EdgeCount(), static_cast<int>(expected.edges.size())) << what;
}

TEST(CoveringGraph, EveryShippedLevelMatchesThePairwiseConstruction) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    ILevelsPack* pack = packs->GetByName("Levels");
    ASSERT_NE(pack, nullptr);
    int checked = 0;
    for (int number = 1; number <= pack->LastLevelIndex(); ++number) {
        int repetition = 0;
        auto ref = pack->GetLevelAtIndex(number, repetition);
        Level* level = ref->Load();
        ASSERT_NE(level, nullptr) << number;
        std::vector<std::optional<TileGeometry>> tiles;
        for (const auto& t : level->Tiles()) tiles.push_back(TileGeometry{t->fieldPosition(), t->fieldScale()});
        ExpectSameAsReference(tiles, "level " + std::to_string(number));
        ref->Release();
        ++checked;
    }
    // Without this a pack with no levels would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST(CoveringGraph, LargeRandomStacksMatchThePairwiseConstruction) {
    unsigned seed = 5;
    // The fixed seed repeats the same numbers on each run. The shift drops the low bits, which
    // have short periods in a generator modulo a power of two.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    const float s = 0.2048f, step = 0.5f;
    struct Case {
        const char* what;
        int tiles, layers, cols;
        float jitter;   // of a tile's place, in tile widths
        int holes;      // one tile in this many is absent (0: none)
    };
    const Case cases[] = {
        {"half-tile pyramid", 2000, 9, 16, 0.f, 0},
        {"jittered stacks with holes", 1500, 6, 14, 0.45f, 7},
        {"deep narrow tower", 600, 60, 3, 0.3f, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<TileGeometry>> tiles;
        // Rounded up, so the last tile stays within the layer count: 2000 tiles on 9 layers give
        // 223 each, and 1999 / 223 is layer 8.
        const int perLayer = (c.tiles + c.layers - 1) / c.layers;
        for (int i = 0; i < c.tiles; ++i) {
            // A hole still takes up index i, so the tiles after it keep their layer and place.
            // Testing holes > 0 first also avoids a modulo by zero.
            if (c.holes > 0 && next() % c.holes == 0) {
                tiles.emplace_back();
                continue;
            }
            const int layer = i / perLayer, k = i % perLayer;
            const float shift = (layer % 2) * step * 0.5f;
            auto wobble = [&] { return (static_cast<float>(next() % 2001) / 1000.f - 1.f) * c.jitter * step; };
            tiles.push_back(TileGeometry{Vec3((k % c.cols) * step + shift + wobble(), (k / c.cols) * step + shift + wobble(), 0.f),
                                         Vec3(s, s, 1.f)});
        }
        ExpectSameAsReference(tiles, c.what);
    }
}

}  // namespace
}  // namespace qb
