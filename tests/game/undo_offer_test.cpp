// The undo offer in the whole game: a tray tile's offer accepted with goods is paid through the
// profile's spend road and gives the tile back; with too few goods nothing is spent, the shop is
// asked for and the offer stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core_game/popups/level_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "economy/goods/goods_settings.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class UndoOfferTest : public GameRunTest {
protected:
    UndoOfferTest() : GameRunTest("qb_undo_offer") {}
    DevoVarizBehaviour* Core() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }
    /// Sends a tile to the tray that matches none there and waits until the tray rests; its view.
    DropTile* OneTileInTray() {
        Field& f = *Core()->field();
        const int before = f.Tray().DropTilesCount();
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t)) continue;
            if (f.Tray().CountTilesWithType(t.Color()) > 0) continue;
            f.Tap(TapMove::OnTile(i));
            run->StepUntil([&] { return f.Tray().DropTilesCount() > before && f.Tray().IsStaticAll(); }, 300);
            return f.Tray().GetDropTile(&t);
        }
        return nullptr;
    }
    /// Opens the offer for the view; the popup, its reports recorded in `reports` on top of what
    /// the core screen does with them.
    UILevelUndoPopupController* Offer(DropTile* view) {
        if (!Core()->OfferUndo(view)) return nullptr;
        if (!run->StepUntil([&] { return run->Window() == "LevelUndoPopup"; }, 60)) return nullptr;
        auto* popup = engine::GameObject::FindObjectOfType<UILevelUndoPopupController>();
        if (!popup || !popup->Props()) return nullptr;
        auto props = popup->Props();
        auto screen = props->OnSpendAction;
        props->OnSpendAction = [this, screen](bool ok) {
            reports.push_back(ok);
            if (screen) screen(ok);
        };
        UseSpendActionProtocol(&Contexts::sharedInstance().profile(), *props);
        // Come in, as a player sees it before pressing.
        run->StepUntil([&] { return popup->IsVisible() && !popup->IsAnimated(); }, 60);
        return popup;
    }

    std::vector<bool> reports;
};

TEST_F(UndoOfferTest, AnAcceptedOfferIsPaidFromTheProfileAndAShortfallAsksForTheShop) {
    ASSERT_TRUE(run->StepUntil([&] { return Core() && Core()->field() && Core()->field()->IsActive() &&
                                       Core()->field()->Tray().IsStaticAll(); }, 900));
    ProfileEntity* player = run->Current();
    ASSERT_NE(player, nullptr);
    player->ReplacePowerupUndo(0);  // no undos owned: the tap makes the offer
    run->engine.Step(2);

    // Paid: the price leaves the profile once and the tile goes back to the field.
    DropTile* view = OneTileInTray();
    ASSERT_NE(view, nullptr);
    Tile* tile = view->RealTile();
    UILevelUndoPopupController* popup = Offer(view);
    ASSERT_NE(popup, nullptr) << "window '" << run->Window() << "'";
    const WithGoodsItem price = popup->Props()->Price;
    EXPECT_EQ(price.Amount(), EconomySettings::GoodsBalans().Level_UndoPrice(popup->Props()->IsLastTile).Amount());
    ASSERT_EQ(price.Type(), WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::DiamondsComponent));
    ASSERT_GT(price.Amount(), 0);
    player->ReplaceDiamonds(price.Amount() + 7);
    popup->UI_Accept();
    ASSERT_TRUE(run->StepUntil([&] { return Core()->field()->Tray().DropTilesCount() == 0 && run->Window().empty(); }, 300))
        << "tray " << Core()->field()->Tray().DropTilesCount() << ", window '" << run->Window() << "'";
    run->StepUntil([&] { return Core()->field()->Tray().IsStaticAll(); }, 120);
    EXPECT_EQ(player->diamonds().amount, 7);
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    EXPECT_TRUE(tile->activeSelf()) << "the tile is back on the field";
    run->engine.Step(30);
    EXPECT_EQ(reports.size(), 1u) << "no refusal follows a paid offer";

    // Too few goods: nothing is spent, the shop is asked for, the offer stays undecided.
    reports.clear();
    view = OneTileInTray();
    ASSERT_NE(view, nullptr);
    popup = Offer(view);
    ASSERT_NE(popup, nullptr) << "window '" << run->Window() << "'";
    const int shortBy = popup->Props()->Price.Amount() - 1;
    player->ReplaceDiamonds(shortBy);
    popup->UI_Accept();
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "MarketWindow"; }, 120)) << "window '" << run->Window() << "'";
    EXPECT_EQ(player->diamonds().amount, shortBy);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Core()->field()->Tray().DropTilesCount(), 1);
    EXPECT_EQ(popup->result(), UILevelUndoPopupController::Result::Unknown);
    // The shop closed, the offer is back for another choice.
    ServicesInstance::UI()->ui()->CloseWindow("MarketWindow");
    EXPECT_TRUE(run->StepUntil([&] { return run->Window() == "LevelUndoPopup"; }, 120)) << "window '" << run->Window() << "'";
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qb::testing
