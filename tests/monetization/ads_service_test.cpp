// The ad service over the local ad network: the consent gate, the loading loop with its one
// chain and back-off, the single-show rule, the availability notices and the placement the
// notices carry; and a player who watches an ad from the more-lives popup by the pointer alone.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core_game/popups/consent_window.h"
#include "core_game/popups/more_lives_popup.h"
#include "model/manage/services.h"
#include "model/profile/ProfileMatcher.h"
#include "app/settings/settings_service.h"
#include "monetization/ads/ads_balans_settings.h"
#include "monetization/ads/interstitial_ads.h"
#include "tests/monetization/ads_fixture.h"

namespace qb::testing {
namespace {

using Sdk = sdk::AdMediation;

class AdsServiceTest : public AdsFixture {
protected:
    /// Started with consent given and both ads loaded.
    void StartLoaded() {
        // Start runs three frames and three more follow, which gives both ads time to load.
        // EndFrame then drops the start-up notices, so a test sees only its own.
        Start(true);
        ASSERT_TRUE(service->IsInitialized());
        Frame(3);
        ASSERT_TRUE(service->IsRewardAdReady());
        ASSERT_TRUE(service->IsInterstitialAdReady());
        EndFrame();
    }
    // Counts the availability notices for one placement since the last EndFrame. `result` is
    // written only when a notice is found, so a caller should preset it to the opposite of what it
    // expects.
    int Available(const std::string& placement, bool* result = nullptr) {
        int n = 0;
        for (ManageEntity* e : Notices())
            if (e->adInfo().placement == placement && e->hasAdStateAvailable()) {
                ++n;
                if (result) *result = e->adStateAvailable().result;
            }
        return n;
    }
};

TEST_F(AdsServiceTest, BeforeConsentEveryShowIsRefusedWithoutANoticeAndAcceptingOpensTheWay) {
    Start(false);
    EXPECT_EQ(service->state(), IService::State::Started) << "start-up does not wait for the answer";
    EXPECT_FALSE(service->IsInitialized());
    ASSERT_EQ(Window(), "GDPRWindow") << "a player without the flag is asked";
    int failed = 0;
    service->ShowRewardAd("more_lives", [](const std::string&, int) { ADD_FAILURE(); }, [&] { ++failed; });
    // Starts as true, so the false below proves that the callback ran.
    bool finished = true;
    service->ShowInterstitialAd("interstitialAfterLevel", [&](bool shown) { finished = shown; });
    // No frame has passed since the calls: a refusal is answered inside the call itself.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(service->IsRewardAdReady());

    // Gives the window time to open before the button is clicked.
    Seconds(0.6f);
    auto* w = engine::GameObject::FindObjectOfType<UIGDPRWindow>();
    ASSERT_NE(w, nullptr);
    ClickOn(w, "Frame/AcceptButton");
    // Accepting saves the flag, settles the consent step and starts the first loads. This takes
    // several frames, more than the two ClickOn runs.
    Frame(4);
    EXPECT_TRUE(ProfileFlags::IsSet(contexts->profile(), ProfileFlags::GdprAccepted())) << "saved with the profile";
    EXPECT_TRUE(Sdk::hasUserConsent());
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_TRUE(service->IsRewardAdReady()) << "the first loading pass ran";
}

// What the mediation SDK hears is the consent form's result; every way the step can end opens
// the ads, personalised only with a consent that came without an error.
TEST_F(AdsServiceTest, EveryConsentOutcomeStartsTheAdsPersonalisedOnlyWithConsent) {
    using Consent = sdk::ConsentSdk;
    // The consent step is scripted in two stages, the status update and then the form, and each
    // stage can end in a status or an error.
    struct Case {
        const char* name;
        Consent::Status afterUpdate;
        bool updateError;
        Consent::Status afterForm;
        bool formError;
        // Expected both for the consent passed to mediation and for the permission to collect
        // data; the two have to agree.
        bool personalised;
    };
    // Both error rows script Obtained as the form's status, so their false can only come from the
    // error: an error outweighs the status. The dismissed row has no error, and there the status
    // alone decides.
    const Case cases[] = {
        {"not required", Consent::Status::NotRequired, false, Consent::Status::Obtained, false, true},
        {"form obtained", Consent::Status::Required, false, Consent::Status::Obtained, false, true},
        {"form dismissed", Consent::Status::Required, false, Consent::Status::Required, false, false},
        {"update error", Consent::Status::Required, true, Consent::Status::Obtained, false, false},
        {"form error", Consent::Status::Required, false, Consent::Status::Obtained, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old service is destroyed before the static state is reset, so nothing of the
        // previous case can act on the new one. The contexts are kept for the whole loop.
        service.reset();
        Consent::ResetForTest();
        UserConsentManager::ResetForTest();
        Sdk::ResetForTest();
        Consent::Script script;
        script.statusAfterUpdate = c.afterUpdate;
        if (c.updateError) script.updateError = Consent::Error{3, "no network"};
        script.statusAfterForm = c.afterForm;
        if (c.formError) script.formError = Consent::Error{5, "form failed"};
        // Set before Start, because starting runs the consent step.
        Consent::SetScript(script);
        // The game's own consent flag is already saved, so its window stays out of the way and the
        // script alone decides the outcome.
        Start(true);
        Frame(3);
        EXPECT_TRUE(service->IsInitialized()) << "the step ended, so ads load";
        EXPECT_EQ(Sdk::hasUserConsent(), c.personalised);
        EXPECT_EQ(UserConsentManager::Instance().DataCollectionAllowed(), c.personalised);
    }
}

TEST_F(AdsServiceTest, InALevelTheConsentWindowWaitsForTheMap) {
    // Set before Start and without an event, so the service finds itself inside a level when it
    // starts.
    network.scene = "DevoVariz";
    Start(false);
    EXPECT_EQ(Window(), "") << "the level start is not held behind it";
    // Becoming ready is not enough by itself: this scene also keeps the window back, and only the
    // next one opens it.
    network.Enter("Preloader");
    EXPECT_EQ(Window(), "");
    network.Enter("Builder1");
    Frame(2);
    EXPECT_EQ(Window(), "GDPRWindow");
}

TEST_F(AdsServiceTest, AnAcceptedPlayerIsNotAskedAgain) {
    Start(true);
    EXPECT_EQ(Window(), "");
    EXPECT_TRUE(service->IsInitialized());
}

TEST_F(AdsServiceTest, AvailabilityRepeatsAtMostEveryTenSecondsAndAChangeIsToldAtOnce) {
    Sdk::Script script;
    // With no fill nothing gets loaded, so the first request has to report that no ad is
    // available.
    script.fill = false;
    Sdk::SetScript(script);
    Start(true);
    Frame(3);
    EndFrame();
    auto ask = [&] { service->ShowRewardAd("more_lives", {}, [] {}); };
    ask();
    bool result = true;
    EXPECT_EQ(Available("more_lives", &result), 1);
    EXPECT_FALSE(result);
    EndFrame();
    // 5 s is inside the ten-second limit, so the same false is not told again.
    wall.AdvanceWall(TimeSpan::FromSeconds(5));
    ask();
    EXPECT_EQ(Available("more_lives"), 0) << "the same result 5 s later is dropped";
    // The network fills now: the next request finds an ad.
    script.fill = true;
    Sdk::SetScript(script);
    Seconds(40.f);  // the loading loop's wait has grown with the failures
    ASSERT_TRUE(service->IsRewardAdReady());
    // Drops whatever was reported while loading, so the count of 1 below belongs to the next
    // request alone.
    EndFrame();
    // The test has now moved the wall clock 5 + 1 = 6 s since the first notice, still under ten,
    // so only the changed result can explain a new one.
    wall.AdvanceWall(TimeSpan::FromSeconds(1));
    ask();
    EXPECT_EQ(Available("more_lives", &result), 1) << "a different result 1 s later is told at once";
    EXPECT_TRUE(result);
}

TEST_F(AdsServiceTest, TwoRewardedRequestsInOneFrameGiveOneAdAndOneFailureAndTheNoticesNameTheShownPlacement) {
    StartLoaded();
    int rewards = 0, firstFailed = 0, secondFailed = 0;
    service->ShowRewardAd("more_lives", [&](const std::string&, int amount) { rewards += amount; }, [&] { ++firstFailed; });
    // No frame runs between the two calls, so the first ad is still showing when this request
    // arrives.
    service->ShowRewardAd("powerups_panel", [&](const std::string&, int) { ADD_FAILURE(); }, [&] { ++secondFailed; });
    EXPECT_EQ(secondFailed, 1) << "refused at once";
    EXPECT_EQ(Available("powerups_panel"), 0) << "a refusal while one shows is not reported";
    // Carries the first ad from its start to its close, so the start and finish notices are both
    // there to check.
    Frame(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(firstFailed, 0);
    EXPECT_EQ(Sdk::shows(), 1);
    bool started = false, finished = false;
    for (ManageEntity* e : Notices()) {
        // The refused request came while the ad was showing, and it must not overwrite the
        // placement the service remembers for its notices.
        EXPECT_EQ(e->adInfo().placement, "more_lives") << "the shown ad's placement, not the refused one's";
        started |= e->hasAdStateStarted();
        if (e->hasAdStateFinished()) {
            finished = true;
            EXPECT_EQ(e->adStateFinished().result, AdAction::Watched);
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(finished);
    // The wall clock was not moved in this test, so the finish time has to equal the present time
    // exactly.
    EXPECT_EQ(service->GetLastFinishTime(AdType::Rewarded), DateTime::Now());
}

TEST_F(AdsServiceTest, EveryRewardedShowEndsInExactlyOneCallback) {
    struct Case {
        Sdk::Outcome outcome;
        int rewards, failures;
        AdAction action;
        // False only for DisplayFailed. That row expects no finish notice, so its `action` is
        // never compared.
        bool finishNotice;
    };
    for (Case c : {Case{Sdk::Outcome::Completed, 1, 0, AdAction::Watched, true},
                   Case{Sdk::Outcome::ClickedAndCompleted, 1, 0, AdAction::Clicked, true},
                   Case{Sdk::Outcome::ClosedEarly, 0, 1, AdAction::Cancel, true},
                   Case{Sdk::Outcome::DisplayFailed, 0, 1, AdAction::Cancel, false}}) {
        // Each row needs a new service and new contexts. The framework's own SetUp and TearDown
        // surround the loop, so every SetUp is still matched by a TearDown.
        TearDown();
        SetUp();
        Sdk::Script script;
        script.outcome = c.outcome;
        // SetUp resets the mediation script, so this has to come after it, and before the ads
        // load.
        Sdk::SetScript(script);
        StartLoaded();
        int rewards = 0, failures = 0;
        service->ShowRewardAd("more_lives", [&](const std::string&, int) { ++rewards; }, [&] { ++failures; });
        Frame(3);
        // One of the two counts is 1 and the other 0 in each row: a second callback, or none at
        // all, fails here.
        EXPECT_EQ(rewards, c.rewards) << static_cast<int>(c.outcome);
        EXPECT_EQ(failures, c.failures) << static_cast<int>(c.outcome);
        bool finished = false;
        for (ManageEntity* e : Notices())
            if (e->hasAdStateFinished()) {
                finished = true;
                EXPECT_EQ(e->adStateFinished().result, c.action);
            }
        EXPECT_EQ(finished, c.finishNotice) << static_cast<int>(c.outcome);
        // The service may have loaded the next ad by now, but a ready ad together with a show
        // count of zero would mean that the request never reached mediation.
        EXPECT_FALSE(service->IsRewardAdReady() && Sdk::shows() == 0);
    }
}

TEST_F(AdsServiceTest, NetworkFlapsKeepOneLoadingChainThatAsksEverySecondWhileOnline) {
    Sdk::Script script;
    script.fill = false;
    Sdk::SetScript(script);
    Start(true);
    Frame(2);
    // Five switches off and on with no frame in between. Each return online is a chance to start
    // one more loading chain.
    for (int i = 0; i < 5; ++i) {
        network.Set(false);
        network.Set(true);
    }
    EXPECT_TRUE(service->loadingScheduled());
    // Taken after the flaps, so loads made before or during them are left out.
    const int before = Sdk::loads();
    Seconds(10.f);
    // Two units, one pass a second however often the loads fail: one chain, not one per flap.
    EXPECT_GE(Sdk::loads() - before, 2 * 9);
    // Ten seconds at one pass a second with two units make about 20 loads, and the range of 18 to
    // 22 allows one pass either way. A second chain would double the number.
    EXPECT_LE(Sdk::loads() - before, 2 * 11);
    EXPECT_FLOAT_EQ(service->retryDelay(), 1.f);
    network.Set(false);
    // Long enough for the pass that was already scheduled to run and find the network gone. The
    // same wait again then shows that nothing restarts the chain.
    Seconds(40.f);
    EXPECT_FALSE(service->loadingScheduled()) << "offline: the chain ends after its next pass";
    const int offline = Sdk::loads();
    Seconds(40.f);
    EXPECT_EQ(Sdk::loads(), offline);
    script.fill = true;
    Sdk::SetScript(script);
    network.Set(true);
    // Covers the 1 s before the first pass and leaves half a second for the load to finish.
    Seconds(1.5f);
    EXPECT_TRUE(service->IsRewardAdReady()) << "back online the loop starts 1 s later";
    EXPECT_FLOAT_EQ(service->retryDelay(), 1.f);
}

TEST_F(AdsServiceTest, TheSettingsKeepTheirDefaultsForMistypedFieldsAndTheLinksUseTheHost) {
    LogCapture log;
    auto s = AdvertisementSettingsSO::FromJson(nlohmann::json::parse(
        R"({"_precacheRewarded": "yes", "_MediationKey": "secret-key", "_MediationRewardedUnitId": 7, "_webHost": "https://h"})"));
    // A string in place of a flag and a number in place of a string each keep the default and log
    // an error, hence at least two errors. The well-formed key between them is still read.
    EXPECT_TRUE(s->PrecacheRewarded());
    EXPECT_EQ(s->MediationKey(), "secret-key");
    EXPECT_EQ(s->MediationRewardedUnitId(), "");
    EXPECT_GE(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(log.Contains("secret-key")) << "keys are never logged";
    Start(true);
    // The second capture watches the running service, whose key and rewarded unit id come from the
    // fixture's settings.
    LogCapture run;
    Frame(5);
    EXPECT_FALSE(run.Contains("test-key"));
    EXPECT_FALSE(run.Contains("rewarded-unit"));
    std::vector<std::string> opened;
    bed.fx().engine().urlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The links are built from the fixture's host, not from the one in `s`, which is only parsed
    // and never given to the service.
    service->OpenTermsOfUse();
    service->OpenPrivacyPolicy();
    EXPECT_EQ(bed.fx().engine().openedUrls(),
              (std::vector<std::string>{"https://host.test/terms-of-use.html", "https://host.test/privacy-policy.html"}));
}

// The player's road: the ad button of the more-lives popup, the test ad's countdown, its close
// button, and the heart.
class AdsPlayTest : public AdsFixture {};

TEST_F(AdsPlayTest, TheMoreLivesAdButtonShowsTheTestAdAndItsCloseAfterTheCountdownPaysAHeart) {
    // The fixture does not register these screens, so they are added here before the popup is
    // opened.
    RegisterMoreLivesScreens(ScreenFactoryRegistry::Default());
    // With a presenter installed the ad becomes a window with a 3 s countdown, and its result
    // waits for the player to close it.
    InstallTestAdPresenter(3.f);
    // Joins the popup to the service. The popup understands only a bool, so a reward becomes true
    // and a failure false. Both callbacks hold their own copy of `done`, because either may run
    // long after this function has returned.
    SetCoreRewardedAds([](const std::string& placement, std::function<void(bool)> done) {
        ServicesInstance::Advertisement()->ShowRewardAd(
            placement, [done](const std::string&, int) { done(true); }, [done] { done(false); });
    });
    Start(true);
    Frame(3);
    ASSERT_TRUE(service->IsRewardAdReady());
    auto* lives = frame->OpenWindow("MoreLivesPopup", std::make_shared<UIMoreLivesPopupWindowProperties>());
    ASSERT_NE(lives, nullptr);
    Seconds(0.6f);
    ClickOn(lives, "Frame/AdsButton");
    // Time for the ad window to open, and well short of the 3 s countdown, so the close button has
    // to be hidden still.
    Seconds(0.6f);
    ASSERT_EQ(Window(), UITestAdWindow::kId);
    auto* ad = engine::GameObject::FindObjectOfType<UITestAdWindow>();
    ASSERT_NE(ad, nullptr);
    engine::Transform* close = ad->screenObject()->transform()->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->gameObject()->activeSelf()) << "no close during the countdown";
    EXPECT_EQ(ProfileFlags::IsSet(contexts->profile(), ProfileFlags::GdprAccepted()), true);
    // Together with the 0.6 s above, 3.6 s have passed, which is beyond the countdown.
    Seconds(3.f);
    ASSERT_TRUE(close->gameObject()->activeSelf());
    ClickOn(ad, "CloseButton");
    Frame(2);
    // The heart arrives as a Reward entity in the profile that names its placement as the source,
    // so the test looks for that entity and not for a changed heart count.
    std::vector<ProfileEntity*> rewards;
    for (ProfileEntity* e : contexts->profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) rewards.push_back(e);
    ASSERT_EQ(rewards.size(), 1u) << "one heart for the watched ad";
    EXPECT_EQ(rewards[0]->hearts().amount, 1);
    EXPECT_EQ(rewards[0]->rewardAdSource().value, "more_lives");
}

// The test ad of an interstitial closed by the player after the run's systems were torn down and
// their entities destroyed (the scene ended under the ad): the answer touches nothing of them
// (run under AddressSanitizer in the asan preset), and the queue that waited is not called.
TEST_F(AdsPlayTest, AnInterstitialClosedAfterItsSystemWasTornDownTouchesNothingOfIt) {
    InstallTestAdPresenter(1.f);
    auto rules = AdsBalansSettingsSO::FromJson(
        nlohmann::json::parse(R"({"_interstitials": {"interstitialAfterLose": {"active": true}}})"));
    auto global = GlobalSettingsSO::FromJson(nlohmann::json::object());
    // ShowInterstitial and the system take their rules from the settings service, which the
    // fixture does not provide, so this test builds its own.
    global->Set<IAdsBalansSettings>("AdsBalansSettings", rules);
    EngineSettingsService settingsService(*contexts, nullptr);
    settingsService.SetupService(global);
    contexts->manage().ReplaceSettingsService(&settingsService);
    Start(true);
    Frame(3);
    ASSERT_TRUE(service->IsInterstitialAdReady());

    // The first pass keeps the torn-down system in memory and the second frees it. The late answer
    // must neither wake the one nor reach into the other.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the system destroyed" : "the system torn down");
        auto system = std::make_unique<InterstitialAdsSystem>(*contexts);
        system->Initialize();
        system->Activate();
        int continued = 0;
        ShowInterstitial action("interstitialAfterLose", contexts);
        ASSERT_TRUE(action.HandleAction(nullptr, [&continued] { ++continued; }));
        // Execute shows the ad, but the answer waits until its window closes, so `continued` is
        // still 0 when the scene ends.
        system->Execute();
        Seconds(0.6f);
        ASSERT_EQ(Window(), UITestAdWindow::kId);
        auto* ad = engine::GameObject::FindObjectOfType<UITestAdWindow>();
        ASSERT_NE(ad, nullptr);

        // The scene ends under the ad: its entities go first, then the system.
        std::vector<ManageEntity*> owned;
        // Collected first and destroyed afterwards, because destroying an entity changes the set
        // being walked.
        for (ManageEntity* e : contexts->manage().GetEntities())
            if (e->hasAdSettings() || e->hasAnyLevelWinIntentListener()) owned.push_back(e);
        // An empty list would mean that nothing was destroyed under the ad, and the test would
        // prove nothing.
        ASSERT_FALSE(owned.empty());
        for (ManageEntity* e : owned) e->Destroy();
        // TearDown has to cope with entities that are already gone, as they are when the scene
        // clears them first.
        system->TearDown();
        if (destroyed) system.reset();
        // With the 0.6 s above this makes 2.1 s, past the 1 s countdown, so the close button is
        // visible.
        Seconds(1.5f);
        engine::Transform* close = ad->screenObject()->transform()->Find("CloseButton");
        ASSERT_TRUE(close && close->gameObject()->activeSelf());
        // Closing the ad makes the service answer the old show request, which is the moment this
        // test is about.
        ClickOn(ad, "CloseButton");
        Seconds(0.6f);
        EXPECT_NE(Window(), UITestAdWindow::kId) << "the ad has closed";
        EXPECT_EQ(continued, 0) << "the queue went with the run";
        // The second pass asserts that an ad window opens, so it needs another interstitial loaded
        // before it begins.
        Frame(30);  // the service loads the next one
    }
}

}  // namespace
}  // namespace qb::testing
