// The file service and the reading rules: the class resolver, old and retired class names, files
// that cannot be read, trailing bytes, crash-safe writes.
#include <gtest/gtest.h>

#include <functional>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "core/base/log.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "foundation/nrbf/writer.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

using nrbf::Primitive;
using nrbf::TypeInfo;

// Full library names as they stand in a store. Classes found under kFormer are expected to move to
// another library; kZr is the new home of most of them.
const std::string kFormer = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kZr = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kEntitas = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kCorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

TEST(MigrateSerializationBinderTest, ResolvesOnlyKnownClassesUnderTheirCurrentNames) {
    struct Case {
        std::string library, className;
        // Without a value, the binder must refuse the pair.
        std::optional<std::pair<std::string, std::string>> expected;  // (library simple name, class)
    };
    // The class decides its new library: from kFormer, CoinsComponent goes to ZRLib but
    // Vellmark.Vec3 to Vellmark.Utils. Retired components become NonSerializableComponent under
    // either library name. In a generic name each argument is rewritten by itself, so Game.FlagID
    // moves while System.Int32 stays in mscorlib.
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
            // A refused pair has no result to look into.
            continue;
        }
        ASSERT_TRUE(bound.has_value()) << c.className << ", " << c.library;
        // Only the simple name is compared, so the version, culture and key token of the library
        // are not checked here; the class name must match in full, including the libraries inside
        // its brackets.
        EXPECT_EQ(LibrarySimpleName(bound->library), c.expected->first) << c.className;
        EXPECT_EQ(bound->className, c.expected->second);
    }
}

TEST(MigrateSerializationBinderTest, RewritesObservedListsAndLimitsOfTheFormerLibrary) {
    // Rewrite takes class and library as one string. The list and its argument are resolved
    // separately: the argument goes to ZRLib, the list around it to Vellmark.Utils.
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Vellmark.ObservedList`1[[Game.TaskID, " + kFormer + "]], " + kFormer),
              "Vellmark.ObservedList`1[[Game.TaskID, " + kZr + "]], Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Limits, " + kFormer), "Limits, Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("Vellmark.Vec2, " + kFormer), "Vellmark.Vec2, Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // A name that is already current comes back unchanged.
    EXPECT_EQ(MigrateSerializationBinder::Rewrite("CoinsComponent, " + kZr), "CoinsComponent, " + kZr);
}

/// A store as an older build wrote it: every class in the former main library.
std::vector<std::uint8_t> OldStyleStore() {
    // The nodes are reached through plain pointers into the graph, so the bytes are written while
    // the graph is still alive.
    nrbf::Graph g;
    nrbf::ObjectNode* coins = g.object("CoinsComponent", kFormer);
    coins->add("amount", Primitive::Int32(77));
    // A retired class with a real member: the reader has to get past its data to reach the
    // translation that follows.
    nrbf::ObjectNode* retired = g.object("PermColorizedComponent", kFormer);
    retired->add("value", Primitive::Boolean(true));
    // The id is an object of its own that the flag refers to, so its class has to be resolved as
    // well.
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
    // One inner array per entity, in this order: the load test expects the player as its first
    // entity and the flag as its second.
    g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), {player, named});
    return nrbf::write(g.root);
}

class StoreFileTest : public PersistenceTest {};

TEST_F(StoreFileTest, AnOldStoreLoadsThroughTheRewritesAndDropsRetiredClasses) {
    WriteBytes(ProfilePath(), OldStyleStore());
    LogCapture log;
    auto world = MakeWorld();
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();

    // Dropping a retired class is expected and logs no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_EQ(world->profile().count(), 2);
    auto entities = world->profile().GetEntities();
    ProfileEntity* player = entities[0];
    EXPECT_EQ(player->coins().amount, 77);
    EXPECT_EQ(player->translation().value.Z, 3.f);
    // Three components were written for the player and two arrive.
    EXPECT_EQ(player->GetComponentIndices().size(), 2u);  // the retired component is gone
    EXPECT_EQ(GetEntityWithFlag(world->profile(), FlagID("tutorial_done")), entities[1]);
    // No copy is set aside either, unlike for a store that loses a member or a component of a
    // current class.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

TEST_F(StoreFileTest, BytesAfterTheMessageAreIgnored) {
    auto world = MakeWorld();
    FillSampleProfile(*world->contexts);
    SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
    // The load of the untouched file is the reference for the load with the tail.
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
    // The tail must not make the store count as unreadable or damaged, which would rename it or
    // add a copy beside it.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

TEST_F(StoreFileTest, AnUnreadableStoreIsMovedAsideAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = OldStyleStore();
    // Half of a valid store: it starts correctly and breaks off inside the message, so the failure
    // comes after reading has begun.
    truncated.resize(truncated.size() / 2);
    // A well-formed message whose only component has a class the binder refuses. The whole store
    // is then unreadable, whereas a retired class costs only its own component.
    std::vector<std::uint8_t> foreignClass = [] {
        nrbf::Graph g;
        nrbf::ObjectNode* evil = g.object("Game.Payload", kZr);
        evil->add("command", g.string("rm -rf"));
        g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), {g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {evil})});
        return nrbf::write(g.root);
    }();
    // The class is known and its member is complete, but the root is a single id where an array of
    // entity records belongs.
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
        // Each case needs its own folder, because the clock does not move and the name of the
        // moved file would be the same.
        TempFolder own;
        WriteBytes(own.path() / "profile.dat", c.bytes);
        World world(own.path());
        LogCapture log;
        EXPECT_TRUE(world.io.Load("profile").empty());
        EXPECT_TRUE(log.Contains("cannot be read"));
        const std::string aside = "profile.dat.unreadable-20240115T120000Z";
        // The moved file is the only one left: the store was renamed, not copied, so its old name
        // is free for the next save.
        EXPECT_EQ(own.Files(), std::vector<std::string>{aside});
        // The bytes must be kept exactly, for the empty file too.
        EXPECT_TRUE(ReadBytes(own.path() / aside) == c.bytes);

        // The fresh profile's save leaves the moved file alone.
        world.profile().CreateEntity()->AddCoins(1);
        // A shared pointer with an empty owner points at the component without owning it. The
        // entity remains the owner and outlives the Flush below.
        world.io.Save({{std::shared_ptr<ecs::IComponent>(std::shared_ptr<ecs::IComponent>(), world.profile().GetEntities()[0]->GetComponent(ProfileComponentsLookup::Coins))}},
                      "profile");
        // The write happens on the writer thread; without the wait the folder could be listed
        // before the new store is there.
        world.io.Flush();
        EXPECT_EQ(own.Files(), (std::vector<std::string>{"profile.dat", aside}));
        EXPECT_TRUE(ReadBytes(own.path() / aside) == c.bytes);
    }
}

TEST_F(StoreFileTest, ASecondUnreadableStoreInTheSameSecondGetsANameOfItsOwn) {
    auto world = MakeWorld();
    WriteBytes(ProfilePath(), {1, 2, 3});
    world->io.Load("profile");
    // The clock has not moved, so the second file asks for the same name; the first one must not
    // be replaced, and the second gets the suffix -1.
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
    // Neither count can be negative, so a sum of 0 means there was no error and no warning.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(StoreFileTest, AFailedSaveIsLoggedOnceLeavesTheOldStoreAndMarksTheRun) {
    // The mark is shared by the whole test process, so it is cleared before the test and again at
    // its end; otherwise one test's failure would show up in another.
    ResetStoresLeftUnsaved();
    {
        // The world lives in an inner block because the mark is checked after the file service is
        // gone.
        auto world = MakeWorld();
        world->profile().CreateEntity()->AddCoins(9);
        SaveSystem<ProfileEntity> save(*world->contexts, "profile", ProfileComponentsLookup::componentTypes());
        save.Save(true);
        // Save(true) has finished writing when it returns, so the file can be read without a
        // Flush. These bytes are what the failing saves must leave in place.
        const std::vector<std::uint8_t> before = ReadBytes(ProfilePath());
        // A directory where the temporary file goes makes every write fail.
        fs::create_directory(folder.path() / "profile.dat.tmp");
        // The entry inside keeps the directory from being empty, so a plain remove cannot clear it
        // out of the way.
        fs::create_directory(folder.path() / "profile.dat.tmp" / "x");
        LogCapture log;
        for (int frame = 0; frame < 5; ++frame) {
            // A new amount in each round, 10 to 14, so every save has something different to
            // write.
            world->profile().GetEntities()[0]->ReplaceCoins(10 + frame);
            EXPECT_NO_THROW(save.Save());
        }
        // Waits for the outcome, so the log and the failing state are final when they are checked.
        save.Save(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one message, not one per frame";
        EXPECT_TRUE(log.Contains("Cannot save")) << "the error names the failed step";
        EXPECT_TRUE(ReadBytes(ProfilePath()) == before);
        EXPECT_TRUE(world->io.failing());

        // Once the folder is writable again, the next save lands and says so.
        fs::remove_all(folder.path() / "profile.dat.tmp");
        // A success ends the failing state and is logged once the obstacle is gone.
        save.Save(true);
        EXPECT_FALSE(world->io.failing());
        EXPECT_TRUE(log.Contains("works again"));
        fs::create_directory(folder.path() / "profile.dat.tmp");
        fs::create_directory(folder.path() / "profile.dat.tmp" / "x");
        // The last save has to fail again: after the success above, the service would otherwise
        // end with nothing left unsaved.
        save.Save(true);
    }
    // The service went with its last save failed: the run ends with a failure status.
    EXPECT_TRUE(StoresLeftUnsaved());
    ResetStoresLeftUnsaved();
}

TEST_F(StoreFileTest, ADataFolderThatIsAFileFailsTheSaveWithoutAThrow) {
    ResetStoresLeftUnsaved();
    // A plain file sits where the world expects its folder, so no store can be created below it.
    WriteBytes(folder.path() / "data", {1});
    {
        World world(folder.path() / "data");
        world.profile().CreateEntity()->AddCoins(1);
        LogCapture log;
        SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
        // The failure shows only in the state and in one log message; neither building the world
        // nor saving throws.
        EXPECT_TRUE(world.io.failing());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    // Checked after the block, once the world and its file service are destroyed.
    EXPECT_TRUE(StoresLeftUnsaved());
    ResetStoresLeftUnsaved();
}

TEST_F(StoreFileTest, ATemporaryFileOfAKilledSaveIsRemovedAtLoad) {
    auto world = MakeWorld();
    world->profile().CreateEntity()->AddCoins(4);
    SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
    // Two leftovers: one beside a complete store, the other with no store at all.
    WriteBytes(folder.path() / "profile.dat.tmp", {1, 2, 3});
    WriteBytes(folder.path() / "liveops.dat.tmp", {4});
    // The complete store is read, with its one record, and not the newer temporary file.
    EXPECT_EQ(world->io.Load("profile").size(), 1u);
    // A temporary file never stands in for a missing store.
    EXPECT_TRUE(world->io.Load("liveops").empty());
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

TEST_F(StoreFileTest, AStoreThatLoadsWithSomethingDroppedIsKeptAsideAndTheLogNamesIt) {
    struct Case {
        const char* what;
        std::function<nrbf::ObjectNode*(nrbf::Graph&)> damaged;  // the damaged component, beside PermLevel 12
        std::string logged;
    };
    // The expected text starts with the class that has the fault, then the member and the reason.
    // In the nested case that is Game.FlagID, not the Flag around it.
    const std::vector<Case> cases = {
        {"a member renamed",
         [](nrbf::Graph& g) {
             // The member is spelled differently from the one the class reads, so the log reports
             // amount as missing.
             nrbf::ObjectNode* coins = g.object("CoinsComponent", kZr);
             coins->add("amounf", Primitive::Int32(500));
             return coins;
         },
         "CoinsComponent.amount: missing"},
        {"a member of the wrong type",
         [](nrbf::Graph& g) {
             nrbf::ObjectNode* coins = g.object("CoinsComponent", kZr);
             coins->add("amount", g.string("a lot"));
             return coins;
         },
         "CoinsComponent.amount: expected System.Int32"},
        {"a member missing in a nested object",
         [](nrbf::Graph& g) {
             nrbf::ObjectNode* id = g.object("Game.FlagID", kZr);
             nrbf::ObjectNode* flag = g.object("Flag", kZr);
             flag->add("id", id);
             return flag;
         },
         "Game.FlagID._name: missing"},
        {"a component of the other store",
         [](nrbf::Graph& g) {
             // The class itself is known, but it is a liveops component, so the profile load has
             // no place for it.
             nrbf::ObjectNode* order = g.object("LevelOrderComponent", kZr);
             order->add("value", Primitive::Int32(3));
             return order;
         },
         "LevelOrderComponent: not a component of the profile store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        nrbf::Graph g;
        nrbf::ObjectNode* level = g.object("PermLevelComponent", kZr);
        level->add("value", Primitive::Int32(12));
        // The damaged component comes first and the intact level second, so the level arrives only
        // if reading goes on after the damage.
        g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas),
                         {g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {c.damaged(g), level})});
        const std::vector<std::uint8_t> bytes = nrbf::write(g.root);
        WriteBytes(own.path() / "profile.dat", bytes);

        World world(own.path());
        LogCapture log;
        LoadSystem<ProfileEntity>(*world.contexts, "profile").Initialize();
        ASSERT_EQ(world.profile().count(), 1);
        // One record gives one entity, and it keeps its level though its neighbour was damaged.
        EXPECT_EQ(world.profile().GetEntities()[0]->permLevel().value, 12) << "the rest loads";
        EXPECT_TRUE(log.Contains(c.logged)) << "the log names what was dropped";
        // The suffix is dropped, not unreadable: the store stays under its own name and a copy is
        // put beside it, while an unreadable store is moved away.
        const std::string copy = "profile.dat.dropped-20240115T120000Z";
        EXPECT_TRUE(log.Contains(copy));
        EXPECT_EQ(own.Files(), (std::vector<std::string>{"profile.dat", copy}));
        EXPECT_TRUE(ReadBytes(own.path() / copy) == bytes);

        // The next save replaces the store and leaves the copy as it was.
        world.profile().GetEntities()[0]->ReplacePermLevel(13);
        SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
        // The level is now 13, so the store must differ from the damaged bytes, which from here on
        // exist only in the copy.
        EXPECT_FALSE(ReadBytes(own.path() / "profile.dat") == bytes);
        EXPECT_TRUE(ReadBytes(own.path() / copy) == bytes);
    }
}

// The counterpart to the damaged stores: a sample with many component kinds is written and read
// back. A member that writer and reader treat differently would show up as an error or as a second
// file.
TEST_F(StoreFileTest, AStoreOfThisBuildLoadsWithNothingDropped) {
    {
        auto world = MakeWorld();
        FillSampleProfile(*world->contexts, 5);
        SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
    }
    auto world = MakeWorld();
    LogCapture log;
    // Asks the file service directly, so the result depends on reading alone and not on merging
    // records into a context.
    EXPECT_FALSE(world->io.Load("profile").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
}

}  // namespace
}  // namespace qb::testing
