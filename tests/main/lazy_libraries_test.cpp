// libcurl is opened on the first request only: a run that makes none maps none of it (nor the
// TLS, Kerberos and LDAP libraries it brings).
#include <fstream>
#include <regex>

#include "tests/main/main_fixture.h"

namespace qb::testing {
namespace {

using LazyLibrariesTest = MainFixture;

TEST_F(LazyLibrariesTest, NeitherAHeadlessRunNorOneThatDrawsLoadsTheNetworkLibrary) {
    const std::vector<std::string> runs[] = {{"--headless", "--frames", "1"},
                                             {"--frames", "2", "--screenshot", (dir / "shot.png").string()}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        const auto ld = dir / ("ld-" + std::to_string(&args - runs));
        std::filesystem::create_directories(ld);
        const GameRun run = Run(args, {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", (ld / "ld").string()}});
        EXPECT_EQ(run.status, 0) << run.err;
        std::string libs;
        for (const auto& entry : std::filesystem::directory_iterator(ld)) libs += ReadFile(entry.path());
        ASSERT_NE(libs.find("calling init: "), std::string::npos) << "no dynamic linker output";
        EXPECT_FALSE(std::regex_search(libs, std::regex(R"(libcurl|libssl|libgnutls|libkrb5)"))) << libs.substr(0, 2000);
    }
}

TEST_F(LazyLibrariesTest, WithoutSdlImageARunDrawsAndOnlyTheScreenshotFailsSayingWhy) {
    // A folder whose libSDL2_image is no library: the dynamic linker finds it first and refuses it.
    const auto broken = dir / "broken-image";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "libSDL2_image-2.0.so.0") << "not a library";
    const auto shot = dir / "shot.png";
    const GameRun run = Run({"--frames", "2", "--screenshot", shot.string()}, {{"LD_LIBRARY_PATH", broken.string()}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("libSDL2_image-2.0.so.0 could not be loaded:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pictures can't be decoded or saved"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("was not written"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace qb::testing
