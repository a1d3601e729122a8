// The gold pass in the shop, pressed through the pointer as a player does: its entry shows while
// a season runs without the gold pass, buys the season's product through the confirm dialog,
// and goes once the ticket arrives or the season ends, also while the shop stays open.
#include "game/shop_battlepass.h"

#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_settings.h"
#include "events/battlepass/battle_pass.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileEventSystems.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/monetization/store/store_fixture.h"
#include "tests/support/output_dir.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

// Joins a test bed that draws and clicks the UI with a store run that holds the profile and its
// systems. Both have to be stepped for a press to take effect, which is what the helpers below do.
class ShopBattlePassTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        testing::StoreFixture::SetUp();
        // Purchased goods go on to ShowPurchasedGoods; the entities passed along with them are not
        // used.
        run = std::make_unique<testing::StoreRun>(
            file, [](const std::vector<ProfileEntity*>&, const std::vector<WithGoodsItem>& goods) { ShowPurchasedGoods(goods); },
            true, true);
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        InstallStoreConfirmPresenter();
        InstallShopBattlePass();
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        // Pointer presses reach the buttons through an event system and its input module, so both
        // must exist before the first click.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        uiService = std::make_unique<testing::BedUIService>(frame);
        run->contexts->manage().ReplaceUIService(uiService.get());
        manageEvents = std::make_unique<ManageEventSystems>(*run->contexts);
        profileEvents = std::make_unique<ProfileEventSystems>(*run->contexts);
        // The run gets raw pointers while the fixture keeps ownership, so TearDown has to empty
        // this list before it destroys the systems.
        run->before.push_back(manageEvents.get());
        run->before.push_back(profileEvents.get());
        // The player starts with ticket 0 and the season below is active, so the gold pass is
        // still there to be bought.
        run->current->AddBattlePassTicket(0);
        season = run->contexts->profile().CreateEntity();
        season->AddBattlePass(nullptr);
        season->AddCompetitionState(State::Active);
        season->AddProduct(ProductID("battlepass_gold"));
        // One frame lets the systems take in the new season before a test opens the shop.
        run->Frame();
    }
    void TearDown() override {
        // The shop item and the strings are registered globally, so they are taken back here and
        // do not reach into the next test.
        RegisterCustomShopItem(BattlePassShopItem::kTemplate, nullptr);
        ui::Strings(nullptr);
        run->before.clear();
        // The event systems were built on the run's contexts, so they go before the run does.
        manageEvents.reset();
        profileEvents.reset();
        run.reset();
        testing::StoreFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The interface steps first and the profile's systems after it, so what a step of the
            // interface changes is handled in the same round.
            bed.Step(1);
            run->Frame();
        }
    }
    void ClickOn(IUIScreenController* w, const std::string& path) {
        testing::ClickOn(bed, w, path);
        // The press itself only steps the bed; this extra frame lets the store and profile systems
        // react to it.
        run->Frame();
    }
    IUIScreenController* OpenShop() {
        IUIWindowController* w = frame->OpenWindow("MarketWindow");
        Frames(30);
        return w;
    }
    void CloseShop(IUIScreenController* market) {
        ClickOn(market, "Frame/CloseButton");
        Frames(30);
    }
    std::string TextOf(IUIScreenController* w, const std::string& path) {
        engine::Text* t = popup_kit::FindText(w->screenObject(), path);
        // A missing label gives a readable mismatch in the expectation instead of a null access.
        return t ? t->text() : "<none>";
    }
    bool EntryShown(IUIScreenController* market) {
        // Reads the row's own flag, so the row must exist in the window even while it is hidden.
        return market->screenObject()->transform()->Find(kRow)->gameObject()->activeSelf();
    }

    static constexpr const char* kRow = "Frame/Row6";
    testing::UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<testing::BedUIService> uiService;
    std::unique_ptr<testing::StoreRun> run;
    std::unique_ptr<ManageEventSystems> manageEvents;
    std::unique_ptr<ProfileEventSystems> profileEvents;
    ProfileEntity* season = nullptr;
};

TEST_F(ShopBattlePassTest, TheGoldPassIsSoldInTheShopAndItsEntryGoesOnceTheTicketArrives) {
    IUIScreenController* market = OpenShop();
    ASSERT_NE(market, nullptr);
    ASSERT_TRUE(EntryShown(market));
    EXPECT_EQ(TextOf(market, std::string(kRow) + "/Title"), "Gold pass");
    EXPECT_EQ(TextOf(market, std::string(kRow) + "/Goods"),
              "Gold rewards on every stage and up to " + std::to_string(EconomySettings::Profile().maxHearts()) + " hearts");
    EXPECT_EQ(TextOf(market, std::string(kRow) + "/BuyButton/Label"), "$4.99");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "shop_battle_pass.png"));

    ClickOn(market, std::string(kRow) + "/BuyButton");
    Frames(30);
    // The row's button has bought nothing yet: it brings up the confirm dialog, and the press in
    // there makes the purchase.
    ASSERT_EQ(frame->CurrentWindow().value_or(""), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(30);
    EXPECT_TRUE(BattlePass::IsGold(run->contexts->profile()));
    EXPECT_FALSE(EntryShown(market)) << "the ticket arrived while the shop is open";
    CloseShop(market);
    // Opening the window again checks the other path: the entry must also stay hidden when the
    // shop is built with the ticket already owned.
    market = OpenShop();
    EXPECT_FALSE(EntryShown(market)) << "the gold pass is not sold twice";
}

TEST_F(ShopBattlePassTest, TheEntryShowsOnlyWhileTheSeasonRunsAndGoesWhenItEnds) {
    const struct {
        const char* name;
        State state;
        bool shown;
    } cases[] = {
        {"a new season", State::ShowFirst, true},
        {"a running season", State::Active, true},
        {"a finished season", State::Finished, false},
        {"a closed season", State::Closed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same season entity moves through the states while the shop is closed, so each case
        // tests what the shop shows on opening.
        season->ReplaceCompetitionState(c.state);
        Frames(2);
        IUIScreenController* market = OpenShop();
        ASSERT_NE(market, nullptr);
        EXPECT_EQ(EntryShown(market), c.shown);
        CloseShop(market);
    }
    // The season's end while the shop is open takes the entry away.
    season->ReplaceCompetitionState(State::Active);
    IUIScreenController* market = OpenShop();
    // The entry has to be there first, or its absence further down would prove nothing.
    ASSERT_TRUE(EntryShown(market));
    season->ReplaceCompetitionState(State::Finished);
    // The shop is not reopened here, so the entry can only vanish if the open window follows the
    // season's state.
    Frames(2);
    EXPECT_FALSE(EntryShown(market));
    // An ordinary row still shows, so the gold pass entry went by itself and not the whole list.
    EXPECT_TRUE(market->screenObject()->transform()->Find("Frame/Row0")->gameObject()->activeSelf());
    CloseShop(market);
}

}  // namespace
}  // namespace qb
