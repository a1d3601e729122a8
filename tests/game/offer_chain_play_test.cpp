// The offer chain in the whole game: a player past its start level meets a run at the next
// scene, takes the free slot in the chain window with the pointer, and finds the run where it
// was after a restart, shown by the trigger queue at the start; a chest slot opens in the chest
// window, is counted with its goods (so a quit before the chest's tap pays it once and offers
// the next slot), and the stack hands over once the chest window has gone; a run longer than
// the three panels shown brings the next panel in, fading, at every hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/ui/canvas.h"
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
    /// A free slot of `coins` coins, in a chest of that kind unless None.
    static std::shared_ptr<const IOfferChainSlot> FreeCoins(int coins, PresentType chest = PresentType::None) {
        auto slot = std::make_shared<OfferChainSlot>();
        slot->_chestType = chest;
        slot->_rewards = std::make_shared<RewardsSetting>(std::vector<WithGoodsItem>{{WithGoodsItem::GoodsItemType::CoinsComponent, coins}});
        return slot;
    }
    /// A player past the chain's start level meets a run at the next scene; its slots become
    /// `front` (followed by the drawn ones with `keepDrawn`), and its window is opened and has
    /// come in with the goods bar.
    static void OpenWith(GameRun& run, std::vector<std::shared_ptr<const IOfferChainSlot>> front, bool keepDrawn,
                         UIOfferChainWindowController*& w) {
        ASSERT_TRUE(run.PlaysLevel(1)) << "window '" << run.Window() << "'";
        run.Current()->ReplacePermLevel(5);
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil([] { return Chain() != nullptr; }, 3000)) << "window '" << run.Window() << "'";
        ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty() && !run.RewardScreenUp(); }, 1500)) << run.Window();
        ProfileEntity* e = Chain();
        if (keepDrawn)
            for (const auto& s : e->offerChain().Slots) front.push_back(s);
        e->ReplaceOfferChain(front, 0);
        run.declineOffers = false;
        run.takeRewardScreens = false;
        ServicesInstance::UI()->ShowScreen("OfferChain");
        ASSERT_TRUE(run.StepUntil([&] {
            w = run.Window() == "OfferChain" ? engine::GameObject::FindObjectOfType<UIOfferChainWindowController>() : nullptr;
            return w && w->IsVisible() && !w->IsAnimated();
        }, 300)) << "window '" << run.Window() << "'";
        run.engine.Step(30);  // the goods bar has come in
    }
    static float Alpha(engine::Transform* panel) {
        auto* g = panel ? panel->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
        return g ? g->alpha() : -1.f;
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

TEST_F(OfferChainPlayTest, AChestSlotCountsWithItsGoodsAndTheStackHandsOverOnceTheChestWindowHasGone) {
    GameRun run(dataDir);
    // The run's next slot is a free chest of coins; the drawn ones follow it.
    UIOfferChainWindowController* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWith(run, {FreeCoins(300, PresentType::Chest_1)}, true, w));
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
    EXPECT_EQ(Chain()->offerChain().BoughtSlotsCount, 1) << "counted with its goods, saved together";
    EXPECT_EQ(w->builtCount(), 0) << "the stack waits behind the chest";
    EXPECT_EQ(testing::ShownNumber(counter), coins) << "the coins wait on the chest's plates";
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_chest.png"));

    ASSERT_TRUE(run.ClickUI(present, "Hint"));
    // The coins land on the counter; once the chest window has gone the taken panel folds away
    // and the next one's lock flies off.
    FlightLog log;
    bool folded = false, lockFlew = false, inPlace = false;
    engine::Handle<engine::Transform> first(w->transform()->Find("Frame/Slot0"));
    engine::Handle<UIOpenPresentWindow> chestWindow(present);
    for (int f = 0; f < 5 * 60; ++f) {
        log.Sample(counter, dynamic_cast<engine::Component*>(frame)->transform());
        folded = folded || (first && first->localScale().y < 0.5f);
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
    EXPECT_EQ(Chain()->offerChain().BoughtSlotsCount, 1) << "counted once";
    EXPECT_EQ(w->builtCount(), 1) << "the stack stands at the next slot";
    EXPECT_FALSE(first) << "the taken panel has gone";
    EXPECT_FLOAT_EQ(w->transform()->Find("Frame/Slot0")->localScale().y, 1.f);
    EXPECT_FALSE(w->transform()->Find("Frame/Slot0/Lock")->gameObject()->activeSelf());
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_after_chest.png"));
}

TEST_F(OfferChainPlayTest, AQuitBetweenTheChestsOpeningAndItsTapPaysTheChestOnceAndOffersTheNextSlot) {
    int coins = 0;
    std::vector<std::string> slots;
    {
        GameRun run(dataDir);
        UIOfferChainWindowController* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenWith(run, {FreeCoins(300, PresentType::Chest_1)}, true, w));
        slots = Slots(*Chain());
        coins = run.Current()->hasCoins() ? run.Current()->coins().amount : 0;
        ASSERT_TRUE(run.ClickUI(w, "Frame/Slot0/Button"));
        UIOpenPresentWindow* present = nullptr;
        ASSERT_TRUE(run.StepUntil([&] {
            present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            return present && present->IsVisible() && present->_tapButton && present->_tapButton->interactable();
        }, 600));
        EXPECT_EQ(run.Current()->coins().amount, coins + 300) << "granted as the chest opens";
        // The player quits with the chest's goods on its plates, before the tap.
    }
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([] { return Chain() != nullptr; }, 600));
    again.engine.Step(5);
    EXPECT_EQ(Chain()->offerChain().BoughtSlotsCount, 1) << "the paid chest counted";
    EXPECT_EQ(Slots(*Chain()), slots);
    EXPECT_EQ(again.Current()->coins().amount, coins + 300) << "paid once";
    // The trigger queue shows the run at the start (after the offers the player closes): the
    // chest is not offered again.
    UIOfferChainWindowController* w = nullptr;
    ASSERT_TRUE(again.StepUntil([&] {
        w = engine::GameObject::FindObjectOfType<UIOfferChainWindowController>();
        return w && w->IsVisible() && !w->IsAnimated();
    }, 1500)) << "window '" << again.Window() << "'";
    EXPECT_EQ(w->builtCount(), 1);
    EXPECT_EQ(w->panels().size(), slots.size() - 1);
    EXPECT_FALSE(w->transform()->Find("Frame/Slot0/Chest")->gameObject()->activeSelf()) << "the next slot is on top";
    EXPECT_EQ(again.Current()->coins().amount, coins + 300);
}

TEST_F(OfferChainPlayTest, ARunLongerThanTheStackBringsTheNextPanelInFadingAtEachHandOver) {
    GameRun run(dataDir);
    UIOfferChainWindowController* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWith(run, {FreeCoins(10), FreeCoins(20), FreeCoins(30), FreeCoins(40), FreeCoins(50), FreeCoins(60)},
                                     false, w));
    // One panel per slot; three show, the rest wait below out of sight and take no taps.
    ASSERT_EQ(w->panels().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        auto* g = w->panels()[i]->gameObject()->GetComponent<engine::CanvasGroup>();
        EXPECT_FLOAT_EQ(g->alpha(), i < 3 ? 1.f : 0.f) << "panel " << i;
        EXPECT_EQ(g->blocksRaycasts(), i < 3) << "panel " << i;
    }
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_long.png"));
    int coins = run.Current()->hasCoins() ? run.Current()->coins().amount : 0;
    engine::Handle<UIOfferChainWindowController> window(w);
    for (int taken = 0; taken < 6; ++taken) {
        const std::size_t left = 6u - static_cast<std::size_t>(taken);
        engine::Handle<engine::RectTransform> incoming = left > 3 ? w->panels()[3] : engine::Handle<engine::RectTransform>();
        ASSERT_TRUE(run.ClickUI(w, "Frame/Slot0/Button")) << "slot " << taken + 1;
        bool fading = false, screenshot = taken != 0;
        ASSERT_TRUE(run.StepUntil([&] {
            if (!window) return true;
            if (incoming && Alpha(incoming.get()) > 0.05f && Alpha(incoming.get()) < 0.95f) {
                fading = true;
                if (!screenshot) screenshot = engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "offer_chain_fade_in.png");
            }
            return w->builtCount() == taken + 1 && !w->IsAnimated() && w->panels().size() == left - 1;
        }, 8 * 60)) << "slot " << taken + 1;
        coins += 10 * (taken + 1);
        EXPECT_EQ(run.Current()->coins().amount, coins) << "slot " << taken + 1 << " paid once";
        if (left == 1) break;
        EXPECT_EQ(Chain()->offerChain().BoughtSlotsCount, taken + 1);
        if (incoming) {
            // The panel that came in stands in the last shown place, whole and shown.
            EXPECT_TRUE(fading) << "slot " << taken + 1 << ": the next panel fades in";
            EXPECT_EQ(w->panels()[2].get(), incoming.get());
            EXPECT_EQ(incoming->gameObject()->name(), "Slot2");
            EXPECT_FLOAT_EQ(Alpha(incoming.get()), 1.f);
            EXPECT_FLOAT_EQ(incoming->localScale().y, 1.f);
            EXPECT_FLOAT_EQ(incoming->anchoredPosition().y, UIOfferChainWindowController::PanelY(2));
        }
        if (w->panels().size() > 3) {
            EXPECT_FLOAT_EQ(Alpha(w->panels()[3].get()), 0.f) << "the one after it still waits";
        }
        EXPECT_FALSE(w->transform()->Find("Frame/Slot0/Lock")->gameObject()->activeSelf());
        EXPECT_TRUE(w->transform()->Find("Frame/Slot1") == nullptr || w->transform()->Find("Frame/Slot1/Lock")->gameObject()->activeSelf());
    }
    // The last slot ends the run, and the window closes.
    EXPECT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 300)) << "window '" << run.Window() << "'";
    EXPECT_EQ(run.Current()->coins().amount, coins);
}

}  // namespace
}  // namespace qb::testing
