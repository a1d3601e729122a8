// The data folder as a careless user or an attacker leaves it: a second game on it, FIFOs and
// links in place of its files, a file-size limit during the save, a huge preferences file, a cut
// journal line, damaged level packs, a launch-argument file in the wrong place. The game started
// as a user starts it must neither hang, nor write through a link, nor lose what was saved, and
// must say what it did.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "tests/main/main_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/program_command.h"

namespace qb::testing {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public MainFixture {
protected:
    /// The game under a time limit: a run that hangs ends as status 124 instead of stopping ctest.
    GameRun RunGuarded(const std::vector<std::string>& args, const std::string& prefix = {}) const {
        std::vector<std::string> all{std::to_string(StretchedSeconds(60))};
        // A cross build's game under its emulator: timeout and sh are the host's own programs.
        const std::vector<std::string> game = CommandFor(QB_GAME_EXE);
        if (!prefix.empty()) {
            // `sh -c "<prefix>; exec game args"`: a shell limit (ulimit) applies to the game alone.
            all.insert(all.end(), {"/bin/sh", "-c", prefix + "; exec \"$0\" \"$@\""});
        }
        all.insert(all.end(), game.begin(), game.end());
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/timeout", all, Env());
    }
    std::string Log() const { return ReadFile(DataDir() + "/quillbay.log"); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    /// What is left in the folder whose name starts with `stem` and holds `mark`.
    std::vector<std::string> Named(const std::string& stem, const std::string& mark) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(DataDir())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(stem, 0) == 0 && Has(name, mark)) names.push_back(name);
        }
        return names;
    }
};

TEST_F(DataFolderTest, ASecondGameOnTheFolderSaysSoInOneLineAndTheFirstDeliversThePurchaseInFlightOnce) {
    fs::create_directories(DataDir());
    // A purchase paid in an earlier run whose goods are not delivered yet.
    Write(DataDir() + "/store_purchases.json",
          R"({"purchases":[{"transactionId":"local-1","productId":"diamonds_100","state":"paid"}]})");
    RunningProgram first(QB_GAME_EXE, {"--headless"}, Env());
    ASSERT_TRUE(first.WaitForLine("scene ready")) << first.err();

    const GameRun second = Run({"--headless", "--frames", "60"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err.rfind("quillbay: the data folder " + DataDir() + " is in use by another quillbay (process ", 0), 0u)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 128 + SIGTERM) << first.err();
    EXPECT_TRUE(Has(first.err(), "delivering kept purchase local-1")) << first.err();

    // The next start finds the goods in the saved profile and lets the purchase go.
    const GameRun third = Run({"--headless", "--frames", "120"});
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_FALSE(Has(third.err, "delivering kept purchase")) << "delivered once: " << third.err;
    EXPECT_FALSE(Has(ReadFile(DataDir() + "/store_purchases.json"), "local-1"));
    const std::string log = Log();
    EXPECT_FALSE(Has(log, "Cannot replace")) << log;
}

TEST_F(DataFolderTest, AFifoOrALinkAtAFileOfTheFolderIsMovedAsideLoggedAndNeitherWaitedOnNorWrittenThrough) {
    const fs::path victim = dir / "victim.txt";
    const std::string untouched = "someone else's file\n";
    struct Case {
        std::string name;
        bool fifo;  // else a symbolic link to the victim
    } cases[] = {
        {"quillbay.log", true},        {"playerprefs.json", true},    {"analytics_sdks.jsonl", true},
        {"crash_reports.jsonl", true}, {"quillbay.log", false},       {"analytics_sdks.jsonl", false},
        {"crash_reports.jsonl", false}, {"playerprefs.json", false},    {"quillbay.lock", true},
        {"quillbay.lock", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.fifo ? " as a FIFO" : " as a link"));
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        Write(victim, untouched);
        const std::string path = DataDir() + "/" + c.name;
        if (c.fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else fs::create_symlink(victim, path);

        const GameRun run = RunGuarded({"--headless", "--frames", "60"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFile(victim), untouched);
        struct stat st {};
        ASSERT_EQ(::lstat((path + ".bad").c_str(), &st), 0) << "moved aside whole";
        EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        EXPECT_TRUE(Has(run.err, c.name + " was a " + (c.fifo ? "FIFO" : "symbolic link")) ||
                    Has(run.err, c.name + " was not a regular file") ||
                    Has(run.err, c.name + " cannot be read (" + (c.fifo ? "a FIFO" : "")))
            << run.err;
        if (c.name != "playerprefs.json") {
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "a new file is started";
        }
    }
}

TEST_F(DataFolderTest, LinksAtTheTemporaryNamesAndADanglingSaveLinkAreRemovedOrKeptAsideNeverFollowed) {
    fs::create_directories(DataDir());
    const fs::path victim = dir / "victim.txt";
    const std::string untouched = "someone else's file\n";
    Write(victim, untouched);
    const std::vector<std::string> temporaries = {"notifications.json.tmp", "store_purchases.json.tmp",
                                                  "playerprefs.json.tmp", "profile.dat.tmp", "liveops.dat.tmp",
                                                  "notifications.json.tmp-1-0"};
    for (const std::string& name : temporaries) fs::create_symlink(victim, DataDir() + "/" + name);
    fs::create_symlink(dir / "nowhere" / "profile.dat", DataDir() + "/profile.dat");
    // Links at the files themselves: read through at most, never written through.
    fs::create_symlink(victim, DataDir() + "/notifications.json");
    fs::create_symlink(victim, DataDir() + "/store_purchases.json");

    const GameRun run = RunGuarded({"--headless", "--frames", "90"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(victim), untouched);
    for (const std::string& name : temporaries) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Has(run.err, name + ", a symbolic link at a temporary file's name")) << run.err;
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(DataDir() + "/" + name)));
    }
    // The dangling link is said and kept aside; the new save is a file of its own.
    EXPECT_TRUE(Has(run.err, "a symbolic link to " + (dir / "nowhere" / "profile.dat").string() + ", which does not exist"))
        << run.err;
    const std::vector<std::string> aside = Named("profile.dat.unreadable-", "");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(DataDir() + "/" + aside[0])));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(DataDir() + "/profile.dat")));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(DataDir() + "/notifications.json"))) << "replaced, not written through";
    EXPECT_TRUE(Has(run.err, "the kept purchases cannot be read")) << run.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(DataDir() + "/store_purchases.json.bad")));
}

TEST_F(DataFolderTest, ASaveTheFileSizeLimitStopsKeepsTheOldFileIsLoggedAndFailsTheRunWithoutASignal) {
    ASSERT_EQ(Run({"--headless", "--frames", "150"}).status, 0);
    const std::string saved = ReadFile(DataDir() + "/profile.dat");
    ASSERT_GT(saved.size(), 1024u);
    // Two blocks of 512 bytes: smaller than the save, so its write stops at the limit.
    const GameRun run = RunGuarded({"--headless", "--frames", "150"}, "ulimit -f 2");
    EXPECT_NE(run.status, 128 + SIGXFSZ) << "killed by the limit: " << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Has(run.err, "Cannot save " + DataDir() + "/profile.dat")) << run.err;
    EXPECT_TRUE(Has(run.err, "File too large")) << run.err;
    EXPECT_TRUE(Has(run.err, "the last save failed")) << run.err;
    EXPECT_EQ(ReadFile(DataDir() + "/profile.dat"), saved) << "the old save is kept whole";
    EXPECT_TRUE(Named("profile.dat", ".tmp").empty());
    EXPECT_TRUE(Named("notifications.json", ".tmp").empty());

    // With room again the game loads the kept save and saves normally.
    const GameRun after = Run({"--headless", "--frames", "150"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_TRUE(Has(after.err, "returning player")) << after.err;
}

TEST_F(DataFolderTest, AHugeOrEndlessPreferencesFileIsRefusedBeforeItIsRead) {
    struct Case {
        std::string what;
        std::string reason;
    } cases[] = {
        {"a sparse file of 1.5 GB", "1610612736 bytes, over the limit of 1048576"},
        {"a link to /dev/zero", "a character device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        const std::string prefs = DataDir() + "/playerprefs.json";
        if (c.reason[0] == '1') {
            std::ofstream{prefs};
            ASSERT_EQ(::truncate(prefs.c_str(), 1610612736LL), 0);
        } else {
            fs::create_symlink("/dev/zero", prefs);
        }
        const GameRun run = RunGuarded({"--headless", "--frames", "30"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.err, "Preferences file " + prefs + " cannot be read (" + c.reason + ")")) << run.err;
        EXPECT_TRUE(fs::exists(fs::symlink_status(prefs + ".bad"))) << "kept aside";
    }
}

TEST_F(DataFolderTest, TheAnalyticsJournalEndsACutLineAndIsRotatedAtItsLimit) {
    fs::create_directories(DataDir());
    const std::string journal = DataDir() + "/analytics_sdks.jsonl";
    Write(journal, "{\"sdk\":\"analytics\",\"call\":\"LogEv");  // cut by a kill
    ASSERT_EQ(Run({"--headless", "--frames", "30"}).status, 0);
    {
        std::istringstream lines(ReadFile(journal));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "{\"sdk\":\"analytics\",\"call\":\"LogEv") << "the cut line stays alone";
        int records = 0;
        while (std::getline(lines, line)) {
            EXPECT_EQ(line.rfind("{\"sdk\":", 0), 0u) << line;
            ++records;
        }
        EXPECT_GT(records, 0);
    }
    // A journal at its limit moves to ".1" and a new one starts.
    ASSERT_EQ(::truncate(journal.c_str(), 4 << 20), 0);
    ASSERT_EQ(Run({"--headless", "--frames", "30"}).status, 0);
    EXPECT_EQ(fs::file_size(journal + ".1"), 4u << 20);
    EXPECT_LT(fs::file_size(journal), 1u << 20);
}

TEST_F(DataFolderTest, ADamagedPackListNeverAbortsTheStart) {
    // The shipped assets, with a pack list of the case's own.
    const fs::path shipped = fs::path(QB_GAME_EXE).parent_path() / "assets";
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "levels");
    for (const auto& e : fs::directory_iterator(fs::canonical(shipped)))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::canonical(shipped) / "levels"))
        if (e.path().filename() != "packs.json") fs::create_symlink(e.path(), assets / "levels" / e.path().filename());
    const std::string shippedPacks = ReadFile(fs::canonical(shipped) / "levels" / "packs.json");
    const std::size_t open = shippedPacks.find('[');
    ASSERT_NE(open, std::string::npos);
    // A damaged entry ahead of the shipped packs.
    const std::string oneDamaged =
        shippedPacks.substr(0, open + 1) + R"({"name": 7, "_levels": "none"},)" + shippedPacks.substr(open + 1);
    struct Case {
        std::string what;
        std::string text;
        int status;
        std::string said;
    } cases[] = {
        {"cut off", "{\"packs\": [{\"name\": \"Lev", 1, "the level packs cannot be read ("},
        {"50,000 deep", "{\"packs\": " + std::string(50000, '[') + std::string(50000, ']') + "}", 1,
         "the level packs cannot be read ("},
        {"one damaged entry", oneDamaged, 0, "entry 0 is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(DataDir());
        Write(assets / "levels" / "packs.json", c.text);
        const GameRun run = RunGuarded({"--headless", "--frames", "120", "--assets", assets.string()});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(Has(run.err, c.said)) << run.err;
        if (c.status != 0) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
            EXPECT_EQ(run.err.rfind("quillbay: ", 0), 0u) << run.err;
            EXPECT_TRUE(Has(run.err, "nothing to play")) << run.err;
        } else {
            EXPECT_TRUE(Has(run.err, "scene ready")) << "playable on the packs it can read: " << run.err;
        }
    }
}

TEST_F(DataFolderTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string shot = (dir / "no-such-folder" / "shot.png").string();
    const GameRun run = Run({"--headless", "--frames", "3", "--screenshot", shot});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Has(run.err, "the screenshot " + shot + " was not written")) << run.err;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(DataFolderTest, OnlyTheDataFoldersArgumentFileIsAppliedAndABadSeedInItCostsTheSeedNotTheRun) {
    // The data folder's file: read, then removed; a seed that is no number is said and skipped.
    fs::create_directories(DataDir());
    Write(DataDir() + "/arguments.list", "--levelseed\nseven\n");
    const GameRun run = Run({"--headless", "--frames", "150"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "The launch argument --levelseed 'seven' was not in a correct format.")) << run.err;
    EXPECT_TRUE(Has(run.err, "scene ready: DevoVariz")) << run.err;
    EXPECT_FALSE(fs::exists(DataDir() + "/arguments.list"));

    // The solver bot has no data folder: a file where it was started is neither applied nor removed.
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const std::string lines = "--levelseed\nseven\n";
    Write(work / "arguments.list", lines);
    const GameRun bot = RunProgram(QB_GAME_EXE, {"--bot-pack"}, Env(), work.string());
    EXPECT_FALSE(Has(bot.err, "not in a correct format")) << bot.err;
    EXPECT_TRUE(Has(bot.out, "won")) << bot.out;
    EXPECT_EQ(ReadFile(work / "arguments.list"), lines);
}

}  // namespace
}  // namespace qb::testing
