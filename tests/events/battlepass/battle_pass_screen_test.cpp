// The battle-pass screen as a player meets it: the trigger queue's action shows it, it shows the
// keys the won levels brought, a tap claims a reached reward, a gold cell sells the gold pass,
// and a finished season pays what is left and closes.
#include "tests/events/battlepass/battle_pass_screen_fixture.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

TEST_F(BattlePassScreenTest, ShowsTheKeysOfTheWinsAndAReachedRewardIsClaimedOnce) {
    for (int i = 0; i < 12; ++i) WinLevel();
    ASSERT_EQ(BattlePass::Keys(profile()), 12);

    // A new season shows its about window on the map; the core scene waits for a new stage of
    // an active one. Continue leads to the screen.
    EXPECT_FALSE(Trigger("DevoVariz"));
    ASSERT_TRUE(Trigger("Builder-Map_01"));
    EXPECT_EQ(StateOf(), State::Active);
    ASSERT_EQ(frame->CurrentWindow().value_or(""), ScreenIds::BattlePassAbout);
    auto* about = dynamic_cast<IUIScreenController*>(bed.windows().CurrentWindow());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_about.png"));
    Click(about, "Frame/ContinueButton");
    Both(60);
    EXPECT_EQ(continued, 0) << "the queue waits for the screen";
    ASSERT_TRUE(frame->IsPanelOpen(ScreenIds::BattlePassScreen, true));

    // The season's first look runs the list up from the bank, then opens the rules; the keys
    // won so far wait for the next look.
    EXPECT_FALSE(frame->IsPanelOpen(ScreenIds::BattlePassInfo, true));
    Both(200);
    ASSERT_TRUE(frame->IsPanelOpen(ScreenIds::BattlePassInfo, true));
    EXPECT_EQ(Season()->battlePass()._keysShown, 0);
    Both(40);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_info.png"));
    auto* info = dynamic_cast<IUIScreenController*>(frame->GetPanel(ScreenIds::BattlePassInfo));
    ASSERT_NE(info, nullptr);
    Click(info, "Frame/OkButton");
    Both(40);
    EXPECT_FALSE(frame->IsPanelOpen(ScreenIds::BattlePassInfo, true));
    Click(Screen(), "Header/CloseButton");
    Both(40);
    EXPECT_EQ(continued, 1) << "the queue goes on when the screen has closed";

    // The next look on the map plays the keys in: they count up from the last look and stage 1
    // lights up, the screen taking taps again once they are in; the rules are one press away.
    ASSERT_TRUE(Trigger("Builder-Map_01"));
    EXPECT_NE(TextAt("Header/Keys"), "Keys: 12") << "still counting";
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Base/Status"), "") << "stage 1 not lit yet";
    Both(60);
    EXPECT_EQ(TextAt("Header/Keys"), "Keys: 12");
    Click(Screen(), "Header/InfoButton");
    Both(40);
    ASSERT_TRUE(frame->IsPanelOpen(ScreenIds::BattlePassInfo, true));
    Click(info, "Frame/CloseButton");
    Both(40);
    EXPECT_FALSE(frame->IsPanelOpen(ScreenIds::BattlePassInfo, true));
    EXPECT_EQ(TextAt("Header/Keys"), "Keys: 12");
    EXPECT_EQ(TextAt("Header/KeysBar/Stage"), "1");
    EXPECT_EQ(TextAt("Header/KeysBar/Text"), "2/15");
    EXPECT_EQ(Season()->battlePass()._keysShown, 12);
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Base/Status"), "Claim");
    EXPECT_EQ(TextAt("Scroll/Content/Row2/Base/Status"), "");
    EXPECT_EQ(TextAt("Scroll/Content/Row2/Need"), "25 keys");
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Gold/Status"), "Gold pass");

    Click(Screen(), "Scroll/Content/Row1/Base");
    EXPECT_EQ(current->coins().amount, 20);
    EXPECT_TRUE(Season()->battlePass().IsCollected(1, false));
    // The claim label goes over 0.3 s, then the tick comes in over the next 0.3 s.
    engine::Transform* claim = Screen()->screenObject()->transform()->Find("Scroll/Content/Row1/Base/Status");
    engine::Transform* tick = Screen()->screenObject()->transform()->Find("Scroll/Content/Row1/Base/Tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_LT(claim->localScale().x, 1.f) << "the label is going";
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Base/Status"), "Claim");
    Both(15);
    EXPECT_TRUE(tick->gameObject()->activeSelf());
    EXPECT_GT(tick->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.f);
    EXPECT_LT(tick->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f) << "the tick is coming in";
    Both(30);
    EXPECT_FLOAT_EQ(tick->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    EXPECT_FLOAT_EQ(tick->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(claim->localScale().x, 1.f);
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Base/Status"), "Collected");
    EXPECT_FALSE(Screen()->screenObject()->transform()->Find("Scroll/Content/Row2/Base/Tick")->gameObject()->activeSelf());
    Click(Screen(), "Scroll/Content/Row1/Base");
    EXPECT_EQ(current->coins().amount, 20) << "claimed once";
    Click(Screen(), "Scroll/Content/Row2/Base");
    EXPECT_EQ(current->coins().amount, 20) << "not reached";

    // A cell that cannot be taken says why in the bubble above it.
    struct Tip {
        const char* cell;
        const char* text;
    } tips[] = {
        {"Row2/Base", "Win more levels for the keys to this stage."},
        {"Row2/Gold", "Reach this stage and get the gold pass to take it."},
        {"Row1/Gold", "Get the gold pass to take this reward."},
        {"Row1/Base", "You have taken this one already."},
        {"Row2/Badge", "Collect keys by winning levels to open this stage."},
    };
    for (const Tip& t : tips) {
        SCOPED_TRACE(t.cell);
        // A press anywhere puts a bubble that is up away first.
        Both(40);
        Click(Screen(), "Header/Timer");
        Both(40);
        Click(Screen(), std::string("Scroll/Content/") + t.cell);
        Both(40);
        engine::Transform* bubble = Screen()->screenObject()->transform()->Find("ToolTip");
        ASSERT_NE(bubble, nullptr);
        EXPECT_NEAR(bubble->localScale().x, 1.f, 0.01f) << "the bubble is up";
        EXPECT_EQ(TextAt("ToolTip/Bubble/Text"), t.text);
        if (std::string(t.cell) == "Row1/Gold") {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_tooltip.png"));
        }
    }
    EXPECT_EQ(current->diamonds().amount, 0);
    EXPECT_EQ(current->coins().amount, 20);

    // The header's gold button sells the gold pass; once bought, a gold cell pays every good it holds.
    Click(Screen(), "Header/GoldButton");
    auto* buy = dynamic_cast<IUIScreenController*>(frame->GetPanel(ScreenIds::BattlePassBuy));
    ASSERT_NE(buy, nullptr);
    Both(40);
    Click(buy, "Frame/BuyButton");
    Both(40);
    ASSERT_EQ(bought, std::vector<std::string>{"bp_gold"});
    EXPECT_TRUE(BattlePass::IsGold(profile()));
    // The gold cells wake up one after another, the one in view first.
    auto scale = [this](int row) {
        return Screen()->screenObject()->transform()->Find("Scroll/Content/Row" + std::to_string(row) + "/Gold")->localScale().x;
    };
    // Each gold cell's lock goes at once; a copy of it jumps off to the right and fades.
    auto part = [this](int row, const std::string& name) {
        return Screen()->screenObject()->transform()->Find("Scroll/Content/Row" + std::to_string(row) + "/Gold/" + name);
    };
    ASSERT_NE(part(0, "Lock"), nullptr);
    EXPECT_FALSE(part(0, "Lock")->gameObject()->activeSelf());
    ASSERT_NE(part(0, "LockFlight"), nullptr);
    const float lockX = static_cast<engine::RectTransform*>(part(0, "Lock"))->anchoredPosition().x;
    Both(25);
    EXPECT_GT(scale(0), 1.f);
    EXPECT_FLOAT_EQ(scale(2), 1.f) << "further off, later";
    Both(20);
    EXPECT_GT(scale(2), 1.f);
    ASSERT_NE(part(0, "LockFlight"), nullptr);
    EXPECT_GT(static_cast<engine::RectTransform*>(part(0, "LockFlight"))->anchoredPosition().x, lockX + 100.f) << "flying right";
    const float turn = part(0, "LockFlight")->localEulerAngles().z;
    EXPECT_LT(turn > 180.f ? turn - 360.f : turn, -10.f) << "and turning";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_locks_flying.png"));
    Both(40);
    EXPECT_FLOAT_EQ(scale(0), 1.f);
    Both(60);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(part(row, "LockFlight"), nullptr) << "row " << row << ": the copy is gone";
    EXPECT_FALSE(frame->IsPanelOpen(ScreenIds::BattlePassBuy, true)) << "the buy panel closed";
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Gold/Status"), "Claim");
    // A plain cell shows and pays its first good: two diamonds, not the 100 coins listed after.
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Gold/Goods").find("100"), std::string::npos) << TextAt("Scroll/Content/Row1/Gold/Goods");
    Click(Screen(), "Scroll/Content/Row1/Gold");
    EXPECT_EQ(current->diamonds().amount, 2);
    EXPECT_EQ(current->coins().amount, 20);
    EXPECT_TRUE(Season()->battlePass().IsCollected(1, true));

    const std::string dir = testing::ScreensDir();
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + "battle_pass_screen.png"));

    Click(Screen(), "Header/CloseButton");
    Both(40);
    EXPECT_EQ(continued, 2) << "the queue goes on when the screen has closed";

    // A win that reaches the last stage shows the pass over the core scene.
    for (int i = 0; i < 12; ++i) WinLevel();
    EXPECT_FALSE(Trigger("DevoVariz")) << "24 keys reach no new stage";
    WinLevel();
    EXPECT_TRUE(Trigger("DevoVariz"));
    Both(160);
    EXPECT_EQ(TextAt("Header/KeysBar/Stage"), "2");
}

TEST_F(BattlePassScreenTest, AFinishedSeasonPaysWhatIsLeftInOneStepAndCloses) {
    for (int i = 0; i < 40; ++i) WinLevel();
    current->ReplaceBattlePassTicket(1);
    Season()->battlePass().SetCollected(0, false);
    Season()->battlePass()._keysShown = 40;
    Season()->battlePass().OnFirstScrollShow();
    At(DateTime(2024, 3, 15, 10, 0, 0));
    ASSERT_EQ(StateOf(), State::Finished);

    ASSERT_TRUE(Trigger("Builder-Map_01"));
    // The season says goodbye first (the bank was full when the pass was last seen), then what
    // it still owes comes in one chest; the queue waits for the chest.
    EXPECT_EQ(ReadDialogue(), "battlepass_finish_full");
    UIOpenPresentWindow* chest = Chest();
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->Props()->Presents.size(), 1u);
    EXPECT_EQ(chest->Props()->Presents[0].presentType, PresentType::Chest_7);
    EXPECT_EQ(continued, 0);
    Both(80);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_finish_chest.png"));
    Click(chest, "Hint");
    Both(120);
    EXPECT_EQ(Chest(), nullptr);
    At(DateTime(2024, 3, 15, 10, 0, 1));
    // Base 20 + 30 coins, gold 100 coins and 1 + 2 + 3 diamonds on three stages, the full bank's 30.
    EXPECT_EQ(current->coins().amount, 20 + 30 + 300);
    EXPECT_EQ(current->diamonds().amount, 6 + 30);
    EXPECT_EQ(Season(), nullptr) << "closed and deleted";
    EXPECT_FALSE(current->hasBattlePassKey());
    EXPECT_EQ(continued, 1);
    ASSERT_FALSE(tracker.reports.empty());
    EXPECT_EQ(tracker.reports.back().what, "end");
    EXPECT_EQ(tracker.reports.back().keysUsed, 25);
}

TEST_F(BattlePassScreenTest, AFullBankPaysItsDiamondsToAGoldPlayerOnlyOnce) {
    for (int i = 0; i < 40; ++i) WinLevel();
    Season()->ReplaceCompetitionState(State::Active);
    Season()->battlePass()._keysShown = 40;
    Season()->battlePass().OnFirstScrollShow();
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(40);
    EXPECT_EQ(TextAt("Header/KeysBar/Text"), "Full");
    EXPECT_EQ(TextAt("Scroll/Content/Bank/Progress"), "30/30");

    // Without the gold pass the bank sells it.
    Click(Screen(), "Scroll/Content/Bank/Collect");
    EXPECT_EQ(current->diamonds().amount, 0);
    EXPECT_TRUE(frame->IsPanelOpen(ScreenIds::BattlePassBuy, true));
    auto* buy = dynamic_cast<IUIScreenController*>(frame->GetPanel(ScreenIds::BattlePassBuy));
    ASSERT_NE(buy, nullptr);
    Click(buy, "Frame/CloseButton");
    Both(40);
    EXPECT_FALSE(frame->IsPanelOpen(ScreenIds::BattlePassBuy, true));

    current->ReplaceBattlePassTicket(1);
    Both(2);
    Click(Screen(), "Scroll/Content/Bank/Collect");
    EXPECT_EQ(current->diamonds().amount, 30);
    EXPECT_TRUE(Season()->battlePass()._bankCollected);
    EXPECT_EQ(TextAt("Scroll/Content/Bank/Text"), "You took the diamonds of the bank.");
    Click(Screen(), "Scroll/Content/Bank/Collect");
    EXPECT_EQ(current->diamonds().amount, 30);
}

TEST_F(BattlePassScreenTest, TheMapButtonCountsTheRewardsReadyAndOpensThePass) {
    ASSERT_NE(frame->ShowPanel("TopLeftPanel"), nullptr);
    Both(20);
    auto* panel = dynamic_cast<IUIScreenController*>(frame->GetPanel("TopLeftPanel"));
    ASSERT_NE(panel, nullptr);
    auto active = [panel](const std::string& path) {
        engine::Transform* t = panel->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    };
    EXPECT_TRUE(active("BattlePassButton"));
    EXPECT_TRUE(active("BattlePassButton/Badge")) << "stage 0's free reward waits";
    for (int i = 0; i < 10; ++i) WinLevel();
    Both(2);
    auto* count = panel->screenObject()->transform()->Find("BattlePassButton/Badge/Count")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(count->text(), "2") << "counted before the screen played the keys";

    ASSERT_NE(frame->ShowPanel("BottomPanel"), nullptr);
    ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
    Season()->battlePass().OnFirstScrollShow();
    Click(panel, "BattlePassButton");
    Both(120);
    EXPECT_TRUE(frame->IsPanelOpen(ScreenIds::BattlePassScreen, true));
    // The goods bar above counts down to the season's end while the pass shows.
    auto* top = dynamic_cast<IUIScreenController*>(frame->GetPanel("TopPanel"));
    ASSERT_NE(top, nullptr);
    engine::Transform* topTimer = top->screenObject()->transform()->Find("Band/Timer");
    if (!topTimer)
        for (engine::Transform* t : top->screenObject()->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == "Timer") topTimer = t;
    ASSERT_NE(topTimer, nullptr);
    EXPECT_TRUE(topTimer->gameObject()->activeInHierarchy());
    EXPECT_EQ(topTimer->gameObject()->GetComponent<engine::Text>()->text(), TextAt("Header/Timer"));
    EXPECT_FALSE(TextAt("Header/Timer").empty());
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_top_panel.png"));
    // The map's bars step aside while the pass shows, and come back after it.
    EXPECT_FALSE(frame->IsPanelOpen("TopLeftPanel", true));
    EXPECT_FALSE(frame->IsPanelOpen("BottomPanel", true));
    Click(Screen(), "Header/CloseButton");
    Both(40);
    EXPECT_TRUE(frame->IsPanelOpen("TopLeftPanel", true));
    EXPECT_TRUE(frame->IsPanelOpen("BottomPanel", true));
    EXPECT_FALSE(topTimer->gameObject()->activeSelf()) << "the countdown goes with the pass";

    Season()->ReplaceCompetitionState(State::Closed);
    Both(40);
    EXPECT_FALSE(active("BattlePassButton")) << "no season, no button";
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST(BattlePassFinishDialogueTest, TheClosingWordsFollowHowFarThePassGot) {
    BattlePassComponent pass;
    pass.config = SmallLayout();  // stages at 0, 10, 25; bank full at 40
    struct Case {
        int keysShown;
        std::vector<std::string> ids;
    } cases[] = {
        {40, {"battlepass_finish_full"}},
        {39, {"battlepass_finish_some_1", "battlepass_finish_some_2"}},
        {0, {"battlepass_finish_some_1", "battlepass_finish_some_2"}},
        {-1, {"battlepass_finish_bad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysShown);
        pass._keysShown = c.keysShown;
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) seen.insert(UIBattlePassScreenController::FinishDialogue(pass));
        EXPECT_EQ(seen, std::set<std::string>(c.ids.begin(), c.ids.end())) << "both kind words come up, by chance";
    }
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

/// The small season with a chest as stage 1's free reward (20 coins and 1 diamond).
class BattlePassChestTest : public BattlePassScreenTest {
protected:
    void SetUp() override {
        auto layout = SmallLayout();
        layout->stages[1].common.chestType = PresentType::Chest_2;
        layout->stages[1].common.reward.push_back(WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, 1));
        settings->_settings = {layout};
        BattlePassScreenTest::SetUp();
    }
};

TEST_F(BattlePassChestTest, AChestCellOpensInTheChestWindowAndIsTakenOnce) {
    for (int i = 0; i < 10; ++i) WinLevel();
    Season()->ReplaceCompetitionState(State::Active);
    Season()->battlePass().OnFirstScrollShow();
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(120);
    auto shown = [this](const std::string& path) {
        engine::Transform* t = Screen()->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    };
    EXPECT_TRUE(shown("Scroll/Content/Row1/Base/Chest"));
    EXPECT_FALSE(shown("Scroll/Content/Row1/Base/Goods"));
    EXPECT_FALSE(shown("Scroll/Content/Row0/Base/Chest"));
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_chest_cell.png"));

    // Before it is reached a chest says what it holds; taken, it says no more of it.
    auto tipItems = [this]() -> std::string {
        engine::Transform* t = Screen()->screenObject()->transform()->Find("ToolTip/Bubble/Items");
        return t && t->gameObject()->activeSelf() ? TextAt("ToolTip/Bubble/Items") : std::string("(hidden)");
    };
    current->ReplaceBattlePassKey(5);
    Screen()->screenObject()->GetComponent<UIBattlePassScreenController>()->Redraw();
    Click(Screen(), "Scroll/Content/Row1/Base");
    Both(40);
    EXPECT_EQ(TextAt("ToolTip/Bubble/Text"), "Win more levels for the keys to this stage.");
    EXPECT_EQ(tipItems(), "20 coins\n1 diamond");
    {
        // One bubble holds the text and the list, all above the cell, centred on it.
        engine::Canvas::ForceUpdateCanvases();
        auto rectOf = [this](const std::string& path) {
            auto* r = static_cast<engine::RectTransform*>(Screen()->screenObject()->transform()->Find(path));
            const engine::Vector3 lo = r->TransformPoint({r->rect().xMin(), r->rect().yMin(), 0.f});
            const engine::Vector3 hi = r->TransformPoint({r->rect().xMax(), r->rect().yMax(), 0.f});
            return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        };
        const engine::Rect bubble = rectOf("ToolTip/Bubble"), items = rectOf("ToolTip/Bubble/Items"),
                           text = rectOf("ToolTip/Bubble/Text"), cell = rectOf("Scroll/Content/Row1/Base");
        EXPECT_GE(items.y, bubble.y - 0.5f);
        EXPECT_LE(items.yMax(), bubble.yMax() + 0.5f);
        EXPECT_FALSE(items.Overlaps(text)) << "the list sits below the text";
        const float top = std::max(cell.y, cell.yMax()), low = std::min(bubble.y, bubble.yMax());
        EXPECT_GE(low, top - 0.5f) << "the bubble stands above the cell";
        EXPECT_NEAR(bubble.x + bubble.width * 0.5f, cell.x + cell.width * 0.5f, 1.f);
    }
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_chest_tooltip.png"));
    Click(Screen(), "Header/Timer");
    Both(40);
    current->ReplaceBattlePassKey(10);
    Screen()->screenObject()->GetComponent<UIBattlePassScreenController>()->Redraw();

    Click(Screen(), "Scroll/Content/Row1/Base");
    // The chest opens in the chest window with both goods, and the cell is taken at once.
    EXPECT_TRUE(Season()->battlePass().IsCollected(1, false));
    Both(40);
    UIOpenPresentWindow* chest = Chest();
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->Props()->Presents.size(), 1u);
    EXPECT_EQ(chest->Props()->Presents[0].presentType, PresentType::Chest_2);
    EXPECT_EQ(chest->Props()->Presents[0].Rewards.size(), 2u);
    EXPECT_TRUE(Season()->battlePass().IsCollected(1, false));
    Both(80);
    EXPECT_EQ(current->coins().amount, 20);
    EXPECT_EQ(current->diamonds().amount, 1);
    Click(chest, "Hint");
    Both(120);
    EXPECT_EQ(Chest(), nullptr);
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Base/Status"), "Collected");

    Click(Screen(), "Scroll/Content/Row1/Base");
    Both(40);
    EXPECT_EQ(Chest(), nullptr) << "taken once";
    EXPECT_EQ(TextAt("ToolTip/Bubble/Text"), "You have taken this one already.");
    EXPECT_EQ(tipItems(), "(hidden)");
    EXPECT_EQ(current->coins().amount, 20);
}

}  // namespace
}  // namespace qb
