// The shop in the whole game, by the pointer: the diamonds' "+" on the goods bar opens the shop,
// a diamond pack is bought through the confirm dialog, and the "+" works again once it has gone.
#include <gtest/gtest.h>

#include <string>

#include "model/manage/services.h"
#include "model/profile/ProfileEntity.h"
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

}  // namespace
}  // namespace qb::testing
