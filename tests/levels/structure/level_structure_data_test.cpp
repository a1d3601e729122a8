/*
 * Checks that a structure survives being stored and that its dump labels and colours the nodes. To
 * rebuild one, a test puts a SerializeCopycat into _serialize and then calls OnAfterDeserialize,
 * which fills the graph, layers, features and the rest from it. One test starts from hand-written
 * JSON with gaps, another sends a spawned level through JSON and back. The dump test searches the
 * written .dot file as text.
 */
#include "levels/structure/level_structure_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/spawner/level_spawner.h"
#include "levels/structure/level_structure_dump.h"
#include "tests/levels/level_fixtures.h"

namespace qb {
namespace {

TEST(LevelStructureDataTest, RebuildsFromAStoredCopy) {
    // Two tiles make four vertices: 0 and 1 are the tiles, 2 and 3 the roots. With only two
    // targets the pairs are 2 -> 0 and 2 -> 1, and the last two sources have no partner.
    SerializeCopycat copy = SerializeCopycat::FromJson(R"({
        "source": [2, 2, 1, 0], "target": [0, 1], "layers": [0, 0], "removed": [false, true],
        "scale": [[1, 1, 1], [1, 1, 1]], "coverity": [3, 0],
        "nodes": [{"n": [1], "f": ["RegularAlgorithm", "RegularAlgorithm"], "d": ["{\"color\":\"7\"}"]},
                  {"n": [0], "f": ["RegularAlgorithm"], "d": [""]}]})");
    LevelStructureMutable s;
    s._serialize = copy;
    s.OnAfterDeserialize();
    // No positions stored: every tile at Zero with scale One.
    ASSERT_EQ(s.fieldPosAndScale().size(), 2u);
    EXPECT_EQ(s.fieldPosAndScale()[1].first, Vec3::Zero);
    EXPECT_EQ(s.fieldPosAndScale()[1].second, Vec3::One);
    // The extra sources are ignored.
    EXPECT_EQ(s.graph().VertexCount(), 4);
    EXPECT_EQ(s.graph().EdgeCount(), 2);
    EXPECT_TRUE(s.graph().ContainsEdge(2, 0));
    EXPECT_TRUE(s.removed()[1]);
    EXPECT_EQ(s.coverity()[0], ITileBase::Coverity::Full);
    EXPECT_TRUE(s.neighbours()[0].Contains(1));
    ASSERT_NE(s.features(), nullptr);
    // Two type names and one memento text: one description.
    ASSERT_EQ((*s.features())[0].size(), 1u);
    auto* memento = dynamic_cast<RegularFeatureMemento*>((*s.features())[0][0].Value.get());
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(memento->color, "7");
    // An empty memento text: a description without memento.
    ASSERT_EQ((*s.features())[1].size(), 1u);
    EXPECT_NE((*s.features())[1][0].Key, nullptr);
    EXPECT_EQ((*s.features())[1][0].Value, nullptr);

    LevelStructure view(s);
    // Stored data is loaded through LevelStructureMutable; the same call on a LevelStructure
    // throws, even when it was made from a filled one.
    EXPECT_THROW(view.OnAfterDeserialize(), NotImplementedException);

    // The edge 2 -> 0 given twice makes the rebuild throw. The layers are already in place by
    // then, so an object whose rebuild failed is left partly filled.
    SerializeCopycat duplicate = copy;
    duplicate.source = {2, 2};
    duplicate.target = {0, 0};
    LevelStructureMutable partly;
    partly._serialize = duplicate;
    EXPECT_THROW(partly.OnAfterDeserialize(), graph::GraphException);
    EXPECT_EQ(partly.layers().size(), 2u);
}

TEST(LevelStructureDataTest, CopyOfASpawnedStructureRoundTrips) {
    ScopedTilesConfig defs(&testing::ShippedDefinition());
    auto level = testing::GridLevel({{0, 0}, {1, 0}, {0.5f, 0.f}});
    LevelSpawner spawner(*level);
    LevelRuntimeBalance b;
    b.tileTypes = {"1"};
    const auto& tiles = spawner.Spawn(b, {});
    auto original = LevelSpawner::ConstructStructure(tiles, true);
    LevelStructureMutable rebuilt;
    // Going through text tests ToJson and FromJson together with the copy itself, so a field lost
    // in any of these steps shows up in the comparisons below.
    rebuilt._serialize = SerializeCopycat::FromJson(SerializeCopycat::From(*original).ToJson());
    rebuilt.OnAfterDeserialize();
    EXPECT_EQ(rebuilt.graph(), original->graph());
    EXPECT_EQ(rebuilt.layers(), original->layers());
    EXPECT_EQ(rebuilt.coverity(), original->coverity());
    EXPECT_EQ(rebuilt.fieldPosAndScale(), original->fieldPosAndScale());
    EXPECT_EQ(rebuilt.features()->size(), tiles.size());
}

// A file that cannot be opened gives an empty string, so the failure appears in the searches for
// expected text, not here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelStructureDumpTest, LabelsAndColoursNodesByTileColour) {
    EXPECT_EQ(ColorLetters("0"), "A");
    EXPECT_EQ(ColorLetters("24"), "Y");
    // Numbers are written in base 25 with A as 0, so Z does not occur: 25 = 1 * 25 + 0 is BA, 51 =
    // 2 * 25 + 1 is CB, and the 27 used below is BC.
    EXPECT_EQ(ColorLetters("25"), "BA");
    EXPECT_EQ(ColorLetters("51"), "CB");
    // Text that is not a number is kept as it is behind a '#'.
    EXPECT_EQ(ColorLetters("red"), "#red");
    EXPECT_EQ(ColorLetters(""), "#");
    // Two calls with the same count must agree, so that kinds keep their colours from one dump to
    // the next.
    EXPECT_EQ(LevelStructureDump::GenerateKindColoring(3), LevelStructureDump::GenerateKindColoring(3));

    ScopedTilesConfig defs(&testing::ShippedDefinition());
    // This vector owns the models; tiles holds plain pointers to them, so it must outlive their
    // use in the structures below.
    std::vector<std::unique_ptr<TileModel>> owned;
    std::vector<TileModel*> tiles;
    const char* colours[] = {"0", "1", "27", "red"};
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<TileModel>(Vec3(i * 0.5f, 0.f, 0.f), Vec3(0.2048f, 0.2048f, 0.2048f)));
        owned.back()->AddFeature<RegularFeatureModel>(colours[i]);
        tiles.push_back(owned.back().get());
    }
    auto structure = LevelSpawner::ConstructStructure(tiles, true);
    const std::string path = structure->Dump("levels-test", false);
    EXPECT_EQ(std::filesystem::path(path).filename(), "zrcrobot.levels-test.dot");
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("label=\"A\\nTile #-1:Regular('0')\""), std::string::npos) << text;
    EXPECT_NE(text.find("label=\"B\\n"), std::string::npos);
    EXPECT_NE(text.find("label=\"BC\\n"), std::string::npos);
    EXPECT_NE(text.find("label=\"#red\\n"), std::string::npos);
    EXPECT_NE(text.find("fillcolor=\"#FF0000FF\""), std::string::npos);  // no kind colour for "red"
    // Four tiles take the numbers 0 to 3, which makes the two roots 4 and 5.
    EXPECT_NE(text.find("4 [label=\"root\""), std::string::npos);
    EXPECT_NE(text.find("5 [label=\"root\""), std::string::npos);
    EXPECT_NE(text.find("xlabel=\"#0\""), std::string::npos);
    EXPECT_EQ(text.find("tooltip"), std::string::npos);
    // No tile covers tile 0, so its edge comes straight from root 4.
    EXPECT_NE(text.find("4 -> 0;"), std::string::npos);

    // The same name overwrites the same file.
    tiles[0]->Color("1");
    auto again = LevelSpawner::ConstructStructure(tiles, true);
    EXPECT_EQ(again->Dump("levels-test", false), path);
    // Tile 0 was the only one labelled A. Now that its colour is "1", an A label could only come
    // from old text left in the file.
    EXPECT_EQ(ReadAll(path).find("label=\"A\\n"), std::string::npos);

    auto bare = LevelSpawner::ConstructStructure(tiles, false);
    // Dump needs a structure built with true as the second argument; with false it throws.
    EXPECT_THROW(bare->Dump("levels-test-bare", false), InvalidOperationException);
}

}  // namespace
}  // namespace qb
