// The notification schedule file goes through the save writer like the stores: one write per
// frame's changes, off the main thread, and a full disk leaves the old file and a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/base/log.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/main_thread.h"
#include "app/persistence/save_systems.h"
#include "tests/app/persistence/file_steps_probe.h"
#include "tests/app/persistence/persistence_fixture.h"

namespace qb::testing {
namespace {

/// The real steps, with the disk full for the schedule's writes when asked.
class FullDiskSteps : public RecordingFileSteps {
public:
    bool full = false;
    long Write(int fd, const std::uint8_t* data, std::size_t size) override {
        if (full) {
            RecordingFileSteps::Write(fd, data, 0);  // noted, nothing written
            errno = ENOSPC;
            return -1;
        }
        return RecordingFileSteps::Write(fd, data, size);
    }
};

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NotificationFileTest : public PersistenceTest {
protected:
    NotificationFileTest() : world(MakeWorld()) {
        world->io.fileSteps(steps);
        sdk::MainThread::Clear();
        sdk::LocalNotifications::ClearForTest();
    }
    ~NotificationFileTest() override {
        sdk::LocalNotifications::SetFile("");
        sdk::LocalNotifications::ClearForTest();
        sdk::MainThread::Clear();
    }
    FullDiskSteps steps;
    std::unique_ptr<World> world;
};

TEST_F(NotificationFileTest, AFramesChangesAreOneWriteOnTheWriterThreadAndAFullDiskKeepsTheOldFile) {
    const fs::path file = folder.path() / "notifications.json";
    sdk::LocalNotifications::SetFile(file.string());
    // The start-up's burst: channels' schedules cleared and filled in one frame.
    sdk::LocalNotifications::CancelAll();
    for (int i = 0; i < 9; ++i) sdk::LocalNotifications::Send("Title " + std::to_string(i), "Text", "icon", 100 + i, "lives");
    sdk::MainThread::Pump();
    world->io.Flush();
    const std::vector<std::string> written = steps.Steps();
    EXPECT_EQ(std::count(written.begin(), written.end(), "open notifications.json.tmp"), 1) << "one write for the frame";
    for (std::thread::id id : steps.Threads()) EXPECT_NE(id, std::this_thread::get_id()) << "a file step on the main thread";
    const std::string before = Read(file);
    EXPECT_NE(before.find("Title 8"), std::string::npos);

    steps.full = true;
    LogCapture log;
    sdk::LocalNotifications::Send("Gift", "Open it", "icon", 200, "gifts");
    sdk::MainThread::Pump();
    world->io.Flush();
    EXPECT_EQ(Read(file), before) << "the old schedule stays whole";
    EXPECT_TRUE(log.Contains("Cannot save " + file.string())) << "said";
    EXPECT_TRUE(log.Contains("No space left on device"));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"notifications.json"}) << "no temporary file left";
    EXPECT_FALSE(world->io.failing()) << "the schedule is no store: the run's saves have not failed";

    // The quit's flush writes what the last frame changed, once the disk has room.
    steps.full = false;
    sdk::LocalNotifications::Send("Wheel", "Spin", "icon", 300, "wheel");
    world->io.Flush();
    EXPECT_NE(Read(file).find("Wheel"), std::string::npos);
    EXPECT_NE(Read(file).find("Gift"), std::string::npos);
}

}  // namespace
}  // namespace qb::testing
