// The daily bonus as the map's queue step meets it: due once per local day (again after
// midnight), one chest straight away without the ad placement, the choice window with it; the
// day is stored with the rewards, a failed ad gives the free chest back, and the queue goes on
// only when the opened chests, shown on the chest-opening panel, are tapped away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "economy/goods/profile_goods.h"
#include "economy/rewards/reward_systems.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "services/service_interfaces.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "ui/goods/open_present.h"
#include "ui/goods/reward_plate.h"

namespace qb::testing {
namespace {

// Gives the code under test the UI frame and nothing more: panel requests through the service
// return null and the other calls are ignored. The frame is borrowed, not owned.
class FrameService : public IUIService {
public:
    explicit FrameService(UIFrame* frame) : _frame(frame) {}
    IUIFrame* ui() override { return _frame; }
    bool HasFrame() override { return _frame != nullptr; }
    IUIPanel* ShowPanel(const std::string&, std::any) override { return nullptr; }
    IUIPanel* HidePanel(const std::string&) override { return nullptr; }
    void ShowScreen(const std::string&) override {}
    void ShowAndroidToastMessage(const std::string&) override {}
    void GotoRateApp() override {}

private:
    UIFrame* _frame;
};

// Builds a local time from day, hour and minute inside one fixed month, so a test crosses midnight
// just by naming the next day.
DateTime At(int d, int h, int mi) { return DateTime(2026, 3, d, h, mi, 0, DateTimeKind::Local); }

// Sets up a player at the lowest level that gets the bonus, a manual clock at one minute to
// midnight, the reward system and the game UI. A test calls Check as the queue would, clicks its
// way through the windows, and reads the outcome from the stored day, the reward entities and the
// continued counter.
class DailyBonusPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is set before anything else is built, so the systems created below never see
        // another time.
        wall.SetLocalNow(At(1, 23, 59));
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // Exactly the minimum level, so the boundary itself counts as eligible.
        current->AddPermLevel(DailyBonusSettings().MinLevelToStart());
        reward = std::make_unique<RewardSystem>(*contexts);
        reward->Activate();
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        service = std::make_unique<FrameService>(ui);
        contexts->manage().ReplaceUIService(service.get());
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        step = std::make_unique<ShowDailyBonus>(contexts);
    }
    void TearDown() override {
        // The contexts are global and outlive this fixture, so the pointer to its service has to
        // be taken out.
        contexts->manage().ReplaceUIService(nullptr);
        ui::Strings(nullptr);
        // Tests install hooks that capture their own local variables by reference. Those locals
        // are gone by now, so the hooks must not be called again.
        SetCoreRewardedAds({});
        SetCoreRewardedAdState({});
    }
    bool Check() {
        // The return value tells whether something was shown; the callback tells that the queue
        // may go on. They are separate signals, and the callback comes only after the player has
        // finished.
        const bool shown = step->HandleAction(nullptr, [this] { ++continued; });
        Run(0.5f);
        return shown;
    }
    // Steps whole frames at 60 a second, so 0.5 s is 30 frames. The reward system runs after the
    // UI in each frame, and rewards created by a click reach the profile through it; stepping the
    // bed alone leaves them waiting.
    void Run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60.f); ++k) {
            bed.Step();
            reward->Execute();
            reward->Cleanup();
        }
    }
    // An active ad entity for this placement is what makes the step open the choice window instead
    // of a single chest.
    void ActivatePlacement() {
        ManageEntity* e = contexts->manage().CreateEntity();
        e->AddAdSettings("rewardedDailyBonus");
        e->isAdActive(true);
    }
    /// The chest-opening panel under that id, when it is open.
    UIOpenPresentWindow* Presents(const char* id) {
        if (!ui->IsPanelOpen(id, true)) return nullptr;
        // The one-chest panel and the general one share this controller type, so the name of the
        // instance, the id followed by (Clone), tells them apart. Inactive objects are searched
        // too.
        for (UIOpenPresentWindow* w : ui->gameObject()->GetComponentsInChildren<UIOpenPresentWindow>(true))
            if (w->screenObject()->name() == std::string(id) + "(Clone)") return w;
        return nullptr;
    }
    /// A tap anywhere on the panel, as the player continues.
    void Tap(UIOpenPresentWindow* w) {
        // The corners are read from the layout, so it is brought up to date first; a panel that
        // has just opened could otherwise give a stale position.
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(w->screenObject()->transform())->GetWorldCorners(corners);
        auto* canvas = w->gameObject()->GetComponentInParent<engine::Canvas>();
        // Corners 0 and 2 are opposite each other, so half their sum is the centre of the panel.
        // Without a canvas the conversion runs with no camera.
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(
            canvas ? canvas->eventCamera() : nullptr, (corners[0] + corners[2]) * 0.5f);
        bed.fx().Click(at.x, at.y);
        bed.Step(2);
    }
    /// Every goods amount the player holds, summed.
    int Goods() {
        int sum = 0;
        // Sums over every component index, so a test sees that something was paid without knowing
        // which goods the chest held.
        for (int i = 0; i < ProfileComponentsLookup::TotalComponents; ++i) sum += GoodsAmountAt(*current, i);
        return sum;
    }
    bool Active(IUIScreenController* c, const std::string& path) {
        // A path that is not found also answers false, so a false result does not tell a hidden
        // object from an absent one. A hidden parent counts as hidden.
        engine::Transform* t = c->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::optional<DateTime> Stored() {
        if (!current->hasDailyBonusDate()) return std::nullopt;
        return current->dailyBonusDate().value;
    }
    // Counts the reward entities of the daily bonus. The word ad picks those with an ad source and
    // any other word those with a plain source. Tests read it right after the choice, before Run
    // lets the reward system work through the entities.
    int Paid(const char* sourceKind) {
        int n = 0;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            if (e->isReward() && (std::string(sourceKind) == "ad" ? e->hasRewardAdSource() : e->hasRewardSource()) &&
                (e->hasRewardAdSource() ? e->rewardAdSource().value : e->rewardSource().value) == "daily_bonus")
                ++n;
        return n;
    }

    ManualClock wall;
    // Declared right after the clock it installs and ahead of everything that reads the time, so
    // it is removed only after those members are gone.
    ScopedClock useWall{wall};
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<RewardSystem> reward;
    UITestBed bed;
    UIFrame* ui = nullptr;
    std::unique_ptr<FrameService> service;
    l10n::Localization strings;
    std::unique_ptr<ShowDailyBonus> step;
    // How often the step has let the queue go on.
    int continued = 0;
};

TEST_F(DailyBonusPopupTest, WithoutTheAdPlacementOneChestOpensOncePerDayAndAgainAfterMidnight) {
    const int before = Goods();
    ASSERT_TRUE(Check());
    ASSERT_TRUE(Stored().has_value()) << "stored with the rewards, before any tap";
    EXPECT_EQ(Stored()->Ticks(), At(1, 23, 59).Ticks());
    UIOpenPresentWindow* chest = Presents("DailyBonusOneChest");
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->Props()->Presents.size(), 1u) << "one chest";
    ASSERT_EQ(chest->Plates().size(), 1u);
    EXPECT_GT(Goods(), before) << "paid as the chest is chosen";
    // This tap comes too early and has to be ignored; the panel still being open below shows that
    // it was.
    Tap(chest);
    Run(0.2f);
    EXPECT_TRUE(ui->IsPanelOpen("DailyBonusOneChest", true)) << "no tap before the chest has thrown its reward";
    Run(1.5f);
    // Twenty-five seconds later it is still the same day, so the second store changes the time
    // without making the bonus due again.
    const DateTime tapped = At(1, 23, 59).AddSeconds(25);
    wall.SetLocalNow(tapped);
    Tap(chest);
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(Stored()->Ticks(), tapped.Ticks()) << "stored again when the player taps";
    Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("DailyBonusOneChest", true));
    EXPECT_EQ(continued, 1);

    EXPECT_FALSE(Check()) << "the same day";
    // Barely two minutes after the first chest, which shows that the local calendar day decides
    // and not 24 hours passed.
    wall.SetLocalNow(At(2, 0, 1));
    EXPECT_TRUE(Check()) << "00:01 the next day";
    wall.SetLocalNow(At(1, 12, 0));  // set back before the stored day
    Run(1.5f);
    Tap(Presents("DailyBonusOneChest"));
    Run(1.f);
    EXPECT_FALSE(Check());
    // One for each chest shown and tapped away; the refused checks add nothing.
    EXPECT_EQ(continued, 2);
}

TEST_F(DailyBonusPopupTest, TheChoiceWindowGivesTheFreeChestBackAfterAFailedAdAndOpensAllForAWatchedOne) {
    ActivatePlacement();
    bool completes = false;
    // Captures completes by reference, so the same hook first plays a failed ad and then a watched
    // one.
    SetCoreRewardedAds([&completes](const std::string& placement, std::function<void(bool)> done) {
        EXPECT_EQ(placement, "rewardedDailyBonus");
        done(completes);
    });
    ASSERT_TRUE(Check());
    ASSERT_EQ(ui->CurrentWindow().value_or(""), "DailyBonusBasePopup");
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    IUIScreenController* window = bonus;

    ClickOn(bed, window, "Frame/OpenAllButton");
    EXPECT_TRUE(bonus->buttonsEnabled()) << "after a failed ad the free chest can be taken";
    // A failed ad must not use up the day: nothing is stored or paid, and the same window takes a
    // second press.
    EXPECT_FALSE(Stored().has_value());
    EXPECT_EQ(Paid("ad") + Paid("free"), 0);

    completes = true;
    ClickOn(bed, window, "Frame/OpenAllButton");
    EXPECT_EQ(Paid("ad"), 3);
    EXPECT_TRUE(Stored().has_value());
    // The chests vanish with the click itself, while the window still needs time to close.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Active(window, "Frame/Chests/Chest" + std::to_string(i))) << "flies off " << i;
    Run(0.6f);
    EXPECT_FALSE(ui->CurrentWindow().has_value());
    // The window has gone, but the chest panel now stands in for it, so the step must not take the
    // closing window as the end.
    EXPECT_EQ(continued, 0) << "the queue waits for the chests";
    UIOpenPresentWindow* chests = Presents("OpenPresent");
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->Props()->Presents.size(), 3u) << "one chest per reward";
    EXPECT_EQ(chests->Plates().size(), 3u);
    Run(1.5f);
    Tap(chests);
    Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("OpenPresent", true));
    EXPECT_EQ(continued, 1);
}

TEST_F(DailyBonusPopupTest, OpenAllTakesAPressOnlyWithAnAdLoadedAndPaysAnAdThatEndsAfterTheWindowHasGone) {
    ActivatePlacement();
    bool loaded = false;
    // Reads loaded at each request, so the test can make an ad arrive while the window stays open.
    SetCoreRewardedAdState([&loaded](const std::string&) {
        CoreRewardedAdState state;
        state.ready = loaded;
        return state;
    });
    int asked = 0;
    std::function<void(bool)> pending;
    SetCoreRewardedAds([&](const std::string&, std::function<void(bool)> done) {
        ++asked;
        // Keeping done instead of calling it leaves the ad running until the test ends it.
        pending = std::move(done);
    });
    ASSERT_TRUE(Check());
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    auto* openAll = bonus->screenObject()->transform()->Find("Frame/OpenAllButton")->gameObject()->GetComponent<engine::Button>();
    EXPECT_FALSE(openAll->interactable()) << "no ad loaded: nothing to watch";
    // The press on the sleeping button must not reach the ad hook, which the zero below proves.
    ClickOn(bed, bonus, "Frame/OpenAllButton");
    EXPECT_EQ(asked, 0);

    loaded = true;
    // No reopening is needed: the open window notices the loaded ad within these frames.
    Run(0.1f);
    EXPECT_TRUE(openAll->interactable()) << "the button wakes when an ad loads";
    ClickOn(bed, bonus, "Frame/OpenAllButton");
    ASSERT_EQ(asked, 1);
    // The ad runs over the window, which goes before the ad has ended.
    ui->CloseAllWindows(false);
    Run(0.5f);
    ASSERT_TRUE(pending);
    // The callback arrives with its window already closed, so paying must not depend on the window
    // being open.
    pending(true);
    EXPECT_EQ(Paid("ad"), 3) << "watched is paid";
    // Closing the window during the ad did not count as taking the free chest.
    EXPECT_EQ(Paid("free"), 0);
    EXPECT_TRUE(Stored().has_value());
}

// The ad takes the foreground over the window and pays before it closes: the window neither
// closes under it nor offers its buttons again when it is back; it goes by itself, once.
TEST_F(DailyBonusPopupTest, BackFromUnderTheAdThatPaidItTheWindowKeepsItsChoiceAndGoesByItself) {
    ActivatePlacement();
    std::function<void(bool)> pending;
    // The covering window opens inside the ad request, so the choice window loses the foreground
    // while its own click is still being handled.
    SetCoreRewardedAds([&](const std::string&, std::function<void(bool)> done) {
        pending = std::move(done);
        ASSERT_NE(ui->OpenWindow("MoreLivesPopup"), nullptr);  // stands for the full-screen ad
    });
    ASSERT_TRUE(Check());
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    ClickOn(bed, bonus, "Frame/OpenAllButton");
    Run(0.5f);
    ASSERT_EQ(ui->CurrentWindow().value_or(""), "MoreLivesPopup");
    ASSERT_TRUE(pending);
    // Pays while the window is covered, which must settle the rewards at once but leave the
    // closing for later.
    pending(true);
    EXPECT_EQ(Paid("ad"), 3);
    Run(1.f);
    // Taken after a second of frames, when the reward system has handed the goods over; the same
    // sum at the end proves that nothing was paid twice.
    const int paid = Goods();
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "MoreLivesPopup") << "nothing closes under the ad";
    ui->CloseCurrentWindow();
    // Short enough to look at the window after its return and before it closes by itself.
    Run(0.1f);
    EXPECT_FALSE(bonus->buttonsEnabled()) << "back on top, the chosen window offers nothing again";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Active(bonus, "Frame/Chests/Chest" + std::to_string(i))) << "chest " << i;
    // No click is made here; the closing has to come from the choice already taken.
    Run(1.f);
    EXPECT_FALSE(ui->CurrentWindow().has_value()) << "the window goes by itself";
    EXPECT_FALSE(bonus->IsVisible());
    UIOpenPresentWindow* chests = Presents("OpenPresent");
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->Plates().size(), 3u);
    Run(1.5f);
    Tap(chests);
    Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("OpenPresent", true));
    EXPECT_EQ(Goods(), paid) << "paid once";
    EXPECT_EQ(continued, 1);
}

TEST_F(DailyBonusPopupTest, TheOpenAllButtonShowsWhileItsPlacementIsOnOffer) {
    ActivatePlacement();
    // Captured by reference in the hook below, so changing offered and ready alters what the next
    // check sees.
    CoreRewardedAdState state;
    state.offered = false;
    SetCoreRewardedAdState([&state](const std::string& placement) {
        EXPECT_EQ(placement, "rewardedDailyBonus");
        return state;
    });
    // An ad service is present throughout, so only the placement's state can hide the button.
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(false); });
    ASSERT_TRUE(Check());
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(Active(bonus, "Frame/OpenAllButton")) << "the ad service is there, but the placement is not on offer";
    EXPECT_TRUE(Active(bonus, "Frame/OpenOneButton"));
    // Closing without a choice stores no day, so the check further down can show the bonus again
    // on the same date.
    ui->CloseAllWindows(false);
    Run(0.5f);
    ASSERT_EQ(continued, 1);

    state.offered = true;
    state.ready = true;
    ASSERT_TRUE(Check());
    // Looked up again, because the second check may have opened a new instance and the old pointer
    // must not be relied on.
    bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(Active(bonus, "Frame/OpenAllButton"));
    EXPECT_TRUE(bonus->screenObject()->transform()->Find("Frame/OpenAllButton")->gameObject()->GetComponent<engine::Button>()->interactable());
}

TEST_F(DailyBonusPopupTest, TheFreeChestOfTheChoiceWindowIsTheMiddleOne) {
    ActivatePlacement();
    ASSERT_TRUE(Check());
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    ClickOn(bed, bonus, "Frame/OpenOneButton");
    EXPECT_TRUE(Active(bonus, "Frame/Chests/Chest0"));
    EXPECT_FALSE(Active(bonus, "Frame/Chests/Chest1")) << "the single reward comes from the middle chest";
    EXPECT_TRUE(Active(bonus, "Frame/Chests/Chest2"));
    EXPECT_EQ(Paid("free"), 1);
    // Two seconds cover both the closing of the window and the chest throwing its reward, before
    // which a tap would be ignored.
    Run(2.f);
    UIOpenPresentWindow* chests = Presents("OpenPresent");
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->Plates().size(), 1u);
    Tap(chests);
    Run(1.f);
    EXPECT_EQ(continued, 1);
}

TEST_F(DailyBonusPopupTest, TheChoiceWindowClosedWithoutAChoiceStoresNothingAndLetsTheQueueGoOn) {
    ActivatePlacement();
    ASSERT_TRUE(Check());
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    ClickOn(bed, bonus, "Frame/CloseButton");
    Run(0.5f);
    EXPECT_FALSE(ui->CurrentWindow().has_value());
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Stored().has_value());
    // Nothing was stored, so the bonus is still due on the same day.
    EXPECT_TRUE(Check()) << "offered again at the next check";
}

TEST_F(DailyBonusPopupTest, SkippedUnderAnOpenWindowOrBelowTheLevelWithoutStoringAnything) {
    current->ReplacePermLevel(DailyBonusSettings().MinLevelToStart() - 1);
    EXPECT_FALSE(Check());
    // A profile without any level component must be refused as well, not only one below the
    // minimum.
    current->RemovePermLevel();
    EXPECT_FALSE(Check());
    // With the level back at the minimum, the open window is the only thing left that can refuse
    // the check.
    current->AddPermLevel(DailyBonusSettings().MinLevelToStart());
    ASSERT_NE(ui->OpenWindow("MoreLivesPopup"), nullptr);
    bed.Run(0.5f);
    EXPECT_FALSE(Check());
    EXPECT_FALSE(Stored().has_value());
    // A refused check never calls the continuation, so the caller has to move the queue on itself
    // when it gets false.
    EXPECT_EQ(continued, 0);
}

// Saves three stages as pictures and checks only that each one was written, not what it shows.
TEST_F(DailyBonusPopupTest, Screenshots) {
    ActivatePlacement();
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(true); });
    ASSERT_TRUE(Check());
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "daily_bonus_choice.png"));
    auto* bonus = ui->gameObject()->GetComponentInChildren<UIDailyBonusController>();
    ASSERT_NE(bonus, nullptr);
    ClickOn(bed, bonus, "Frame/OpenAllButton");
    // At 0.4 s the chests are meant to be still in flight; a longer wait would miss this stage.
    Run(0.4f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "daily_bonus_chests_flying.png"));
    // Two seconds after the click in all, time enough for the opening panel to show its rewards.
    Run(1.6f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "daily_bonus_chests.png"));
}

}  // namespace
}  // namespace qb::testing
