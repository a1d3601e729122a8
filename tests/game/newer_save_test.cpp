// A save a newer build of the game wrote: this build says so and keeps the files as they were
// before its first save writes over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/persistence/migration_system.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NewerSaveTest : public GameDataTest {};

TEST_F(NewerSaveTest, ASaveOfANewerVersionIsLoggedAndKeptAsideBeforeTheFirstSave) {
    {
        // The newer build's run: its stamp is saved with the profile.
        GameRun run(dataDir);
        ASSERT_TRUE(run.StepUntil([&] { return run.Current() != nullptr; }, 120));
        Contexts::sharedInstance().profile().ReplaceProfileVersion(Version(99, 1, 2));
        run.StepUntil([] { return false; }, 30);
    }
    const std::string written = Bytes(dataDir + "/profile.dat");
    ASSERT_FALSE(written.empty());

    LogCapture log;
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.StepUntil([&] { return run.Current() != nullptr; }, 120));
        run.StepUntil([] { return false; }, 60);
    }
    bool said = false;
    for (const LogCapture::Line& line : log.lines())
        said = said || (line.level == LogLevel::Warning && line.message.find("saved by a newer version of the game (99.1.2)") != std::string::npos);
    EXPECT_TRUE(said) << "the newer stamp is said";
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind(std::string("profile.dat") + std::string(MigrationSystem::kNewerSuffix), 0) == 0)
            kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0]), written) << "the copy is the newer build's file as it was";
    EXPECT_TRUE(log.Contains(kept[0].string()));
}

}  // namespace
}  // namespace qb::testing
