/*
 * Checks when the notification schedule is saved and what the file holds afterwards. Send, Cancel
 * and CancelAll change the schedule in memory; the save waits for MainThread::Pump and goes
 * through a writer if one is set, otherwise straight to the file. Schedule, path, writer and
 * main-thread queue are static state shared by the process, so each test prepares them before it
 * starts and resets what it changed at its end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/main_thread.h"

namespace qb::sdk {
namespace {

namespace fs = std::filesystem;

/// The schedule file's inode: each write goes to a new file renamed into place.
ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    // 0 stands for a file that can't be found.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalNotificationsFileTest, TheScheduleFileIsWrittenWhenTheScheduleChangesAndOnlyThen) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("qb_notifications_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "notifications.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything else touches it.
    std::ofstream(file) << "left by an older run\n";
    MainThread::Clear();
    LocalNotifications::SetFile(file.string());
    LocalNotifications::ClearForTest();
    LocalNotifications::CancelAll();
    MainThread::Pump();
    EXPECT_EQ(Read(file), "[]\n") << "a new file gets the schedule whatever it held";

    // The steps build on one another: the title sent in the second is still in the file after the
    // unknown id, and the last cancel takes it out.
    struct Step {
        const char* what;
        void (*act)();
        bool rewritten;
        bool holdsTitle;
    } steps[] = {
        {"cancel all of nothing", [] { LocalNotifications::CancelAll(); }, false, false},
        {"send", [] { LocalNotifications::Send("Hearts full", "Come back", "icon", 42, "lives"); }, true, true},
        {"cancel an unknown id", [] { LocalNotifications::Cancel(999); }, false, true},
        {"cancel all", [] { LocalNotifications::CancelAll(); }, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Equal contents could also come from writing the same text again. The inode tells the
        // cases apart, because the new file exists beside the old one until the rename and so has
        // another number.
        const ino_t before = InodeOf(file);
        s.act();
        MainThread::Pump();  // the end of the frame's changes
        EXPECT_EQ(InodeOf(file) != before, s.rewritten);
        EXPECT_EQ(Read(file).find("Hearts full") != std::string::npos, s.holdsTitle);
    }
    LocalNotifications::SetFile("");
    LocalNotifications::ClearForTest();
    fs::remove_all(dir);
}

TEST(LocalNotificationsFileTest, AFramesChangesAreWrittenOnceThroughTheWriterAndAFailedWriteKeepsTheOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("qb_notifications_set_" + std::to_string(::getpid()));
    // Process ids are reused, and a leftover file in this directory would upset the listing at the
    // end of the test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "notifications.json";
    MainThread::Clear();
    std::vector<std::string> written;
    // Stands in for the disk, so that the number of saves and their exact text can be examined.
    LocalNotifications::SetWriter([&](const std::string& path, std::string text) {
        EXPECT_EQ(path, file.string());
        written.push_back(std::move(text));
    });
    LocalNotifications::SetFile(file.string());
    LocalNotifications::ClearForTest();
    // The start-up's burst: a schedule cleared and filled again in one frame.
    LocalNotifications::CancelAll();
    const int first = LocalNotifications::Send("Hearts full", "Come back", "icon", 42, "lives");
    LocalNotifications::Send("Wheel", "Spin", "icon", 43, "wheel");
    LocalNotifications::Cancel(first);
    EXPECT_TRUE(written.empty()) << "nothing is written before the frame's changes are over";
    MainThread::Pump();
    ASSERT_EQ(written.size(), 1u);
    // The save holds the final state of the frame, so a notification sent and cancelled within it
    // does not appear.
    EXPECT_EQ(written[0].find("Hearts full"), std::string::npos);
    EXPECT_NE(written[0].find("Wheel"), std::string::npos);
    MainThread::Pump();
    LocalNotifications::Flush();
    EXPECT_EQ(written.size(), 1u) << "an unchanged schedule is not written again";
    // The writer refers to the local vector and must be taken out before the test returns. From
    // here on, saves go to the file.
    LocalNotifications::SetWriter({});

    // Without a writer the main thread writes it; a write the file-size limit stops leaves the
    // old file whole and no temporary file behind.
    std::ofstream(file) << "[]\n";
    LocalNotifications::SetFile(file.string());
    MainThread::Pump();
    // Taken after the pump, so that the later comparison concerns the failed save alone.
    const std::string before = Read(file);
    {
        LogCapture capture;
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the code under test can log.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // "Wheel" is still scheduled, and a list holding it and "Gift" with their fields does not
        // fit in 16 bytes. Only the soft limit drops; the hard one stays, so the process may raise
        // it again.
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        LocalNotifications::Send("Gift", "Open it", "icon", 44, "gifts");
        MainThread::Pump();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit and the signal handling apply to the whole process, so both are put back
        // before anything else writes a file.
        std::signal(SIGXFSZ, previous);
        EXPECT_TRUE(capture.Contains("Cannot save " + file.string())) << "a failed write is logged";
    }
    EXPECT_EQ(Read(file), before);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "notifications.json") << "left behind: " << entry.path();
    LocalNotifications::SetFile("");
    LocalNotifications::ClearForTest();
    MainThread::Clear();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qb::sdk
