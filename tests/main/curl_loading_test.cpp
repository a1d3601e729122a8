// libcurl is opened on the first request only: a run that makes none maps none of it (nor the
// TLS, Kerberos and LDAP libraries it brings).
#include <fstream>
#include <regex>

#include "tests/main/main_fixture.h"

namespace qb::testing {
namespace {

using CurlLoadingTest = MainFixture;

TEST_F(CurlLoadingTest, NeitherAHeadlessRunNorOneThatDrawsLoadsTheNetworkLibrary) {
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

}  // namespace
}  // namespace qb::testing
