// The lives popup through the UI frame and the profile's economy: it refills for goods once per
// press, closes by itself when the hearts are full, tells its opener after closing whether the
// player has a heart, shows the time to the next heart, hides the map's side panels while up,
// and the goods bar's "+" opens it without an opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/more_lives_popup.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/hearts/hearts_systems.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "ui/widgets/time_panel.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

// The tests compare whole captions with these texts, so a change of wording here must be made in
// the expectations too. The placeholders are filled in order: with one heart of five, "Hearts: {0}
// / {1}" is expected as "Hearts: 1 / 5".
const char* kTexts = R"({"core": {
  "core.moreLives.title": "More lives", "core.moreLives.hearts": "Hearts: {0} / {1}",
  "core.moreLives.nextHeart": "Next heart in {0}", "core.moreLives.full": "Your hearts are full",
  "core.moreLives.refill": "Refill", "core.moreLives.watchAd": "Watch an ad: +1 ❤️"}})";

// SetUp asserts that both numbers match the settings in force, so a changed default fails there at
// once and not later as a wrong time or count in some test.
constexpr int kMax = 5;        // the built-in profile settings
constexpr int kTimeout = 1800;  // seconds per heart, the same

using Result = UIMoreLivesPopupController::Result;

// The economy systems belong to the fixture and run only when a test calls them, while the bed
// runs the UI frames. A test can therefore stop between a press, its payment, the payout and the
// window's closing animation, and look at the state at each point.
class MoreLivesPopupTest : public ::testing::Test {
protected:
    // The order matters: the shared contexts are replaced first because the player entity and all
    // the systems are made on them, and the screens are registered before the UI that opens them
    // is built. A test that sets nothing starts with no hearts and no diamonds.
    void SetUp() override {
        EconomySettings::Reset();
        ASSERT_EQ(EconomySettings::Profile().maxHearts(), kMax);
        ASSERT_EQ(EconomySettings::Profile().heartRegenerateTimeout(), kTimeout);
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddHearts(0);
        current->AddDiamonds(0);
        spend = std::make_unique<SpendSystem>(*contexts);
        spend->Initialize();
        reward = std::make_unique<RewardSystem>(*contexts);
        heartsEvents = std::make_unique<HeartsEventSystem>(*contexts);
        regenerate = std::make_unique<HeartsRegenerateSystem>(*contexts);
        spend->Activate();
        reward->Activate();
        heartsEvents->Activate();
        // Requests for a screen are only recorded here, so a test sees which id was asked for
        // while no shop window covers the popup.
        ProfileContextExtension::SetOpenScreen([this](const std::string& id) { shops.push_back(id); });
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        RegisterMoreLivesScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, kTexts);
    }
    // These hooks outlive a single test but point into it: the string table is a member, the
    // screen opener captures the fixture, and one ad handler captures a local variable. They are
    // taken out here so that the next test doesn't call into destroyed objects.
    void TearDown() override {
        ui::Strings(nullptr);
        ProfileContextExtension::SetOpenScreen({});
        SetCoreRewardedAds({});
        EconomySettings::Reset();
    }
    /// The profile systems' answer to what the popup asked, as one frame of them runs it.
    void RunEconomy() {
        // The order lets one call carry a refill to its end: the spend pays and makes a reward,
        // the reward adds the hearts, and then the hearts events go out. Cleanup comes after all
        // three have executed. Regeneration is not part of the pass; tests that need it call
        // Normalise themselves first.
        spend->Execute();
        reward->Execute();
        heartsEvents->Execute();
        reward->Cleanup();
        spend->Cleanup();
    }
    /// Opens the popup from the level flow with actions that record themselves; waits until it has come in.
    UIMoreLivesPopupController* Open() {
        UIMoreLivesPopupProperties flow;
        flow.onHeartAvailable = [this] { calls.push_back("heart"); };
        flow.onCancel = [this] { calls.push_back("cancel"); };
        // The result is null when the window didn't open or has another type, so callers assert on
        // it before use.
        auto* w = dynamic_cast<UIMoreLivesPopupController*>(
            ui->OpenWindow("MoreLivesPopup", std::make_shared<UIMoreLivesPopupWindowProperties>(flow)));
        if (w) bed.Run(0.5f);
        return w;
    }
    // An empty string stands for "no window open"; the checks against "" after a closing rely on
    // this.
    std::string Window() { return ui->CurrentWindow().value_or(std::string()); }
    /// Whether an entry of the top panel's goods band shows.
    bool TopShows(const std::string& entry) {
        // The panel itself isn't checked for null, so TopPanel must have been shown before this is
        // called. An entry counts as showing only when its parents are active too.
        engine::Transform* t = ui->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/" + entry);
        return t && t->gameObject()->activeInHierarchy();
    }
    TimePanel* TopTimer() {
        engine::Transform* t = ui->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/Timer");
        return t ? t->gameObject()->GetComponent<TimePanel>() : nullptr;
    }
    engine::Transform* Find(IUIScreenController* c, const std::string& path) {
        return c->screenObject()->transform()->Find(path);
    }
    // Unlike TopShows this reads only the object's own flag, whatever its parents do. A path that
    // isn't found counts as not active.
    bool Active(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        return t && t->gameObject()->activeSelf();
    }
    std::string TextAt(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // Invokes the button's click event directly, with no pointer, raycast or input module, so it
    // works without an EventSystem; ClickOn is used where the real input route matters. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void Press(engine::Transform* root, const std::string& path) {
        engine::Transform* t = root->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* b = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick().Invoke();
    }
    void Press(IUIScreenController* c, const std::string& path) { Press(c->screenObject()->transform(), path); }
    int Hearts() { return current->hearts().amount; }
    // Counts the spend requests that wait for an answer, which is how the tests see that a second
    // press added none.
    int PendingSpends() {
        return static_cast<int>(contexts->profile().GetGroup(ProfileMatcher::SpendIntent()).GetEntities().size());
    }

    // The wall clock is the test's before the engine wraps it.
    ManualClock wall;
    // Members are built in the order of declaration and destroyed in reverse, so the clock is in
    // place before the bed is made and is still there while the bed is torn down.
    ScopedClock useWall{wall};
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<SpendSystem> spend;
    std::unique_ptr<RewardSystem> reward;
    std::unique_ptr<HeartsEventSystem> heartsEvents;
    std::unique_ptr<HeartsRegenerateSystem> regenerate;
    std::vector<std::string> shops;
    std::vector<std::string> calls;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(MoreLivesPopupTest, HeartsBecomingFullWhileOpenCloseItAtOnceAndTheOpenerHearsOfTheHeart) {
    enum class By { Regeneration, RefillElsewhere, AdHeart };
    for (By by : {By::Regeneration, By::RefillElsewhere, By::AdHeart}) {
        calls.clear();
        // The start is chosen so that each way ends exactly at the maximum. The timestamp below
        // lies 3660 seconds back, which holds two whole intervals of 1800, so regeneration turns 3
        // into 5; the ad gives one heart, 4 to 5; the refill fills whatever is missing.
        current->ReplaceHearts(by == By::AdHeart ? kMax - 1 : kMax - 2);
        // Two intervals and a bit since the running one began.
        current->ReplaceHeartsSpendTimestamp(wall.LocalNow().AddSeconds(-(2 * kTimeout + 60)));
        // This handler answers inside the call, so for the ad case the reward already exists when
        // RunEconomy starts.
        SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(true); });
        UIMoreLivesPopupController* w = Open();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(Window(), "MoreLivesPopup");
        switch (by) {
            case By::Regeneration: regenerate->Normalise(); break;
            case By::RefillElsewhere: ProfileContextExtension::FillHeartsIntent(contexts->profile()); break;
            case By::AdHeart: w->UI_WatchAds(); break;
        }
        RunEconomy();
        EXPECT_EQ(Hearts(), kMax) << static_cast<int>(by);
        // The result is settled as soon as the hearts are full, while the window is still on its
        // way out. The opener's action waits for the frames run below.
        EXPECT_EQ(w->result(), Result::AddHeart) << static_cast<int>(by);
        EXPECT_TRUE(calls.empty()) << "not before the window is gone";
        bed.Run(0.5f);
        EXPECT_EQ(Window(), "") << static_cast<int>(by);
        EXPECT_EQ(calls, (std::vector<std::string>{"heart"})) << static_cast<int>(by);
        EXPECT_EQ(w->result(), Result::Undefined) << "once per closing";
        // The closed window no longer listens: later hearts do not close or call anything.
        current->ReplaceHearts(1);
        RunEconomy();
        current->ReplaceHearts(kMax);
        RunEconomy();
        bed.Run(0.5f);
        EXPECT_EQ(calls.size(), 1u);
        // The listener component must be gone from the player entity, not merely silent, or the
        // next round would start with one left over.
        ASSERT_FALSE(current->hasHeartsListener());
    }
}

// The hearts fill up in the middle of the opening animation, when the window can't close yet. The
// popup has to keep that in mind and close by itself afterwards, since no further change of the
// hearts will come to remind it.
TEST_F(MoreLivesPopupTest, HeartsFullWhileTheWindowStillComesInCloseItOnceItHasComeIn) {
    current->ReplaceHearts(kMax - 1);
    UIMoreLivesPopupProperties flow;
    flow.onHeartAvailable = [this] { calls.push_back("heart"); };
    auto* w = dynamic_cast<UIMoreLivesPopupController*>(
        ui->OpenWindow("MoreLivesPopup", std::make_shared<UIMoreLivesPopupWindowProperties>(flow)));
    ASSERT_NE(w, nullptr);
    // A single frame starts the animation without finishing it, which the assertion below
    // confirms.
    bed.Step();
    ASSERT_TRUE(w->IsAnimated() && !w->IsVisible()) << "still coming in";
    ProfileContextExtension::FillHeartsIntent(contexts->profile());
    RunEconomy();
    // Longer than the usual half second, because the rest of the coming in and the whole going out
    // both have to fit.
    bed.Run(1.f);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"heart"}));
}

TEST_F(MoreLivesPopupTest, ARefillIsPaidOnceFillsTheHeartsAndClosesTheWindow) {
    const IWithGoodsItem& price = EconomySettings::GoodsBalans().More_Lives();
    ASSERT_GT(price.Amount(), 0);
    // The 40 left over make a second payment visible: it would either take from them or, if they
    // are too few for the price, ask for the shop. Both the remaining diamonds and the empty shops
    // list are checked below.
    current->ReplaceDiamonds(price.Amount() + 40);
    current->ReplaceHeartsSpendTimestamp(wall.LocalNow().AddSeconds(-100));
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextAt(w, "Frame/RefillButton/Price"), std::to_string(price.Amount()) + " 💎");

    Press(w, "Frame/RefillButton");
    // The press only files a request and sets the block; no diamonds move until the economy runs.
    // The block is what stops the second press in between.
    EXPECT_TRUE(w->blockPress());
    ASSERT_EQ(PendingSpends(), 1);
    ProfileEntity* request = contexts->profile().GetGroup(ProfileMatcher::SpendIntent()).GetEntities()[0];
    ASSERT_TRUE(request->hasSpendSource());
    EXPECT_EQ(request->spendSource().value, "more_lives");
    // Pressed again before the payment has answered: nothing more.
    Press(w, "Frame/RefillButton");
    EXPECT_EQ(PendingSpends(), 1);

    RunEconomy();
    EXPECT_EQ(current->diamonds().amount, 40) << "paid once";
    EXPECT_EQ(Hearts(), kMax);
    EXPECT_FALSE(current->hasHeartsSpendTimestamp()) << "the refill ends the running interval";
    EXPECT_FALSE(w->blockPress());
    EXPECT_TRUE(shops.empty());
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"heart"}));
    bed.Run(0.5f);
    EXPECT_EQ(current->diamonds().amount, 40);
}

// The balance is exactly the price, the smallest amount that still pays.
TEST_F(MoreLivesPopupTest, TheRefillRewardCarriesTheMoreLivesSource) {
    current->ReplaceDiamonds(EconomySettings::GoodsBalans().More_Lives().Amount());
    current->ReplaceHearts(2);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    w->UI_Refill();
    // Running the spend system alone leaves the reward as an entity that can be inspected; a full
    // RunEconomy would pay it out in the same pass. With 2 of 5 hearts the reward must carry 3,
    // not the maximum.
    spend->Execute();  // paid: the reward is made, not yet paid out
    std::vector<ProfileEntity*> rewards;
    for (ProfileEntity* e : contexts->profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) rewards.push_back(e);
    ASSERT_EQ(rewards.size(), 1u);
    ASSERT_TRUE(rewards[0]->hasHearts());
    EXPECT_EQ(rewards[0]->hearts().amount, kMax - 2) << "the missing hearts";
    ASSERT_TRUE(rewards[0]->hasRewardSource());
    EXPECT_EQ(rewards[0]->rewardSource().value, "more_lives");
}

// With full hearts the press must close the popup without filing a spend request. The opener still
// hears of a heart, because the player has one.
TEST_F(MoreLivesPopupTest, ARefillWithFullHeartsClosesWithoutPaying) {
    current->ReplaceHearts(kMax);
    current->ReplaceDiamonds(500);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nextHeartText(), "Your hearts are full");
    Press(w, "Frame/RefillButton");
    EXPECT_EQ(PendingSpends(), 0);
    bed.Run(0.5f);
    // Run after the closing to show that no payment was left waiting to be taken later.
    RunEconomy();
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(current->diamonds().amount, 500);
    EXPECT_EQ(calls, (std::vector<std::string>{"heart"}));
}

TEST_F(MoreLivesPopupTest, TooFewGoodsSpendNothingAskForTheShopAndKeepThePopupForAnotherTry) {
    const int price = EconomySettings::GoodsBalans().More_Lives().Amount();
    // One diamond short is the nearest case that must still be refused.
    current->ReplaceDiamonds(price - 1);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    Press(w, "Frame/RefillButton");
    RunEconomy();
    EXPECT_EQ(current->diamonds().amount, price - 1);
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(shops, (std::vector<std::string>{"MarketWindow"}));
    // A refused payment has to release the block just as a successful one does; otherwise the
    // second press further down would be ignored and the player stuck in front of a dead button.
    EXPECT_FALSE(w->blockPress()) << "the press block is released";
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "MoreLivesPopup");
    EXPECT_TRUE(calls.empty());
    // Back from the shop with enough: the next press pays.
    current->ReplaceDiamonds(price);
    Press(w, "Frame/RefillButton");
    RunEconomy();
    EXPECT_EQ(current->diamonds().amount, 0);
    EXPECT_EQ(Hearts(), kMax);
    bed.Run(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"heart"}));
}

TEST_F(MoreLivesPopupTest, AWindowOverThePopupHidesItAndItComesBackWithItsOpenersActions) {
    // The side panel serves as a probe: it must stay hidden through the popup's hiding and return,
    // and come back only when the popup has closed for good.
    ASSERT_NE(ui->ShowPanel("BottomPanel"), nullptr);
    bed.Run(0.5f);
    // The shop closed at once (the popup comes back while still hiding) or after a while.
    for (bool quick : {true, false}) {
        calls.clear();
        current->ReplaceHearts(0);
        UIMoreLivesPopupController* w = Open();
        ASSERT_NE(w, nullptr);
        // Opening another window hides the popup without closing it, so the actions given at the
        // opening have to survive until it returns.
        ASSERT_NE(ui->OpenWindow("MarketWindow"), nullptr);
        // One frame begins the hiding. In the quick round the shop is closed right here, so the
        // popup must turn back in the middle of its animation.
        bed.Step();
        ASSERT_TRUE(w->IsAnimated()) << "hiding";
        if (!quick) bed.Run(0.5f);
        EXPECT_TRUE(calls.empty()) << "hidden by another window: the opener is not told";
        ui->CloseWindow("MarketWindow");
        bed.Run(0.5f);
        ASSERT_EQ(Window(), "MoreLivesPopup") << quick;
        EXPECT_TRUE(calls.empty()) << quick;
        EXPECT_FALSE(ui->IsPanelOpen("BottomPanel", true)) << "hidden while the popup is up, " << quick;
        // Filling the hearts after the return shows that the popup listens to them again and still
        // holds its opener's actions.
        ProfileContextExtension::FillHeartsIntent(contexts->profile());
        RunEconomy();
        bed.Run(0.5f);
        EXPECT_EQ(Window(), "") << quick;
        EXPECT_EQ(calls, (std::vector<std::string>{"heart"})) << quick;
        EXPECT_TRUE(ui->IsPanelOpen("BottomPanel", true)) << quick;
    }
}

TEST_F(MoreLivesPopupTest, TheOpenerHearsOfTheHeartsCountNotOfTheWayTheWindowClosed) {
    struct Case {
        int hearts;
        bool adHeart;
        const char* expected;
    };
    // An ad heart that does not fill the hearts leaves the window open; closing then still tells
    // of the heart.
    for (Case c : {Case{0, false, "cancel"}, Case{2, false, "heart"}, Case{0, true, "heart"}}) {
        calls.clear();
        current->ReplaceHearts(c.hearts);
        SetCoreRewardedAds([](const std::string& placement, std::function<void(bool)> done) {
            EXPECT_EQ(placement, "rewardedMoreLives");
            done(true);
        });
        UIMoreLivesPopupController* w = Open();
        ASSERT_NE(w, nullptr);
        if (c.adHeart) {
            Press(w, "Frame/AdsButton");
            RunEconomy();
            bed.Run(0.5f);
            EXPECT_EQ(Window(), "MoreLivesPopup") << "one heart does not fill them";
            EXPECT_EQ(Hearts(), c.hearts + 1);
        }
        Press(w, "Frame/CloseButton");
        // The result is Cancel in all three cases, yet the expected action differs. The choice
        // between the two actions therefore can't be made from the result; it depends on the
        // hearts left when the window closes.
        EXPECT_EQ(w->result(), Result::Cancel);
        bed.Run(0.5f);
        EXPECT_EQ(calls, (std::vector<std::string>{c.expected})) << c.hearts << " " << c.adHeart;
    }
}

// The player has no hearts throughout, so an action left over from an earlier opening would show
// up as "cancel" in the list. That is why an empty list is enough proof here.
TEST_F(MoreLivesPopupTest, ClosedByOtherMeansOrReopenedWithoutARecordItRunsNoAction) {
    current->ReplaceHearts(0);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    ui->CloseAllWindows(true);
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "");
    EXPECT_TRUE(calls.empty()) << "closed by something else: the opener is not told";

    // The "+" of the goods bar opens it without a record: the last opener's actions stay out.
    ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
    bed.Run(0.5f);
    IUIPanelController* top = ui->GetPanel("TopPanel");
    engine::Transform* add = top->screenObject()->transform()->Find("Band/HeartsAddButton");
    ASSERT_NE(add, nullptr);
    Press(top->screenObject()->transform(), "Band/HeartsAddButton");
    bed.Run(0.5f);
    ASSERT_EQ(Window(), "MoreLivesPopup");
    // The handler is found by its type name and held as a plain Behaviour, which is all that is
    // needed to read whether it is enabled.
    engine::Behaviour* pressHandler = nullptr;
    for (engine::Component* comp : add->gameObject()->GetComponents<engine::Component>())
        if (comp->TypeName() == "HeartsAddButtonBehaviour") pressHandler = dynamic_cast<engine::Behaviour*>(comp);
    ASSERT_NE(pressHandler, nullptr);
    EXPECT_FALSE(pressHandler->enabled()) << "off while the window is up";
    Press(top->screenObject()->transform(), "Band/HeartsAddButton");  // ignored while off
    // The pointer from the first opening still serves: the same controller is used again for the
    // window opened by the "+". This is why the earlier actions have to be dropped and not just
    // left in place.
    Press(w, "Frame/CloseButton");
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "");
    EXPECT_TRUE(calls.empty()) << "opened from the hearts button: no action after closing";
    EXPECT_TRUE(pressHandler->enabled()) << "on again once the window has gone";

    // And the next opening with a record runs its actions again.
    w = Open();
    ASSERT_NE(w, nullptr);
    Press(w, "Frame/CloseButton");
    bed.Run(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));
}

// The player starts with no hearts, so one heart at the end can only come from the completed ad.
TEST_F(MoreLivesPopupTest, TheAdButtonShowsWithRewardedAdsAndOnlyACompletedAdGivesAHeart) {
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Active(w, "Frame/AdsButton")) << "no rewarded ads: no button";
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    bool completes = false;
    // The flag is captured by reference, so the same handler first reports a failed ad and then,
    // once the flag is set, a completed one.
    SetCoreRewardedAds([&completes](const std::string&, std::function<void(bool)> done) { done(completes); });
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Active(w, "Frame/AdsButton"));
    {
        LogCapture log;
        Press(w, "Frame/AdsButton");
        RunEconomy();
        EXPECT_EQ(Hearts(), 0);
        EXPECT_TRUE(log.Contains("Ошибка получения награды за просмотр рекламы"));
    }
    {
        LogCapture log;
        completes = true;
        Press(w, "Frame/AdsButton");
        std::vector<ProfileEntity*> rewards;
        for (ProfileEntity* e : contexts->profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) rewards.push_back(e);
        // Read before the economy runs, while the reward entity still exists. Exactly one also
        // means that the failed ad before it left no reward behind.
        ASSERT_EQ(rewards.size(), 1u);
        ASSERT_TRUE(rewards[0]->hasRewardAdSource());
        EXPECT_EQ(rewards[0]->rewardAdSource().value, "more_lives");
        EXPECT_EQ(rewards[0]->hearts().amount, 1);
        RunEconomy();
        EXPECT_EQ(Hearts(), 1);
        EXPECT_TRUE(log.Contains("Просмотр рекламы успешный, выдать одно сердце"));
    }
    // Partly watched: nothing, and nothing logged as an error.
    LogCapture log;
    // Called directly because the ad callback carries only a bool, which can't express a partly
    // watched ad.
    UIMoreLivesPopupController::OnAdsResult(contexts->profile(), UIMoreLivesPopupController::AdsResult::PartiallyCompleted);
    RunEconomy();
    EXPECT_EQ(Hearts(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MoreLivesPopupTest, ThePopupShowsTheTimeToTheNextHeartAndFollowsTheWallClock) {
    current->ReplaceHearts(1);
    // With 100 of 1800 seconds gone, 1700 remain, which is the 28:20 expected below.
    current->ReplaceHeartsSpendTimestamp(wall.LocalNow().AddSeconds(-100));
    ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
    bed.Run(0.5f);
    ASSERT_TRUE(TopShows("Stars"));
    ASSERT_FALSE(TopShows("Timer"));
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextAt(w, "Frame/NextHeart"), "Next heart in 28:20");
    // The top panel swaps its stars for a countdown to the same heart.
    EXPECT_TRUE(TopShows("Timer"));
    EXPECT_FALSE(TopShows("Stars"));
    ASSERT_NE(TopTimer(), nullptr);
    EXPECT_NEAR((TopTimer()->endTime() - wall.LocalNow()).TotalSeconds(), 1700.0, 1.0);
    EXPECT_EQ(TopTimer()->entry(), "TIME_DURATION_MINUTES");
    EXPECT_EQ(TextAt(w, "Frame/Hearts"), "Hearts: 1 / 5");
    // 1700 less 61 leaves 1639 seconds, shown as 27:19. The wall clock moves only by these calls,
    // not by the frames the bed runs, so the captions can be compared exactly.
    wall.AdvanceWall(TimeSpan::FromSeconds(61));
    bed.Step();
    EXPECT_EQ(w->nextHeartText(), "Next heart in 27:19");
    // The interval passes: the heart comes, the caption starts on the next one.
    wall.AdvanceWall(TimeSpan::FromSeconds(kTimeout - 161));
    regenerate->Normalise();
    RunEconomy();
    bed.Step();
    EXPECT_EQ(TextAt(w, "Frame/Hearts"), "Hearts: 2 / 5");
    EXPECT_EQ(w->nextHeartText(), "Next heart in 30:00");
    EXPECT_NEAR((TopTimer()->endTime() - wall.LocalNow()).TotalSeconds(), 1800.0, 1.0);
    w->UI_Close();
    bed.Run(0.5f);
    EXPECT_TRUE(TopShows("Stars")) << "the stars come back with the popup gone";
    EXPECT_FALSE(TopShows("Timer"));

    struct Case {
        double seconds;
        const char* shown;
    };
    // Parts of a second round up, so 0.2 shows 0:01 and 59.5 carries over to 1:00; negative times
    // show as zero. Hours appear from 3600 on, and the minutes are then padded: 3725 is one hour,
    // two minutes and five seconds, 1:02:05.
    for (Case c : {Case{0, "0:00"}, Case{-3, "0:00"}, Case{0.2, "0:01"}, Case{59.5, "1:00"}, Case{1800, "30:00"},
                   Case{3600, "1:00:00"}, Case{3725, "1:02:05"}})
        EXPECT_EQ(FormatNextHeartTime(c.seconds), c.shown) << c.seconds;
}

TEST_F(MoreLivesPopupTest, TheOpenSidePanelsHideWhileThePopupIsUpAndComeBackAfter) {
    // TopRightPanel is left closed here. A popup that simply showed every side panel on closing,
    // without remembering which ones it had hidden, would fail the last check.
    for (const char* id : {"BottomPanel", "TopLeftPanel", "TopPanel"}) ASSERT_NE(ui->ShowPanel(id), nullptr) << id;
    bed.Run(0.5f);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(ui->IsPanelOpen("BottomPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("TopLeftPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("TopRightPanel", true));
    EXPECT_TRUE(ui->IsPanelOpen("TopPanel", true)) << "the goods bar stays";
    w->UI_Close();
    bed.Run(0.5f);
    EXPECT_TRUE(ui->IsPanelOpen("BottomPanel", true));
    EXPECT_TRUE(ui->IsPanelOpen("TopLeftPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("TopRightPanel", true)) << "only what it hid comes back";
}

// A tap on the goods bar's hearts count does what the hearts' "+" does: it opens the popup while
// the hearts can be refilled, and nothing while they are full.
TEST_F(MoreLivesPopupTest, TheHeartsCountOpensThePopupAsItsPlusDoes) {
    // ClickOn sends a click through the input route, which needs an event system and an input
    // module in the scene.
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    current->ReplaceHearts(kMax);
    ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
    // Sends the new hearts count out through the hearts events before the click, so that the click
    // meets the state under test.
    RunEconomy();
    bed.Run(0.5f);
    IUIPanelController* top = ui->GetPanel("TopPanel");
    ClickOn(bed, top, "Band/Hearts");
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "") << "full hearts: nothing to refill";

    current->ReplaceHearts(1);
    RunEconomy();
    bed.Run(0.5f);
    ClickOn(bed, top, "Band/Hearts");
    bed.Run(0.5f);
    ASSERT_EQ(Window(), "MoreLivesPopup");
    ClickOn(bed, ui->windowLayerComponent()->CurrentWindow(), "Frame/CloseButton");
    bed.Run(0.5f);
    EXPECT_EQ(Window(), "");
    EXPECT_TRUE(calls.empty()) << "opened from the bar: no opener's action";
}

// Opened from the goods bar's "+", the popup brings the bar over its blur: the hearts and the
// timer stay sharp, the bar takes no press and its "+" fades; closed, all goes back.
TEST_F(MoreLivesPopupTest, TheGoodsBarStandsOverTheBlurWhileThePopupIsUp) {
    current->ReplaceHearts(0);
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
    bed.Run(0.5f);
    IUIPanelController* top = ui->GetPanel("TopPanel");
    engine::GameObject* bar = top->screenObject();
    auto* plus = bar->transform()->Find("Band/HeartsAddButton")->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(plus, nullptr);
    // The second round shows that closing restored everything: the "+" must take a click again,
    // and the bar must rise over the blur once more.
    for (int round = 0; round < 2; ++round) {
        ClickOn(bed, top, "Band/HeartsAddButton");
        bed.Run(0.5f);
        ASSERT_EQ(Window(), "MoreLivesPopup") << round;
        IUIPanelController* blur = ui->GetPanel("BlurPanel");
        ASSERT_NE(blur, nullptr);
        engine::Transform* blurAt = blur->screenObject()->transform();
        // Sibling indexes can be compared only under the same parent, so this has to hold first.
        // The higher index is drawn later and so lies on top.
        ASSERT_EQ(bar->transform()->parent(), blurAt->parent());
        EXPECT_GT(bar->transform()->GetSiblingIndex(), blurAt->GetSiblingIndex()) << "over the blur, round " << round;
        auto* group = bar->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        // Switching off the group blocks the bar as a whole, while only the "+" is made
        // transparent; the hearts and the timer stay readable.
        EXPECT_FALSE(group->interactable());
        EXPECT_FLOAT_EQ(plus->color().a, 0.f);

        ClickOn(bed, ui->windowLayerComponent()->CurrentWindow(), "Frame/CloseButton");
        bed.Run(0.5f);
        EXPECT_EQ(Window(), "");
        EXPECT_LT(bar->transform()->GetSiblingIndex(), blurAt->GetSiblingIndex()) << "under it again, round " << round;
        EXPECT_TRUE(group->interactable());
        EXPECT_FLOAT_EQ(plus->color().a, 1.f);
    }
}

TEST_F(MoreLivesPopupTest, Screenshot) {
    current->ReplaceHearts(0);
    current->ReplaceDiamonds(320);
    // 1800 less 754 puts the start 1046 seconds back and leaves 754 seconds, which is the 12:34
    // asserted before the picture is taken.
    current->ReplaceHeartsSpendTimestamp(wall.LocalNow().AddSeconds(-(kTimeout - 754)));
    // A handler has to be present for the ad button to show in the picture. Its answer plays no
    // part, as nothing is pressed here.
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(false); });
    ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
    UIMoreLivesPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    ASSERT_EQ(w->nextHeartText(), "Next heart in 12:34");
    const std::string dir = ScreensDir();
    // Only the saving of the picture is checked; its content isn't compared with anything here.
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + "more_lives_popup.png"));
}

}  // namespace
}  // namespace qb::testing
