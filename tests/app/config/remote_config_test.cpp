/*
 * Checks how a configured value gets to its reader, in three stages: the console variables alone,
 * the fetching service over the remote config SDK, and the booted app that joins the two. The
 * variables live as entities in the shared Contexts, so those tests begin with a new one. The
 * service's timers follow a manual clock and the SDK's answers wait for the main-thread pump, so a
 * fetch happens when a test moves time with At or runs frames.
 */
#include <fstream>

#include "app/config/cvars.h"
#include "app/config/firebase_service.h"
#include "app/services/basic_services.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "tests/app/app_fixture.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

using testing::AppFixture;

class CVarsTest : public ::testing::Test {
protected:
    // A variable keeps the default of its first reader in these contexts. Left over from an
    // earlier test, it would decide what a later one reads.
    void SetUp() override { Contexts::sharedInstance(std::make_unique<Contexts>()); }
    void TearDown() override { Contexts::sharedInstance(std::make_unique<Contexts>()); }
};

TEST_F(CVarsTest, TheCatalogueDeclaresItsKeysInOrder) {
    const auto& keys = CVars::Keys();
    // Pins the size of the catalogue; adding or removing a key means changing this number, and the
    // checks on the first, sixth and last key hold the order.
    EXPECT_EQ(keys.size(), 53u);
    EXPECT_STREQ(keys.front().name, "startLevelInterstitialTimeout");
    EXPECT_STREQ(keys[5].name, "interstitialAfterWin");
    EXPECT_EQ(keys[5].type, CVars::Type::Json);
    EXPECT_STREQ(keys.back().name, "firebase_debug_flag");
    // Equal addresses: the accessor and a declaration by name lead to the same variable, so a
    // value set through one is seen through the other.
    EXPECT_EQ(&CVars::offers_autoshow_delay_sec(), &CVar::Declare("offers_autoshow_delay_sec"));
    CVars::DeclareAll();
    EXPECT_NE(Contexts::sharedInstance().manage().GetEntityWithCVar("battlepass_id"), nullptr);
}

// The first read stores 3 as the value. The later defaults 9 and 11 find it set and are ignored,
// whether they come through CVars::Value or the variable itself.
TEST_F(CVarsTest, TheFirstReadersDefaultSticks) {
    EXPECT_EQ(CVars::Value("quillbay_winstreakForGift", 3), 3);
    EXPECT_EQ(CVars::Value("quillbay_winstreakForGift", 9), 3);
    EXPECT_EQ(CVars::quillbay_winstreakForGift().ValueOrDefault(11), 3);
}

TEST_F(CVarsTest, ARemoteValueOverridesAndIsParsedAtEachRead) {
    // No reader has given a default yet. The text "5" is stored as it is and becomes the number 5
    // in the read below, whose default 1 is not used.
    CVars::tiles_per_level_min().SetRemote(CVarValue(std::string("5")));
    EXPECT_EQ(CVars::Value("tiles_per_level_min", 1), 5) << "a remote value set before any read";
    CVar& flag = CVars::firebase_debug_flag();
    EXPECT_FALSE(CVars::Value("firebase_debug_flag", false));
    flag.SetRemote(CVarValue(std::string("true")));
    EXPECT_TRUE(CVars::Value("firebase_debug_flag", false));
    EXPECT_TRUE(flag.entity()->isRemcfg());
}

// Parsing happens in the read, so a failure leaves the stored text alone: "five" throws for an int
// reader and still comes back as a string afterwards. The same "5" is a valid int and an invalid
// bool.
TEST_F(CVarsTest, ARemoteTextThatIsNotTheReadersTypeFailsToTheReaderAndStays) {
    CVars::battlepass_min_level().SetRemote(CVarValue(std::string("five")));
    EXPECT_THROW(CVars::Value("battlepass_min_level", 20), FormatException);
    EXPECT_EQ(CVars::Value("battlepass_min_level", std::string("x")), "five");
    CVar::Declare("quillbay_autoSaw").SetRemote(CVarValue(std::string("5")));
    EXPECT_EQ(CVars::Value("quillbay_autoSaw", std::int32_t{0}), 5);
    EXPECT_THROW(CVars::Value("quillbay_autoSaw", true), FormatException) << "\"5\" is no boolean";
}

// ---- the service over the SDK stand-in ----

class FirebaseServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        sdk::MainThread::Clear();
        sdk::RemoteConfig::DefaultInstance().ResetForTest();
        // FirebaseService is given nothing but the contexts, so the time service that runs its
        // timers is placed there before a test starts it.
        manage().ReplaceTimeService(&time);
        manage().timeServiceEntity()->ReplaceService(&time);
    }
    void TearDown() override {
        // The service ends first and the main-thread queue is emptied after it, so that no queued
        // call reaches the service once it is destroyed.
        firebase.TerminateService();
        sdk::MainThread::Clear();
        sdk::RemoteConfig::DefaultInstance().ResetForTest();
        Log::SetQuiet(false);
    }
    ManageContext& manage() { return contexts.manage(); }
    /// Game time moves to `seconds`; the timers and the main thread run three times (timer
    /// additions apply at the update after their start, each SDK answer at the next pump).
    void At(float seconds) {
        // An absolute time, not a step, so the calls within a test have to go forward.
        clock.SetTime(seconds);
        for (int i = 0; i < 3; ++i) {
            time.UpdateTimers();
            sdk::MainThread::Pump();
        }
    }
    int Fetches(const LogCapture& log) const {
        int n = 0;
        // Counts fetches by the exact text of the log line; if the service words it differently,
        // this returns 0 and the counting tests fail.
        for (const auto& line : log.lines()) n += line.message == "Firebase: запрос remote config";
        return n;
    }

    // The order of these members matters: each is built from ones above it, and destruction runs
    // in reverse, so the service goes before the time service, the contexts and the clock.
    ManualClock clock;
    ScopedClock scoped{clock};
    Contexts contexts;
    TimeService time{contexts};
    FirebaseService firebase{contexts};
};

TEST_F(FirebaseServiceTest, StartsAtOnceAndFetchesAgainFiveGameMinutesAfterTheFetchWasHandled) {
    LogCapture log;
    firebase.StartService();
    EXPECT_EQ(firebase.state(), IService::State::Started) << "never waits for the SDK";
    EXPECT_FALSE(firebase.ready());
    At(10.f);
    EXPECT_TRUE(firebase.ready());
    EXPECT_EQ(Fetches(log), 1);
    // The interval runs from the time the first fetch was handled, at 10 s, which makes the next
    // one due at 310 s. At 309 s the count is still 1, and at 310.5 s it is 2.
    At(10.f + 299.f);
    EXPECT_EQ(Fetches(log), 1);
    At(10.f + 300.5f);
    EXPECT_EQ(Fetches(log), 2);
}

TEST_F(FirebaseServiceTest, AFailedFetchIsLoggedAndTheNextStillComesAfterTheInterval) {
    // Just the first fetch fails. Its failure has to start the interval as a success would, or the
    // fetch expected at 300.5 s would not come.
    sdk::RemoteConfig::DefaultInstance().FailNextFetches(1);
    LogCapture log;
    firebase.StartService();
    At(0.f);
    EXPECT_TRUE(log.Contains("FetchComplete was unsuccessful\nLastFetchStatus: Failure"));
    At(300.5f);
    EXPECT_EQ(Fetches(log), 2);
}

TEST_F(FirebaseServiceTest, AFailedDependencyCheckLeavesTheServiceWithoutFetches) {
    sdk::RemoteConfig::SetDependencyStatusForTest(sdk::DependencyStatus::UnavailableMissing);
    LogCapture log;
    firebase.StartService();
    // Well past one interval, so the 0 below also rules out a later try.
    At(400.f);
    EXPECT_TRUE(log.Contains("Firebase: не инициализированы зависимости: UnavailableMissing"));
    EXPECT_EQ(Fetches(log), 0);
}

// The early listener is called at 0 s and 301 s. The late one gets the current values inside
// AddOnVarsFetched and then those of 301 s, so both end with two calls.
TEST_F(FirebaseServiceTest, ListenersGetEveryValueAtEachActivationAndLateListenersAtOnce) {
    sdk::RemoteConfig::DefaultInstance().SetFetchedForTest({{"a", "1"}, {"b", "two"}});
    std::vector<RemoteVars> early, late;
    firebase.AddOnVarsFetched([&early](const RemoteVars& v) { early.push_back(v); });
    firebase.StartService();
    At(0.f);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0], (RemoteVars{{"a", "1"}, {"b", "two"}}));
    firebase.AddOnVarsFetched([&late](const RemoteVars& v) { late.push_back(v); });
    EXPECT_EQ(late.size(), 1u) << "current values at once";
    At(301.f);
    EXPECT_EQ(early.size(), 2u) << "unchanged values are handed on again";
    EXPECT_EQ(late.size(), 2u);
}

TEST_F(FirebaseServiceTest, RegisteredVariablesGetTheirTypedValueAndANameRegistersOnce) {
    sdk::RemoteConfig::DefaultInstance().SetFetchedForTest({{"speed", "2.5"}});
    double speed = 0;
    EXPECT_TRUE(firebase.RegisterRemoteVariable("speed", std::function<void(double)>([&speed](double v) { speed = v; }), 1.0));
    // The name is taken, so this returns false and the first handler stays in place: it is the one
    // that receives "2.5" as the number 2.5.
    EXPECT_FALSE(firebase.RegisterRemoteVariable("speed", std::function<void(double)>([](double) {}), 3.0));
    firebase.StartService();
    At(0.f);
    EXPECT_DOUBLE_EQ(speed, 2.5);
    EXPECT_TRUE(firebase.UnregisterRemoteVariable("speed"));
    EXPECT_FALSE(firebase.UnregisterRemoteVariable("speed"));
}

// ---- the whole path: remote values become console variables ----

class RemoteValuesTest : public AppFixture {};

TEST_F(RemoteValuesTest, FetchedKeysBecomeConsoleVariablesFlaggedRemote) {
    // Set after SetUp, whose ResetFrame clears the remote config, and before Boot, which starts
    // the service that fetches it.
    sdk::RemoteConfig::DefaultInstance().SetFetchedForTest({{"tiles_per_level_max", "12"}, {"some_new_key", "hello"}});
    Boot();
    Frames(5);
    ManageEntity* known = contexts().manage().GetEntityWithCVar("tiles_per_level_max");
    ASSERT_NE(known, nullptr);
    EXPECT_TRUE(known->isRemcfg());
    EXPECT_EQ(CVars::Value("tiles_per_level_max", 3), 12);
    ManageEntity* unknown = contexts().manage().GetEntityWithCVar("some_new_key");
    ASSERT_NE(unknown, nullptr) << "keys no code declares become console variables too";
    EXPECT_TRUE(unknown->isRemcfg());
    EXPECT_EQ(CVar::Declare("some_new_key").ValueOrDefault(""), "hello");
}

TEST_F(RemoteValuesTest, TheSourceFileInTheDataFolderIsRead) {
    {
        // The inner scope closes the stream, so the file is fully written before Boot leads to its
        // being read.
        std::ofstream out(engine.dataDir() + "/remote_config.json");
        out << R"({"battlepass_id": "season-7", "battlepass_length_in_days": 14})";
    }
    Boot();
    Frames(5);
    EXPECT_EQ(CVars::Value("battlepass_id", std::string("none")), "season-7");
    // The JSON number 14 reaches an int reader just as a text value would, and wins over the
    // default 28.
    EXPECT_EQ(CVars::Value("battlepass_length_in_days", 28), 14);
}

}  // namespace
}  // namespace qb
