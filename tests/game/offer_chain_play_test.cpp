// The offer chain in the whole game: a player past its start level meets a run at the next
// scene, takes the free slot in the chain window with the pointer, and finds the run where it
// was after a restart, shown by the trigger queue at the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/offer_chain/offer_chain_system.h"
#include "monetization/offer_chain/offer_chain_window.h"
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

}  // namespace
}  // namespace qb::testing
