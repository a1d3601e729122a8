/*
 * Checks how launch arguments and an argument file in the data folder become one table of key and
 * value pairs. Setup takes the arguments and the folder, and the first lookup builds the table,
 * reading the file and then deleting it. Later lookups use that same table until Reset. All of
 * this state is static, so the fixture resets it around each test and gives each test a folder of
 * its own.
 */
#include "core/args/command_line_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/errors.h"
#include "core/base/log.h"

namespace qb {
namespace {

class CommandLineUtilsTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The test's name is part of the folder's name, so an argument file left by one test is
        // not picked up by another.
        dir = std::filesystem::temp_directory_path() /
              ("qb_args_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        CommandLineUtils::Reset();
    }
    void TearDown() override {
        CommandLineUtils::Reset();
        std::filesystem::remove_all(dir);
    }
    void Launch(std::vector<std::string> args) { CommandLineUtils::Setup(std::move(args), dir.string()); }
};

TEST_F(CommandLineUtilsTest, PairsByPosition) {
    // Arguments are taken two at a time, whatever they look like, and a last one without a partner
    // becomes its own value. So "--autosave_disable --levelindex 5" gives --autosave_disable the
    // value "--levelindex" and 5 the value "5", while --levelindex is no key at all. In expect,
    // nullopt means the key is absent.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::optional<std::string>>> expect;
    } cases[] = {
        {{"--levelindex", "5", "--levelseed", "42"},
         {{"--levelindex", "5"}, {"--levelseed", "42"}, {"--autosave_disable", std::nullopt}}},
        {{"--autosave_disable"}, {{"--autosave_disable", "--autosave_disable"}}},
        {{"--autosave_disable", "--levelindex", "5"},
         {{"--autosave_disable", "--levelindex"}, {"5", "5"}, {"--levelindex", std::nullopt}}},
        {{" --levelseed ", " 7 "}, {{"--levelseed", "7"}}},
        {{"--a", "1", "--a", "2"}, {{"--a", "2"}}},  // a key given twice keeps its later pair
    };
    for (const auto& c : cases) {
        // Without this the table built for the previous case would answer for this one. The last
        // case's table stays in place for the check after the loop.
        CommandLineUtils::Reset();
        Launch(c.args);
        for (const auto& [key, value] : c.expect) EXPECT_EQ(CommandLineUtils::Argument(key), value) << key;
    }
    std::string value;
    EXPECT_TRUE(CommandLineUtils::Argument("--a", value));
    EXPECT_EQ(value, "2");
}

TEST_F(CommandLineUtilsTest, ArgumentFileIsReadFirstThenDeletedAndTheTableIsBuiltOnce) {
    // Sets the folder so that WriteConfig has a path. No lookup happens before the second Setup,
    // so the table is still unbuilt when the file is there to be read.
    CommandLineUtils::Setup({}, dir.string());
    CommandLineUtils::WriteConfig({"--levelindex  3", "--levelseed 9"});
    {
        std::ifstream in(CommandLineUtils::ConfigPath());
        std::stringstream text;
        text << in.rdbuf();
        // Each entry is split at its blanks and written one word to a line; the double space in
        // "--levelindex  3" makes no empty line.
        EXPECT_EQ(text.str(), "--levelindex\n3\n--levelseed\n9\n");
    }
    Launch({"--autosave_disable", "x"});
    EXPECT_EQ(CommandLineUtils::Argument("--levelindex"), "3");
    EXPECT_EQ(CommandLineUtils::IntArgument("--levelseed"), 9);
    EXPECT_EQ(CommandLineUtils::Argument("--autosave_disable"), "x");
    EXPECT_FALSE(std::filesystem::exists(CommandLineUtils::ConfigPath()));
    // Not rebuilt: a new file is not looked at.
    CommandLineUtils::WriteConfig({"--late 1"});
    EXPECT_EQ(CommandLineUtils::Argument("--late"), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(CommandLineUtils::ConfigPath()));
}

TEST_F(CommandLineUtilsTest, AMalformedIntegerIsAFormatErrorForTheCaller) {
    // 2147483648 is one more than a 32-bit int holds, and -2147483648 is exactly its minimum, so
    // the first must fail and the second must read.
    Launch({"--levelseed", "12abc", "--big", "2147483648", "--neg", "-2147483648"});
    EXPECT_THROW(CommandLineUtils::IntArgument("--levelseed"), FormatException);
    EXPECT_THROW(CommandLineUtils::IntArgument("--big"), FormatException);
    try {
        CommandLineUtils::IntArgument("--levelseed");
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("--levelseed '12abc'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(CommandLineUtils::IntArgument("--neg"), INT32_MIN);
    // An absent key is no error: it gives nullopt, and only a value that is present but malformed
    // throws.
    EXPECT_EQ(CommandLineUtils::IntArgument("--missing"), std::nullopt);
}

// The file's three lines are paired on their own, so --autosave_disable gets itself as value. Were
// the command line simply appended, it would pair with "--levelindex", and 4 would pair with
// itself.
TEST_F(CommandLineUtilsTest, AnOddArgumentFileIsLoggedAndDoesNotShiftTheCommandLinesPairs) {
    {
        std::ofstream out(dir / "arguments.list");
        out << "--levelseed\n9\n--autosave_disable\n";
    }
    Launch({"--levelindex", "4"});
    // The capture has to start before the first lookup, since that is when the file is read and
    // the warning logged. Three lookups still log it once.
    LogCapture capture;
    EXPECT_EQ(CommandLineUtils::Argument("--levelindex"), "4");
    EXPECT_EQ(CommandLineUtils::Argument("--levelseed"), "9");
    EXPECT_EQ(CommandLineUtils::Argument("--autosave_disable"), "--autosave_disable");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("odd number of lines (3)"));
}

TEST_F(CommandLineUtilsTest, AnArgumentFileOverTheLimitIsIgnoredWithAnError) {
    {
        std::ofstream out(dir / "arguments.list");
        out << "--levelseed\n9\n";
        // The filler alone is as long as the limit, so the lines around it push the file over.
        const std::string filler(CommandLineUtils::kConfigLimit, 'x');
        out << filler << "\n";
    }
    Launch({"--levelindex", "4"});
    LogCapture capture;
    EXPECT_EQ(CommandLineUtils::Argument("--levelindex"), "4");
    // The good pair at the head of the file is not used either: an oversized file is dropped
    // whole, and still deleted.
    EXPECT_EQ(CommandLineUtils::Argument("--levelseed"), std::nullopt);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("over the limit"));
    EXPECT_FALSE(std::filesystem::exists(dir / "arguments.list"));
}

TEST_F(CommandLineUtilsTest, ConfigPathJoin) {
    CommandLineUtils::Setup({}, "/data/");
    EXPECT_EQ(CommandLineUtils::ConfigPath(), "/data/arguments.list");
    CommandLineUtils::Setup({}, "/data");
    EXPECT_EQ(CommandLineUtils::ConfigPath(), "/data/arguments.list");
}

TEST_F(CommandLineUtilsTest, WithoutADataFolderTheWorkingFoldersArgumentFileIsNeitherReadNorDeleted) {
    const std::filesystem::path before = std::filesystem::current_path();
    // An empty folder joined carelessly would give a relative path, so a file is placed where such
    // a path would lead. The working folder belongs to the whole process and is put back before
    // TearDown removes dir.
    std::filesystem::current_path(dir);
    {
        std::ofstream out(dir / "arguments.list");
        out << "--levelseed\n9\n";
    }
    CommandLineUtils::Setup({"--levelindex", "4"}, "");
    EXPECT_EQ(CommandLineUtils::ConfigPath(), "");
    EXPECT_EQ(CommandLineUtils::Argument("--levelindex"), "4");
    EXPECT_EQ(CommandLineUtils::Argument("--levelseed"), std::nullopt);
    // Done while dir is still the working folder, so a stray relative write would replace the
    // contents compared below.
    CommandLineUtils::WriteConfig({"--late 1"});
    std::filesystem::current_path(before);
    std::ifstream in(dir / "arguments.list");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "--levelseed\n9\n");
}

}  // namespace
}  // namespace qb
