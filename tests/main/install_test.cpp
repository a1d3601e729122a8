// `cmake --install` into a temporary prefix, the prefix moved elsewhere, and the installed game
// plays a level headless from there, reading nothing from the source tree.
#include <cstdlib>

#include "tests/main/main_fixture.h"
#include "tests/support/program_command.h"

namespace qb::testing {
namespace {

namespace fs = std::filesystem;

// Each test installs anew and works on the moved copy, so a path tied to the first prefix would no
// longer resolve. A failed assertion in SetUp keeps the test body from running.
class InstallTest : public MainFixture {
protected:
    fs::path installed;

    void SetUp() override {
        MainFixture::SetUp();
        const fs::path prefix = dir / "prefix";
        const GameRun install =
            RunProgram(QB_CMAKE, {"--install", QB_BINARY_DIR, "--prefix", prefix.string()}, Env());
        ASSERT_EQ(install.status, 0) << install.out << install.err;
        // The tree under the prefix moves as a whole.
        installed = dir / "moved";
        // Both folders lie in the test's temporary folder, so this is a plain rename and not a
        // copy.
        fs::rename(prefix, installed);
    }

    std::vector<std::string> PlayLevel3() const {
        return {"--headless", "--frames", "200", "--data-dir", (dir / "data").string(), "--levelindex", "3"};
    }
};

TEST_F(InstallTest, TheInstalledGamePlaysALevelFromWhereItIs) {
    for (const char* file :
         {"bin/quillbay", "share/quillbay/assets/levels/packs.json",
          "share/quillbay/assets/tiles/tiles_definition.json", "share/quillbay/assets/i18n/en.json",
          "share/applications/quillbay.desktop", "share/icons/hicolor/scalable/apps/quillbay.svg"})
        EXPECT_TRUE(fs::exists(installed / file)) << file;
    EXPECT_FALSE(fs::exists(installed / "share/quillbay/assets/desktop"));
    const std::string desktop = ReadFile(installed / "share/applications/quillbay.desktop");
    EXPECT_NE(desktop.find("Exec=quillbay"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=quillbay"), std::string::npos);

    // No path to the source tree's assets is compiled in.
    const std::string binary = ReadFile(installed / "bin/quillbay");
    // The search goes on past zero bytes, so the whole executable is covered.
    EXPECT_EQ(binary.find(std::string(QB_SOURCE_DIR) + "/assets"), std::string::npos);

    // The working folder is the temporary one, so a relative path cannot reach the source tree
    // through the folder the tests were started in.
    const GameRun run = RunProgram((installed / "bin/quillbay").string(), PlayLevel3(), Env(), dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    // The log must name the assets beside the moved binary, not those under the old prefix.
    EXPECT_NE(run.err.find("assets " + (installed / "share/quillbay/assets").string()), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("core scene: level 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Level 003"), std::string::npos) << run.err;
}

TEST_F(InstallTest, TheInstalledGameOpensNothingUnderTheSourceTree) {
    const fs::path trace = dir / "files.trace";
    // -f follows child processes and threads, %file records the calls that take a file name, and
    // -o keeps the trace out of the game's stderr.
    std::vector<std::string> args{"-f", "-qq", "-e", "trace=%file", "-o", trace.string()};
    // RunProgram resolves only strace itself, so the game's command, with its emulator if it has
    // one, is spelled out here.
    for (const auto& word : CommandFor((installed / "bin/quillbay").string())) args.push_back(word);
    for (const auto& a : PlayLevel3()) args.push_back(a);
    // LeakSanitizer cannot run under a tracer (sanitizer builds).
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The caller's options are kept: "a=1" becomes "a=1:detect_leaks=0".
    const std::string noLeaks = (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
    const GameRun run = RunProgram("/usr/bin/strace", args, Env({{"ASAN_OPTIONS", noLeaks}}), dir.string());
    // 127 is the child's exit status when strace could not be executed.
    if (!fs::exists(trace) || run.status == 127) GTEST_SKIP() << "strace cannot trace here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string files = ReadFile(trace);
    // This shows that the trace did record the game's file calls; an empty trace would pass the
    // loop below.
    EXPECT_NE(files.find("share/quillbay/assets/levels/"), std::string::npos);
    // The closing slash keeps a sibling such as "src-build" from matching "src".
    const std::string source = std::string(QB_SOURCE_DIR) + "/";
    std::istringstream lines(files);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find(source), std::string::npos) << line;
}

}  // namespace
}  // namespace qb::testing
