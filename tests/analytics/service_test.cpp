// The router's fan-out, the service's start and pause, and the global values it generates.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/trackers/analytics_service.h"
#include "core/base/log.h"
#include "tests/analytics/analytics_fixture.h"

namespace qb {
namespace {

using Strings = std::vector<std::string>;

Strings* gCalls = nullptr;

/// Records what reaches it; the first one can be told to throw.
class Recorder : public Tracker {
public:
    void Init(const IAnalyticsSettings&) override {
        Note("Init");
        if (throwInInit) throw std::runtime_error("no key");
    }
    void SendEvent(const std::string& n, const AnalyticsTextMap*, bool) override { Note("SendEvent " + n); }
    void SendEvent(const std::string& n, const AnalyticsValueMap*, bool) override { Note("SendEvent " + n); }
    void ResumeSession() override { Note("Resume"); }
    void PauseSession() override { Note("Pause"); }
    void SceneLoad(const std::string& s) override {
        Note("SceneLoad " + s);
        if (throwInScene) throw std::runtime_error("scene");
    }
    void TrackAttributionChanged(const IAttributionData*) override { Note("Attribution"); }
    void Note(const std::string& what) {
        if (gCalls) gCalls->push_back(name + " " + what);
    }
    std::string name;
    bool throwInInit = false;
    bool throwInScene = false;
};

class AnalyticsRouterTest : public testing::AnalyticsFixture {
protected:
    AnalyticsRouterTest() { gCalls = &calls; }
    ~AnalyticsRouterTest() override { gCalls = nullptr; }
    Strings calls;
};

TEST_F(AnalyticsRouterTest, AFailingInitIsReportedOnceAndTheNextTrackerStillStarts) {
    AnalyticsRouter router;
    Recorder& a = router.AddTracker<Recorder>();
    Recorder& b = router.AddTracker<Recorder>();
    a.name = "a";
    b.name = "b";
    a.throwInInit = true;
    AnalyticsSettingsSO settings;
    router.Init(settings);
    EXPECT_EQ(calls, (Strings{"a Init", "b Init"}));
    int exceptions = 0;
    for (const auto& r : sdk::CrashReports::records()) exceptions += r.kind == "exception";
    EXPECT_EQ(exceptions, 1);
    // The failed tracker keeps receiving calls.
    router.ResumeSession();
    EXPECT_EQ(calls.back(), "b Resume");
    EXPECT_EQ(calls[calls.size() - 2], "a Resume");
}

TEST_F(AnalyticsRouterTest, AThrowInAnyOtherCallReachesNeitherTheCallerNorStopsTheOthers) {
    AnalyticsRouter router;
    Recorder& a = router.AddTracker<Recorder>();
    Recorder& b = router.AddTracker<Recorder>();
    a.name = "a";
    b.name = "b";
    a.throwInScene = true;
    EXPECT_NO_THROW(router.SceneLoad("core"));
    EXPECT_EQ(calls, (Strings{"a SceneLoad core", "b SceneLoad core"}));
    EXPECT_EQ(sdk::CrashReports::records().back().kind, "exception");
}

TEST_F(AnalyticsRouterTest, TheServiceWiresFourTrackersInOrderAndResumesTheSessionAtStart) {
    AnalyticsService service(*contexts);
    const auto& trackers = service.router().trackers();
    ASSERT_EQ(trackers.size(), 4u);
    EXPECT_NE(dynamic_cast<APTTracker*>(trackers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<SentryTracker*>(trackers[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<AdjustTracker*>(trackers[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<FirebaseAnalyticsTracker*>(trackers[3].get()), nullptr);
    service.StartService();
    EXPECT_EQ(sdk::SdkCalls::Of("attribution", "OnResume").size(), 1u);
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "app_open");
}

TEST_F(AnalyticsRouterTest, AttributionAndEventAnalyticsStartOnlyOnceConsentIsGiven) {
    ForgetConsent();
    AnalyticsService service(*contexts);
    service.StartService();
    service.router().SceneLoad("Preloader");
    EXPECT_TRUE(sdk::AppAnalyticsSdk::events().empty()) << "no event before the answer";
    EXPECT_TRUE(sdk::SdkCalls::Of("attribution").empty());
    EXPECT_FALSE(sdk::SdkCalls::Of("tuner").empty()) << "loading times do not wait";

    // A failed consent step leaves them off; the privacy options form completed later starts them.
    sdk::ConsentSdk::Script failing;
    failing.statusAfterUpdate = sdk::ConsentSdk::Status::Required;
    failing.updateError = sdk::ConsentSdk::Error{2, "offline"};
    sdk::ConsentSdk::SetScript(failing);
    UserConsentManager::Instance().HandleGdpr({});
    while (sdk::MainThread::Pump() > 0) {}
    EXPECT_TRUE(sdk::AppAnalyticsSdk::events().empty());

    sdk::ConsentSdk::SetStatus(sdk::ConsentSdk::Status::Obtained);
    UserConsentManager::Instance().ShowCMPFromSettings({});
    while (sdk::MainThread::Pump() > 0) {}
    ASSERT_FALSE(sdk::AppAnalyticsSdk::events().empty());
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "app_open");
    EXPECT_EQ(sdk::SdkCalls::Of("attribution", "OnResume").size(), 1u) << "started into the running session";
    service.router().SceneLoad("core");
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().size(), 1u) << "scene loads are no events";
    service.OnScreenChanged("settings");
    EXPECT_GE(sdk::AppAnalyticsSdk::events().size(), 2u) << "later reports reach it";
}

TEST_F(AnalyticsRouterTest, PauseReportsReachTheTrackersOnlyWhenTheStatusChanges) {
    AnalyticsService service(*contexts);
    service.StartService();
    sdk::SdkCalls::ClearForTest();
    service.OnPause(false);  // already resumed at start
    service.OnPause(true);
    service.OnPause(true);
    service.OnPause(false);
    std::vector<std::string> hooks;
    for (const auto& c : sdk::SdkCalls::Of("attribution")) hooks.push_back(c.call);
    EXPECT_EQ(hooks, (Strings{"OnPause", "OnResume"}));
}

TEST_F(AnalyticsRouterTest, AnAttributionLearntLaterReachesTheEventTrackerAsCampaignProperties) {
    AnalyticsService service(*contexts);
    service.StartService();
    sdk::AttributionSdk::ReportAttribution(nullptr);  // a report without attribution changes nothing
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().count("campaign_source"), 0u);
    const sdk::AttributionSdk::Attribution attribution{"organic", "winter"};
    sdk::AttributionSdk::ReportAttribution(&attribution);
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().at("campaign_source"), "organic");
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().at("campaign_name"), "winter");
    AdjustTracker* adjust = nullptr;
    ASSERT_TRUE(service.router().TryGetAttributionTracker(adjust));
    ASSERT_NE(adjust->AttributionData(), nullptr);
    EXPECT_EQ(*adjust->AttributionData()->CampaignSource(), "organic");
}

class GlobalValuesTest : public testing::AnalyticsFixture {
protected:
    ITracker::AdditionalAnalyticsData Generate() {
        AnalyticsRouter router;
        return DevovarizAnalyticsListener(router, *contexts).GenerateAdditionalAnalyticsData();
    }
};

TEST_F(GlobalValuesTest, APendingWinCountsOnlyForTheClassicPack) {
    current->AddPermLevel(5);
    EXPECT_EQ(Generate().levelCompletedCount, 4);
    const struct {
        const char* pack;  // nullptr: no pack
        int expected;
    } cases[] = {{nullptr, 5}, {"Levels", 5}, {"Special", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack ? c.pack : "no pack");
        ManageEntity* win = contexts->manage().CreateEntity();
        win->isLevelWinIntent(true);
        if (c.pack) win->AddLevelPack(c.pack);
        EXPECT_EQ(Generate().levelCompletedCount, c.expected);
        win->Destroy();
    }
}

TEST_F(GlobalValuesTest, MissingComponentsGiveZeroAndEmptyTexts) {
    current->AddDiamonds(7);
    current->AddPowerupHint(2);
    LogCapture log;
    const auto d = Generate();
    EXPECT_EQ(d.levelCompletedCount, 0);
    EXPECT_EQ(d.diamondAmount, 7);
    EXPECT_EQ(d.powerupHintAmount, 2);
    EXPECT_EQ(d.powerupUndoAmount, 0);
    EXPECT_EQ(d.playTimeInSeconds, 0);
    EXPECT_EQ(d.currentScene, "");
    EXPECT_EQ(d.currentScreen, "");
    EXPECT_FALSE(d.isPersonSpentMoneyInGame);
    EXPECT_TRUE(log.Contains("Analytics: level_completed_count=0, global_level_count=0"));
    contexts->liveops().SetAnalyticsScene("core");
    contexts->liveops().isPayer(true);
    LiveopsEntity* analytics = contexts->liveops().CreateEntity();
    analytics->isAnalytics(true);
    analytics->AddLevelTryCount(12);
    const auto later = Generate();
    EXPECT_EQ(later.currentScene, "core");
    EXPECT_TRUE(later.isPersonSpentMoneyInGame);
    EXPECT_EQ(later.globalLevelStartCount, 12);
}

}  // namespace
}  // namespace qb
