// The file service and the reading rules: the class resolver, old and retired class names, files
// that cannot be read, trailing bytes, crash-safe writes.
#include <gtest/gtest.h>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "core/base/log.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "platform/nrbf/writer.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

using nrbf::Primitive;
using nrbf::TypeInfo;

const std::string kFormer = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kZr = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kEntitas = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kCorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

TEST(MigrateSerializationBinderTest, ResolvesOnlyKnownClassesUnderTheirCurrentNames) {
    struct Case {
        std::string library, className;
        std::optional<std::pair<std::string, std::string>> expected;  // (library simple name, class)
    };
    const std::vector<Case> cases = {
        {kZr, "CoinsComponent", {{"ZRLib", "CoinsComponent"}}},
        {kFormer, "CoinsComponent", {{"ZRLib", "CoinsComponent"}}},
        {kFormer, "PermColorizedComponent", {{"ZRLib", "NonSerializableComponent"}}},
        {kZr, "LevelTimeStartComponent", {{"ZRLib", "NonSerializableComponent"}}},
        {kFormer, "Game.FlagID", {{"ZRLib", "Game.FlagID"}}},
        {kFormer, "Vellmark.Vec3", {{"Vellmark.Utils", "Vellmark.Vec3"}}},
        {kFormer, "LevelInfoComponent+Balance", {{"ZRLib", "LevelInfoComponent"}}},
        {kFormer, "Vellmark.SerializableDictionary`2[[Game.FlagID, " + kFormer + "],[System.Int32, " + kCorlib + "]]",
         {{"Vellmark.Modules.SerializableDictionary",
           "Vellmark.SerializableDictionary`2[[Game.FlagID, " + kZr + "],[System.Int32, " + kCorlib + "]]"}}},
        {"", "System.Collections.Generic.List`1[[Game.OfferID, " + kFormer + "]]",
         {{"", "System.Collections.Generic.List`1[[Game.OfferID, " + kZr + "]]"}}},
        {kEntitas, "Entitas.IComponent[]", {{"Entitas", "Entitas.IComponent[]"}}},
        {"", "System.Version", {{"", "System.Version"}}},
        // Refused: unknown classes, runtime classes outside the list, lists of unknown classes.
        {kZr, "Game.Payload", std::nullopt},
        {"Evil, Version=1.0.0.0", "CoinsComponent", std::nullopt},
        {"", "System.Diagnostics.Process", std::nullopt},
        {"", "System.Collections.Generic.List`1[[System.IO.FileInfo, " + kCorlib + "]]", std::nullopt},
        {"", "System.Collections.Generic.List`1[[Game.OfferID", std::nullopt},
        {kZr, "CallbackListener", std::nullopt},
    };
    const MigrateSerializationBinder binder;
    for (const Case& c : cases) {
        const auto bound = binder.BindToType(c.library, c.className);
        if (!c.expected) {
            EXPECT_FALSE(bound.has_value()) << c.className << ", " << c.library;
            continue;
        }
        ASSERT_TRUE(bound.has_value()) << c.className << ", " << c.library;
        EXPECT_EQ(LibrarySimpleName(bound->library), c.expected->first) << c.className;
        EXPECT_EQ(bound->className, c.expected->second);
    }
}

TEST(MigrateSerializationBinderTest, RewritesObservedListsAndLimitsOfTheFormerLibrary) {
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Vellmark.ObservedList`1[[Game.TaskID, " + kFormer + "]], " + kFormer),
              "Vellmark.ObservedList`1[[Game.TaskID, " + kZr + "]], Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Limits, " + kFormer), "Limits, Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Vellmark.Vec2, " + kFormer), "Vellmark.Vec2, Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("CoinsComponent, " + kZr), "CoinsComponent, " + kZr);
}

/// A store as an older build wrote it: every class in the former main library.
std::vector<std::uint8_t> OldStyleStore() {
    nrbf::Graph g;
    nrbf::ObjectNode* coins = g.object("CoinsComponent", kFormer);
    coins->add("amount", Primitive::Int32(77));
    nrbf::ObjectNode* retired = g.object("PermColorizedComponent", kFormer);
    retired->add("value", Primitive::Boolean(true));
    nrbf::ObjectNode* flagId = g.object("Game.FlagID", kFormer);
    flagId->add("_name", g.string("tutorial_done"));
    nrbf::ObjectNode* flag = g.object("Flag", kFormer);
    flag->add("id", flagId);
    nrbf::ObjectNode* translation = g.object("TranslationComponent", kFormer);
    nrbf::ObjectNode* vec = g.valueObject("Vellmark.Vec3", kFormer);
    vec->add("X", Primitive::Single(1.f)).add("Y", Primitive::Single(2.f)).add("Z", Primitive::Single(3.f));
    translation->add("value", vec);
    const TypeInfo component = TypeInfo::cls("Entitas.IComponent", kEntitas);
    nrbf::ArrayNode* player = g.array(component, {coins, retired, translation});
    nrbf::ArrayNode* named = g.array(component, {flag});
    g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), {player, named});
    return nrbf::write(g.root);
}

class StoreFileTest : public PersistenceTest {};

TEST_F(StoreFileTest, AnOldStoreLoadsThroughTheRewritesAndDropsRetiredClasses) {
    WriteBytes(ProfilePath(), OldStyleStore());
    LogCapture log;
    auto world = MakeWorld();
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();

    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_EQ(world->profile().count(), 2);
    auto entities = world->profile().GetEntities();
    ProfileEntity* player = entities[0];
    EXPECT_EQ(player->coins().amount, 77);
    EXPECT_EQ(player->translation().value.Z, 3.f);
    EXPECT_EQ(player->GetComponentIndices().size(), 2u);  // the retired component is gone
    EXPECT_EQ(GetEntityWithFlag(world->profile(), FlagID("tutorial_done")), entities[1]);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

TEST_F(StoreFileTest, BytesAfterTheMessageAreIgnored) {
    auto world = MakeWorld();
    FillSampleProfile(*world->contexts);
    SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save();
    const EntityRecords clean = world->io.Load("profile");

    std::vector<std::uint8_t> bytes = ReadBytes(ProfilePath());
    const std::vector<std::uint8_t> longer = [&] {
        std::vector<std::uint8_t> b = bytes;
        b.resize(b.size() + 300, 0xCD);  // what an old, longer store leaves behind
        return b;
    }();
    WriteBytes(ProfilePath(), longer);
    const EntityRecords withTail = world->io.Load("profile");
    EXPECT_EQ(withTail.size(), clean.size());
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

TEST_F(StoreFileTest, AnUnreadableStoreIsMovedAsideAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = OldStyleStore();
    truncated.resize(truncated.size() / 2);
    std::vector<std::uint8_t> foreignClass = [] {
        nrbf::Graph g;
        nrbf::ObjectNode* evil = g.object("Game.Payload", kZr);
        evil->add("command", g.string("rm -rf"));
        g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), {g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {evil})});
        return nrbf::write(g.root);
    }();
    std::vector<std::uint8_t> wrongRoot = [] {
        nrbf::Graph g;
        nrbf::ObjectNode* id = g.object("Game.FlagID", kZr);
        id->add("_name", g.string("x"));
        g.root = id;
        return nrbf::write(g.root);
    }();
    const std::vector<Case> cases = {
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}},
        {"empty", {}},
        {"truncated", truncated},
        {"unknown class", foreignClass},
        {"root of another type", wrongRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        WriteBytes(own.path() / "profile.dat", c.bytes);
        World world(own.path());
        LogCapture log;
        EXPECT_TRUE(world.io.Load("profile").empty());
        EXPECT_TRUE(log.Contains("cannot be read"));
        const std::string aside = "profile.dat.unreadable-20240115T120000Z";
        EXPECT_EQ(own.Files(), std::vector<std::string>{aside});
        EXPECT_TRUE(ReadBytes(own.path() / aside) == c.bytes);

        // The fresh profile's save leaves the moved file alone.
        world.profile().CreateEntity()->AddCoins(1);
        world.io.Save({{std::shared_ptr<ecs::IComponent>(std::shared_ptr<ecs::IComponent>(), world.profile().GetEntities()[0]->GetComponent(ProfileComponentsLookup::Coins))}},
                      "profile");
        EXPECT_EQ(own.Files(), (std::vector<std::string>{"profile.dat", aside}));
        EXPECT_TRUE(ReadBytes(own.path() / aside) == c.bytes);
    }
}

TEST_F(StoreFileTest, ASecondUnreadableStoreInTheSameSecondGetsANameOfItsOwn) {
    auto world = MakeWorld();
    WriteBytes(ProfilePath(), {1, 2, 3});
    world->io.Load("profile");
    WriteBytes(ProfilePath(), {4, 5, 6});
    world->io.Load("profile");
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"profile.dat.unreadable-20240115T120000Z",
                                                        "profile.dat.unreadable-20240115T120000Z-1"}));
}

TEST_F(StoreFileTest, AMissingStoreIsEmptyWithoutAMessage) {
    auto world = MakeWorld();
    LogCapture log;
    EXPECT_TRUE(world->io.Load("profile").empty());
    EXPECT_FALSE(world->io.IsFile("profile"));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(StoreFileTest, AFailedWriteThrowsAndLeavesTheOldStore) {
    auto world = MakeWorld();
    world->profile().CreateEntity()->AddCoins(9);
    SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save();
    const std::vector<std::uint8_t> before = ReadBytes(ProfilePath());
    // A directory where the temporary file goes makes the write fail.
    fs::create_directory(folder.path() / "profile.dat.tmp");
    fs::create_directory(folder.path() / "profile.dat.tmp" / "x");
    EXPECT_THROW(world->io.Save({}, "profile"), Exception);
    EXPECT_TRUE(ReadBytes(ProfilePath()) == before);
}

TEST_F(StoreFileTest, AFieldOfTheWrongTypeKeepsItsDefaultAndTheRestLoads) {
    nrbf::Graph g;
    nrbf::ObjectNode* coins = g.object("CoinsComponent", kZr);
    coins->add("amount", g.string("a lot"));
    nrbf::ObjectNode* level = g.object("PermLevelComponent", kZr);
    level->add("value", Primitive::Int32(12));
    g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas),
                     {g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {coins, level})});
    WriteBytes(ProfilePath(), nrbf::write(g.root));

    auto world = MakeWorld();
    LogCapture log;
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();
    ProfileEntity* e = world->profile().GetEntities()[0];
    EXPECT_EQ(e->coins().amount, 0);
    EXPECT_EQ(e->permLevel().value, 12);
    EXPECT_TRUE(log.Contains("CoinsComponent.amount not read"));
}

}  // namespace
}  // namespace qb::testing
