// The shop window and the store's confirm dialog, pressed through the pointer as a player does.
#include "monetization/store/store_windows.h"
#include "core/random/rand.h"

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "app/settings/settings_service.h"
#include "monetization/ads/ads_balans_settings.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/shop/market_provider.h"
#include "monetization/shop/mini_shop_opener.h"
#include "monetization/shop/mini_shop_panel.h"
#include "monetization/shop/shop_items.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/offers/offer_views.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileEventSystems.h"

#include "core_game/popups/popup_kit.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/monetization/store/store_fixture.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/lock_and_wait_widget.h"

namespace qb {
namespace {

// Drives the real shop windows over a StoreRun on the shared contexts and the shipped catalogue. A
// test presses a button by its path, lets frames pass, then reads labels, the open window's id,
// the diamonds and the purchase history. UI and purchase steps advance together through Frames,
// while the wall clock moves only when a test advances it, so a countdown still reads its full
// time after many frames.
class StoreWindowsTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        // The base goes first: it resets the local store and works out `file`, a path of its own
        // for each test, which the run below takes as its purchases file.
        testing::StoreFixture::SetUp();
        // The sale tags' sway starts at a random phase; the game seeds the global source at start-up.
        Rand::InitState(7);
        // The two `true` arguments choose the shared contexts, which the windows read, and the
        // shipped catalogue, whose ids such as diamonds_100 the tests use. The callback hands paid
        // goods to the screen that shows them, so a completed purchase can be followed to what the
        // player sees.
        run = std::make_unique<testing::StoreRun>(
            file, [](const std::vector<ProfileEntity*>&, const std::vector<WithGoodsItem>& goods) { ShowPurchasedGoods(goods); },
            true, true);
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        RegisterOfferWindows(ScreenFactoryRegistry::Default());
        // With the presenter in, a purchase without a scripted outcome is asked in
        // UIStoreConfirmWindow and stays open until its Buy or Cancel is pressed. Tests that call
        // LocalStore::Script skip the dialog.
        InstallStoreConfirmPresenter();
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        // Labels are compared as the player reads them, so the real English table is loaded;
        // without it each text check would fail for a reason that has nothing to do with the shop.
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        uiService = std::make_unique<testing::BedUIService>(frame);
        run->contexts->manage().ReplaceUIService(uiService.get());
        run->Frame();
    }
    void TearDown() override {
        // The shared contexts outlive the run, and they hold a plain pointer to adsSettings, which
        // dies with this fixture. The pointer is taken out while `run` can still reach the
        // contexts.
        if (adsSettings) run->contexts->manage().ReplaceSettingsService(nullptr);
        ui::Strings(nullptr);
        // `before` holds plain pointers, some to systems local to a test body that are already
        // destroyed by now. It is emptied without being executed; no Frame may run between the end
        // of such a test and this line.
        run->before.clear();
        // The event systems were built over the run's contexts, so they go ahead of the run.
        manageEvents.reset();
        profileEvents.reset();
        run.reset();
        testing::StoreFixture::TearDown();
    }
    // The UI steps first and the purchase steps follow, so a press or an answer handled in the UI
    // step is picked up by the systems in the same round. Tests pass 30 or 40 to let windows
    // finish opening and closing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            bed.Step(1);
            run->Frame();
        }
    }
    // The extra frame carries what the press started through the purchase steps, so a result that
    // needs no dialog can be checked right after the click.
    void ClickOn(IUIScreenController* w, const std::string& path) {
        testing::ClickOn(bed, w, path);
        run->Frame();
    }
    // Runs its frames even when the window did not open, and hands back the null, so callers
    // assert on the result before using it.
    IUIScreenController* Open(const std::string& id) {
        IUIWindowController* w = frame->OpenWindow(id);
        Frames(30);
        return w;
    }
    std::string TextOf(IUIScreenController* w, const std::string& path) {
        engine::Text* t = popup_kit::FindText(w->screenObject(), path);
        return t ? t->text() : "<none>";
    }
    // Gives an empty string when no window is open, which is what the tests compare with after
    // closing.
    std::string Window() { return frame->CurrentWindow().value_or(""); }
    /// The no-ads offer is on above level 5.
    void NoAdsRules() {
        // Builds settings holding just the ads rules and puts them in the manage context. The
        // level must be passed, not reached: a player at level 5 gets no offer, one at level 6
        // does. Call it before opening a window that shows the offer.
        auto global = GlobalSettingsSO::FromJson(nlohmann::json::object());
        global->Set<IAdsBalansSettings>("AdsBalansSettings", AdsBalansSettingsSO::FromJson(nlohmann::json::parse(
                                                                 R"({"_noInterstitialsMinLevel": 5, "_noInterstitialsProductId": "no_ads"})")));
        adsSettings = std::make_unique<EngineSettingsService>(*run->contexts, nullptr);
        adsSettings->SetupService(global);
        run->contexts->manage().ReplaceSettingsService(adsSettings.get());
    }
    // Owned here while the contexts hold a plain pointer. Being non-null is also what tells
    // TearDown that there is a settings service to take out.
    std::unique_ptr<EngineSettingsService> adsSettings;
    /// The any-entity events, delivered at the start of each frame.
    void Events() {
        // These run ahead of the purchase steps, so what those steps change in one frame reaches
        // its listeners at the start of the next at the earliest. That is why tests wait a few
        // frames after a change and not just one.
        manageEvents = std::make_unique<ManageEventSystems>(*run->contexts);
        profileEvents = std::make_unique<ProfileEventSystems>(*run->contexts);
        run->before.push_back(manageEvents.get());
        run->before.push_back(profileEvents.get());
    }
    // The owners of what Events puts into `before`, null in tests that do not call it.
    std::unique_ptr<ManageEventSystems> manageEvents;
    std::unique_ptr<ProfileEventSystems> profileEvents;

    testing::UITestBed bed;
    // Points at the UI built in `bed` and is not owned, so it is good only as long as the bed
    // lives.
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<testing::BedUIService> uiService;
    std::unique_ptr<testing::StoreRun> run;
};

TEST_F(StoreWindowsTest, APlayerBuysDiamondsInTheShopThroughTheConfirmDialog) {
    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(TextOf(market, "Frame/Row0/Title"), "Handful of diamonds");
    EXPECT_EQ(TextOf(market, "Frame/Row3/Goods"), "500 diamonds + 2 × hint + 2 × undo");
    EXPECT_EQ(TextOf(market, "Frame/Row3/SaleBadge/Percent"), "-90%");
    if (auto* tag = market->screenObject()->transform()->Find("Frame/Row3/SaleBadge")) {
        auto* sway = tag->gameObject()->GetComponent<SwayingImage>();
        ASSERT_NE(sway, nullptr);
        // The shift is compared with itself ten frames later and not with a fixed value, so the
        // check holds for any starting phase that is really moving.
        const float before = sway->TopShift();
        Frames(10);
        EXPECT_NE(sway->TopShift(), before) << "the sale tag rocks";
    }
    // The badge is present in the row but switched off, so the check is on its activity in the
    // hierarchy and not on a missing object.
    EXPECT_FALSE(popup_kit::FindText(market->screenObject(), "Frame/Row0/SaleBadge/Percent")->gameObject()->activeInHierarchy());
    EXPECT_EQ(TextOf(market, "Frame/Row1/BuyButton/Label"), "$8.99");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_market.png"));

    // Nothing is scripted here, so this purchase has to go through the dialog. Row1 is the 500
    // diamond pack, and the profile starts at 0, which makes the total after it exactly 500.
    ClickOn(market, "Frame/Row1/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    IUIScreenController* confirm = frame->windowLayerComponent()->CurrentWindow();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(TextOf(confirm, "Frame/Text").find("$8.99"), std::string::npos);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_confirm.png"));
    ClickOn(confirm, "Frame/BuyButton");
    Frames(30);
    EXPECT_EQ(run->diamonds(), 500);
    EXPECT_EQ(run->history(), 1);
    EXPECT_EQ(Window(), "MarketWindow");

    // The goods are shown over the shop; a tap closes them once they are in.
    auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
    // The goods screen is not the current window: Window() still gives MarketWindow while it is
    // up, so it is looked up by its type.
    ASSERT_NE(got, nullptr);
    ASSERT_TRUE(got->IsVisible());
    EXPECT_EQ(TextOf(got, "Goods0"), "500 diamonds");
    // One kind of goods fills the first slot; the second exists and must be hidden, not left
    // showing an old or blank text.
    EXPECT_FALSE(popup_kit::FindText(got->screenObject(), "Goods1")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_got_goods.png"));
    ClickOn(got, "TapToContinue");
    Frames(30);
    EXPECT_FALSE(got->IsVisible());

    // Cancelled in the dialog: nothing is paid or delivered.
    ClickOn(market, "Frame/Row0/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/CancelButton");
    Frames(30);
    // Row0 is the 100 diamond pack, so a cancel that still delivered would show 600 here.
    EXPECT_EQ(run->diamonds(), 500);
    EXPECT_EQ(TextOf(market, "Frame/Notice"), "");
    // A cancel has to end the question as well as refuse the goods; while the store is still
    // asking, a further purchase is refused.
    EXPECT_FALSE(run->service->asking());

    // A deferred payment says so under the rows; its goods come at the next start.
    LocalStore::Script({LocalStore::Outcome::Pending});
    // The scripted answer takes the dialog's place, so the notice is there right after the click,
    // with no frames to wait for a window.
    ClickOn(market, "Frame/Row0/BuyButton");
    EXPECT_EQ(TextOf(market, "Frame/Notice"), "Your payment is pending. Your goods come once it clears.");
    EXPECT_EQ(run->diamonds(), 500);

    ClickOn(market, "Frame/CloseButton");
    Frames(30);
    EXPECT_EQ(Window(), "");
}

// The store's question comes over whatever screen the purchase was asked from, a full-screen
// one shown as a panel included (as the battle pass is): its Buy answers, and the next purchase
// is not refused as still asking.
TEST_F(StoreWindowsTest, TheConfirmDialogIsAnsweredOverAFullScreenPanel) {
    // Left without goods on purpose: what matters is only that a full-screen panel covers the
    // frame when the question comes.
    auto goods = std::make_shared<UIGetResourcesProperties>();
    ASSERT_NE(frame->ShowPanel(UIGetResourcesScreen::kId, goods), nullptr);
    Frames(30);
    // The second round is the one that shows the first question was fully closed: had the store
    // stayed in its asking state, that Buy would be refused and no dialog would open.
    for (int purchase = 1; purchase <= 2; ++purchase) {
        SCOPED_TRACE(purchase);
        // Stays empty until the callback runs, so a purchase that was never answered is told apart
        // from one answered with false. The callback refers to this local, so the answer has to
        // come within the same round.
        std::optional<bool> result;
        StoreBillingService::Request r;
        r.productId = ProductID("diamonds_100");
        r.done = [&result](bool ok) { result = ok; };
        run->service->Buy(std::move(r));
        Frames(30);
        ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
        ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
        Frames(30);
        EXPECT_EQ(result, std::optional<bool>(true)) << "the Buy under the screen was not reached";
        EXPECT_FALSE(run->service->asking());
    }
    // Two purchases of the same product make two history entries; the second does not replace the
    // first.
    EXPECT_EQ(run->history(), 2);
}

TEST_F(StoreWindowsTest, ARunningOfferIsBoughtInItsWindowAndPaysItsOwnGoods) {
    auto offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, OfferSettingsSO::LoadDefault());
    run->current->AddPermLevel(3);
    offers->Initialize();
    offers->Activate();
    // From here each frame steps the offers ahead of the purchase steps. The run does not own
    // them: `offers` dies with the test body, and TearDown empties the list before anything could
    // step it again.
    run->before.push_back(offers.get());
    // A running offer is an entity of its own in the profile context, found by its id. The same
    // lookup after the purchase gives null, which is how the test sees that the offer is used up.
    ProfileEntity* starter = run->contexts->profile().GetEntityWithOffer(OfferID("offer_starter"));
    ASSERT_NE(starter, nullptr);
    ASSERT_TRUE(starter->isActive());

    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = OfferID("offer_starter");
    IUIWindowController* w = frame->OpenWindow(UIOfferFirstDealController::kId, props);
    ASSERT_NE(w, nullptr);
    Frames(30);
    EXPECT_EQ(TextOf(w, "Frame/Product"), "Welcome pack");
    EXPECT_EQ(TextOf(w, "Frame/BuyButton/Label"), "$1.99");
    EXPECT_EQ(TextOf(w, "Frame/TimeLeft"), "Ends in 24:00:00");
    // Showing the window also leaves a mark in the liveops context for this offer, apart from the
    // offer's own entity in the profile context.
    EXPECT_NE(run->contexts->liveops().GetEntityWithOfferShown(OfferID("offer_starter")), nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_offer.png"));

    ClickOn(w, "Frame/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    // Two windows have to go here, the confirm dialog and the offer's own, so that none is left
    // open.
    Frames(40);
    // The profile began with 0 diamonds, so 300 and one hint are the offer's goods alone.
    EXPECT_EQ(run->diamonds(), 300);
    EXPECT_EQ(run->current->powerupHint().amount, 1);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(run->contexts->profile().GetEntityWithOffer(OfferID("offer_starter")), nullptr);  // once only
    EXPECT_EQ(run->history(), 1);
}

TEST_F(StoreWindowsTest, AnOfferWindowClosesWhenItsOfferEnds) {
    auto offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, OfferSettingsSO::LoadDefault());
    run->current->AddPermLevel(3);
    offers->Initialize();
    run->before.push_back(offers.get());
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = OfferID("offer_starter");
    ASSERT_NE(frame->OpenWindow(UIOfferFirstDealController::kId, props), nullptr);
    Frames(30);
    EXPECT_EQ(Window(), UIOfferFirstDealController::kId);
    // One day is the whole 24:00:00 the offer starts with. Frames do not move this clock, so the
    // jump alone ends the offer, and the frames after it let the window notice and close.
    clock.AdvanceWall(TimeSpan::FromDays(1));
    Frames(40);
    EXPECT_EQ(Window(), "");

    // An offer that does not exist closes its window at once.
    props->offerId = OfferID("offer_none");
    // The result of opening is not checked, since the window may come up for a moment; what counts
    // is that none is left after the frames.
    frame->OpenWindow(UIOfferFirstDealController::kId, props);
    Frames(40);
    EXPECT_EQ(Window(), "");
}

TEST_F(StoreWindowsTest, TheNoAdsRowShowsWhileOnOfferAndGoesOnceBought) {
    NoAdsRules();
    Events();
    run->current->AddPermLevel(5);
    // The amount tells ownership: 0 is not bought, 1 is owned. The component is there from the
    // start, so the later steps can replace its value.
    run->current->AddNoInterstitials(0);

    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    // Takes `market` by reference, so after the shop is opened again the same helper looks in the
    // window just returned.
    auto row = [&](int i) { return market->screenObject()->transform()->Find("Frame/Row" + std::to_string(i))->gameObject(); };
    EXPECT_FALSE(row(5)->activeSelf()) << "not above the offer's level yet";
    ClickOn(market, "Frame/CloseButton");
    Frames(30);

    // Raised from 5 to 6 while the shop is closed, so the row's state comes from the next opening.
    run->current->ReplacePermLevel(6);
    market = Open("MarketWindow");
    ASSERT_TRUE(row(5)->activeSelf());
    EXPECT_EQ(TextOf(market, "Frame/Row5/Title"), "No more ads");
    EXPECT_EQ(TextOf(market, "Frame/Row5/BuyButton/Label"), "$2.99");
    auto* noAds = row(5)->GetComponent<RemoveInterstitialsShopItem>();
    ASSERT_NE(noAds, nullptr);
    noAds->Init({});  // a second Init holds one pair of listeners, as the count of listener entities shows
    // Counted after one repeated Init, then compared after another. If Init added listeners
    // without dropping the earlier ones, the second count would be higher.
    const std::size_t listeners = run->contexts->manage().GetGroup(ManageMatcher::AnyBoughtListener()).count();
    noAds->Init({});
    EXPECT_EQ(run->contexts->manage().GetGroup(ManageMatcher::AnyBoughtListener()).count(), listeners);

    // Owned by another road while the shop is open, the row goes at once; taken back, it returns.
    ProfileEntity* gift = run->contexts->profile().CreateEntity();
    // The ownership comes as a reward entity and no store call is made, so the row has to follow
    // the player's profile and not the result of its own purchase.
    gift->AddNoInterstitials(1);
    gift->AddRewardSource("test");
    gift->isReward(true);
    // The reward can be paid in the first of these frames, and the change is heard at the start of
    // the second at the earliest; the third is to spare.
    Frames(3);
    EXPECT_FALSE(row(5)->activeSelf());
    run->current->ReplaceNoInterstitials(0);
    Frames(3);
    ASSERT_TRUE(row(5)->activeSelf());

    ClickOn(market, "Frame/Row5/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(30);
    // This check takes no context: it reads the shared one, which works because the run was set up
    // on the shared contexts.
    EXPECT_TRUE(NoInterstitialsExtentions::IsBought());
    EXPECT_EQ(Window(), "MarketWindow");
    EXPECT_FALSE(row(5)->activeSelf()) << "the bought row hides itself while the shop is open";
    EXPECT_TRUE(row(0)->activeSelf());

    // Closed, the row listens to nothing; open again, it stays hidden.
    ClickOn(market, "Frame/CloseButton");
    Frames(30);
    // `noAds` was fetched while the shop was open and is read after closing, so the test relies on
    // a closed window keeping its objects.
    EXPECT_FALSE(noAds->listening());
    market = Open("MarketWindow");
    EXPECT_FALSE(row(5)->activeSelf());
}

TEST_F(StoreWindowsTest, TheStripUnderAPopupTurnsBetweenItsPanelsAndDropsWhatWasBought) {
    NoAdsRules();
    Events();
    run->current->AddPermLevel(6);
    run->current->AddNoInterstitials(0);
    // The strip has a short setting of its own: a turn after 4 seconds, a swipe of 0.4 seconds,
    // and two panels asked for by the popup. The clock jumps below match the 4 seconds, so change
    // them together.
    MiniShopStripSettings strip = MiniShopStripSettings::FromJson(nlohmann::json::parse(R"({"strip": {
        "autoSwipePeriod": 4, "swipeDuration": 0.4, "spendingTier": ["diamonds_500", "diamonds_100", "bundle_starter"],
        "openers": {"RateAppPopup": ["ShopItemRFM", "NoInterstitials"]}}})"), "test");
    RegisterMiniShopPanel(ScreenFactoryRegistry::Default(), strip);
    PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), strip);
    struct Unplace {
        // The openers are placed in the default registry, which other tests use too. Placing an
        // empty setting takes them out again, and doing it in a destructor covers an early return
        // from a failed ASSERT.
        ~Unplace() { PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), {}); }
    } unplace;

    IUIScreenController* popup = Open("RateAppPopup");
    ASSERT_NE(popup, nullptr);
    IUIPanelController* panel = frame->GetPanel(UIMiniShopPanel::kId);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisible()) << "the strip comes with the popup that wants it";
    EXPECT_TRUE(frame->IsPanelOpen("TopPanel", true)) << "and the goods bar with it";
    MiniShopBehaviour* shop = dynamic_cast<UIMiniShopPanel*>(panel)->miniShop.get();
    ASSERT_NE(shop, nullptr);
    // Reads the current panel anew at each call, by its object's name, with "none" when there is
    // no current panel.
    auto name = [&] { return shop->current() ? shop->current()->gameObject()->name() : std::string("none"); };
    EXPECT_EQ(name(), "SpendingTier");
    // The pick goes by price and not by place in the list: diamonds_500 is listed first at $8.99,
    // yet diamonds_100 is offered at $1.99.
    EXPECT_EQ(TextOf(panel, "Band/Content/SpendingTier/Tier1/BuyButton/Label"), "$1.99") << "the cheapest without purchases";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_mini_shop_strip.png"));

    // It turns by itself, and round again.
    clock.AdvanceWall(TimeSpan::FromSeconds(4));
    // The jump makes the turn due, and the frames then carry the swipe to its end, so the alphas
    // read afterwards are full values and not ones in mid-fade.
    Frames(40);
    EXPECT_EQ(name(), "NoInterstitials");
    auto* noAds = popup_kit::FindText(panel->screenObject(), "Band/Content/NoInterstitials/Title")->gameObject()->GetComponentInParent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(noAds->alpha(), 1.f);
    EXPECT_EQ(TextOf(panel, "Band/Content/NoInterstitials/Title"), "No more ads");
    // With two panels, the second turn has to come round to the first. The panel left behind is
    // faded to 0.
    clock.AdvanceWall(TimeSpan::FromSeconds(4));
    Frames(40);
    EXPECT_EQ(name(), "SpendingTier");
    EXPECT_FLOAT_EQ(noAds->alpha(), 0.f);

    // Bought from the strip, its payment cleared while the strip is up: the product goes, and
    // with the player now a payer the no-ads panel too.
    LocalStore::Script({LocalStore::Outcome::Pending});
    ClickOn(panel, "Band/Content/SpendingTier/Tier1/BuyButton");
    Frames(30);
    ASSERT_TRUE(panel->IsVisible());
    // The entries follow the order of the popup's list: 0 is the spending tier and 1 the no-ads
    // panel. Before the payment clears nothing may change, so the product is still offered.
    ASSERT_TRUE(shop->_offers[0].second->gameObject()->activeSelf());
    // Clears the payment in the running game, without a new start, so the strip has to react while
    // it is on screen. The 100 diamonds checked next are the whole of the profile's total.
    run->service->SettlePending();
    Frames(3);
    EXPECT_EQ(run->diamonds(), 100);
    auto* tier = shop->_offers[0].second.get();
    EXPECT_FALSE(tier->gameObject()->activeSelf());
    EXPECT_FALSE(shop->_offers[1].second->gameObject()->activeSelf());

    // Closing the popup takes the strip and the goods bar away.
    auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
    ASSERT_NE(got, nullptr);
    // The goods screen takes no tap until it is ready. The wait is limited to 120 frames, so a
    // screen that never gets ready fails the visibility check below and does not hang the test.
    for (int i = 0; i < 120 && !got->tapEnabled(); ++i) Frames(1);
    ClickOn(got, "TapToContinue");
    Frames(30);
    ASSERT_FALSE(got->IsVisible());
    ClickOn(popup, "Frame/CloseButton");
    Frames(40);
    ASSERT_EQ(Window(), "");
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(frame->IsPanelOpen("TopPanel", true));

    // A single panel does not turn, and its turn is not asked for again.
    auto props = std::make_shared<UIMiniShopProperties>();
    // Shown straight through the frame, with no popup behind it, so the list of offers comes from
    // these properties and not from the openers.
    props->visibleOffers = {mini_shop::AvailableOfferPanels::ShopItemRFM};
    ASSERT_NE(frame->ShowPanel(UIMiniShopPanel::kId, props), nullptr);
    Frames(30);
    EXPECT_EQ(name(), "SpendingTier");
    // The same 4 seconds that turned the strip of two above. Besides staying in place, the strip
    // must have no next turn set.
    clock.AdvanceWall(TimeSpan::FromSeconds(4));
    Frames(10);
    EXPECT_EQ(name(), "SpendingTier");
    EXPECT_FALSE(shop->nextTurn().has_value());
}

// A product the store lists but cannot sell yet: its buy button waits under an overlay and takes
// no press; once the store can sell it the overlay goes and the press asks the store.
TEST_F(StoreWindowsTest, ABuyButtonWaitsUnderAnOverlayUntilTheStoreCanSellItsProduct) {
    // Builds a whole store over the run's contexts, differing only in whether bundle_starter can
    // be sold. The catalogue is loaded afresh for each call, so one call's edit does not carry
    // into the next.
    auto store = [&](bool sellable) {
        auto json = engine::AssetStore::Current().LoadJson(StoreCatalogue::kAsset);
        // EXPECT and not ASSERT, because a failed ASSERT returns nothing and this lambda has to
        // return a store; the next line gives back a null one instead.
        EXPECT_TRUE(json.has_value());
        if (!json) return std::unique_ptr<StoreBillingService>();
        for (auto& p : (*json)["products"])
            if (p.value("id", "") == "bundle_starter") p["available"] = sellable;
        auto s = std::make_unique<StoreBillingService>(*run->contexts);
        s->PurchasesFile(file);
        s->Catalogue(StoreCatalogue::FromJson(*json, "test"));
        s->EnsureStarted();
        return s;
    };
    // Made before the shop opens, so the button meets a product that is listed but not for sale.
    // It stays alive next to the store made later in the test.
    std::unique_ptr<StoreBillingService> waiting = store(false);
    SetMarketProvider(MarketProviderSO::FromJson(
        nlohmann::json::parse(R"({"isStatic": false, "items": [{"productId": "bundle_starter"}]})"), "test"));
    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    engine::Transform* buy = market->screenObject()->transform()->Find("Frame/Row0/BuyButton");
    ASSERT_NE(buy, nullptr);
    // Searches again at each call, since the overlay is expected to be gone later and a kept
    // pointer could not show that.
    auto overlay = [&] { return buy->gameObject()->GetComponentInChildren<LockAndWaitWidget>(true); };
    ASSERT_NE(overlay(), nullptr) << "the store cannot sell it yet";
    EXPECT_TRUE(overlay()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(buy->gameObject()->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_buy_waiting.png"));
    ClickOn(market, "Frame/Row0/BuyButton");
    Frames(30);
    EXPECT_EQ(Window(), "MarketWindow") << "a waiting button asks nothing";

    std::unique_ptr<StoreBillingService> ready = store(true);
    // The shop is not opened again: the button already on screen has to find out by itself that
    // its product can now be sold.
    Frames(30);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(buy->gameObject()->GetComponent<engine::Button>()->interactable());
    ClickOn(market, "Frame/Row0/BuyButton");
    Frames(30);
    EXPECT_EQ(Window(), UIStoreConfirmWindow::kId);
    // Closes the dialog unanswered; the test needs only to see that the press reached the store.
    frame->CloseAllWindows(false);
    Frames(30);
    SetMarketProvider(nullptr);
}

TEST_F(StoreWindowsTest, AShopLaidOutAtEachShowingPairsSingleGoodsAndDropsAOnceOnlyPackOnceBought) {
    Events();
    // The four items give three rows. The 100 and 500 diamond packs share Row0, the bundle takes
    // Row1 alone, and the 1200 pack is left in Row2 with a `mock` filling the other half. Once the
    // once-only 100 pack is bought, the 500 pack moves to the first place of Row0 with a filler
    // beside it, and the other rows stay.
    SetMarketProvider(MarketProviderSO::FromJson(nlohmann::json::parse(R"({"isStatic": false, "items": [
        {"productId": "diamonds_100", "onceTimeOffer": true}, {"productId": "diamonds_500"},
        {"productId": "bundle_starter"}, {"productId": "diamonds_1200"}]})"), "test"));
    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(TextOf(market, "Frame/Row0/Item0/Title"), "Handful of diamonds");
    EXPECT_EQ(TextOf(market, "Frame/Row0/Item1/BuyButton/Label"), "$8.99");
    EXPECT_EQ(TextOf(market, "Frame/Row1/Goods"), "500 diamonds + 2 × hint + 2 × undo");
    EXPECT_EQ(TextOf(market, "Frame/Row2/Item0/Title"), "Chest of diamonds");
    EXPECT_NE(market->screenObject()->transform()->Find("Frame/Row2/mock"), nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "store_market_pairs.png"));

    ClickOn(market, "Frame/Row0/Item0/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(30);
    EXPECT_EQ(run->diamonds(), 100);
    EXPECT_EQ(run->history(), 1) << "bought once, not once per binding";
    ASSERT_EQ(Window(), "MarketWindow");
    // At once, with the shop up: the once-only pack is gone and the rest close up.
    EXPECT_EQ(TextOf(market, "Frame/Row0/Item0/Title"), "Pouch of diamonds");
    // The filler shows that the freed half was not given to the 1200 pack: the bundle stands
    // between them, and pairs are not made across it.
    EXPECT_NE(market->screenObject()->transform()->Find("Frame/Row0/mock"), nullptr);
    EXPECT_EQ(TextOf(market, "Frame/Row1/Title"), "Starter bundle");
    EXPECT_EQ(TextOf(market, "Frame/Row2/Item0/Title"), "Chest of diamonds");
    SetMarketProvider(nullptr);
}

// A store button put on a button that already had a handler: the press asks the store, the
// button waits under its overlay while the store asks, and the old handler answers a completed
// purchase only. Bound by an offer id without a running offer, it sells the product of that id.
TEST_F(StoreWindowsTest, AStoreButtonAsksTheStoreAndRunsItsOwnHandlerOnlyOnceBought) {
    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    auto* frameRect = static_cast<engine::RectTransform*>(market->screenObject()->transform()->Find("Frame"));
    engine::RectTransform* r = ui::AnchoredRect("TestBuy", frameRect, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 120.f});
    // Kept inactive while it is put together: the store behaviour reads its offer id from a field
    // set after it is added, so the object is switched on only once the id is in place.
    r->gameObject()->SetActive(false);
    engine::Button* button = ui::AddButton(r, engine::Color::white(), " ", 40.f);
    int handled = 0;
    // Added before the store behaviour, so there is already a handler for it to take over. The
    // count must rise only on a completed purchase.
    button->onClick().AddListener([&handled] { ++handled; });
    auto* buy = r->gameObject()->AddComponent<BuyButtonBehaviour>();
    buy->_initWithOffer = "offer_starter";
    r->gameObject()->SetActive(true);
    Frames(2);
    // No offer system is made in this test, so no offer runs and the id has to be resolved as a
    // product's own.
    EXPECT_EQ(buy->ProductId(), ProductID("offer_starter"));
    EXPECT_EQ(TextOf(market, "Frame/TestBuy/Label"), "$1.99");
    EXPECT_TRUE(button->interactable());

    ClickOn(market, "Frame/TestBuy");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    EXPECT_EQ(handled, 0) << "a press only asks";
    // The button is locked for as long as the question is open, so a second press cannot ask
    // again.
    EXPECT_TRUE(buy->waiting());
    EXPECT_FALSE(button->interactable());
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/CancelButton");
    Frames(30);
    EXPECT_EQ(handled, 0) << "nothing was bought";
    EXPECT_FALSE(buy->waiting()) << "the store can be asked again";
    EXPECT_TRUE(button->interactable());

    ClickOn(market, "Frame/TestBuy");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(30);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(run->diamonds(), 300);
    EXPECT_EQ(run->history(), 1);

    // A product the catalogue lacks leaves the button dead.
    buy->Set(ProductID("no_such_product"));
    // The button showed a price a moment ago, so this also checks that changing the product clears
    // the old label and the old enabled state.
    EXPECT_EQ(TextOf(market, "Frame/TestBuy/Label"), "...");
    EXPECT_FALSE(button->interactable());
    frame->CloseAllWindows(false);
    Frames(30);
}

// A timed offer's row in a shop whose rows are its template's: hidden while the offer does not
// run, first of the rows with its goods on plates while it runs, and gone once it ends.
TEST_F(StoreWindowsTest, AShopRowOfATimedOfferShowsFirstWhileItRunsAndGoesWhenItEnds) {
    SetMarketProvider(MarketProviderSO::FromJson(nlohmann::json::parse(R"({"isStatic": true, "items": [
        {"productId": "diamonds_100"},
        {"productId": "offer_starter", "offerId": "offer_starter", "type": "StandardOffer"}]})"), "test"));
    // Looks the row up without a null check, so use it only for rows the template has; a hidden
    // row is still found.
    auto y = [](IUIScreenController* w, const std::string& row) {
        return static_cast<engine::RectTransform*>(w->screenObject()->transform()->Find(row))->anchoredPosition().y;
    };
    // False both for a path that does not exist and for an object that is hidden or lies under a
    // hidden parent.
    auto shown = [](IUIScreenController* w, const std::string& path) {
        engine::Transform* t = w->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    };
    IUIScreenController* market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    EXPECT_FALSE(shown(market, "Frame/Row1")) << "no offer runs";
    // Row0's place while the offer row is hidden, kept to check later that it moves back to
    // exactly this height.
    const float top = y(market, "Frame/Row0");
    frame->CloseAllWindows(false);
    Frames(30);

    auto offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, OfferSettingsSO::LoadDefault());
    run->current->AddPermLevel(3);
    offers->Initialize();
    offers->Activate();
    run->before.push_back(offers.get());
    market = Open("MarketWindow");
    ASSERT_NE(market, nullptr);
    ASSERT_TRUE(shown(market, "Frame/Row1"));
    // Height grows upwards in the UI, so the larger y is the higher row. Row1 keeps its name
    // though it now stands above Row0.
    EXPECT_GT(y(market, "Frame/Row1"), y(market, "Frame/Row0")) << "the running offer stands first";
    EXPECT_EQ(TextOf(market, "Frame/Row1/Product"), "Welcome pack");
    EXPECT_EQ(TextOf(market, "Frame/Row1/TimeLeft"), "Ends in 24:00:00");
    EXPECT_EQ(TextOf(market, "Frame/Row1/BuyButton/Label"), "$1.99");
    EXPECT_TRUE(shown(market, "Frame/Row1/Plates/Diamonds"));
    EXPECT_TRUE(shown(market, "Frame/Row1/Plates/Rewards/Reward2"));
    EXPECT_FALSE(shown(market, "Frame/Row1/Goods")) << "the goods stand on plates";

    // The offer's whole 24 hours pass with the shop open, so the row has to go and the rest close
    // up without a new opening.
    clock.AdvanceWall(TimeSpan::FromHours(24));
    Frames(40);
    EXPECT_FALSE(shown(market, "Frame/Row1")) << "the offer ended";
    EXPECT_FLOAT_EQ(y(market, "Frame/Row0"), top);
    EXPECT_EQ(run->diamonds(), 0);
    frame->CloseAllWindows(false);
    Frames(30);
    run->before.clear();
    SetMarketProvider(nullptr);
}

}  // namespace
}  // namespace qb
