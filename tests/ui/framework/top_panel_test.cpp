// The goods bar of "TopPanel" follows the current player's goods.
#include <gtest/gtest.h>

#include "core/values/date_time.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/ui/graphic.h"
#include "tests/ui/ui_test_bed.h"

namespace qb {
namespace {

class TopPanelTest : public ::testing::Test {
protected:
    TopPanelTest() { Contexts::sharedInstance(std::make_unique<Contexts>()); }
    ~TopPanelTest() override { Contexts::sharedInstance(std::make_unique<Contexts>()); }

    std::string Shown() {
        ui.Step();
        IUIPanelController* panel = ui.frame->GetPanel("TopPanel");
        if (!panel) return "<no panel>";
        auto* behaviour = dynamic_cast<engine::Behaviour*>(panel);
        engine::Transform* t = behaviour ? behaviour->transform()->Find("Band/Goods") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : "<no label>";
    }
    testing::UITestBed ui;
};

TEST_F(TopPanelTest, ShowsTheCurrentPlayersGoodsAndFollowsTheirChanges) {
    ui.Add("TopPanel");
    ui.Build();
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    EXPECT_EQ(Shown(), "");  // no player yet

    ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
    e->isCurrent(true);
    e->AddHearts(3);
    e->AddCoins(120);
    e->AddDiamonds(40);
    EXPECT_EQ(Shown(), "❤️ 3     🪙 120     💎 40");

    e->ReplaceDiamonds(25);
    EXPECT_EQ(Shown(), "❤️ 3     🪙 120     💎 25");

    e->AddImmortalityUntil(DateTime::Now().AddMinutes(30));
    EXPECT_EQ(Shown(), "❤️ ∞     🪙 120     💎 25");
    e->ReplaceImmortalityUntil(DateTime::Now().AddMinutes(-1));
    EXPECT_EQ(Shown(), "❤️ 3     🪙 120     💎 25");
}

}  // namespace
}  // namespace qb
