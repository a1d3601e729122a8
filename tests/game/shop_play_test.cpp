// The shop in the whole game, by the pointer: the diamonds' "+" on the goods bar opens the shop,
// a diamond pack is bought through the confirm dialog, and the "+" works again once it has gone;
// the power-up bundle's sign on the board sells for diamonds, or opens the shop without enough;
// the lost popup brings the mini-shop strip along.
#include <gtest/gtest.h>

#include <string>

#include "model/manage/services.h"
#include "model/profile/ProfileEntity.h"
#include "core_game/popups/core_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "monetization/shop/core_mini_shop.h"
#include "monetization/shop/mini_shop_panel.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/support/output_dir.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/goods/top_panel.h"

namespace qb::testing {
namespace {

class ShopPlayTest : public GameRunTest {
protected:
    ShopPlayTest() : GameRunTest("qb_shop_play") {}
    template <class T>
    T* Up(const std::string& id) {
        T* w = nullptr;
        run->StepUntil([&] {
            w = run->Window() == id ? engine::GameObject::FindObjectOfType<T>() : nullptr;
            return w && w->IsVisible() && !w->IsAnimated();
        }, 240);
        return w && w->IsVisible() ? w : nullptr;
    }
};

TEST_F(ShopPlayTest, TheDiamondsPlusOpensTheShopWhereAPackIsBoughtThroughTheConfirmDialog) {
    ASSERT_TRUE(run->PlaysLevel(1));
    run->engine.Step(120);  // the level's splash has gone
    // The goods bar as the screens that want it show it.
    IUIScreenController* top = ServicesInstance::UI()->ui()->ShowPanel("TopPanel");
    ASSERT_NE(top, nullptr);
    run->engine.Step(60);
    auto* plus = engine::GameObject::FindObjectOfType<DiamondAddButtonBehaviour>();
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/shop_goods_bar.png"));
    ASSERT_TRUE(run->ClickUI(top->screenObject()->transform(), "Band/DiamondAddButton"));

    UIMarketWindow* market = Up<UIMarketWindow>("MarketWindow");
    ASSERT_NE(market, nullptr) << "window '" << run->Window() << "'";
    EXPECT_FALSE(plus->enabled()) << "off while the shop is up";
    const int before = run->Current()->diamonds().amount;
    ASSERT_TRUE(run->ClickUI(market, "Frame/Row1/BuyButton"));
    UIStoreConfirmWindow* confirm = Up<UIStoreConfirmWindow>(UIStoreConfirmWindow::kId);
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Current()->diamonds().amount == before + 500; }, 240));
    // The bought goods show over the shop; a tap takes them once they are in.
    UIGetResourcesScreen* got = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
        return got && got->tapEnabled();
    }, 240));
    ASSERT_TRUE(run->ClickUI(got, "TapToContinue"));
    ASSERT_TRUE(run->StepUntil([&] { return !got->IsVisible(); }, 240));
    ASSERT_NE(Up<UIMarketWindow>("MarketWindow"), nullptr) << "back in the shop";

    ASSERT_TRUE(run->ClickUI(market, "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty() && plus->enabled(); }, 240)) << "on again once it has gone";
    EXPECT_EQ(run->Current()->diamonds().amount, before + 500);
}

TEST_F(ShopPlayTest, TheBoardsBundleSignSellsPowerUpsForDiamondsOrOpensTheShop) {
    ASSERT_TRUE(run->PlaysLevel(1));
    MiniShop* sign = engine::GameObject::FindObjectOfType<MiniShop>();
    ASSERT_NE(sign, nullptr);
    run->engine.Step(240);
    EXPECT_FALSE(sign->pressable()) << "a tutorial level keeps the sign away";

    // A player past the tutorials, on the first level of their own.
    run->Current()->ReplacePermLevel(11);
    ASSERT_TRUE(run->WinLevel(true));
    int gifts = 0;
    ASSERT_TRUE(run->PlaysLevelPressingGiftStart(12, gifts, 3000)) << "window '" << run->Window() << "'";
    run->Current()->ReplaceDiamonds(1000);
    sign = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        sign = engine::GameObject::FindObjectOfType<MiniShop>();
        return sign && sign->pressable() && run->Window().empty();
    }, 600));
    run->engine.Step(90);  // settled
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/shop_core_bundle.png"));
    // The bundle was chosen for the balance when the level started.
    const int each = sign->numUndo();
    const int price = sign->numDiamonds();
    ASSERT_EQ(price, 400 * 3 * each);

    // Short of diamonds: the shop opens and the sign stays.
    run->Current()->ReplaceDiamonds(price - 1);
    engine::Vector2 at = sign->ScreenPoint();
    run->engine.Click(at.x, at.y);
    ASSERT_NE(Up<UIMarketWindow>("MarketWindow"), nullptr) << "window '" << run->Window() << "'";
    EXPECT_EQ(run->Current()->diamonds().amount, price - 1);
    EXPECT_TRUE(sign->pressable());
    ASSERT_TRUE(run->ClickUI(engine::GameObject::FindObjectOfType<UIMarketWindow>(), "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 240));
    run->engine.Step(30);

    // With enough: the diamonds go, the power-ups come, and a bundle for the new balance follows.
    run->Current()->ReplaceDiamonds(price + 3600);
    const int undo = run->Current()->powerupUndo().amount, hint = run->Current()->powerupHint().amount,
              rand = run->Current()->powerupRand().amount;
    at = sign->ScreenPoint();
    run->engine.Click(at.x, at.y);
    ASSERT_TRUE(run->StepUntil([&] { return run->Current()->diamonds().amount == 3600; }, 60));
    run->engine.Step(5);
    EXPECT_EQ(run->Current()->powerupUndo().amount, undo + each);
    EXPECT_EQ(run->Current()->powerupHint().amount, hint + each);
    EXPECT_EQ(run->Current()->powerupRand().amount, rand + each);
    EXPECT_FALSE(sign->pressable()) << "it leaves";
    ASSERT_TRUE(run->StepUntil([&] { return sign->pressable(); }, 600)) << "and comes back";
    EXPECT_EQ(sign->numUndo(), 3);
    EXPECT_EQ(sign->numDiamonds(), 3600);
}

TEST_F(ShopPlayTest, TheLostPopupBringsTheStripWithTheGoodsBarAndTakesThemAwayAgain) {
    ASSERT_TRUE(run->PlaysLevel(1));
    auto* core = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(run->StepUntil([] { return TapFirstAvailable(); }, 600)) << "a first move";
    ASSERT_TRUE(run->StepUntil([&] { return core->field()->IsFirstMoveDone(); }, 300));
    run->engine.Step(2);
    core->flow()->ShowLevelLostPopup();
    auto* lost = Up<UILevelLostPopupController>("LevelLostPopup");
    ASSERT_NE(lost, nullptr) << "window '" << run->Window() << "'";
    IUIFrame* frame = ServicesInstance::UI()->ui();
    IUIPanelController* strip = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        strip = frame->GetPanel(UIMiniShopPanel::kId);
        return strip && strip->IsVisible() && !strip->IsAnimated();
    }, 120));
    EXPECT_TRUE(frame->IsPanelOpen("TopPanel", true));
    auto* shop = dynamic_cast<UIMiniShopPanel*>(strip)->miniShop.get();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->current(), nullptr);
    EXPECT_EQ(shop->current()->gameObject()->name(), "SpendingTier") << "a new player is not offered the no-ads yet";
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/shop_lost_strip.png"));

    ASSERT_TRUE(run->ClickUI(lost, "Frame/ReplayButton"));
    ASSERT_TRUE(run->StepUntil([&] { return !strip->IsVisible() && !frame->IsPanelOpen("TopPanel", true); }, 240))
        << "window '" << run->Window() << "'";
}

}  // namespace
}  // namespace qb::testing
