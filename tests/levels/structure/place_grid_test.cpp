// The level structure on tile models finds side neighbours and the tiles a returning tile lands
// on through its grid of places; the same structure over bases that never report moves looks
// at every tile. Both must agree edge for edge and set for set, in the same slot order, over
// random rounds of removals, returns and moves on shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/tile/tile_model.h"
#include "levels/asset/level.h"
#include "levels/packs/level_pack.h"
#include "levels/structure/level_structure.h"

namespace qb::testing {
namespace {

// A tile model seen through a base that doesn't report its moves: its structure reads every
// place anew, as before the grid.
class UnreportedBase final : public ITileBase {
public:
    explicit UnreportedBase(TileModel& model) : model_(&model) {}
    ITileModel* StaticModel() override { return model_; }
    Vec3 fieldPosition() const override { return model_->fieldPosition(); }
    Vec3 fieldScale() const override { return model_->fieldScale(); }

private:
    TileModel* model_;
};

std::vector<std::vector<int>> AllSets(LevelStructureMutable& s) {
    std::vector<std::vector<int>> sets;
    for (int i = 0; i < s.RootIdx(); ++i) sets.push_back(s.neighbours()[i].Items());
    return sets;
}

std::vector<std::vector<int>> AllEdges(const LevelStructureMutable& s) {
    std::vector<std::vector<int>> edges;
    for (int v = 0; v < s.graph().VertexCount(); ++v) {
        std::vector<int> out;
        for (int t : s.graph().OutBits(v)) out.push_back(t);
        edges.push_back(out);
    }
    return edges;
}

TEST(PlaceGrid, StructuresOnTileModelsMatchThePassesOverEveryTile) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    ILevelsPack* pack = packs->GetByName("Levels");
    ASSERT_NE(pack, nullptr);
    for (int number : {13, 23, 32, 37, 46}) {
        SCOPED_TRACE("level " + std::to_string(number));
        int repetition = 0;
        auto ref = pack->GetLevelAtIndex(number, repetition);
        Level* level = ref->Load();
        ASSERT_NE(level, nullptr);
        std::vector<std::unique_ptr<TileModel>> models;
        std::vector<std::unique_ptr<UnreportedBase>> plain;
        std::vector<ITileBase*> gridBases, plainBases;
        for (const auto& t : level->Tiles()) {
            models.push_back(std::make_unique<TileModel>(t->fieldPosition(), t->fieldScale()));
            plain.push_back(std::make_unique<UnreportedBase>(*models.back()));
            gridBases.push_back(models.back().get());
            plainBases.push_back(plain.back().get());
        }
        LevelStructureMutable grid(gridBases), full(plainBases);
        const int n = grid.RootIdx();
        ASSERT_GT(n, 0);
        unsigned seed = 31u + static_cast<unsigned>(number);
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        int locker = 0;
        for (int round = 0; round < 150; ++round) {
            // A tile leaves, a removed one comes back on top, or a removed tile moves first
            // (a shuffle or a flight back lands it elsewhere, half a tile off).
            const int i = static_cast<int>(next() % n);
            const unsigned kind = next() % 4;
            if (grid.removed()[i] && kind == 0) {
                const Vec3 p = models[i]->fieldPosition();
                const float half = 1.220703125f * models[i]->fieldScale().X;
                models[i]->fieldPosition(Vec3(p.X + (next() % 2 ? half : -half), p.Y + (next() % 2 ? half : -half), p.Z));
            }
            for (LevelStructureMutable* s : {&grid, &full}) {
                ScopedStructureUpdate update(*s, &locker);
                // The field reads the tile's side neighbours before each change.
                (void)s->neighbours()[i];
                if (!s->removed()[i]) s->RemoveFromGraph(i);
                else if (kind != 1) s->AddToGraph(i);
            }
            ASSERT_EQ(AllEdges(grid), AllEdges(full)) << "round " << round;
            ASSERT_EQ(grid.layers(), full.layers()) << "round " << round;
            if (round % 10 == 9) {
                ASSERT_EQ(AllSets(grid), AllSets(full)) << "round " << round;
            }
        }
    }
}

// What a pass over every tile would give as the tiles whose edges or layers changed: every
// tile whose in-edges or layer differ from before the hold is listed.
TEST(PlaceGrid, TheChangedListHoldsEveryTileWhoseCoverOrLayerChanged) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    int repetition = 0;
    auto ref = packs->GetByName("Levels")->GetLevelAtIndex(40, repetition);
    Level* level = ref->Load();
    ASSERT_NE(level, nullptr);
    std::vector<std::unique_ptr<TileModel>> models;
    std::vector<ITileBase*> bases;
    for (const auto& t : level->Tiles()) {
        models.push_back(std::make_unique<TileModel>(t->fieldPosition(), t->fieldScale()));
        bases.push_back(models.back().get());
    }
    LevelStructureMutable s(bases);
    const int n = s.RootIdx();
    std::vector<int> changed;
    EXPECT_FALSE(s.TakeChanged(changed)) << "a new structure is all new";
    unsigned seed = 5;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    int locker = 0;
    int listedRounds = 0;
    for (int round = 0; round < 200; ++round) {
        auto inEdges = [&](int v) {
            std::vector<int> in;
            for (int src : s.graph().InBits(v)) in.push_back(src);
            return in;
        };
        std::vector<std::vector<int>> before(n);
        for (int v = 0; v < n; ++v) before[v] = inEdges(v);
        const std::vector<int> layersBefore = s.layers();
        {
            ScopedStructureUpdate update(s, &locker);
            const int edits = round % 4 == 3 ? 2 : 1;
            for (int k = 0; k < edits; ++k) {
                const int i = static_cast<int>(next() % n);
                if (!s.removed()[i]) s.RemoveFromGraph(i);
                else if (round % 3 == 0) s.AddToGraph(i);
            }
        }
        if (!s.TakeChanged(changed)) continue;
        ++listedRounds;
        for (int v = 0; v < n; ++v) {
            if (before[v] == inEdges(v) && layersBefore[v] == s.layers()[v]) continue;
            EXPECT_NE(std::find(changed.begin(), changed.end(), v), changed.end()) << "round " << round << " tile " << v;
        }
    }
    EXPECT_GT(listedRounds, 100) << "removals alone are listed, not a pass over every tile";
}

}  // namespace
}  // namespace qb::testing
