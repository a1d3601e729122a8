// The executable's command line as a user types it: wrong ones are refused before anything
// starts, with what is wrong and the usage; --help and --version answer and exit.
#include <regex>

#include "tests/main/main_fixture.h"

namespace qb::testing {
namespace {

using CommandLineTest = MainFixture;

// Covers unknown options, missing or malformed values, paths that do not fit and level numbers out
// of range. The value -2147483648 is the lowest 32-bit integer: it has to pass as a whole number
// and then be refused by the range check, as -1 and 0 are.
TEST_F(CommandLineTest, WrongCommandLinesSayWhatIsWrongAndExitTwoBeforeAnythingStarts) {
    // The message is written without the "quillbay: " prefix, which the loop adds.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus", "--frames", "1"}, "unknown option '--bogus'"},
        {{"--frame", "300"}, "unknown option '--frame' (did you mean --frames?)"},
        {{"--frames=300"}, "write '--frames 300', not '--frames=300'"},
        {{"--frames", "abc"}, "--frames wants a whole number of frames, 1 or more, not 'abc'"},
        {{"--frames", "-5"}, "--frames wants a whole number of frames, 1 or more, not '-5'"},
        {{"--frames", "0"}, "--frames wants a whole number of frames, 1 or more, not '0'"},
        {{"--frames", "--data-dir", "/x"}, "--frames needs a value before the next option '--data-dir'"},
        {{"--frames", "1", "--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {{"--frames", "1", "--data-dir"}, "--data-dir needs a value"},
        {{"--screenshot", "shot.png"}, "--screenshot needs --frames N"},
        {{"--frames", "1", "--assets", "/no/such/folder"}, "--assets: '/no/such/folder' is not a folder"},
        {{"--frames", "1", "--assets", "/"}, "--assets: '/' holds no game assets (no levels/packs.json)"},
        {{"--frames", "1", "--remote_config_file", "/no/such/remote.json"},
         "--remote_config_file: no such file '/no/such/remote.json'"},
        {{"--frames", "1", "--levelindex", "abc"}, "--levelindex wants a whole number, not 'abc'"},
        {{"--frames", "1", "--levelseed", "12abc"}, "--levelseed wants a whole number, not '12abc'"},
        {{"--frames", "1", "--autosave_disable"}, "--autosave_disable needs a value"},
        {{"--frames", "1", "stray"}, "unexpected argument 'stray'"},
        {{"--headless", "--frames", "1", "--levelindex", "-1"},
         "--levelindex -1: the level pack 'Levels' has levels 1 to 45"},
        {{"--headless", "--frames", "1", "--levelindex", "0"},
         "--levelindex 0: the level pack 'Levels' has levels 1 to 45"},
        {{"--headless", "--frames", "1", "--levelindex", "99999"},
         "--levelindex 99999: the level pack 'Levels' has levels 1 to 45"},
        {{"--headless", "--frames", "1", "--levelindex", "-2147483648"},
         "--levelindex -2147483648: the level pack 'Levels' has levels 1 to 45"},
    };
    for (const auto& c : cases) {
        // Brackets keep an empty argument visible in a failure report: the case with an empty
        // folder name reads "[--frames] [1] [--data-dir] [] ".
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const GameRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        // Searches for a part of the text because stderr carries both the message and the usage.
        EXPECT_NE(run.err.find("quillbay: " + c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: quillbay [--headless] [--frames N]"), std::string::npos) << run.err;
        // A refusal leaves stdout empty, while the usage asked for with --help is expected there.
        EXPECT_EQ(run.out, "");
        // Nothing started: no save was written.
        EXPECT_FALSE(std::filesystem::exists(DataDir() + "/profile.dat"));
    }
}

TEST_F(CommandLineTest, HelpNamesTheDataFolderAndTheArgumentFileAndVersionPrintsTheVersion) {
    const GameRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each element is a std::string because a braced list in a range-for needs one common type,
    // and the data folder's entry is joined at run time.
    for (const std::string& text :
         {std::string("Usage: quillbay"), std::string("--assets DIR"), std::string("--screenshot FILE"),
          std::string("--version"), std::string("arguments.list"), std::string("Data folder: ") + DataDir(),
          std::string("profile.dat"), std::string("--levelindex N")})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    // Comparing the "not found" result with false means the text must be present: a --data-dir
    // given before --help changes the folder that the help names.
    EXPECT_EQ(Run({"--data-dir", (dir / "mine").string(), "--help"})
                      .out.find("Data folder: " + (dir / "mine").string()) == std::string::npos,
              false);

    const GameRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // regex_match has to cover the whole output, so exactly one line with a three-part number
    // passes. "quillbay 1.2.3" and a newline would match; "quillbay 1.2" or a second line would
    // not.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("quillbay [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
}

// The file holds one argument per line, an option and then its value, and must give the same
// messages and status as the command line.
TEST_F(CommandLineTest, TheArgumentFileIsCheckedLikeTheCommandLine) {
    struct Case {
        std::string lines;
        std::string message;
    } cases[] = {
        {"--levelindex\n99999\n", "--levelindex 99999: the level pack 'Levels' has levels 1 to 45"},
        {"--remote_config_file\n/no/such/remote.json\n",
         "--remote_config_file: no such file '/no/such/remote.json'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The file has to be in place before the game first runs, so the test makes the folder
        // itself. On the second pass this does nothing if the folder is already there.
        std::filesystem::create_directories(DataDir());
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the game starts.
        std::ofstream(DataDir() + "/arguments.list") << c.lines;
        // These arguments are valid by themselves, so the refusal can only come from the file.
        const GameRun run = Run({"--headless", "--frames", "1"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("quillbay: " + c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(DataDir() + "/profile.dat"));
    }
}

TEST_F(CommandLineTest, AssetsComeFromTheFolderNamedWhateverItIsCalled) {
    // Not called "assets": every asset, the economy's settings too, is read under the root.
    const std::filesystem::path assets = dir / "game-data";
    // Without the recursive option, copy would not descend into subfolders such as levels.
    std::filesystem::copy(std::string(QB_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    const GameRun run = Run({"--headless", "--frames", "60", "--assets", assets.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("assets " + assets.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("core scene: level 1"), std::string::npos) << run.err;
    // A missed asset might be logged without changing the exit status, so both messages are
    // checked to be absent.
    EXPECT_EQ(run.err.find("cannot be read"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("not found (assets folder"), std::string::npos) << run.err;
}

// Taken two by two with the engine flags left in, these words would pair --headless with --frames
// and 120 with --levelseed.
TEST_F(CommandLineTest, TheGamesOwnArgumentsKeepTheirPairsBesideTheEngineFlags) {
    // Engine flags between the game's pairs do not shift them.
    const GameRun run =
        Run({"--autosave_disable", "1", "--headless", "--frames", "120", "--levelseed", "4242"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("core scene: level 1"), std::string::npos) << run.err;
    // Nothing saved with autosave off.
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/profile.dat"));
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

// Runs the solver over the whole pack and reads its results from stdout, one line per level and a
// summary at the end.
TEST_F(MainFixture, BotPackPlaysEveryLevelWithTheSolverAndIsListedInTheHelp) {
    const GameRun help = Run({"--help"});
    EXPECT_NE(help.out.find("--bot-pack [PACK]"), std::string::npos) << help.out;

    // Every shipped level is played, each in its turn, and won.
    const GameRun run = Run({"--headless", "--bot-pack", "Levels"});
    // Levels count from 1. The pattern is tied to a line start, and the space after the number
    // keeps level 4 from matching the line of level 45. Moves and milliseconds may vary, so any
    // digits are accepted.
    for (int level = 1; level <= 45; ++level)
        EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|\n)level " + std::to_string(level) +
                                                          " won moves [0-9]+ ms [0-9]+\n")))
            << "level " << level << "\n" << run.out;
    EXPECT_EQ(run.out.find(" lost "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pack Levels: won 45 of 45 levels"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;

    // An unknown pack ends with status 1 and its message on stdout, unlike a wrong command line,
    // which gives status 2 and writes to stderr.
    const GameRun unknown = Run({"--headless", "--bot-pack", "Nope"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("no level pack named 'Nope'"), std::string::npos) << unknown.out;
}

}  // namespace
}  // namespace qb::testing
