// A process killed at any moment of a save leaves a store that loads: the old one or the new one.
// The kills are timed by the file steps of the save writer thread, so that they land while the
// store is being written, not while the main thread serialises.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>

#include "app/persistence/save_systems.h"
#include "core/base/log.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "tests/app/persistence/file_steps_probe.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"
#include "tests/support/deadline.h"

namespace qb::testing {
namespace {

constexpr int kKills = 200;
constexpr int kFirstCoins = 1000;
constexpr std::size_t kChunk = 512;  // bytes per write call: the write spans many steps

/// The kind of a recorded step: "open", "write", "sync", "close", "rename", "sync folder".
std::string KindOf(const std::string& step) {
    if (step == "sync folder") return step;
    return step.substr(0, step.find(' '));
}

void SaveFirstStore(const fs::path& folder) {
    World world(folder);
    FillSampleProfile(*world.contexts, 60);
    world.profile().currentEntity()->ReplaceCoins(kFirstCoins);
    SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
}

/// The store's coins after a fresh load (-1: it did not load), and that the load cleaned up.
int LoadCoins(const fs::path& folder) {
    World world(folder);
    LoadSystem<ProfileEntity>(*world.contexts, "profile").Initialize();
    ProfileEntity* me = world.profile().currentEntity();
    if (me == nullptr) return -1;
    EXPECT_EQ(world.profile().count(), SampleProfileFixedEntities() + 60);
    return me->coins().amount;
}

/// The child of the timed kills: saves the sample profile without waiting, the coins counting
/// up, while its writer writes one byte to `signal` as each file write opens. Never returns.
[[noreturn]] void SaveForever(const fs::path& folder, int signal) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetQuiet(true);
    RecordingFileSteps steps;
    steps.chunk = kChunk;
    steps.at = [signal](const std::string& step) {
        const char byte = 1;
        if (KindOf(step) == "open" && ::write(signal, &byte, 1) != 1) ::_exit(0);
    };
    World world(folder);
    world.io.fileSteps(steps);
    FillSampleProfile(*world.contexts, 60);
    SaveSystem<ProfileEntity> save(*world.contexts, "profile", ProfileComponentsLookup::componentTypes());
    ProfileEntity* me = world.profile().currentEntity();
    for (int i = 1; i < 100000; ++i) {
        me->ReplaceCoins(kFirstCoins + i);
        save.Save();
    }
    ::_exit(0);
}

class CrashSafetyTest : public PersistenceTest {};

TEST_F(CrashSafetyTest, AKilledSaveLeavesTheOldStoreOrTheNew) {
    SaveFirstStore(folder.path());
    std::mt19937 random(20240115);
    const auto deadline = std::chrono::steady_clock::now() + Stretched(std::chrono::seconds(120));
    int lastCoins = kFirstCoins;
    int insideTheWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "after " << kill << " kills";
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(folder.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Let its writer open 1 to 4 files, then kill it somewhere inside the last write.
        const int writes = std::uniform_int_distribution<int>(1, 4)(random);
        char byte;
        for (int i = 0; i < writes; ++i) ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        const int spin = std::uniform_int_distribution<int>(0, 100000)(random);
        for (int i = 0; i < spin; ++i) __asm__ __volatile__("" : : "r"(i) : "memory");
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);

        // A temporary file left behind: the kill came between the writer's open and its rename.
        if (fs::exists(folder.path() / "profile.dat.tmp")) ++insideTheWrite;
        const int coins = LoadCoins(folder.path());
        ASSERT_NE(coins, -1) << "kill " << kill << ": the store did not load";
        // Each child counts up from the first value again: a value it saved, or the previous store.
        EXPECT_TRUE(coins == lastCoins || coins > kFirstCoins) << "kill " << kill << ": " << coins;
        lastCoins = coins;
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"}) << "kill " << kill;
    }
    // Most land there (about three in four); far fewer means the kills time the wrong thing.
    RecordProperty("kills_inside_the_write", insideTheWrite);
    EXPECT_GE(insideTheWrite, kKills / 10) << "kills between the writer's open and its rename";
}

/// The child of the placed kills: loads the store, adds one to the coins and saves; its writer
/// stops at the `occurrence`th step of kind `kind`, tells the parent and waits to be killed.
[[noreturn]] void SaveAndStopAt(const fs::path& folder, const std::string& kind, int occurrence, int signal) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetQuiet(true);
    RecordingFileSteps steps;
    steps.chunk = kChunk;
    int seen = 0;
    steps.at = [&](const std::string& step) {
        if (KindOf(step) != kind || ++seen != occurrence) return;
        const char byte = 1;
        if (::write(signal, &byte, 1) != 1) ::_exit(3);
        for (;;) ::pause();
    };
    World world(folder);
    world.io.fileSteps(steps);
    LoadSystem<ProfileEntity>(*world.contexts, "profile").Initialize();
    ProfileEntity* me = world.profile().currentEntity();
    if (me == nullptr) ::_exit(2);
    me->ReplaceCoins(me->coins().amount + 1);
    SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
    ::_exit(0);  // the step never came: the parent reads no byte
}

TEST_F(CrashSafetyTest, AKillAtEachFileStepLeavesTheOldStoreBeforeTheRenameAndTheNewAfter) {
    SaveFirstStore(folder.path());
    struct Case {
        std::string kind;
        int occurrence;
        bool newStore;
    };
    const std::vector<Case> cases = {
        {"open", 1, false},  {"write", 1, false}, {"write", 2, false}, {"write", 7, false},
        {"sync", 1, false},  {"close", 1, false}, {"rename", 1, false}, {"sync folder", 1, true},
    };
    int expected = kFirstCoins;
    for (const Case& c : cases) {
        SCOPED_TRACE("killed before " + c.kind + " #" + std::to_string(c.occurrence));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveAndStopAt(folder.path(), c.kind, c.occurrence, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        const bool reached = ::read(pipeFds[0], &byte, 1) == 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        EXPECT_TRUE(reached) << "the writer never came to that step";

        if (c.newStore) ++expected;
        EXPECT_EQ(LoadCoins(folder.path()), expected);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"}) << "the load removes a stale temporary file";
    }
}

}  // namespace
}  // namespace qb::testing
