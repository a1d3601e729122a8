// A process killed at any moment of a save leaves a store that loads: the old one or the new one.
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
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

constexpr int kKills = 200;
constexpr int kFirstCoins = 1000;

/// The child: saves the sample profile in a loop, the player's coins counting up, and writes one
/// byte to `signal` as each save begins. Never returns.
[[noreturn]] void SaveForever(const fs::path& folder, int signal) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetQuiet(true);
    World world(folder);
    FillSampleProfile(*world.contexts, 60);
    SaveSystem<ProfileEntity> save(*world.contexts, "profile", ProfileComponentsLookup::componentTypes());
    ProfileEntity* me = world.profile().currentEntity();
    for (int i = 1; i < 100000; ++i) {
        me->ReplaceCoins(kFirstCoins + i);
        const char byte = 1;
        if (::write(signal, &byte, 1) != 1) break;
        save.Save();
    }
    ::_exit(0);
}

class CrashSafetyTest : public PersistenceTest {};

TEST_F(CrashSafetyTest, AKilledSaveLeavesTheOldStoreOrTheNew) {
    {
        World world(folder.path());
        FillSampleProfile(*world.contexts, 60);
        world.profile().currentEntity()->ReplaceCoins(kFirstCoins);
        SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save();
    }
    std::mt19937 random(20240115);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int lastCoins = kFirstCoins;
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
        // Let it begin 1 to 4 saves, then kill it somewhere inside the last one.
        const int saves = std::uniform_int_distribution<int>(1, 4)(random);
        char byte;
        for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        const int spin = std::uniform_int_distribution<int>(0, 400000)(random);
        for (int i = 0; i < spin; ++i) __asm__ __volatile__("" : : "r"(i) : "memory");
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);

        World world(folder.path());
        LoadSystem<ProfileEntity>(*world.contexts, "profile").Initialize();
        ProfileEntity* me = world.profile().currentEntity();
        ASSERT_NE(me, nullptr) << "kill " << kill << ": the store did not load";
        const int coins = me->coins().amount;
        // Each child counts up from the first value again: a value it saved, or the previous store.
        EXPECT_TRUE(coins == lastCoins || coins > kFirstCoins) << "kill " << kill << ": " << coins;
        lastCoins = coins;
        EXPECT_EQ(world.profile().count(), SampleProfileFixedEntities() + 60);
    }
    for (const std::string& name : folder.Files()) EXPECT_TRUE(name == "profile.dat" || name == "profile.dat.tmp") << name;
}

}  // namespace
}  // namespace qb::testing
