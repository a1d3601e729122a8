// The seed corpus of stores (fuzz/corpus/profile/) as an ordinary test: every file loads or fails
// cleanly (moved aside, nothing loaded). Files named "ok_*" must load, "bad_*" must fail.
// QB_WRITE_PROFILE_CORPUS=DIR writes the seeds this program makes into DIR (the Mono-written
// ones come from the interop test under the same variable).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "foundation/nrbf/writer.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

using nrbf::Primitive;
using nrbf::TypeInfo;

// Builds small stores, some through the real save systems and some by hand as nrbf object graphs,
// and replays the corpus folder through a load. WriteSeeds runs only when the environment variable
// is set; the test then copies each corpus file into its own temporary folder as profile.dat and
// loads it there. The prefix of a file's name is its expected outcome, so a new seed needs the
// right prefix and no code.
const std::string kFormer = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kZr = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kEntitas = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Makes the value from `record` the single element of a root array typed as an array of component
// arrays. The value is not checked here, so a seed can also put something other than a component
// array in that place.
std::vector<std::uint8_t> Store(const std::function<nrbf::Value(nrbf::Graph&)>& record) {
    nrbf::Graph g;
    g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), {record(g)});
    return nrbf::write(g.root);
}

void WriteSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    {
        TempFolder tmp;
        World world(tmp.path());
        FillSampleProfile(*world.contexts, 40);
        FillSampleLiveops(*world.contexts, 10);
        // Both stores are read back just below, so they must be on disk when Save returns; passing
        // true asks for that.
        SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
        SaveSystem<LiveopsEntity>(*world.contexts, "liveops", LiveopsComponentsLookup::componentTypes()).Save(true);
        const auto profile = ReadBytes(tmp.path() / "profile.dat");
        WriteBytes(dir / "ok_sample_profile.dat", profile);
        WriteBytes(dir / "ok_sample_liveops.dat", ReadBytes(tmp.path() / "liveops.dat"));
        std::vector<std::uint8_t> tail = profile;
        // A whole store followed by its own first third: 900 bytes become 1200. The load has to
        // accept the first store and not trip over what follows it.
        tail.insert(tail.end(), profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(profile.size() / 3));
        WriteBytes(dir / "ok_trailing_bytes.dat", tail);
        std::vector<std::uint8_t> cut = profile;
        // Multiplying before dividing keeps the rounding loss under one byte: a store of 1000
        // bytes keeps its first 666.
        cut.resize(cut.size() * 2 / 3);
        WriteBytes(dir / "bad_truncated.dat", cut);
        std::vector<std::uint8_t> flipped = profile;
        // Flips bits at offsets 40, 137, 234 and so on. XOR with a non-zero mask changes each byte
        // it touches, and the fixed pattern damages equal input equally.
        for (std::size_t i = 40; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
        WriteBytes(dir / "bad_damaged.dat", flipped);
    }
    WriteBytes(dir / "ok_former_library.dat", Store([](nrbf::Graph& g) -> nrbf::Value {
                   nrbf::ObjectNode* coins = g.object("CoinsComponent", kFormer);
                   coins->add("amount", Primitive::Int32(77));
                   // The components here carry the Assembly-CSharp library name, where the next
                   // seed uses ZRLib. The plus sign in the third name is the .NET form for a
                   // nested class.
                   nrbf::ObjectNode* retired = g.object("PermColorizedComponent", kFormer);
                   retired->add("value", Primitive::Boolean(true));
                   nrbf::ObjectNode* balance = g.object("LevelInfoComponent+Balance", kFormer);
                   balance->add("levelIndex", Primitive::Int32(3));
                   return g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {coins, retired, balance});
               }));
    WriteBytes(dir / "ok_dropped_renamed_member.dat", Store([](nrbf::Graph& g) -> nrbf::Value {
                   nrbf::ObjectNode* level = g.object("PermLevelComponent", kZr);
                   // The member name is one letter off `value`, so the level cannot be filled from
                   // it, while the coins beside it are well formed. The load must go on and keep a
                   // copy of the original file.
                   level->add("valuf", Primitive::Int32(40));
                   nrbf::ObjectNode* coins = g.object("CoinsComponent", kZr);
                   coins->add("amount", Primitive::Int32(900));
                   return g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {level, coins});
               }));
    WriteBytes(dir / "bad_foreign_class.dat", Store([](nrbf::Graph& g) -> nrbf::Value {
                   // The arrays around this object have the same shape as in the seeds that load,
                   // which leaves its class as the reason to refuse the store.
                   nrbf::ObjectNode* evil = g.object("System.IO.FileInfo", "");
                   evil->add("path", g.string("/etc/passwd"));
                   return g.array(TypeInfo::cls("Entitas.IComponent", kEntitas), {evil});
               }));
    WriteBytes(dir / "bad_not_a_store.dat", Store([](nrbf::Graph& g) -> nrbf::Value { return g.string("hello"); }));
}

TEST(ProfileCorpusTest, EverySeedLoadsOrFailsCleanly) {
    // Seeds are written before the folder is walked, so a DIR that is the corpus folder itself is
    // replayed in the same run.
    if (const char* dir = std::getenv("QB_WRITE_PROFILE_CORPUS")) WriteSeeds(dir);
    ManualClock clock;
    ScopedClock scoped(clock);
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(std::string(QB_SOURCE_DIR) + "/fuzz/corpus/profile")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seen;
        TempFolder tmp;
        const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        WriteBytes(tmp.path() / "profile.dat", bytes);
        // A new capture for each file, so that a message logged for an earlier file cannot satisfy
        // the check below.
        LogCapture log;
        World world(tmp.path());
        // Declared apart from the load because ASSERT_NO_THROW runs its statement in a block of
        // its own.
        EntityRecords records;
        ASSERT_NO_THROW(records = world.io.Load("profile"));
        const bool movedAside = !fs::exists(tmp.path() / "profile.dat");
        if (movedAside) {
            EXPECT_TRUE(records.empty());
            EXPECT_TRUE(log.Contains("cannot be read"));
            // One file means the unreadable store under its new name, with no fresh store or
            // temporary file beside it.
            EXPECT_EQ(tmp.Files().size(), 1u);
        } else {
            // What loads also merges into a context and saves again.
            ASSERT_NO_THROW(LoadRecordsInto(
                world.profile(), [](int) -> ecs::Entity* { return nullptr; },
                [&world]() -> ecs::Entity* { return world.profile().CreateEntity(); }, std::move(records)));
            ASSERT_NO_THROW(SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save());
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_FALSE(movedAside);
        }
        // "ok_dropped_*" loads with something left out: the file as it was is kept beside it.
        bool keptAside = false;
        for (const std::string& file : tmp.Files()) keptAside = keptAside || file.find(".dropped-") != std::string::npos;
        if (name.rfind("ok_dropped_", 0) == 0) {
            EXPECT_TRUE(keptAside);
        }
        // The sample is written from this program's own components, so a dropped copy here would
        // mean the load lost one of them.
        if (name == "ok_sample_profile.dat") {
            EXPECT_FALSE(keptAside);
        }
        if (name.rfind("bad_", 0) == 0) {
            EXPECT_TRUE(movedAside);
        }
    }
    // Without a lower bound an empty corpus folder would pass with nothing tested.
    EXPECT_GE(seen, 8);
}

}  // namespace
}  // namespace qb::testing
