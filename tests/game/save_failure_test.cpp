// A data folder the saves cannot be written to: the game says so once, goes on playing, ends its
// run properly and marks the run as failed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/persistence/engine_io_service.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

class SaveFailureTest : public GameDataTest {};

TEST_F(SaveFailureTest, AnUnwritableStoreIsLoggedOnceThePlayGoesOnAndTheRunEndsFailed) {
    ResetStoresLeftUnsaved();
    // A folder where the temporary file of each save must go: every profile save fails.
    std::filesystem::create_directories(dataDir + "/profile.dat.tmp/x");
    LogCapture log;
    {
        GameRun run(dataDir);
        EXPECT_TRUE(run.PlaysLevel(1)) << "the game plays on without its saves";
        run.StepUntil([] { return false; }, 60);
    }
    int saveErrors = 0;
    for (const LogCapture::Line& line : log.lines())
        if (line.level == LogLevel::Error && line.message.find("Cannot save") != std::string::npos &&
            line.message.find("profile.dat") != std::string::npos)
            ++saveErrors;
    EXPECT_EQ(saveErrors, 1) << "one message, not one per frame";
    EXPECT_TRUE(log.Contains("run ended"));
    EXPECT_TRUE(StoresLeftUnsaved());
    ResetStoresLeftUnsaved();
}

}  // namespace
}  // namespace qb::testing
