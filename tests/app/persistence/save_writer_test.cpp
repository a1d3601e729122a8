// The save writer thread: the file steps in their order and off the main thread, a newer snapshot
// replacing one that has not started, and the main thread never waiting unless it asks to.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/persistence/save_systems.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "tests/app/persistence/file_steps_probe.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

class SaveWriterTest : public PersistenceTest {
protected:
    SaveWriterTest() : world(MakeWorld()) { world->io.fileSteps(probe); }
    ~SaveWriterTest() override { world->io.Flush(); }

    int LoadedCoins() {
        World fresh(folder.path());
        LoadSystem<ProfileEntity>(*fresh.contexts, "profile").Initialize();
        ProfileEntity* me = fresh.profile().currentEntity();
        return me == nullptr ? -1 : me->coins().amount;
    }

    RecordingFileSteps probe;
    std::unique_ptr<World> world;
};

TEST_F(SaveWriterTest, TheWriterWritesTheTemporaryFileSyncsClosesRenamesAndSyncsTheFolderInThatOrder) {
    FillSampleProfile(*world->contexts, 10);
    // The first store has no old one to keep safe and skips the syncs; a store it replaces gets them.
    const std::vector<std::string> first = {"open profile.dat.tmp", "write profile.dat.tmp", "close profile.dat.tmp",
                                            "rename profile.dat.tmp profile.dat"};
    const std::vector<std::string> replacing = {"open profile.dat.tmp",  "write profile.dat.tmp",
                                                "sync profile.dat.tmp",  "close profile.dat.tmp",
                                                "rename profile.dat.tmp profile.dat", "sync folder"};
    std::vector<std::string> expected;
    for (int coins : {321, 322}) {
        SCOPED_TRACE(coins);
        world->profile().currentEntity()->ReplaceCoins(coins);
        SaveSystem<ProfileEntity>(*world->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
        world->io.Flush();
        const std::vector<std::string>& steps = coins == 321 ? first : replacing;
        expected.insert(expected.end(), steps.begin(), steps.end());
        EXPECT_EQ(probe.Steps(), expected);
        EXPECT_EQ(LoadedCoins(), coins);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"profile.dat"});
    }
    for (std::thread::id id : probe.Threads()) EXPECT_NE(id, std::this_thread::get_id()) << "a file step on the main thread";
}

TEST_F(SaveWriterTest, ANewerSnapshotReplacesOneThatHasNotStartedAndTheMainThreadDoesNotWait) {
    // The writer stops at its first step until released.
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, released = false;
    probe.at = [&](const std::string& step) {
        if (step.rfind("open profile.dat", 0) != 0) return;
        std::unique_lock lock(mutex);
        if (reached) return;
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    world->profile().isCurrent(true);
    ProfileEntity* me = world->profile().currentEntity();
    SaveSystem<ProfileEntity> profileSave(*world->contexts, "profile", ProfileComponentsLookup::componentTypes());
    world->liveops().CreateEntity()->AddLevelOrder(4);
    SaveSystem<LiveopsEntity> liveopsSave(*world->contexts, "liveops", LiveopsComponentsLookup::componentTypes());

    me->AddCoins(1);
    profileSave.Save();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    // The writer is held inside the first save; these return at once.
    me->ReplaceCoins(2);
    profileSave.Save();
    liveopsSave.Save();
    me->ReplaceCoins(3);
    profileSave.Save();
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    world->io.Flush();

    const std::vector<std::string> steps = probe.Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "open profile.dat.tmp"), 2) << "coins 2 was never written";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "open liveops.dat.tmp"), 1);
    EXPECT_EQ(LoadedCoins(), 3);
}

}  // namespace
}  // namespace qb::testing
