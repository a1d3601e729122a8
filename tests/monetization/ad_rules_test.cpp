// The ad rules: placement settings with their remote values, the interstitial rules (wins, the
// game-start pause, the no-interstitials purchase, payers) and rewarded ads on the spend road
// (views per reward and the pause after it, one ad per frame, the offline message).
#include <gtest/gtest.h>

#include "app/config/cvars.h"
#include "app/settings/settings_service.h"
#include "core/systems/feature.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileMatcher.h"
#include "monetization/ads/ads_balans_settings.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/rewarded_ads.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/support/manual_clock.h"

namespace qb::testing {
namespace {

/// Shows every ad at once and says how it went.
class InstantAds : public IAdvertisementService {
public:
    // Always ready, so a request that shows no ad was stopped by the rules under test and not by
    // the service.
    bool IsInitialized() const override { return true; }
    bool NeedShowCMPSettings() override { return false; }
    void OpenCMPSettings() override {}
    void OpenTermsOfUse() override {}
    void OpenPrivacyPolicy() override {}
    bool IsRewardAdReady() override { return true; }
    void ShowRewardAd(const std::string& placement, std::function<void(const std::string&, int)> onReward,
                      std::function<void()> onFailed) override {
        // The placement is recorded before the outcome is chosen, so a failed view is listed too.
        // The offline test counts on this: one paid and one failed view make two entries.
        rewarded.push_back(placement);
        // Exactly one of the two callbacks runs, and it runs inside this call, so the answer is
        // there before the caller's next line.
        if (pays) onReward("reward", 1);
        else onFailed();
    }
    void ShowInterstitialAd(const std::string& placement, std::function<void(bool)> onFinish) override {
        interstitials.push_back(placement);
        // Reports a shown ad straight away, so a test can count the results right after one
        // Execute.
        onFinish(true);
    }
    std::vector<std::string> rewarded, interstitials;
    bool pays = true;
};

class AdRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed start time makes the pauses measurable: a test moves the clock by hand and knows
        // how far it stands from the start.
        clock.SetUtcNow(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc));
        // The pointer is taken after the swap, because one read earlier would refer to the
        // instance that was replaced.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // Level 20 lies above the limits of 5 and 10 used below. The tests of those limits set
        // their own level on each side of them.
        current->AddPermLevel(20);
        // The contexts get plain pointers to members of the fixture, which keeps ownership.
        contexts->manage().ReplaceAdvertisementService(&ads);
        contexts->manage().ReplaceApplicationService(&network);
    }
    // Runs before the members are destroyed, so the shared contexts do not keep pointers to `ads`,
    // `network` and `settings`.
    void TearDown() override { Contexts::sharedInstance(std::make_unique<Contexts>()); }

    // Puts the parsed rules into otherwise empty global settings and hands those to a settings
    // service the contexts point to. `rules` is the same object, so a test can also query it
    // directly. Each test calls this before it builds its systems.
    void UseRules(const std::string& json) {
        rules = AdsBalansSettingsSO::FromJson(nlohmann::json::parse(json));
        auto global = GlobalSettingsSO::FromJson(nlohmann::json::object());
        global->Set<IAdsBalansSettings>("AdsBalansSettings", rules);
        settings = std::make_unique<EngineSettingsService>(*contexts, nullptr);
        settings->SetupService(global);
        contexts->manage().ReplaceSettingsService(settings.get());
    }
    // A placement's running state, such as its counter and the end of its pause, sits on this
    // entity and not in `rules`, so the tests read it here after the systems have run.
    ManageEntity* Placement(const std::string& id) { return contexts->manage().GetEntityWithAdSettings(id); }

    ManualClock clock;
    // Declared after `clock` and therefore destroyed before it, since members go in reverse order.
    ScopedClock clockScope{clock};
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    InstantAds ads;
    FakeNetwork network;
    std::shared_ptr<AdsBalansSettingsSO> rules;
    std::unique_ptr<EngineSettingsService> settings;
};

TEST_F(AdRulesTest, RemoteValuesReplaceAPlacementAndItsEntityCarriesWhatItsParametersName) {
    UseRules(R"({"_interstitials": {"interstitialAfterWin": {"active": true, "skipUntilLevel": 5, "skipUntilWins": 2}},
                 "_rewarded": {"rewardedWof": {"active": true, "countForRewardFirstTimePerLevel": 1}}})");
    IInterstitialAdSettings* win = rules->GetInterstitialAdSettings("interstitialAfterWin");
    ASSERT_NE(win, nullptr);
    // The limit itself is still skipped: with skipUntilLevel 5, level 5 is refused and level 6 is
    // the first to pass.
    current->ReplacePermLevel(5);
    EXPECT_FALSE(AdSystemsUtils::SkipUntilLevelIsOk(win));
    current->ReplacePermLevel(6);
    EXPECT_TRUE(AdSystemsUtils::SkipUntilLevelIsOk(win));

    // No system is involved here. UpdateSettings alone has to give the entity the components its
    // parameters name.
    ManageEntity* e = contexts->manage().CreateEntity();
    e->AddAdSettings("interstitialAfterWin");
    AdSystemsUtils::UpdateSettings(e, win);
    ASSERT_TRUE(e->hasAdSettingsSkipUntilWins());
    // Set to 1 so that the 0 expected later can only come from a component that was removed and
    // added again, not from one that was kept.
    e->ReplaceAdSettingsSkipUntilWins(1);
    // This value leaves out skipUntilWins. It replaces the whole placement; if it were merged over
    // the JSON above, the 2 from there would keep the counter alive.
    CVars::interstitialAfterWin().SetRemote(CVarValue(std::string(R"({"active":true,"skipUntilLevel":5})")));
    AdSystemsUtils::UpdateSettings(e, rules->GetInterstitialAdSettings("interstitialAfterWin"));
    EXPECT_FALSE(e->hasAdSettingsSkipUntilWins()) << "the parameter went, so did its counter";
    CVars::interstitialAfterWin().SetRemote(CVarValue(std::string(R"({"active":true,"skipUntilWins":2})")));
    AdSystemsUtils::UpdateSettings(e, rules->GetInterstitialAdSettings("interstitialAfterWin"));
    ASSERT_TRUE(e->hasAdSettingsSkipUntilWins());
    EXPECT_EQ(e->adSettingsSkipUntilWins().counter, 0) << "it comes back fresh";
    CVars::interstitialAfterWin().SetRemote(CVarValue(std::string(R"({"active":false})")));
    // The settings are fetched again after the remote change instead of relying on the earlier
    // pointer. A placement that is switched off is still found, but it has no parameters.
    win = rules->GetInterstitialAdSettings("interstitialAfterWin");
    EXPECT_FALSE(win->IsActive());
    EXPECT_TRUE(win->Params().empty());

    // One parameter brings two components here: countForRewardFirstTimePerLevel needs the view
    // counter and the per-level skip.
    ManageEntity* wof = contexts->manage().CreateEntity();
    wof->AddAdSettings("rewardedWof");
    AdSystemsUtils::UpdateSettings(wof, rules->GetRewardedAdSettings("rewardedWof"));
    EXPECT_TRUE(wof->hasAdSettingsCountForReward() && wof->hasAdSettingsSkipCountALevel());
    // An unknown placement gives null and not an inactive default, so a caller has to check the
    // pointer.
    EXPECT_EQ(rules->GetRewardedAdSettings("rewardedNowhere"), nullptr);
}

TEST_F(AdRulesTest, InterstitialsFollowTheWinCountTheStartPauseThePurchaseAndThePayerRule) {
    UseRules(R"({"_pauseFromSessionStartInSeconds": 60,
                 "_interstitials": {"interstitialAfterWin": {"active": true, "skipUntilWins": 2},
                                    "interstitialAfterLose": {"active": true, "showToPayers": 1}}})");
    InterstitialAdsSystem system(*contexts);
    system.Initialize();
    system.Activate();
    int callbacks = 0;
    // HandleAction takes the callback that lets the queue go on, and Execute gives the system its
    // turn to decide. `callbacks` has to rise by one for each request, whether or not an ad is
    // shown.
    auto request = [&](const char* id) {
        ShowInterstitial action(id, contexts);
        ASSERT_TRUE(action.HandleAction(nullptr, [&] { ++callbacks; }));
        system.Execute();
    };
    // Calls the listener method directly. The intent entity exists only for that call.
    auto win = [&] {
        ManageEntity* intent = contexts->manage().CreateEntity();
        system.OnAnyLevelWinIntent(intent);
        intent->Destroy();
    };
    // Two wins satisfy skipUntilWins, which leaves the 60 s start pause as the reason for the
    // refusal below.
    win();
    win();
    request("interstitialAfterWin");
    EXPECT_TRUE(ads.interstitials.empty()) << "the game has only just started";
    // 61 s is just past the pause. No win is added before the next request, so its success shows
    // that the refused one left the count at 2.
    clock.AdvanceWall(TimeSpan::FromSeconds(61));
    request("interstitialAfterWin");
    EXPECT_EQ(ads.interstitials.size(), 1u) << "a refused request reset nothing";
    EXPECT_EQ(Placement("interstitialAfterWin")->adSettingsSkipUntilWins().counter, 0);
    // The shown ad took the counter to 0. This win makes it 1, below the required 2, so the
    // request is refused; the next win makes it 2 and the ad is shown.
    win();
    request("interstitialAfterWin");
    EXPECT_EQ(ads.interstitials.size(), 1u) << "one win since the last attempt";
    win();
    request("interstitialAfterWin");
    EXPECT_EQ(ads.interstitials, (std::vector<std::string>{"interstitialAfterWin", "interstitialAfterWin"}));
    EXPECT_EQ(callbacks, 4) << "the queue goes on after every request";

    // Two wins follow, so interstitialAfterWin has its count and only the payer rule can stop it.
    // interstitialAfterLose sets showToPayers and takes the total from 2 to 3.
    contexts->liveops().isPayer(true);
    win();
    win();
    request("interstitialAfterWin");
    request("interstitialAfterLose");
    EXPECT_EQ(ads.interstitials.size(), 3u);
    EXPECT_EQ(ads.interstitials.back(), "interstitialAfterLose") << "a payer sees only the placement open to payers";
    // The same placement was shown one request earlier, so the purchase is the only thing that
    // changed. The callbacks add up to 4 + 2 + 1 = 7.
    current->AddNoInterstitials(1);
    request("interstitialAfterLose");
    EXPECT_EQ(ads.interstitials.size(), 3u) << "the purchase removes them all";
    EXPECT_EQ(callbacks, 7);
    // Torn down while its contexts still exist, because the fixture replaces them next.
    system.TearDown();
}

TEST_F(AdRulesTest, TheNoAdsOfferIsOnAboveItsLevelForNonPayersWithInterstitialsOnUntilBought) {
    UseRules(R"({"_noInterstitialsMinLevel": 10, "_noInterstitialsProductId": "no_ads"})");
    EXPECT_EQ(NoInterstitialsExtentions::NoInterstitialsProductId(), "no_ads");
    // The minimum level is exclusive: with 10 configured, level 10 gets no offer and level 11
    // does.
    current->ReplacePermLevel(10);
    EXPECT_FALSE(NoInterstitialsExtentions::IsActive());
    current->ReplacePermLevel(11);
    EXPECT_TRUE(NoInterstitialsExtentions::IsActive());
    // From here each condition is broken alone and restored before the next, so every false has a
    // single cause.
    contexts->liveops().isPayer(true);
    EXPECT_FALSE(NoInterstitialsExtentions::IsActive()) << "a payer is never offered it";
    contexts->liveops().isPayer(false);
    CVars::interstitialsEnabled().SetRemote(CVarValue(false));
    EXPECT_FALSE(NoInterstitialsExtentions::IsActive()) << "nothing to remove";
    // Switched on again first, so that the last false comes from the purchase and not from this
    // switch.
    CVars::interstitialsEnabled().SetRemote(CVarValue(true));
    current->AddNoInterstitials(1);
    EXPECT_TRUE(NoInterstitialsExtentions::IsBought());
    EXPECT_FALSE(NoInterstitialsExtentions::IsActive());
}

class RewardedRoadTest : public AdRulesTest {
protected:
    void SetUp() override {
        AdRulesTest::SetUp();
        // The rules go in before the systems are made: three views for one reward, then a pause of
        // 60 s.
        UseRules(R"({"_rewarded": {"rewardedMoreLives": {"active": true, "countForReward": 3, "pauseInSeconds": 60}}})");
        feature = std::make_unique<Feature>("ads");
        // The systems run in the order they are added. The internet check comes before the system
        // that spends the request, so an offline request is held back before an ad is asked for.
        feature->Add(std::make_unique<RewardedAdCheckInternetSystem>(*contexts));
        feature->Add(std::make_unique<SpendRewardedAdSystem>(*contexts));
        feature->Add(std::make_unique<BlockWhenRewardAdsSystem>(*contexts));
        feature->Add(std::make_unique<RewardedAdsPropertiesSystem>(*contexts));
        feature->Add(std::make_unique<AdCallbackSystem>(*contexts));
        feature->Initialize();
    }
    void TearDown() override {
        // The systems' collectors watch these contexts' groups: they go first.
        feature->TearDown();
        feature.reset();
        AdRulesTest::TearDown();
    }
    // Both phases make up a frame: Execute reacts to the requests, and Cleanup ends what should
    // last for one frame only.
    void Frame() {
        feature->Execute();
        feature->Cleanup();
    }
    std::unique_ptr<Feature> feature;
};

TEST_F(RewardedRoadTest, ThreeViewsMakeOneRewardThenThePlacementPauses) {
    std::vector<bool> paid;
    for (int view = 1; view <= 3; ++view) {
        RequestRewardedAd(*contexts, "rewardedMoreLives", [&](bool ok) { paid.push_back(ok); });
        Frame();
        ManageEntity* e = Placement("rewardedMoreLives");
        ASSERT_NE(e, nullptr);
        // The counter reads 1, 2, 0: the third view reaches countForReward and the count starts
        // again.
        EXPECT_EQ(e->adSettingsCountForReward().counter, view % 3) << "view " << view;
        // The clock does not move in this test, so a wait time in the future can only come from
        // the 60 s pause set on view 3.
        EXPECT_EQ(e->adWaitUntil().time > DateTime::Now(), view == 3) << "the pause starts with the reward";
        EXPECT_TRUE(e->isAdActive()) << "a pausing placement stays on offer";
    }
    // The callback reports the view and not the completed count, so the first two views answer
    // true as well.
    EXPECT_EQ(paid, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(contexts->profile().GetGroup(ProfileMatcher::RewardedAd()).GetEntities().empty())
        << "no request is left to reach a save";
}

TEST_F(RewardedRoadTest, OneAdPerFrameAFailureCountsNothingAndOfflineOpensTheMessage) {
    std::vector<bool> answers;
    // Both requests are waiting when the frame runs. One gets the ad; the other is answered false
    // without reaching the ad service.
    RequestRewardedAd(*contexts, "rewardedMoreLives", [&](bool ok) { answers.push_back(ok); });
    RequestRewardedAd(*contexts, "rewardedMoreLives", [&](bool ok) { answers.push_back(ok); });
    Frame();
    EXPECT_EQ(ads.rewarded.size(), 1u);
    // Which request is answered first is not part of the rule, so the answers are sorted, and
    // false sorts before true.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // The counter stands at 1 from the paid view above. A failed view has to leave it there,
    // neither adding to it nor clearing it.
    ads.pays = false;
    answers.clear();
    RequestRewardedAd(*contexts, "rewardedMoreLives", [&](bool ok) { answers.push_back(ok); });
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(Placement("rewardedMoreLives")->adSettingsCountForReward().counter, 1) << "only the paid view counts";

    // The field is set directly and no change event is sent, so the check has to read the network
    // state itself when a request arrives.
    network.online = false;
    answers.clear();
    RequestRewardedAd(*contexts, "rewardedMoreLives", [&](bool ok) { answers.push_back(ok); });
    Frame();
    EXPECT_EQ(ads.rewarded.size(), 2u) << "no ad is asked for offline";
    auto dialogues = contexts->manage().GetGroup(ManageMatcher::StartDialogueIntent()).GetEntities();
    ASSERT_EQ(dialogues.size(), 1u);
    ManageEntity* dialogue = *dialogues.begin();
    EXPECT_EQ(dialogue->startDialogueIntent().dialogueId, DialogueID("no-connection"));
    EXPECT_TRUE(answers.empty()) << "the request waits for the message to close";
    // Runs what closing the message would run, which releases the waiting request with false.
    dialogue->callback().callback();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace qb::testing
