// The store in the whole game: the shop opens, a product is bought through the confirm dialog
// by the pointer, its diamonds arrive, and the next start lets the saved purchase go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/store/local_store.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class StorePlayTest : public GameRunTest {
protected:
    StorePlayTest() : GameRunTest("qb_store_play") {}
    /// The window `id` once it has come in, or null.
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

TEST_F(StorePlayTest, DiamondsBoughtInTheShopArriveOnceAndTheirPurchaseIsLetGoAtTheNextStart) {
    ASSERT_TRUE(run->PlaysLevel(1));
    run->engine.Step(120);  // the level's splash has gone
    ServicesInstance::UI()->ShowScreen("MarketWindow");
    UIMarketWindow* market = Up<UIMarketWindow>("MarketWindow");
    ASSERT_NE(market, nullptr) << "window '" << run->Window() << "'";
    const int before = run->Current()->diamonds().amount;
    ASSERT_TRUE(run->ClickUI(market, "Frame/Row0/BuyButton"));
    UIStoreConfirmWindow* confirm = Up<UIStoreConfirmWindow>(UIStoreConfirmWindow::kId);
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Current()->diamonds().amount == before + 100; }, 120));
    run->engine.Step(30);
    EXPECT_EQ(run->Current()->diamonds().amount, before + 100);
    const std::string kept = dataDir + "/store_purchases.json";
    EXPECT_EQ(LocalStore(kept).Load().size(), 1u);  // kept until a start finds it saved

    run.reset();
    run.emplace(dataDir);
    ASSERT_TRUE(run->StepUntil([&] { return run->Current() && LocalStore(kept).Load().empty(); }, 600));
    run->engine.Step(10);
    EXPECT_EQ(run->Current()->diamonds().amount, before + 100);
}

}  // namespace
}  // namespace qb::testing
