// Stored preferences, the data folder, atomic writes and assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as it stands. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes through the static interface, which works on the running engine's store, then opens the
// file with a separate store. That second store shares no memory with the first, so what it
// returns must have come from disk.
TEST(PlayerPrefs, RoundTripThroughTheFileAcrossEngines) {
    std::string dir;
    {
        HeadlessFixture fx;
        dir = fx.dataDir();
        PlayerPrefs::SetInt("cmpwas", 1);
        PlayerPrefs::SetFloat("volume", 0.25f);
        // Quotes and a two-byte UTF-8 letter have to survive being escaped and read back.
        PlayerPrefs::SetString("name", "Ann \"Q\" \xc3\xa9");
        PlayerPrefs::SetInt("gone", 3);
        // Deleted before the first write, so the key must not appear in the file.
        PlayerPrefs::DeleteKey("gone");
        PlayerPrefs::SetInt("retyped", 5);
        // A key holds one type at a time: the string takes the place of the int stored under the
        // same name.
        PlayerPrefs::SetString("retyped", "five");
        fx.Step();  // written at the end of the frame
        EXPECT_TRUE(fs::exists(fs::path(dir) / "playerprefs.json"));
        // The writing goes through a temporary name next to the target; after a finished save
        // nothing is left under it.
        EXPECT_FALSE(fs::exists(fs::path(dir) / "playerprefs.json.tmp"));

        PlayerPrefsStore again((fs::path(dir) / "playerprefs.json").string());
        EXPECT_EQ(again.GetInt("cmpwas"), 1);
        EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
        EXPECT_EQ(again.GetString("name"), "Ann \"Q\" \xc3\xa9");
        EXPECT_FALSE(again.HasKey("gone"));
        EXPECT_EQ(again.GetInt("retyped", -1), -1) << "a string read as int gives the default";
        EXPECT_EQ(again.GetString("retyped"), "five");
        EXPECT_EQ(again.GetInt("missing", 9), 9);
    }
}

TEST(PlayerPrefs, ACorruptFileIsLoggedKeptAsideAndReplacedByDefaults) {
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qb-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "playerprefs.json").string();
    // Different ways to be unreadable: broken syntax, an array where an object is needed, text in
    // the section for ints, and no content. The third one is valid JSON, so a parse check alone
    // would let it through.
    const char* bad[] = {"{not json", "[1,2]", "{\"int\": {\"a\": \"text\"}}", ""};
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        { std::ofstream(path) << content; }
        LogCapture capture;
        PlayerPrefsStore store(path);
        // The constructor does the recovery: it logs one error, moves the file to ".bad" and
        // starts with no keys.
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadAll(path + ".bad"), content);
        store.SetInt("a", 2);
        EXPECT_TRUE(store.Save());
        // A new store reads the saved file, which shows that saving works normally after the
        // recovery.
        EXPECT_EQ(PlayerPrefsStore(path).GetInt("a"), 2);
        // Frees the name for the next round; otherwise the next bad file would go to ".bad1" and
        // the check of ".bad" would see the old content.
        fs::remove(path + ".bad");
    }
    // A second bad file does not overwrite the first one kept aside.
    { std::ofstream(path) << "x1"; }
    { PlayerPrefsStore s(path); }
    { std::ofstream(path) << "x2"; }
    { PlayerPrefsStore s(path); }
    EXPECT_EQ(ReadAll(path + ".bad"), "x1");
    EXPECT_EQ(ReadAll(path + ".bad1"), "x2");
    fs::remove_all(dir);
}

TEST(PlayerPrefs, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    HeadlessFixture fx;
    LogCapture capture;
    PlayerPrefs::SetFloat("f", 1.5f);
    // JSON has no notation for NaN. The write is refused with one error, and the value stored
    // before it stays.
    PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(DataFolder, FollowsOverrideThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run. Afterwards oldXdg serves only to tell whether the variable was set.
    std::string saveXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DataFolder::DefaultPath(), "/tmp/xdg-test/quillbay");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", "", 1);
    // A variable that is set but empty counts as unset, so the path falls back to the home folder.
    // Where HOME is missing, this part is skipped.
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(DataFolder::DefaultPath(), std::string(home) + "/.local/share/quillbay");
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow,
    // and unset again if it was unset before.
    if (oldXdg) ::setenv("XDG_DATA_HOME", saveXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");

    // The fixture gives the engine a data folder of its own, and that override wins over both
    // variables.
    HeadlessFixture fx;
    EXPECT_EQ(DataFolder::Path(), fx.dataDir());
    EXPECT_EQ(fx.engine().dataPath(), fx.dataDir());
}

TEST(Assets, TextAndJsonByNameCachedUntilReleasedAndLoadedByReference) {
    HeadlessFixture fx;
    AssetStore& store = fx.engine().assets();
    store.RegisterText("settings/core.json", R"({"slots": 7})");
    store.RegisterText("bad.json", "{");
    auto json = store.LoadJson("settings/core.json");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["slots"], 7);
    EXPECT_TRUE(store.IsCached("settings/core.json"));
    // Releasing drops the cache entry.
    store.Release("settings/core.json");
    EXPECT_FALSE(store.IsCached("settings/core.json"));

    LogCapture capture;
    EXPECT_FALSE(store.LoadJson("bad.json"));
    EXPECT_EQ(store.LoadText("missing.txt"), nullptr);
    EXPECT_EQ(store.LoadText("../../etc/passwd"), nullptr);
    // One error each for the text that does not parse, the name that does not exist and the path
    // with parent steps.
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);

    int built = 0;
    // The counter shows how often the asset is built: the later Load must take the cached object
    // and leave it at 1.
    store.Register<std::string>("level-7", [&] {
        ++built;
        return std::make_shared<std::string>("layout");
    });
    AssetReference ref("level-7");
    auto op = ref.LoadAssetAsync<std::string>();
    // Even an asset built in memory is not ready at the call; the operation finishes with a frame,
    // so callers have to wait for it.
    EXPECT_FALSE(op->isDone());
    fx.Step();
    ASSERT_TRUE(op->succeeded());
    EXPECT_EQ(*ref.Asset<std::string>(), "layout");
    EXPECT_EQ(*store.Load<std::string>("level-7"), "layout");
    EXPECT_EQ(built, 1);
    // Releases the store's entry as well as the reference, so a later load would have to build the
    // asset again.
    ref.ReleaseAsset();
    EXPECT_FALSE(ref.IsValid());
    EXPECT_FALSE(store.IsCached("level-7"));
}

TEST(Assets, TheRootComesFromTheSettingElseTheSourceTree) {
    EXPECT_EQ(AssetStore::FindRoot("/some/where"), "/some/where");
    EXPECT_EQ(AssetStore::FindRoot(""), std::string(QB_SOURCE_DIR) + "/assets");
}

}  // namespace
}  // namespace qb::engine
