// The offer chain's window, pressed through the pointer as a player does: the stack of slots,
// the locked ones, and each kind of cost paid in the window.
#include "monetization/offer_chain/offer_chain_window.h"

#include "analytics/systems/analytics_feature.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/spend/spend_systems.h"
#include "monetization/offers/offer_popup_action.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "tests/monetization/offer_chain_fixture.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "ui/goods/open_present.h"

namespace qb {
namespace {

// Runs the chain's window on a full game UI together with the store, the spend systems and the
// chain itself, and presses its buttons through the event system. A press makes the window start a
// payment, an ad or a store request; the following frames let the systems process it, and the
// window then follows the changed profile entity. Checks therefore look at both sides: texts and
// visibility in the window, balances and slot count on the profile. Everything depends on Frames
// stepping the UI and the systems together. The window is opened through the same popup action
// that the offer queue uses.
class OfferChainWindowTest : public testing::OfferChainFixture {
protected:
    void SetUp() override {
        testing::OfferChainFixture::SetUp();
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        RegisterOpenPresentScreens(ScreenFactoryRegistry::Default());
        RegisterOfferChainWindow(ScreenFactoryRegistry::Default());
        InstallStoreConfirmPresenter();
        // Replaces the run made by the base SetUp with one whose default delivery shows the goods
        // panel. That gives the tests something to catch if a slot taken in the window were
        // delivered the default way too.
        MakeRun([](const std::vector<ProfileEntity*>& rewards, const std::vector<WithGoodsItem>& goods) {
            ShowPurchasedGoods(rewards, goods);
        });
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        uiService = std::make_unique<testing::BedUIService>(frame);
        // Set after MakeRun, because the service has to be placed in the contexts of the run that
        // the tests will use.
        run->contexts->manage().ReplaceUIService(uiService.get());
        // The callback captures the fixture and is stored outside it, so TearDown has to replace
        // it with an empty one before the fixture goes away.
        ProfileContextExtension::SetOpenScreen([this](const std::string& id) { frame->ShowScreen(id); });
        spend.Add(std::make_unique<SpendSystem>(*run->contexts));
        spend.Add(std::make_unique<SpendAnalyticsSystem>(*run->contexts));
        spend.Initialize();
        Frames(1);
    }
    void TearDown() override {
        // The spend systems refer to the run's contexts, so they are torn down before the base
        // TearDown releases the run.
        spend.TearDown();
        ProfileContextExtension::SetOpenScreen({});
        ui::Strings(nullptr);
        testing::OfferChainFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The UI steps first, so a press made in this step is seen by the purchase and chain
            // systems, and then by the spend systems, within the same pass. Cleanup comes last,
            // once Execute has handled the pass's spend requests.
            bed.Step(1);
            run->Frame();
            spend.Execute();
            spend.Cleanup();
        }
    }
    void ClickOn(IUIScreenController* w, const std::string& path) {
        testing::ClickOn(bed, w, path);
        Frames(1);
    }
    std::string TextOf(IUIScreenController* w, const std::string& path) {
        engine::Text* t = popup_kit::FindText(w->screenObject(), path);
        return t ? t->text() : "<none>";
    }
    bool Shown(IUIScreenController* w, const std::string& path) {
        engine::Transform* t = w->screenObject()->transform()->Find(path);
        // False for a path that does not exist as well as for an object hidden by itself or by a
        // parent.
        return t && t->gameObject()->activeInHierarchy();
    }
    std::string Window() { return frame->CurrentWindow().value_or(""); }
    /// Taken in the window: no goods panel; the taken panel folds away, the next one's lock
    /// flies off, and the stack shows the next slot on top.
    void HandsOver(IUIScreenController* w) {
        // The fold and the flying lock last only part of the 150 frames, so each flag stays set
        // once its moment has been seen.
        bool folded = false, lockFlew = false;
        for (int f = 0; f < 150; ++f) {
            auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
            EXPECT_FALSE(got && got->IsVisible()) << "no goods panel for a slot taken here";
            if (engine::Transform* first = w->screenObject()->transform()->Find("Frame/Slot0"))
                folded = folded || first->localScale().y < 0.5f;
            lockFlew = lockFlew || w->screenObject()->transform()->Find("Frame/FlyingLock") != nullptr;
            Frames(1);
        }
        EXPECT_TRUE(folded) << "the taken panel folds away";
        // After the second slot is taken only the diamond slot remains and Slot1 is hidden, so the
        // lock's flight is required only when another slot still waits below.
        if (Shown(w, "Frame/Slot1")) {
            EXPECT_TRUE(lockFlew) << "the next slot's lock flies off";
        }
        EXPECT_EQ(w->screenObject()->transform()->Find("Frame/FlyingLock"), nullptr) << "gone at the end";
        // The stack ends with a full-height panel at Slot0 again, now showing the next slot, so
        // the fold must leave no scale behind.
        EXPECT_FLOAT_EQ(w->screenObject()->transform()->Find("Frame/Slot0")->localScale().y, 1.f);
        EXPECT_FALSE(Shown(w, "Frame/Slot0/Lock")) << "the slot on top is open";
    }
    IUIScreenController* OpenByTheQueue() {
        ShowOfferPopup step(run->contexts, OfferChainComponent::OfferId(), "OfferChain");
        // False from the action means there was nothing to show, and the caller gets null.
        // Otherwise the callback raises closed once the window is gone, which is how the tests see
        // that the queue may go on.
        if (!step.HandleAction(nullptr, [this] { ++closed; })) return nullptr;
        Frames(30);
        return frame->windowLayerComponent()->CurrentWindow();
    }

    testing::UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<testing::BedUIService> uiService;
    Feature spend;
    int closed = 0;
};

TEST_F(OfferChainWindowTest, APlayerTakesTheChainSlotBySlotAndALockedSlotStaysLocked) {
    ShowOfferPopup idle(run->contexts, OfferChainComponent::OfferId(), "OfferChain");
    EXPECT_FALSE(idle.HandleAction(nullptr, [] {})) << "no run yet: the queue goes on";
    EnterScene();
    ProfileEntity* e = Entity();
    IUIScreenController* w = OpenByTheQueue();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Window(), "OfferChain");
    EXPECT_EQ(TextOf(w, "Frame/TimeLeft"), "Ends in 01:00:00");
    EXPECT_EQ(TextOf(w, "Frame/Slot0/Button/Label"), "Free");
    EXPECT_EQ(TextOf(w, "Frame/Slot1/Button/Label"), "$1.99");
    EXPECT_EQ(TextOf(w, "Frame/Slot2/Button/Label"), "20 💎");
    EXPECT_EQ(TextOf(w, "Frame/Slot2/Goods"), "Treasure chest:\n300 coins");
    EXPECT_FALSE(Shown(w, "Frame/Slot0/Lock"));
    EXPECT_TRUE(Shown(w, "Frame/Slot1/Lock"));
    EXPECT_TRUE(Shown(w, "Frame/Slot2/Chest"));
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "offer_chain.png"));

    // The locked purchase slot asks the store for nothing.
    ClickOn(w, "Frame/Slot1/Button");
    EXPECT_EQ(TextOf(w, "Frame/Notice"), "Take the gift above first");
    // The press is answered by the notice alone: no store request is pending and the count stays
    // 0.
    EXPECT_FALSE(run->service->asking());
    EXPECT_EQ(Window(), "OfferChain");
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 0);

    // The free slot.
    const bool coinsSlot = e->offerChain().Slots[0]->Rewards()->reward()[0]->Amount() == 50;
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 1);
    // The first step is drawn from two variants, so the expected gain follows the draw: 50 coins
    // or one hint.
    EXPECT_EQ(coinsSlot ? coins() : run->current->powerupHint().amount, coinsSlot ? 50 : 1);
    HandsOver(w);
    EXPECT_EQ(TextOf(w, "Frame/Slot0/Button/Label"), "$1.99");
    EXPECT_FALSE(Shown(w, "Frame/Slot2"));

    // The purchase slot bought here grants the slot's goods, not the product's diamonds.
    const int before = coins();
    ClickOn(w, "Frame/Slot0/Button");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(40);
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 2);
    // The slot's 700 coins come on top of whatever the free slot gave, 0 or 50, which is why the
    // balance is compared with the one taken before the purchase.
    EXPECT_EQ(coins(), before + 700);
    EXPECT_EQ(run->diamonds(), 0);
    // The purchase still enters the history once, although the slot's goods replaced the product's
    // own payout.
    EXPECT_EQ(run->history(), 1);
    HandsOver(w);
    ASSERT_EQ(Window(), "OfferChain");

    // The diamond slot: short of diamonds, the shop opens; with them, the chest is opened and
    // the run ends, which closes the window.
    ClickOn(w, "Frame/Slot0/Button");
    // The slot costs 20 and the player has 0 diamonds, so the press opens the shop and leaves the
    // slot untaken.
    Frames(30);
    EXPECT_EQ(Window(), "MarketWindow");
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 2);
    // The chain's window stayed below the shop and becomes current again when the shop closes.
    frame->CloseCurrentWindow();
    Frames(30);
    ASSERT_EQ(Window(), "OfferChain");
    run->current->ReplaceDiamonds(25);
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    // 25 diamonds less the price of 20.
    EXPECT_EQ(run->diamonds(), 5);
    EXPECT_TRUE(frame->IsPanelOpen("OpenPresent", true));
    // 700 from the purchase slot plus 300 from the chest. The coins are already on the profile
    // while the chest is still on screen, so closing the game at this point would not lose them.
    EXPECT_EQ(coins(), before + 1000);
    EXPECT_EQ(spy.slotNumbers.size(), 3u) << "the chest's slot counts with its goods, in the same save";
    auto* chest = dynamic_cast<UIOpenPresentWindow*>(frame->GetPanel("OpenPresent"));
    ASSERT_NE(chest, nullptr);
    // Waits for the chest to accept a tap, for at most 240 frames, so a chest that never becomes
    // ready fails the checks below instead of hanging the test.
    for (int i = 0; i < 4 * 60 && !chest->_tapButton->interactable(); ++i) Frames(1);
    EXPECT_EQ(Window(), "OfferChain") << "the window waits behind the chest";
    ClickOn(chest, "Hint");
    Frames(2);
    EXPECT_EQ(spy.slotNumbers.size(), 3u) << "counted once";
    // Time for the chest to finish and for the window to notice that the run is over and close
    // itself.
    Frames(90);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(spy.ends.size(), 1u);
    EXPECT_TRUE(spy.ends[0].bought);
    EXPECT_EQ(spy.slotNumbers, (std::vector<int>{1, 2, 3}));
}

TEST_F(OfferChainWindowTest, ATakenSlotsGoodsFlyFromTheirPlatesOrTheirChestToTheCounters) {
    run->Flights();
    ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
    EnterScene();
    ProfileEntity* e = Entity();
    // Starts at the purchase slot, so the counter begins at 0 whichever free variant was drawn.
    e->ReplaceOfferChain(e->offerChain().Slots, 1);
    IUIScreenController* w = OpenByTheQueue();
    ASSERT_NE(w, nullptr);
    engine::Text* counter =
        frame->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/Coins")->gameObject()->GetComponent<engine::Text>();
    auto watch = [&](int from, int to) {
        testing::FlightLog log;
        for (int f = 0; f < 4 * 60; ++f) {
            // Sampled before the frame is stepped, so the log includes the value shown before the
            // goods arrive.
            log.Sample(counter, frame->transform());
            Frames(1);
        }
        log.ExpectCountedUp(from, to);
    };

    // The purchase slot bought here: its goods drop from the slot's own plate.
    ClickOn(w, "Frame/Slot0/Button");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    // Watching begins right after the confirm press, since the coins may start to fly at any frame
    // from here on.
    watch(0, 700);
    EXPECT_EQ(coins(), 700);
    auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
    EXPECT_FALSE(got && got->IsVisible()) << "no goods panel";

    // The chest slot: the chest window opens the chest, and a tap sends the coins on.
    run->current->ReplaceDiamonds(25);
    ASSERT_EQ(Window(), "OfferChain");
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    ASSERT_TRUE(frame->IsPanelOpen("OpenPresent", true));
    auto* chest = dynamic_cast<UIOpenPresentWindow*>(frame->GetPanel("OpenPresent"));
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->Plates().size(), 1u);
    for (int i = 0; i < 4 * 60 && !chest->_tapButton->interactable(); ++i) Frames(1);
    // The counter must hold at 700 while the chest waits for its tap; the 300 coins are counted up
    // only once they fly.
    EXPECT_EQ(testing::ShownNumber(counter), 700);
    ClickOn(chest, "Hint");
    watch(700, 1000);
    EXPECT_EQ(coins(), 1000) << "each slot paid once";
}

TEST_F(OfferChainWindowTest, ADiamondSlotSpendsWithItsSourceSoTheSpendIsReported) {
    EnterScene();
    ProfileEntity* e = Entity();
    // With two slots marked as taken, the diamond slot is on top, and the window shows it as
    // Slot0.
    e->ReplaceOfferChain(e->offerChain().Slots, 2);
    run->current->ReplaceDiamonds(20);
    IUIScreenController* w = OpenByTheQueue();
    ASSERT_NE(w, nullptr);
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    // A balance equal to the price is enough: 20 - 20 leaves 0 and the shop does not open.
    EXPECT_EQ(run->diamonds(), 0);
    ASSERT_FALSE(spy.diamonds.empty());
    // The change is reported as a negative amount under the offer's own name. The report comes
    // from the spend systems, which is why the window has to pass the source along with the spend.
    EXPECT_EQ(spy.diamonds.back(), (std::pair<std::string, int>{"chain_offer", -20}));
}

TEST_F(OfferChainWindowTest, TheWindowClosesWhenTheRunsTimeRunsOutAndGrantsNothingUntaken) {
    EnterScene();
    IUIScreenController* w = OpenByTheQueue();
    ASSERT_NE(w, nullptr);
    clock.AdvanceWall(TimeSpan::FromSeconds(1800));
    Frames(2);
    EXPECT_EQ(TextOf(w, "Frame/TimeLeft"), "Ends in 00:30:00");
    // 1800 + 1801 seconds is one second past the hour, so the next frames end the run while its
    // window is open.
    clock.AdvanceWall(TimeSpan::FromSeconds(1801));
    Frames(40);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(spy.ends.size(), 1u);
    // No slot was taken, so the run ends as not bought.
    EXPECT_FALSE(spy.ends[0].bought);
    EXPECT_EQ(coins(), 0);
    // The hint component may not exist on this profile, and its absence counts as 0. Both variants
    // of the free slot are covered by this and the coin check.
    EXPECT_EQ(run->current->hasPowerupHint() ? run->current->powerupHint().amount : 0, 0);
}

TEST_F(OfferChainWindowTest, AnAdSlotIsTakenOnlyWhenItsAdWasWatched) {
    std::vector<std::string> asked;
    bool watched = false;
    SetCoreRewardedAds([&asked, &watched](const std::string& placement, std::function<void(bool)> done) {
        asked.push_back(placement);
        done(watched);
    });
    EnterScene();
    ProfileEntity* e = Entity();
    auto ad = std::make_shared<OfferChainSlot>();
    ad->_costType = OfferCostType::Ads;
    ad->_rewards = std::make_shared<RewardsSetting>(std::vector<WithGoodsItem>{{WithGoodsItem::GoodsItemType::CoinsComponent, 40}});
    // The ad slot is built by hand because the fixture's steps have none. A second slot is kept
    // behind it, so taking the ad does not complete the run.
    e->ReplaceOfferChain({ad, e->offerChain().Slots[1]}, 0);
    IUIScreenController* w = OpenByTheQueue();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, "Frame/Slot0/Button/Label"), "Watch ad");
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    EXPECT_EQ(asked, (std::vector<std::string>{"OfferAds"}));
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 0) << "an ad not watched changes nothing";
    EXPECT_EQ(coins(), 0);

    watched = true;
    ClickOn(w, "Frame/Slot0/Button");
    Frames(2);
    // The refused ad left the slot open, so the second press asks for an ad again.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 1);
    EXPECT_EQ(coins(), 40);
    // The callback refers to locals of this test, so it has to be removed before they go out of
    // scope.
    SetCoreRewardedAds({});
}

TEST_F(OfferChainWindowTest, ARunOfSevenSlotsWithTwoTakenStacksFivePanelsTheLastTwoWaitingOutOfSight) {
    EnterScene();
    ProfileEntity* e = Entity();
    // All seven entries share one slot object; only their number and position matter here.
    std::vector<std::shared_ptr<const IOfferChainSlot>> slots(7, e->offerChain().Slots[0]);
    e->ReplaceOfferChain(slots, 2);
    auto* w = dynamic_cast<UIOfferChainWindowController*>(OpenByTheQueue());
    ASSERT_NE(w, nullptr);
    // Only the untaken slots get a panel: 7 - 2 = 5.
    ASSERT_EQ(w->panels().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string panel = "Frame/Slot" + std::to_string(i);
        auto* group = w->panels()[i]->gameObject()->GetComponent<engine::CanvasGroup>();
        EXPECT_EQ(w->panels()[i]->gameObject()->name(), "Slot" + std::to_string(i));
        EXPECT_EQ(Shown(w, panel + "/Lock"), i > 0) << panel;
        // Panels 0 to 2 are opaque. Panels 3 and 4 exist at their places in the stack but stay at
        // alpha 0 until slots above them are taken.
        EXPECT_FLOAT_EQ(group->alpha(), i < 3 ? 1.f : 0.f) << panel;
        EXPECT_FLOAT_EQ(w->panels()[i]->anchoredPosition().y, UIOfferChainWindowController::PanelY(static_cast<int>(i))) << panel;
    }
    // A tap where a waiting panel's button stands reaches no slot.
    ClickOn(w, "Frame/Slot3/Button");
    // The notice still holds its blank text, so the press did not even count as a tap on a locked
    // slot. The press on Slot2 below gives the contrast: a visible locked panel does answer.
    EXPECT_EQ(TextOf(w, "Frame/Notice"), " ");
    ClickOn(w, "Frame/Slot2/Button");
    EXPECT_EQ(TextOf(w, "Frame/Notice"), "Take the gift above first");
}

}  // namespace
}  // namespace qb
