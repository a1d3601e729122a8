// The offer chain in the whole game: a player past its start level meets a run at the next
// scene, takes the free slot in the chain window with the pointer, and finds the run where it
// was after a restart, shown by the trigger queue at the start; a chest slot opens in the chest
// window, counts once that window hands its goods over, and the stack hands over once it has
// gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/ui/graphic.h"
#include "monetization/offer_chain/offer_chain_settings.h"
#include "monetization/offer_chain/offer_chain_system.h"
#include "monetization/offer_chain/offer_chain_window.h"
#include "tests/ui/goods/goods_road.h"
#include "ui/goods/open_present.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/support/output_dir.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

class OfferChainPlayTest : public GameDataTest {
protected:
    OfferChainPlayTest() : GameDataTest("qb_offer_chain_play") {}
    static ProfileEntity* Chain() {
        if (!RootController::HasInstance()) return nullptr;
        ProfileEntity* e = OfferChainEntity(Contexts::sharedInstance().profile());
        return e && e->hasOfferChain() ? e : nullptr;
    }
    /// Each slot as its cost, chest and goods.
    static std::vector<std::string> Slots(const ProfileEntity& e) {
        std::vector<std::string> out;
        for (const auto& s : e.offerChain().Slots) {
            if (!s) {
                out.push_back("none");
                continue;
            }
            std::string text = std::string(OfferCostTypeName(s->CostType())) + " " + std::to_string(static_cast<int>(s->ChestType()));
            for (const auto& r : s->Rewards()->reward())
                text += " " + std::string(WithGoodsItem::KindName(WithGoodsItem::KindOf(r->Type()))) + "=" + std::to_string(r->Amount());
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(OfferChainPlayTest, AChainSlotTakenInTheWindowStaysTakenAfterARestart) {
    std::vector<std::string> slots;
    int coins = 0, hints = 0;
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1)) << "window '" << run.Window() << "'";
        run.Current()->ReplacePermLevel(5);
        ASSERT_TRUE(run.WinLevel(true));
        // The next scene starts a run.
        ASSERT_TRUE(run.StepUntil([] { return Chain() != nullptr; }, 3000)) << "window '" << run.Window() << "'";
        ProfileEntity* e = Chain();
        ASSERT_TRUE(e->isActive());
        ASSERT_EQ(e->offerChain().CurrentSlot()->CostType(), OfferCostType::Free);
        slots = Slots(*e);

        run.declineOffers = false;
        ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty() && !run.RewardScreenUp(); }, 1500)) << run.Window();
        ServicesInstance::UI()->ShowScreen("OfferChain");
        UIOfferChainWindowController* w = nullptr;
        ASSERT_TRUE(run.StepUntil([&] {
            w = run.Window() == "OfferChain" ? engine::GameObject::FindObjectOfType<UIOfferChainWindowController>() : nullptr;
            return w && w->IsVisible() && !w->IsAnimated();
        }, 300)) << "window '" << run.Window() << "'";
        run.engine.Step(30);  // the goods bar has come in
        EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_game.png"));
        coins = run.Current()->hasCoins() ? run.Current()->coins().amount : 0;
        hints = run.Current()->hasPowerupHint() ? run.Current()->powerupHint().amount : 0;
        ASSERT_TRUE(run.ClickUI(w, "Frame/Slot0/Button"));
        ASSERT_TRUE(run.StepUntil([&] { return Chain() && Chain()->offerChain().BoughtSlotsCount == 1; }, 120));
        run.engine.Step(10);
        const int gotCoins = (run.Current()->hasCoins() ? run.Current()->coins().amount : 0) - coins;
        const int gotHints = (run.Current()->hasPowerupHint() ? run.Current()->powerupHint().amount : 0) - hints;
        EXPECT_TRUE((gotCoins == 50 && gotHints == 0) || (gotCoins == 0 && gotHints == 1)) << gotCoins << " " << gotHints;
        coins += gotCoins;
        hints += gotHints;
    }
    LogCapture log;
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([] { return Chain() != nullptr; }, 600));
    again.engine.Step(5);
    ProfileEntity* e = Chain();
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 1);
    EXPECT_EQ(Slots(*e), slots) << "the same slots, read back from the save";
    EXPECT_FALSE(log.Contains("drawn anew"));
    EXPECT_EQ(again.Current()->hasCoins() ? again.Current()->coins().amount : 0, coins);
    // At the game's start the trigger queue shows the running chain (the player closes it).
    EXPECT_TRUE(again.StepUntil([] {
        auto* w = engine::GameObject::FindObjectOfType<UIOfferChainWindowController>();
        return w && w->IsVisible();
    }, 1500)) << "window '" << again.Window() << "'";
}

TEST_F(OfferChainPlayTest, AChestSlotCountsWhenItsWindowHandsOverAndTheStackHandsOverAfterIt) {
    GameRun run(dataDir);
    ASSERT_TRUE(run.PlaysLevel(1)) << "window '" << run.Window() << "'";
    run.Current()->ReplacePermLevel(5);
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.StepUntil([] { return Chain() != nullptr; }, 3000)) << "window '" << run.Window() << "'";
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty() && !run.RewardScreenUp(); }, 1500)) << run.Window();
    // The run's next slot is a free chest of coins; the drawn ones follow it.
    ProfileEntity* e = Chain();
    auto chest = std::make_shared<OfferChainSlot>();
    chest->_chestType = PresentType::Chest_1;
    chest->_rewards = std::make_shared<RewardsSetting>(std::vector<WithGoodsItem>{{WithGoodsItem::GoodsItemType::CoinsComponent, 300}});
    std::vector<std::shared_ptr<const IOfferChainSlot>> slots{chest};
    for (const auto& s : e->offerChain().Slots) slots.push_back(s);
    e->ReplaceOfferChain(slots, 0);

    run.declineOffers = false;
    run.takeRewardScreens = false;
    ServicesInstance::UI()->ShowScreen("OfferChain");
    UIOfferChainWindowController* w = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        w = run.Window() == "OfferChain" ? engine::GameObject::FindObjectOfType<UIOfferChainWindowController>() : nullptr;
        return w && w->IsVisible() && !w->IsAnimated();
    }, 300)) << "window '" << run.Window() << "'";
    run.engine.Step(30);  // the goods bar has come in
    IUIFrame* frame = ServicesInstance::UI()->ui();
    IUIScreenController* top = frame->GetPanel("TopPanel");
    ASSERT_TRUE(top && top->IsVisible()) << "the chain window brings the goods bar";
    engine::Text* counter = top->screenObject()->transform()->Find("Band/Coins")->gameObject()->GetComponent<engine::Text>();
    const int coins = run.Current()->hasCoins() ? run.Current()->coins().amount : 0;

    ASSERT_TRUE(run.ClickUI(w, "Frame/Slot0/Button"));
    UIOpenPresentWindow* present = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return present && present->IsVisible() && present->_tapButton && present->_tapButton->interactable();
    }, 600));
    EXPECT_EQ(Chain()->offerChain().BoughtSlotsCount, 0) << "not counted while the chest shows its goods";
    EXPECT_EQ(w->builtCount(), 0) << "the stack waits behind the chest";
    EXPECT_EQ(testing::ShownNumber(counter), coins) << "the coins wait on the chest's plates";
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_chest.png"));

    ASSERT_TRUE(run.ClickUI(present, "Hint"));
    EXPECT_TRUE(run.StepUntil([] { return Chain()->offerChain().BoughtSlotsCount == 1; }, 5))
        << "counted once the chest window handed its goods over";
    // The coins land on the counter; once the chest window has gone the taken panel folds away
    // and the next one's lock flies off.
    FlightLog log;
    bool folded = false, lockFlew = false, inPlace = false;
    engine::Transform* first = w->transform()->Find("Frame/Slot0");
    engine::Handle<UIOpenPresentWindow> chestWindow(present);
    for (int f = 0; f < 5 * 60; ++f) {
        log.Sample(counter, dynamic_cast<engine::Component*>(frame)->transform());
        folded = folded || first->localScale().y < 0.5f;
        if (!lockFlew && w->transform()->Find("Frame/FlyingLock") != nullptr) {
            lockFlew = true;
            EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_chest_handover.png"));
        }
        inPlace = chestWindow && chestWindow->IsVisible();
        run.engine.Step(1);
    }
    log.ExpectCountedUp(coins, coins + 300);
    EXPECT_TRUE(folded);
    EXPECT_TRUE(lockFlew);
    EXPECT_FALSE(inPlace) << "the chest window has gone";
    EXPECT_EQ(run.Current()->coins().amount, coins + 300) << "paid once";
    EXPECT_EQ(w->builtCount(), 1) << "the stack stands at the next slot";
    EXPECT_FLOAT_EQ(first->localScale().y, 1.f);
    EXPECT_FALSE(w->transform()->Find("Frame/Slot0/Lock")->gameObject()->activeSelf());
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_after_chest.png"));
}

}  // namespace
}  // namespace qb::testing
