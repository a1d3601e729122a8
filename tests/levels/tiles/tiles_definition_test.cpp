/*
 * Builds small tile definitions from inline JSON, and later takes the shipped one, to check which
 * config, behaviour, sprite and back a lookup by class, interface or key gives. Where a lookup is
 * expected to log, a LogCapture is constructed before it. The static ZRCoreOptions calls are tried
 * first with nothing installed, then again once a ScopedTilesConfig holds the shipped definition.
 * The last test fills a palette by hand to pin the order in which a level's colours start and
 * repeat.
 */
#include "levels/tiles/tiles_definition.h"

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "tests/levels/level_fixtures.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// Splices defsJson unescaped into a fixed document, so it must be a complete JSON object. It may
// refer to the sprites "back", "ropeback" and "pic" and to the configs "one" and "two".
std::unique_ptr<TilesDefinitionSO> Defs(const std::string& defsJson) {
    return TilesDefinitionSO::FromJson(R"({"backSprite": "back", "sprites": {"back": "b", "ropeback": "r", "pic": "p"},
        "configs": {"one": {"type": "RegularConfigSO"}, "two": {"type": "RegularConfigSO"}},
        "defs": )" + defsJson + "}");
}

TEST(TilesDefinitionTest, ConfigOfAFeatureWithSeveralDefinitions) {
    auto same = Defs(R"({"0": {"_interfaceName": "IRopeFeature", "_className": "RopeFeature", "_featureConfig": "one"},
                         "1": {"_interfaceName": "IRopeFeature", "_className": "RopeFeature", "_featureConfig": "one"}})");
    // Stops here on null, because two null configs would also pass the equality checks below.
    ASSERT_NE(same->GetConfigFor("RopeFeature"), nullptr);
    EXPECT_EQ(same->GetConfigFor("RopeFeature"), same->_defs[0].second._featureConfig);
    EXPECT_EQ(same->GetConfigFor("IRopeFeature"), same->_defs[0].second._featureConfig);

    // The same class now points at "one" and "two". No single config fits, so the lookup logs and
    // gives null instead of taking the first.
    auto different = Defs(R"({"0": {"_interfaceName": "IRopeFeature", "_className": "RopeFeature", "_featureConfig": "one"},
                              "1": {"_interfaceName": "IRopeFeature", "_className": "RopeFeature", "_featureConfig": "two"}})");
    LogCapture log;
    EXPECT_EQ(different->GetConfigFor("RopeFeature"), nullptr);
    EXPECT_TRUE(log.Contains("Trying to get config for unknown feature `RopeFeature`"));
    EXPECT_EQ(different->GetConfigFor("IceFeature"), nullptr);
}

TEST(TilesDefinitionTest, BehaviourByKeyThenBySingleDefinition) {
    auto defs = Defs(R"({"0": {"_interfaceName": "IAutomoveFeature", "_className": "AutomoveFeature"},
                         "3": {"_interfaceName": "IAutomoveFeature", "_className": "HintFeature"}})");
    EXPECT_EQ(defs->GetBehaviourFor("IAutomoveFeature", "0"), "AutomoveFeature");
    EXPECT_EQ(defs->GetBehaviourFor("IAutomoveFeature", "3"), "HintFeature");
    EXPECT_THROW(defs->GetBehaviourFor("IAutomoveFeature", "9"), InvalidOperationException);  // two, none by key

    // With a single definition the key does not matter: "0" is asked for, only "5" exists, and its
    // class is still returned.
    auto only = Defs(R"({"5": {"_interfaceName": "IAutomoveFeature", "_className": "AutomoveFeature"}})");
    EXPECT_EQ(only->GetBehaviourFor("IAutomoveFeature", "0"), "AutomoveFeature");
    LogCapture log;
    // An interface with no definition at all gives an empty optional and a log entry, whereas the
    // ambiguous lookup above throws.
    EXPECT_EQ(only->GetBehaviourFor("IRegularFeature", "0"), std::nullopt);
    EXPECT_TRUE(log.Contains("Попытка найти TileFeature для неизвестного типа плитки `IRegularFeature`:`0`"));
}

TEST(TilesDefinitionTest, SpritesAndBacks) {
    auto defs = Defs(R"({"0": {"_interfaceName": "IRegularFeature", "_className": "RegularFeature"},
                         "r": {"_interfaceName": "IRopeFeature", "_className": "RopeFeature", "_sprite": "pic",
                               "_backOverride": "ropeback"}})");
    EXPECT_EQ(defs->GetBackFor("RegularFeature")->name, "back");
    EXPECT_EQ(defs->GetBackFor("RopeFeature")->name, "ropeback");
    // An undefined feature still gets the default back, while its sprite lookup below gives null.
    EXPECT_EQ(defs->GetBackFor("IceFeature")->name, "back");
    EXPECT_EQ(defs->GetSpriteFor("RopeFeature")->picture, "p");
    LogCapture log;
    EXPECT_EQ(defs->GetSpriteFor("IceFeature"), nullptr);
    EXPECT_TRUE(log.Contains("Trying to get sprite for unknown tile `IceFeature`"));
    EXPECT_EQ(defs->GetFeatureInterface("RopeFeature"), "IRopeFeature");
    EXPECT_EQ(TilesDefinitionSO::GetAlgorithmFor("PickaxFeature"), "PickaxAlgorithm");
    EXPECT_TRUE(TilesDefinitionSO::IsFeatureEqual("IceFeature", "IIceFeature"));
    EXPECT_FALSE(TilesDefinitionSO::IsFeature("IIceFeature", "IceFeature", true));
    EXPECT_TRUE(defs->DefinedFeatures().at("RopeFeature").count("RegularFeature"));
    EXPECT_EQ(defs->DefinedFeatures().count("RegularFeature"), 0u);

    // Defs stands outside EXPECT_THROW, so building must succeed and the exception must come from
    // the lookup.
    auto bad = Defs(R"({"x": {"_interfaceName": "INothing", "_className": "Nothing"}})");
    EXPECT_THROW(bad->GetBackFor("IceFeature"), InvalidOperationException);
    EXPECT_THROW(TilesDefinitionSO::FromJson("{"), FormatException);
}

TEST(TilesDefinitionTest, ShippedDefinitionServesTheRegularColours) {
    // These two checks must stay ahead of ScopedTilesConfig, since they pin the empty answers
    // given with no definition installed.
    EXPECT_EQ(ZRCoreOptions::PickRandomRegularColor(*std::make_unique<Rand>(1)), "");
    EXPECT_EQ(ZRCoreOptions::DebugGetRegularColorsLimit(), 0);

    ManualClock clock;
    ScopedClock clockScope(clock);
    const TilesDefinitionSO& defs = testing::ShippedDefinition();
    ScopedTilesConfig installed(&defs);
    EXPECT_EQ(ZRCoreOptions::DebugGetRegularColorsLimit(), 54);
    Rand rnd(3);
    const std::string color = ZRCoreOptions::PickRandomRegularColor(rnd);
    EXPECT_FALSE(color.empty());
    EXPECT_FALSE(ZRCoreOptions::GetStyleForRegularTile(color)->PictureSprite()->picture.empty());
    EXPECT_EQ(defs.GetBehaviourFor("IRegularFeature", "0"), "RegularFeature");
    EXPECT_EQ(defs.GetBehaviourFor("IAutomoveFeature", "0"), "AutomoveFeature");

    // All 54 colours, from the seed's place in the flat list on.
    const auto* palette = dynamic_cast<const RegularConfigSO*>(ZRCoreOptions::RegularConfig());
    ASSERT_NE(palette, nullptr);
    const auto& flat = palette->SpritesFlatCache();
    ASSERT_EQ(flat.size(), 54u);
    Level level;
    const auto colours = palette->GetColorsForLevel(level, 10);
    // Seed 10 gives flat[10] to flat[53], which is 44 names, then flat[0] to flat[9], so index 44
    // holds flat[0].
    ASSERT_EQ(colours.size(), 54u);
    EXPECT_EQ(colours[0], flat[10]->name);
    EXPECT_EQ(colours[44], flat[0]->name);
    // A negative seed starts at the front instead of counting back from the end.
    EXPECT_EQ(palette->GetColorsForLevel(level, -3).front(), flat[0]->name);
    // The level's tile types come from the palette now.
    level.tileTypesCount_ = 5;
    const auto types = level.GetTileTypes(0, 10);
    EXPECT_EQ(types, std::vector<std::string>(colours.begin(), colours.begin() + 5));
}

TEST(RegularPaletteTest, ShortListWrapsOnce) {
    RegularConfigSO palette;
    for (const char* name : {"a", "b", "c"})
        palette.SpritePriority.push_back({std::make_shared<SpriteAsset>(SpriteAsset{name, name}), 0});
    palette.SpritePriority[1].priority = 1;
    palette.SpritePriority[2].priority = 2;
    Level level;
    // The tail from index 1 (b, c) is followed by the whole list (a, b, c), which makes five
    // entries with repeats.
    EXPECT_EQ(palette.GetColorsForLevel(level, 1), (std::vector<std::string>{"b", "c", "a", "b", "c"}));
    // Seed 7 lies past the end and starts at the front; 7 modulo 3 would be 1 and would put b
    // first.
    EXPECT_EQ(palette.GetColorsForLevel(level, 7), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace qb
