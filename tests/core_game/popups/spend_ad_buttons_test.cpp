// The watch-an-ad buttons of the in-level offers (extra slot, clean-up, undo) pressed by the
// pointer: each asks for an ad on its own placement, only a completed ad pays the offer and closes
// it, a view that leaves views owed pays nothing yet, a placement off offer hides the button, and
// a button waits under an overlay until an ad has loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/flow/level_flow_systems.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/widgets/lock_and_wait_widget.h"

namespace qb::testing {
namespace {

// Puts a scripted ad service behind the real popups and presses their buttons through the event
// system. Tests steer it with `state` and `offPlacement`. The popups read both through the state
// hook, a press lands in `asked`, and the offer's verdict lands in `answers`. The popups ask the
// hook again while open, so a test can change `state` under an open window.
class SpendAdButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        contexts->profile().CreateEntity()->isCurrent(true);
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        // `offered` is overwritten on each call, so a test takes a placement off offer through
        // `offPlacement`, never through `state.offered`. The other fields pass through as they
        // stand at that moment.
        SetCoreRewardedAdState([this](const std::string& placement) {
            CoreRewardedAdState s = state;
            s.offered = placement != offPlacement;
            return s;
        });
        // The fake ad finishes inside the request: by the time the call returns, the placement is
        // recorded, the view is counted and the answer is given. The count wraps, so with two
        // views needed it goes 0, 1, 0, and being back at 0 means nothing is owed. With
        // `viewsNeeded` at zero the count is skipped, which also avoids a modulo by zero.
        SetCoreRewardedAds([this](const std::string& placement, std::function<void(bool)> done) {
            asked.push_back(placement);
            // The rules count the view before the request hears of it.
            if (state.viewsNeeded) state.views = (state.views + 1) % state.viewsNeeded;
            // The ad itself is always reported as completed. Whether the offer pays then depends
            // on the views still owed, not on this flag.
            done(true);
        });
    }
    void TearDown() override {
        // Windows close and get half a second to finish while the hooks still answer. Only then
        // are the hooks cleared, because their lambdas capture this fixture and would outlive it.
        ui->CloseAllWindows(false);
        bed.Run(0.5f);
        SetCoreRewardedAdState({});
        SetCoreRewardedAds({});
        // Drops the pointer to the string table before `strings` is destroyed with the fixture.
        ui::Strings(nullptr);
    }
    /// Opens the offer `screen` with the spend protocol; its answers land in `answers`.
    IUIWindowController* Open(const std::string& screen) {
        // The screen name picks the property type. Names other than the first two get the clean-up
        // properties, which is how LevelCleanupLoseHeart shares them with LevelCleanupPopup.
        std::shared_ptr<UIPopupWithSpendActionProperties> props;
        if (screen == "LevelAddSlotPopup") props = std::make_shared<UILevelAddSlotPopupProperties>();
        else if (screen == "LevelUndoPopup") props = std::make_shared<UILevelUndoPopupProperties>();
        else props = std::make_shared<UILevelCleanupPopupProperties>();
        props->OnSpendAction = [this](bool paid) { answers.push_back(paid ? "paid" : "refused"); };
        UseSpendActionProtocol(&contexts->profile(), *props);
        IUIWindowController* w = ui->OpenWindow(screen, props);
        bed.Run(0.5f);
        return w;
    }
    // Tests `activeInHierarchy`, so a button under a hidden parent counts as hidden too. A missing
    // button also gives false.
    bool AdButtonShown(IUIWindowController* w) {
        engine::Transform* t = w->screenObject()->transform()->Find("Frame/AdsButton");
        return t && t->gameObject()->activeInHierarchy();
    }

    Contexts* contexts = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    CoreRewardedAdState state{true, true};
    std::string offPlacement;
    // Placements in the order they were asked for; its size is the number of ads requested.
    std::vector<std::string> asked;
    std::vector<std::string> answers;
};

// Walks four screens through one fixture. The two clean-up screens must ask on the same placement,
// while the other two have their own.
TEST_F(SpendAdButtonsTest, EachOffersAdButtonAsksForItsOwnPlacementAndACompletedAdPaysAndCloses) {
    struct Case {
        const char* screen;
        const char* placement;
    };
    for (const Case& c : {Case{"LevelAddSlotPopup", "rewardedAddSlot"}, Case{"LevelCleanupPopup", "rewardedCleanup"},
                          Case{"LevelCleanupLoseHeart", "rewardedCleanup"}, Case{"LevelUndoPopup", "rewardedBarUndo"}}) {
        SCOPED_TRACE(c.screen);
        // The logs are shared by all the cases, so they are emptied first; otherwise the exact
        // comparisons below would see the previous screen's entries.
        asked.clear();
        answers.clear();
        IUIWindowController* w = Open(c.screen);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(AdButtonShown(w));
        ClickOn(bed, w, "Frame/AdsButton");
        bed.Run(0.5f);
        EXPECT_EQ(asked, std::vector<std::string>{c.placement});
        EXPECT_EQ(answers, std::vector<std::string>{"paid"});
        EXPECT_FALSE(w->IsVisible()) << "a paid offer closes";
        // No window may be left behind, as the next case opens its own on the same UI.
        EXPECT_EQ(ui->CurrentWindow(), std::nullopt);
    }
}

// Two views are needed. The first press moves the count from 0 to 1, so the label turns from 0/2
// to 1/2 and no answer comes. The second wraps it to 0, which pays and closes.
TEST_F(SpendAdButtonsTest, AViewThatLeavesViewsOwedPaysNothingYetAndTheLabelCountsThem) {
    state.viewsNeeded = 2;
    IUIWindowController* w = Open("LevelCleanupPopup");
    ASSERT_NE(w, nullptr);
    engine::Text* label = popup_kit::FindText(w->screenObject(), "Frame/AdsButton/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "▶ " + strings.Get("core", "core.offer.watchAd") + " 0/2");
    ClickOn(bed, w, "Frame/AdsButton");
    // Lets the label refresh and also spaces the presses: a click right after another is dropped,
    // as the double-tap test shows.
    bed.Run(0.2f);
    EXPECT_TRUE(answers.empty()) << "one view of two";
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(label->text(), "▶ " + strings.Get("core", "core.offer.watchAd") + " 1/2");
    ClickOn(bed, w, "Frame/AdsButton");
    bed.Run(0.5f);
    EXPECT_EQ(answers, std::vector<std::string>{"paid"});
    EXPECT_FALSE(w->IsVisible());
}

// Separates two states that both prevent a press: a placement off offer removes the button, while
// a missing ad leaves it visible but dead.
TEST_F(SpendAdButtonsTest, TheButtonHidesWhileItsPlacementIsOffAndWithoutAnAdCannotBePressed) {
    offPlacement = "rewardedAddSlot";
    IUIWindowController* w = Open("LevelAddSlotPopup");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(AdButtonShown(w));
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    offPlacement.clear();
    // The placement is on offer again and only the loaded ad is missing, so the window opened next
    // differs from the first in just that.
    state.ready = false;
    w = Open("LevelAddSlotPopup");
    ASSERT_TRUE(AdButtonShown(w)) << "on offer, no ad loaded yet";
    ClickOn(bed, w, "Frame/AdsButton");
    bed.Run(0.5f);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(w->IsVisible());
}

// Needing three views keeps the window open after the first, so the second click is refused for
// its timing and not because the popup has gone. The fake ad is already over by then, so no
// pending ad holds it back either.
TEST_F(SpendAdButtonsTest, ASecondPressWithinAMomentOfTheFirstAsksForNoSecondAd) {
    state.viewsNeeded = 3;  // the offer stays up between the views
    IUIWindowController* w = Open("LevelCleanupPopup");
    ASSERT_NE(w, nullptr);
    ClickOn(bed, w, "Frame/AdsButton");
    ClickOn(bed, w, "Frame/AdsButton");  // a double tap
    EXPECT_EQ(asked.size(), 1u);
    bed.Run(0.2f);
    ClickOn(bed, w, "Frame/AdsButton");  // a press of its own
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SpendAdButtonsTest, TheButtonWaitsUnderAnOverlayUntilAnAdHasLoadedAndThenTakesThePress) {
    state.ready = false;
    IUIWindowController* w = Open("LevelAddSlotPopup");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(AdButtonShown(w));
    engine::Transform* button = w->screenObject()->transform()->Find("Frame/AdsButton");
    auto* image = button->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // Looks the overlay up afresh on each call, because it is removed during the test and a stored
    // pointer would dangle. Passing true includes inactive children, so null means it is really
    // gone and not just hidden.
    auto overlay = [&] { return button->gameObject()->GetComponentInChildren<LockAndWaitWidget>(true); };
    ASSERT_NE(overlay(), nullptr) << "no ad loaded: the button waits";
    EXPECT_TRUE(overlay()->gameObject()->activeInHierarchy());
    // A copy of the dimmed colour, kept to compare with the button's colour once the overlay has
    // left.
    const engine::Color waiting = image->color();
    ClickOn(bed, w, "Frame/AdsButton");
    bed.Run(0.5f);
    EXPECT_TRUE(asked.empty()) << "a waiting button takes no press";
    EXPECT_NE(overlay(), nullptr) << "it still waits";

    // The ad loads: the overlay fades and goes, the button comes back brighter and takes a press.
    state.ready = true;
    // The window is not reopened: the popup has to notice the loaded ad by itself, and this run
    // also covers the overlay's fade.
    bed.Run(0.6f);
    EXPECT_EQ(overlay(), nullptr);
    // Compares summed channels: a waiting sum of 1.2, for example, would call for more than 1.8
    // afterwards.
    EXPECT_GT(image->color().r + image->color().g + image->color().b, 1.5f * (waiting.r + waiting.g + waiting.b));
    ClickOn(bed, w, "Frame/AdsButton");
    bed.Run(0.5f);
    EXPECT_EQ(asked, std::vector<std::string>{"rewardedAddSlot"});
}

// The power-up buy window: its ad pack shows only while the pack's placement is on offer, its
// label is the ad button's, and a press asks for an ad on the pack's placement.
TEST_F(SpendAdButtonsTest, TheBuyWindowsAdPackFollowsItsPlacementAndAsksForItsAd) {
    auto open = [&] {
        UIBuyPowerupWindowProperties flow;
        flow.powerupType = qb::ecs::TypeOf<PowerupRandComponent>();
        PowerupOffer priced;
        priced.Amount = 3;
        priced.priceType = qb::ecs::TypeOf<DiamondsComponent>();
        priced.priceAmount = 50;
        PowerupOffer ad;
        ad.Amount = 1;
        ad.ForAd = true;
        ad.RewardedId = "rewardedPowerupRand";
        // The order matters, since the paths below follow it: the priced pack is Offer0 and the ad
        // pack is Offer1.
        flow.offers = {priced, ad};
        flow.OnChoose = [](const PowerupOffer& offer, std::function<void()>) {
            // The request goes through the shared ad entry point and so reaches the fixture's
            // hook. The result is ignored, as only the placement asked for is checked.
            if (offer.ForAd) ShowCoreRewardedAd(offer.RewardedId, [](bool) {});
            return false;
        };
        IUIWindowController* w = ui->OpenWindow("BuyPowerupPopup", std::make_shared<UIBuyPowerupPopupProperties>(flow));
        bed.Run(0.5f);
        return w;
    };
    auto shown = [](IUIWindowController* w, const std::string& path) {
        engine::Transform* t = w->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    };
    offPlacement = "rewardedPowerupRand";
    IUIWindowController* w = open();
    ASSERT_NE(w, nullptr);
    // The priced pack must stay while the ad pack is gone, which shows that the placement hides
    // one offer and not the list.
    EXPECT_TRUE(shown(w, "Frame/Offers/Offer0/BuyButton"));
    EXPECT_FALSE(shown(w, "Frame/Offers/Offer1")) << "its placement is off";
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    offPlacement.clear();
    w = open();
    ASSERT_TRUE(shown(w, "Frame/Offers/Offer1/BuyButton"));
    engine::Text* label = popup_kit::FindText(w->screenObject(), "Frame/Offers/Offer1/BuyButton/Price");
    ASSERT_NE(label, nullptr);
    // No count follows the text here, because `viewsNeeded` was left at its default.
    EXPECT_EQ(label->text(), "▶ " + strings.Get("core", "core.offer.watchAd"));
    ClickOn(bed, w, "Frame/Offers/Offer1/BuyButton");
    EXPECT_EQ(asked, std::vector<std::string>{"rewardedPowerupRand"});
}

}  // namespace
}  // namespace qb::testing
