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

// Points at the `calls` of the running AnalyticsRouterTest, which sets it in its constructor and
// clears it in its destructor. While it is null, Note drops what it is told.
Strings* gCalls = nullptr;

/// Records what reaches it; the first one can be told to throw.
class Recorder : public Tracker {
public:
    void Init(const IAnalyticsSettings&) override {
        // Noted before the throw, so a failed Init still shows in `calls`, and a test can tell
        // "called and failed" from "not called". SceneLoad keeps the same order.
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
        // The name is read at the time of the call, so a test has to set it before it drives the
        // router. With the name "a", Init leaves the entry "a Init".
        if (gCalls) gCalls->push_back(name + " " + what);
    }
    std::string name;
    bool throwInInit = false;
    bool throwInScene = false;
};

class AnalyticsRouterTest : public testing::AnalyticsFixture {
protected:
    AnalyticsRouterTest() { gCalls = &calls; }
    // This body runs before the member `calls` is destroyed, so the global does not outlive the
    // vector it points at.
    ~AnalyticsRouterTest() override { gCalls = nullptr; }
    Strings calls;
};

// A throw in a's Init must not keep b from starting, nor take a off the router's list. After
// ResumeSession `calls` holds a Init, b Init, a Resume, b Resume, so the last entry is b's and the
// one at size() - 2 is a's.
TEST_F(AnalyticsRouterTest, AFailingInitIsReportedOnceAndTheNextTrackerStillStarts) {
    AnalyticsRouter router;
    // The router keeps the tracker and hands back a reference. The tests go on using it after
    // adding a second tracker, so growing the router's list must not move the trackers already in
    // it.
    Recorder& a = router.AddTracker<Recorder>();
    Recorder& b = router.AddTracker<Recorder>();
    a.name = "a";
    b.name = "b";
    a.throwInInit = true;
    AnalyticsSettingsSO settings;
    router.Init(settings);
    EXPECT_EQ(calls, (Strings{"a Init", "b Init"}));
    int exceptions = 0;
    // Adds 1 for an exception record and 0 for any other kind; a total of 2 would mean the one
    // failure was reported twice.
    for (const auto& r : sdk::CrashReports::records()) exceptions += r.kind == "exception";
    EXPECT_EQ(exceptions, 1);
    // The failed tracker keeps receiving calls.
    router.ResumeSession();
    EXPECT_EQ(calls.back(), "b Resume");
    EXPECT_EQ(calls[calls.size() - 2], "a Resume");
}

// With no boundary around the call, the router guards each tracker on its own: a notes the scene
// and throws, the failure becomes an exception record, and b is still called.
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

// The order is relied on elsewhere: the consent test below takes the tracker at index 1 as the
// SentryTracker, so a new order in the service has to be followed there as well.
TEST_F(AnalyticsRouterTest, TheServiceWiresFourTrackersInOrderAndResumesTheSessionAtStart) {
    AnalyticsService service(*contexts);
    const auto& trackers = service.router().trackers();
    // ASSERT rather than EXPECT, because the lines below index up to 3 and a shorter list would be
    // read out of bounds.
    ASSERT_EQ(trackers.size(), 4u);
    EXPECT_NE(dynamic_cast<APTTracker*>(trackers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<SentryTracker*>(trackers[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<AdjustTracker*>(trackers[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<FirebaseAnalyticsTracker*>(trackers[3].get()), nullptr);
    service.StartService();
    EXPECT_EQ(sdk::SdkCalls::Of("attribution", "OnResume").size(), 1u);
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "app_open");
}

// Before the player's answer nothing that collects player data leaves: the event analytics, the
// attribution SDK and the crash reporter's save attachment. The answer sends or drops it.
TEST_F(AnalyticsRouterTest, ReportsMadeBeforeTheConsentAnswerGoOutOrAreDroppedByIt) {
    sdk::ConsentSdk::Script refused;
    // Consent stays required and the update also reports an error, so no consent is obtained. The
    // service has to take this outcome as a refusal and drop what it held.
    refused.statusAfterUpdate = sdk::ConsentSdk::Status::Required;
    refused.updateError = sdk::ConsentSdk::Error{2, "offline"};
    const struct {
        const char* name;
        sdk::ConsentSdk::Script script;
        bool allowed;
    } cases[] = {{"consent not required", {}, true}, {"the consent step failed", refused, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The SDK records are static and outlast a loop pass. The first case ends with two events
        // on record, so without a reset the second would fail its check that no event has left
        // before the answer.
        ForgetConsent();
        Clear();
        AnalyticsService service(*contexts);
        service.StartService();
        auto* crashReports = dynamic_cast<SentryTracker*>(service.router().trackers()[1].get());
        ASSERT_NE(crashReports, nullptr);
        crashReports->OnAnyProfileReady(nullptr);  // the save has loaded
        service.OnScreenChanged("map");
        service.router().SceneLoad("loading");
        EXPECT_TRUE(sdk::AppAnalyticsSdk::events().empty()) << "no event before the answer";
        EXPECT_TRUE(sdk::SdkCalls::Of("attribution").empty());
        EXPECT_FALSE(sdk::SdkCalls::Of("tuner").empty()) << "loading times do not wait";

        sdk::ConsentSdk::SetScript(c.script);
        UserConsentManager::Instance().HandleGdpr({});
        // Pumps until a round runs nothing, because work done on the main thread may queue more of
        // it. A single pump could leave part of the answer undelivered when the records are read
        // below.
        while (sdk::MainThread::Pump() > 0) {}
        Strings events;
        for (const auto& e : sdk::AppAnalyticsSdk::events()) events.push_back(e.name);
        Strings attribution;
        for (const auto& call : sdk::SdkCalls::Of("attribution")) attribution.push_back(call.call);
        int attachments = 0;
        for (const auto& r : sdk::CrashReports::records()) attachments += r.kind == "attachment";
        if (c.allowed) {
            // app_open comes from StartService and screen_view from OnScreenChanged("map"), both
            // made before the answer. The held reports must come out in that order, with the
            // attribution SDK started before it is told to resume.
            EXPECT_EQ(events, (Strings{"app_open", "screen_view"})) << "held in the order they were made";
            EXPECT_EQ(attribution, (Strings{"Start", "OnResume"}));
            EXPECT_EQ(attachments, 1);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_TRUE(attribution.empty());
            EXPECT_EQ(attachments, 0);
            // A consent given later through the privacy options starts the attribution SDK into
            // the running session; only the reports made from then on go out.
            sdk::ConsentSdk::SetStatus(sdk::ConsentSdk::Status::Obtained);
            UserConsentManager::Instance().ShowCMPFromSettings({});
            while (sdk::MainThread::Pump() > 0) {}
            // Empties the local list, not the SDK's record. Nothing was on record after the
            // refusal, so the full record read next must hold exactly the two calls the later
            // consent causes.
            attribution.clear();
            for (const auto& call : sdk::SdkCalls::Of("attribution")) attribution.push_back(call.call);
            EXPECT_EQ(attribution, (Strings{"Start", "OnResume"}));
            EXPECT_TRUE(sdk::AppAnalyticsSdk::events().empty());
            // The "map" screen reported before the refusal is gone for good; one event on record
            // after this call shows that the later consent did not bring it back.
            service.OnScreenChanged("settings");
            ASSERT_EQ(sdk::AppAnalyticsSdk::events().size(), 1u);
            EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "screen_view");
        }
    }
}

// Inside a boundary that catches and logs, a tracker's failure ends that report: the trackers
// after it miss it, and the caller goes on.
TEST_F(AnalyticsRouterTest, AtABoundaryAThrowEndsTheReportAndIsLoggedThere) {
    AnalyticsRouter router;
    Recorder& a = router.AddTracker<Recorder>();
    Recorder& b = router.AddTracker<Recorder>();
    a.name = "a";
    b.name = "b";
    a.throwInScene = true;
    LogCapture log;
    bool after = false;
    // Within AtBoundary the router lets the tracker's exception through instead of catching it per
    // tracker. It leaves the lambda before `after` is set and before b is called, and AtBoundary
    // logs it under the given name, records it and returns normally.
    EXPECT_NO_THROW(TrackerAggregator::AtBoundary("SceneAnalyticsSystem", [&] {
        router.SceneLoad("core");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(calls, (Strings{"a SceneLoad core"}));
    EXPECT_TRUE(log.Contains("SceneAnalyticsSystem: a tracker failed: scene"));
    EXPECT_EQ(sdk::CrashReports::records().back().kind, "exception");
    // Outside the boundary again, each tracker has its own guard.
    router.SceneLoad("meta");
    // a still throws here, yet b gets the scene. That shows the boundary's mode ended although its
    // body was left by an exception; had it stayed on, the last entry would be "a SceneLoad meta".
    EXPECT_EQ(calls.back(), "b SceneLoad meta");
}

TEST_F(AnalyticsRouterTest, PauseReportsReachTheTrackersOnlyWhenTheStatusChanges) {
    AnalyticsService service(*contexts);
    service.StartService();
    // Drops the OnResume that StartService itself causes, so the list below holds just what the
    // OnPause calls add.
    sdk::SdkCalls::ClearForTest();
    service.OnPause(false);  // already resumed at start
    service.OnPause(true);
    service.OnPause(true);
    service.OnPause(false);
    std::vector<std::string> hooks;
    for (const auto& c : sdk::SdkCalls::Of("attribution")) hooks.push_back(c.call);
    // Four calls make two hooks: false repeats the state set at start, the first true pauses, the
    // second true repeats it, and the last false resumes.
    EXPECT_EQ(hooks, (Strings{"OnPause", "OnResume"}));
}

TEST_F(AnalyticsRouterTest, AnAttributionLearntLaterReachesTheEventTrackerAsCampaignProperties) {
    AnalyticsService service(*contexts);
    service.StartService();
    // Null is a valid report and must leave the user properties untouched, which the count of 0 on
    // the next line checks.
    sdk::AttributionSdk::ReportAttribution(nullptr);  // a report without attribution changes nothing
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().count("campaign_source"), 0u);
    const sdk::AttributionSdk::Attribution attribution{"organic", "winter"};
    sdk::AttributionSdk::ReportAttribution(&attribution);
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().at("campaign_source"), "organic");
    EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().at("campaign_name"), "winter");
    AdjustTracker* adjust = nullptr;
    // Fills `adjust` through the reference on success. Both ASSERTs guard the dereference in the
    // last line, which would otherwise go through a null pointer.
    ASSERT_TRUE(service.router().TryGetAttributionTracker(adjust));
    ASSERT_NE(adjust->AttributionData(), nullptr);
    EXPECT_EQ(*adjust->AttributionData()->CampaignSource(), "organic");
}

class GlobalValuesTest : public testing::AnalyticsFixture {
protected:
    // Builds a new router and listener for each call, so nothing is carried over from one call to
    // the next and the result reflects the contexts as they are at that moment. The router has no
    // trackers, as only the generated values matter.
    ITracker::AdditionalAnalyticsData Generate() {
        AnalyticsRouter router;
        return DevovarizAnalyticsListener(router, *contexts).GenerateAdditionalAnalyticsData();
    }
};

// The permanent level is the one being played, so level 5 means 4 completed. A win that is not yet
// booked adds one, giving 5, when its entity has no pack or the pack "Levels"; with "Special" the
// count stays at 4.
TEST_F(GlobalValuesTest, APendingWinCountsOnlyForTheClassicPack) {
    current->AddPermLevel(5);
    EXPECT_EQ(Generate().levelCompletedCount, 4);
    const struct {
        const char* pack;  // nullptr: no pack
        int expected;
    } cases[] = {{nullptr, 5}, {"Levels", 5}, {"Special", 4}};
    for (const auto& c : cases) {
        // A null pack must not reach the trace as a C string, hence the replacement text.
        SCOPED_TRACE(c.pack ? c.pack : "no pack");
        ManageEntity* win = contexts->manage().CreateEntity();
        win->isLevelWinIntent(true);
        if (c.pack) win->AddLevelPack(c.pack);
        EXPECT_EQ(Generate().levelCompletedCount, c.expected);
        // Removes the win before the next case. Left in place, the "Levels" win would still be
        // pending when "Special" expects a count without it.
        win->Destroy();
    }
}

TEST_F(GlobalValuesTest, MissingComponentsGiveZeroAndEmptyTexts) {
    current->AddDiamonds(7);
    current->AddPowerupHint(2);
    LogCapture log;
    const auto d = Generate();
    // Without a level component the count is 0, not the -1 that taking one off a missing level
    // would give.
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
    // The try count sits on an entity of its own, marked by the isAnalytics flag, while the scene
    // and the payer flag are set on the context itself. The second Generate must pick up all
    // three.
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
