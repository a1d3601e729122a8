// The trackers over the performance, crash-report and attribution stand-ins.
#include <gtest/gtest.h>

#include "analytics/trackers/analytics_service.h"
#include <cstdio>
#include <fstream>

#include "model/manage/cvar.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/types/ad_info.h"
#include "platform/engine/data_folder.h"
#include "tests/analytics/analytics_fixture.h"

namespace qb {
namespace {

// The contexts and the current profile entity come from the base fixture. Tests fill in the
// settings fields they need before passing them to a tracker's Init.
class SdkTrackersTest : public testing::AnalyticsFixture {
protected:
    AnalyticsSettingsSO settings;
};

// A scene change with no load before it still sends a stop, with handle 0. Scene names map to
// fixed indices, and a name outside the known ones, such as "Builder1", gives 0. Calls accumulate
// during the loop, so back() picks the one just made.
TEST_F(SdkTrackersTest, LoadingTimesAreRecordedPerSceneAndStopWithoutAStartStopsHandleZero) {
    APTTracker apt;
    apt.SceneChanged("meta");
    auto stops = sdk::SdkCalls::Of("tuner", "StopRecordingLoadingTime");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].Arg("handle"), "0");
    for (const auto& [scene, index] : std::vector<std::pair<std::string, std::string>>{
             {"loading", "1"}, {"meta", "2"}, {"core", "3"}, {"Builder1", "0"}}) {
        apt.SceneLoad(scene);
        EXPECT_EQ(sdk::SdkCalls::Of("tuner", "StartRecordingLoadingTime").back().Arg("scene"), index) << scene;
        EXPECT_EQ(sdk::SdkCalls::Of("tuner", "StartLoadingGroup").back().Arg("state"), "5");
    }
}

TEST_F(SdkTrackersTest, CrashTagsFollowTheProfileOnceItIsReady) {
    // The event systems are executed by hand, which lets the test change the level first and
    // announce the ready profile later. Level 3 must leave no tag; level 8, set after the
    // announcement, must.
    AnyProfileReadyEventSystem ready(*contexts);
    PermLevelEventSystem level(*contexts);
    PermLevelPackEventSystem pack(*contexts);
    SentryTracker sentry;
    sentry.Init(settings);
    current->AddPermLevel(3);
    level.Execute();
    EXPECT_EQ(sdk::CrashReports::tags().count("profile.level"), 0u);  // still waiting
    contexts->profile().isProfileReady(true);
    ready.Execute();
    current->ReplacePermLevel(8);
    current->AddPermLevelPack("Levels");
    level.Execute();
    pack.Execute();
    EXPECT_EQ(sdk::CrashReports::tags().at("profile.level"), "8");
    EXPECT_EQ(sdk::CrashReports::tags().at("profile.levelPack"), "Levels");
    std::vector<std::string> attached;
    for (const auto& r : sdk::CrashReports::records())
        if (r.kind == "attachment") attached.push_back(r.message);
    // Comparing the whole list also checks that the save is attached exactly once.
    EXPECT_EQ(attached, std::vector<std::string>{engine::DataFolder::Join("profile.dat")})
        << "the save where the game keeps it, not in the working folder";
}

TEST_F(SdkTrackersTest, APurchaseGoesUnderThePurchaseTokenWithoutTheReceipt) {
    settings._AdjustPurchaseEventToken = "tok42";
    AdjustTracker adjust;
    adjust.Init(settings);
    adjust.TrackPaymentSucceed("gems_100", "EUR", Decimal::Parse("4.99"), "consumable", 1, "receipt-1");
    const auto events = sdk::SdkCalls::Of("attribution", "TrackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Arg("event_token"), "tok42");
    // The price passes through a double: 4.99 has no exact binary form, and with 17 significant
    // digits it prints as 4.9900000000000002.
    EXPECT_EQ(events[0].Arg("revenue"), "4.9900000000000002");
    EXPECT_EQ(events[0].Arg("product_id"), "gems_100");
    // Goes through all the arguments, so the receipt would be noticed under whatever name it was
    // sent.
    for (const auto& [k, v] : events[0].args) EXPECT_NE(v, "receipt-1") << k;
}

TEST_F(SdkTrackersTest, AdRevenueReachesTheAttributionSdkOnlyWhenItsVariableIsOnAndTheInfoIsTheMediations) {
    AdjustTracker adjust;
    const AdInfoApplovinMax ad("INTER", "net", "np", "pl", 0.01);
    adjust.TrackAdRevenue(AdType::Interstitial, "after_win", &ad);
    EXPECT_TRUE(sdk::SdkCalls::Of("attribution", "TrackAdRevenue").empty());
    // The fallback passed here is true, so a false result means the variable already has a value
    // of its own, and that value is off.
    EXPECT_FALSE(CVar::Declare("trackAdRevenue_Adjust").ValueOrDefault(true));
    CVar::Declare("trackAdRevenue_Adjust").SetValue(CVarValue(true));
    // With the variable on, missing ad info must still send nothing. The single call counted below
    // therefore belongs to the next line, which passes real info.
    adjust.TrackAdRevenue(AdType::Interstitial, "after_win", nullptr);
    adjust.TrackAdRevenue(AdType::Interstitial, "after_win", &ad);
    const auto revenues = sdk::SdkCalls::Of("attribution", "TrackAdRevenue");
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].Arg("source"), "applovin_max_sdk");
    // The unit is the place name given to TrackAdRevenue, while the placement comes from the ad
    // info.
    EXPECT_EQ(revenues[0].Arg("unit"), "after_win");
    EXPECT_EQ(revenues[0].Arg("placement"), "pl");
}

// Despite its name, SetAttributionChangedCb adds a callback and keeps the earlier ones: one report
// raises both counters to 1. The tracker also keeps the attribution for later reading.
TEST_F(SdkTrackersTest, EveryRegisteredCallbackHearsTheAttributionOnce) {
    AdjustTracker adjust;
    adjust.Init(settings);
    int first = 0, second = 0;
    adjust.SetAttributionChangedCb([&](const ITracker::IAttributionData*) { ++first; });
    adjust.SetAttributionChangedCb([&](const ITracker::IAttributionData*) { ++second; });
    const sdk::AttributionSdk::Attribution attribution{"ads", "spring"};
    sdk::AttributionSdk::ReportAttribution(&attribution);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(*adjust.AttributionData()->CampaignName(), "spring");
}

TEST_F(SdkTrackersTest, KeysNeverReachTheCallFile) {
    const std::string file = ::testing::TempDir() + "/analytics_sdks_test.jsonl";
    // Removes what an interrupted earlier run may have left, so the text checked below comes from
    // this run.
    std::remove(file.c_str());
    sdk::SdkCalls::SetFile(file);
    settings._AdjustKey = "secret-app-token";
    AdjustTracker adjust;
    adjust.Init(settings);
    sdk::SdkCalls::SetFile("");
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret-app-token"), std::string::npos);
    // Guards the check above, which an empty file would also pass: the Init call must have been
    // written, with "set" in place of the key.
    EXPECT_NE(text.find("\"app_token\":\"set\""), std::string::npos);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace qb
