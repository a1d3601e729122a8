// The goods a purchase delivered, as the player gets them: a plate for each on the goods panel,
// a tap, and the goods fly from the plates to the counters, which count up as they land.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"

namespace qb::testing {
namespace {

using K = WithGoodsItem::GoodsItemType;

// Follows bought goods from reward entities to the numbers on the top panel. Deliver creates the
// rewards and opens the goods panel, Frame steps the goods road and the UI bed together, and a tap
// starts the flight. Two amounts are kept apart throughout: the balance in the profile, which is
// paid on the first frame, and the number a counter shows, which climbs after the tap.
class GetResourcesFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The contexts are replaced before anything else, since the profile, the road and the UI
        // service below are all tied to the shared instance.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddDiamonds(5);
        // Zero coins are still added, so the profile has a coin balance to read and the counter
        // starts from a known 0.
        current->AddCoins(0);
        road = std::make_unique<GoodsRoad>(*contexts);
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        // The tests tap through the UI, so the scene needs an event system with an input module.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        service = std::make_unique<BedUIService>(ui);
        contexts->manage().ReplaceUIService(service.get());
        ASSERT_NE(ui->ShowPanel("TopPanel"), nullptr);
        Run(0.5f);
    }
    void TearDown() override {
        // The contexts are shared and outlive the fixture, which owns the service, so the pointer
        // is cleared before the members are destroyed.
        contexts->manage().ReplaceUIService(nullptr);
        ui::Strings(nullptr);
    }
    void Run(float seconds) {
        // Time is counted at 60 frames a second with the fraction dropped: 0.5 seconds run 30
        // frames.
        for (int k = 0; k < static_cast<int>(seconds * 60.f); ++k) Frame();
    }
    void Frame() {
        // The bed's step is handed to the road as a callback, so goods logic and UI advance within
        // the same frame.
        road->Frame([this] { bed.Step(); });
    }
    /// The delivery's road: reward entities made (not paid yet) and shown on the panel.
    UIGetResourcesScreen* Deliver(const std::vector<std::pair<K, int>>& payouts) {
        std::vector<std::shared_ptr<IWithGoodsItem>> list;
        std::vector<WithGoodsItem> goods;
        for (auto [kind, amount] : payouts) {
            // The goods are listed twice: the shared items become reward entities, and the plain
            // values tell the panel what to show.
            goods.emplace_back(kind, amount);
            list.push_back(std::make_shared<WithGoodsItem>(kind, amount));
        }
        ShowPurchasedGoods(IWithGoodsItemListExtensions::ToProfileEntityRewardList(contexts->profile(), list, "buy", true), goods);
        // Null when the panel is not there or is of another class; the tests assert on it before
        // use.
        return dynamic_cast<UIGetResourcesScreen*>(ui->GetPanel(UIGetResourcesScreen::kId));
    }
    engine::Text* Counter(const char* name) {
        engine::Transform* t = ui->GetPanel("TopPanel")->screenObject()->transform()->Find(std::string("Band/") + name);
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<GoodsRoad> road;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    std::unique_ptr<BedUIService> service;
};

TEST_F(GetResourcesFlightTest, ATapSendsTheBoughtGoodsFromTheirPlatesToTheCounters) {
    UIGetResourcesScreen* got = Deliver({{K::DiamondsComponent, 120}, {K::CoinsComponent, 40}});
    ASSERT_NE(got, nullptr);
    Frame();
    // One frame is enough for the payment: 5 + 120 = 125, with the goods still on their plates.
    EXPECT_EQ(current->diamonds().amount, 125) << "paid at once";
    EXPECT_EQ(current->coins().amount, 40);
    ASSERT_EQ(got->Plates().size(), 2u);
    EXPECT_TRUE(got->Plates()[0]->hasDrop()) << "the counter handed the flight to its plate";
    EXPECT_EQ(got->Plates()[0]->_label->textLabel->text(), "120");
    EXPECT_EQ(got->Plates()[1]->_icon->text(), "🪙");
    // Waits up to 120 frames for the panel to accept taps. The extra 0.6 seconds then show that
    // nothing takes off by itself.
    for (int i = 0; i < 120 && !got->tapEnabled(); ++i) Frame();
    Run(0.6f);
    EXPECT_EQ(ShownNumber(Counter("Diamonds")), 5) << "the goods wait on their plates";
    EXPECT_EQ(FlyingPieces(ui->transform()), 0);
    for (RewardPlate* plate : got->Plates()) EXPECT_FLOAT_EQ(plate->transform()->localScale().x, 1.f) << "popped in";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "store_got_goods_plates.png"));

    ClickOn(bed, got, "TapToContinue");
    FlightLog diamonds, coins;
    for (int f = 0; f < 4 * 60; ++f) {
        // The counters are sampled before the frame is stepped, so the logs begin with the old
        // numbers, 5 and 0. The loop covers four seconds.
        diamonds.Sample(Counter("Diamonds"), ui->transform());
        coins.Sample(Counter("Coins"), ui->transform());
        Frame();
    }
    diamonds.ExpectCountedUp(5, 125);
    coins.ExpectCountedUp(0, 40);
    EXPECT_EQ(current->diamonds().amount, 125) << "paid once";
    EXPECT_EQ(current->coins().amount, 40);
    EXPECT_FALSE(ui->IsPanelOpen(UIGetResourcesScreen::kId, true));
}

// The removal of ads has no counter to fly to, so it is told as text with no plate, and the tap
// still has to close the panel.
TEST_F(GetResourcesFlightTest, TheRemovalOfAdsAloneOpensThePanelWithoutAPlate) {
    UIGetResourcesScreen* got = Deliver({{K::NoInterstitialsComponent, 1}});
    ASSERT_NE(got, nullptr) << "the player is told what the purchase brought";
    Run(0.6f);
    EXPECT_TRUE(got->IsVisible());
    EXPECT_TRUE(got->Plates().empty());
    EXPECT_EQ(popup_kit::FindText(got->screenObject(), "Goods0")->text(), "No ads between levels");
    ClickOn(bed, got, "TapToContinue");
    Run(0.6f);
    EXPECT_FALSE(ui->IsPanelOpen(UIGetResourcesScreen::kId, true));
}

}  // namespace
}  // namespace qb::testing
