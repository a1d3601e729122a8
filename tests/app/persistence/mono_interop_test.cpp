// Mono's BinaryFormatter reads the stores we write and writes stores we read. A C# program,
// compiled here with mcs, reads our file, prints what it found and writes it back with the
// player's coins one higher and one more flag. Skipped when mcs or mono is missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/persistence/save_systems.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/root/ContextsExtensions.h"
#include "foundation/nrbf/reader.h"
#include "tests/app/persistence/persistence_fixture.h"

namespace qb::testing {
namespace {

/// The path of a program on PATH; empty when there is none.
std::string FindProgram(const std::string& name) {
    // An empty PATH element is stepped over, not taken as the current folder. With
    // "/usr/bin:/bin", 13 characters long, the pieces are 0 to 8 and 9 to 13; start then becomes
    // 14 and the loop ends.
    const char* path = std::getenv("PATH");
    std::string dirs = path == nullptr ? std::string() : path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // find returns npos for the last piece, and min turns that into the length of the string,
        // so the final folder needs no case of its own.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        std::error_code ec;
        // The error_code overload makes an unreadable folder count as "not here" instead of
        // throwing. X_OK passes over a file of the right name that this user may not run.
        if (end > start && fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs the command through the shell with stderr folded into the same pipe, so compiler errors
// land in the output. The result is the raw wait status of pclose, not an exit code: zero means
// success, and an exit code of 1 shows up as 256 on Linux.
int RunCommand(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 4096> buffer{};
    std::string out;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // The pipe has been read to its end by now. Closing it earlier could cut off a program that is
    // still printing.
    const int status = ::pclose(pipe);
    // Assigned, not appended: a log shared by several commands holds the text of the last one run.
    if (output != nullptr) *output = out;
    return status;
}

/// The components the C# program declares, on a handful of entities.
void FillInteropProfile(Contexts& contexts) {
    ProfileContext& p = contexts.profile();
    // Setting the flag on the context creates the entity that currentEntity returns on the next
    // line.
    p.isCurrent(true);
    ProfileEntity* me = p.currentEntity();
    me->AddCoins(1234);
    // 95.5 minutes is 1 hour, 35 minutes and 30 seconds, which the dump must show as 01:35:30.
    me->AddPlayTime(TimeSpan::FromMinutes(95.5), DateTime(2024, 5, 1, 7, 15, 0, DateTimeKind::Utc), -77);
    me->AddAvgStreak({true, false, true});
    me->AddTranslation(Vec3(1.5f, -2.f, 0.25f));
    p.SetProfileVersion(Version(0, 6, 34));
    p.CreateEntity()->AddFlag(FlagID("tutorial_done"));
    ProfileEntity* house = p.CreateEntity();
    house->AddPermUpgrade(SkinID("red"), SkinSet{SkinID("red"), SkinID("blue")});
    ProfileEntity* bot = p.CreateEntity();
    // Local times here, against the Utc one in the play time above, so both kinds cross to Mono
    // and back.
    bot->AddBotScoreTimestamps({DateTime(2024, 5, 1, 11, 0, 0, DateTimeKind::Local), DateTime(2024, 5, 2, 9, 5, 0, DateTimeKind::Local)});
    bot->AddCompetitionType(eCompetitionType::Short);
    bot->AddCompetitionState(CompetitionStateComponent::eState::Finished);
    p.CreateEntity()->AddLevelsInDay(DateTime(2024, 5, 1, DateTimeKind::Local), 6);

    LiveopsContext& l = contexts.liveops();
    l.CreateEntity()->AddPurchaseHistory(ProductID("gems_small"), OfferID("offers.starter_pack"),
                                         DateTime(2024, 4, 28, 20, 5, 0, DateTimeKind::Local), Decimal::Parse("1.10"));
    l.CreateEntity()->AddLevelUsages(30, 10, 3, 0, 5, 2, {{PowerupComponentTypes::PowerupUndo, 1}, {PowerupComponentTypes::PowerupHint, 4}}, true);
}

// The C# program is built once for the suite and shared through the static members. A null build_
// means the tools are absent, and a non-null compileLog_ means that a compile failed; SetUp turns
// the first into a skip and the second into a failure.
class MonoInteropTest : public PersistenceTest {
protected:
    static void SetUpTestSuite() {
        mcs_ = FindProgram("mcs");
        mono_ = FindProgram("mono");
        if (mcs_.empty() || mono_.empty()) return;
        build_ = new TempFolder();
        const std::string src = std::string(QB_SOURCE_DIR) + "/tests/app/persistence/interop";
        const std::string mcs = mcs_ + " -nologo ";
        const fs::path& d = build_->path();
        std::string log;
        // The two libraries come first because ZRLib.exe references both. The || chain stops at
        // the first failure, so log then holds the output of the command that failed.
        if (RunCommand(mcs + "-target:library -out:" + (d / "Entitas.dll").string() + " " + src + "/Entitas.cs", &log) != 0 ||
            RunCommand(mcs + "-target:library -out:" + (d / "Vellmark.Utils.dll").string() + " " + src + "/VellmarkUtils.cs", &log) != 0 ||
            RunCommand(mcs + "-r:" + (d / "Entitas.dll").string() + " -r:" + (d / "Vellmark.Utils.dll").string() + " -out:" +
                    (d / "ZRLib.exe").string() + " " + src + "/ProfileStore.cs",
                &log) != 0)
            compileLog_ = new std::string(log);
    }
    static void TearDownTestSuite() {
        delete build_;
        delete compileLog_;
        // Nulled so that a repeated run of the suite in one process starts from the same state as
        // the first.
        build_ = nullptr;
        compileLog_ = nullptr;
    }
    void SetUp() override {
        // The skip returns from SetUp and gtest then leaves out the test body, so the tests may
        // use build_ without a check.
        if (build_ == nullptr) GTEST_SKIP() << "mcs or mono not found";
        // The message is evaluated only when the assertion fails, that is when the pointer is not
        // null, so the dereference is sound.
        ASSERT_EQ(compileLog_, nullptr) << *compileLog_;
    }
    /// Mono reads `in` and writes `out`; returns its dump.
    std::string MonoRoundTrip(const fs::path& in, const fs::path& out) {
        std::string output;
        const int status = RunCommand(mono_ + " " + (build_->path() / "ZRLib.exe").string() + " roundtrip " +
                                   in.string() + " " + out.string(),
                               &output);
        // An EXPECT, since the fatal ASSERT macros need a function that returns void. On failure
        // the message also lists the records of the input file.
        EXPECT_EQ(status, 0) << output << "\n" << nrbf::describeRecords(ReadBytes(in));
        return output;
    }
    template <class TEntity>
    static void Save(World& world, const std::string& store, const std::vector<ecs::Type>& types) {
        // Callers read the file straight after this returns, so they rely on the forced save
        // having reached the disk by then.
        SaveSystem<TEntity>(*world.contexts, store, types).Save(true);
    }

    static inline std::string mcs_, mono_;
    static TempFolder* build_;
    static std::string* compileLog_;
};

TempFolder* MonoInteropTest::build_ = nullptr;
std::string* MonoInteropTest::compileLog_ = nullptr;

TEST_F(MonoInteropTest, MonoReadsOurStoresAndWritesStoresWeRead) {
    // Kept outside the block so that the bytes outlive the first world, which is gone before a
    // second one opens the same folder.
    std::vector<std::uint8_t> ourProfile, ourLiveops;
    {
        auto world = MakeWorld();
        FillInteropProfile(*world->contexts);
        Save<ProfileEntity>(*world, "profile", ProfileComponentsLookup::componentTypes());
        Save<LiveopsEntity>(*world, "liveops", LiveopsComponentsLookup::componentTypes());
        ourProfile = ReadBytes(ProfilePath());
        ourLiveops = ReadBytes(LiveopsPath());
    }
    // Mono writes beside our store, not over it, so the input stays available for the failure
    // message.
    const std::string dump = MonoRoundTrip(ProfilePath(), folder.path() / "mono_profile.dat");
    for (const char* expected : {
             "CoinsComponent (amount=1234)",
             "PlayTimeComponent (timeSpan=01:35:30 measuredAt=2024-05-01T07:15:00.0000000Z Utc timeCounterHash=-77)",
             "AvgStreakComponent (queue=[True,False,True])",
             "TranslationComponent (value=(X=1.5 Y=-2 Z=0.25))",
             "ProfileVersionComponent (value=0.6.34)",
             "Flag (id=(_name=\"tutorial_done\"))",
             "PermUpgradeComponent (skinId=(_name=\"red\") boughtSkins=[(_name=\"blue\"),(_name=\"red\")])",
             "CompetitionTypeComponent (value=Short)",
             "CompetitionStateComponent (value=Finished)",
         })
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    // Checked apart from the list because the text stops after the fraction: what .NET prints next
    // for a local time can depend on the machine's time zone.
    EXPECT_NE(dump.find("BotScoreTimestampsComponent (values=[2024-05-01T11:00:00.0000000"), std::string::npos) << dump;
    const std::string liveopsDump = MonoRoundTrip(LiveopsPath(), folder.path() / "mono_liveops.dat");
    EXPECT_NE(liveopsDump.find("price=1.10"), std::string::npos) << liveopsDump;
    // Hint is expected before Undo although the fill gives Undo first, so the order here is not
    // the order of insertion.
    EXPECT_NE(liveopsDump.find("powerupUsed={PowerupHint:4,PowerupUndo:1} slotAdded=True"), std::string::npos) << liveopsDump;

    // Opt-in: with the variable set to a folder, Mono's files are kept there as samples. This has
    // to come before the renames below, which take the files away.
    if (const char* corpus = std::getenv("QB_WRITE_PROFILE_CORPUS")) {
        fs::copy_file(folder.path() / "mono_profile.dat", fs::path(corpus) / "ok_mono_profile.dat", fs::copy_options::overwrite_existing);
        fs::copy_file(folder.path() / "mono_liveops.dat", fs::path(corpus) / "ok_mono_liveops.dat", fs::copy_options::overwrite_existing);
    }

    // What Mono wrote loads, with Mono's changes, and otherwise as we wrote it.
    fs::rename(folder.path() / "mono_profile.dat", ProfilePath());
    fs::rename(folder.path() / "mono_liveops.dat", LiveopsPath());
    auto world = MakeWorld();
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();
    LoadSystem<LiveopsEntity>(*world->contexts, "liveops").Initialize();
    ProfileContext& p = world->profile();
    // Fatal, because the following lines dereference the entity.
    ASSERT_NE(p.currentEntity(), nullptr);
    EXPECT_EQ(p.currentEntity()->coins().amount, 1235);
    ProfileEntity* fromMono = GetEntityWithFlag(p, FlagID("from_mono"));
    ASSERT_NE(fromMono, nullptr);
    // Mono's two changes are undone, the flag entity destroyed and the coins set from 1235 back to
    // 1234, so that a new save can be compared with ourProfile byte for byte.
    fromMono->Destroy();
    p.currentEntity()->ReplaceCoins(1234);
    Save<ProfileEntity>(*world, "profile", ProfileComponentsLookup::componentTypes());
    Save<LiveopsEntity>(*world, "liveops", LiveopsComponentsLookup::componentTypes());
    // Compared inside EXPECT_TRUE so that a mismatch prints the described records rather than two
    // long byte vectors.
    EXPECT_TRUE(ReadBytes(ProfilePath()) == ourProfile) << nrbf::describeRecords(ReadBytes(ProfilePath()));
    // The liveops store gained Mono's flag record, which the liveops context has no place for.
    EXPECT_TRUE(ReadBytes(LiveopsPath()) == ourLiveops);
}

}  // namespace
}  // namespace qb::testing
