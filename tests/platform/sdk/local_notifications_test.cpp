#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sdk/local_notifications.h"

namespace qb::sdk {
namespace {

namespace fs = std::filesystem;

/// The schedule file's inode: each write goes to a new file renamed into place.
ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalNotificationsFileTest, TheScheduleFileIsWrittenWhenTheScheduleChangesAndOnlyThen) {
    const fs::path dir = fs::temp_directory_path() / ("qb_notifications_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "notifications.json";
    std::ofstream(file) << "left by an older run\n";
    LocalNotifications::SetFile(file.string());
    LocalNotifications::ClearForTest();
    LocalNotifications::CancelAll();
    EXPECT_EQ(Read(file), "[]\n") << "a new file gets the schedule whatever it held";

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
        const ino_t before = InodeOf(file);
        s.act();
        EXPECT_EQ(InodeOf(file) != before, s.rewritten);
        EXPECT_EQ(Read(file).find("Hearts full") != std::string::npos, s.holdsTitle);
    }
    LocalNotifications::SetFile("");
    LocalNotifications::ClearForTest();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qb::sdk
