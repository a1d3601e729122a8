// The battle-pass screen as a player meets it: the trigger queue's action shows it, it shows the
// keys the won levels brought, a tap claims a reached reward, a gold cell sells the gold pass,
// and a finished season pays what is left and closes.
#include <fstream>
#include <set>
#include <sstream>

#include "app/language/language.h"
#include "core_game/popups/core_popups.h"
#include "events/battlepass/battle_pass_keys.h"
#include "events/battlepass/battle_pass_screen.h"
#include "meta/dialogues/dialogue_systems.h"
#include "meta/dialogues/dialogue_window.h"
#include "ui/goods/open_present.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/events/battlepass/battle_pass_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/output_dir.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;
using testing::ClickOn;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BattlePassScreenTest : public BattlePassFixture {
protected:
    void SetUp() override {
        RegisterBattlePassScreens(ScreenFactoryRegistry::Default());
        RegisterOpenPresentScreens(ScreenFactoryRegistry::Default());
        RegisterDialogueScreens(ScreenFactoryRegistry::Default());
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        service.frame = frame;
        manage().ReplaceUIService(&service);
        const std::string en = ReadText(std::string(QB_SOURCE_DIR) + "/assets/i18n/en.json");
        testing::UseEnglish(strings, en);
        LocalizationService::Instance().LoadLocale("en", en);
        LocalizationService::Instance().SelectLocale("en");
        SetBattlePassPurchase([this](const ProductID& product, std::function<void(bool)> done) {
            bought.push_back(product.ToString());
            ProfileEntity* ticket = profile().CreateEntity();
            ticket->AddBattlePassTicket(1);
            ticket->isReward(true);
            done(true);
        });
        current->AddCoins(0);
        current->AddDiamonds(0);
        clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
        Start();
        dialogues.Initialize();
        Frame();
        ASSERT_NE(Season(), nullptr);
    }
    void TearDown() override {
        dialogues.TearDown();
        LocalizationService::ResetForTest();
        SetBattlePassPurchase({});
        ui::Strings(nullptr);
    }
    /// A frame of the game's systems and of the engine, as the screen sees them together.
    void Both(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            bed.Step();
        }
    }
    /// The trigger queue's step on a scene; true when it showed the pass.
    bool Trigger(const std::string& scene) {
        ShowBattlePass action(&contexts(), [scene] { return scene; });
        const bool shown = action.HandleAction(nullptr, [this] { ++continued; });
        Both(40);
        return shown;
    }
    IUIScreenController* Screen() {
        return dynamic_cast<IUIScreenController*>(frame->GetPanel(ScreenIds::BattlePassScreen));
    }
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Screen()->screenObject()->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    void Click(IUIScreenController* screen, const std::string& path) {
        ClickOn(bed, screen, path);
        Both(3);
    }
    /// The dialogue on screen, once it has come in; none otherwise.
    UIDialogueWindowController* Dialogue() {
        auto* w = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    /// The dialogue on screen is tapped through to its end; answers its id.
    std::string ReadDialogue() {
        Both(40);
        UIDialogueWindowController* d = Dialogue();
        if (!d || !d->data()) return "<none>";
        const std::string id = d->data()->id;
        for (int taps = 0; taps < 12 && Dialogue(); ++taps) {
            Click(d, "AnyClick");
            Both(30);
        }
        Both(40);
        return id;
    }
    UIOpenPresentWindow* Chest() {
        auto* w = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return w && w->IsVisible() ? w : nullptr;
    }

    /// The screen the next bed is made on: a phone held upright unless a suite says otherwise.
    static engine::EngineSettings& BedScreen() {
        static engine::EngineSettings screen;
        return screen;
    }
    testing::UITestBed bed{BedScreen()};
    DialogStartSystem dialogues{contexts()};
    testing::FakeUIService service;
    l10n::Localization strings;
    UIFrame* frame = nullptr;
    std::vector<std::string> bought;
    int continued = 0;
};

TEST_F(BattlePassScreenTest, ShowsTheKeysOfTheWinsAndAReachedRewardIsClaimedWithAllItsGoods) {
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
    Click(Screen(), "Scroll/Content/Row1/Gold");
    EXPECT_EQ(current->diamonds().amount, 2);
    EXPECT_EQ(current->coins().amount, 120);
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

// Keys that cross stages fill the way between them one stage after another, 0.4 s each, while the
// current-stage line leaves the old stage and, once the stages between are full, grows into the
// new one from the right.
TEST_F(BattlePassScreenTest, NewStagesFillOneAfterAnotherWhileTheLineMovesOn) {
    for (int i = 0; i < 25; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    auto row = [this](int i, const std::string& name) {
        return static_cast<engine::RectTransform*>(
            Screen()->screenObject()->transform()->Find("Scroll/Content/Row" + std::to_string(i) + "/" + name));
    };
    auto fill = [&](int i) { return 1.f - row(i, "Slider/Fill")->anchorMin().y; };
    auto line = [&](int i) {
        engine::RectTransform* r = row(i, "Current");
        return r->gameObject()->activeSelf() ? r->anchorMax().x - r->anchorMin().x : 0.f;
    };
    EXPECT_FLOAT_EQ(line(0), 1.f) << "the screen opens on the stage it showed last";
    EXPECT_FLOAT_EQ(fill(0), 0.f);
    EXPECT_FALSE(row(2, "Slider")->gameObject()->activeSelf()) << "the last stage leads nowhere";
    // Frame by frame: when each slider is full and when the line reaches the new stage.
    int frameNo = 0, full0 = -1, start1 = -1, full1 = -1, line2 = -1;
    bool fromRight = false, leaving = false, claimGrows = false;
    for (; frameNo < 240; ++frameNo) {
        Both();
        if (full0 < 0 && fill(0) >= 1.f) full0 = frameNo;
        if (start1 < 0 && fill(1) > 0.f) start1 = frameNo;
        if (full1 < 0 && fill(1) >= 1.f) full1 = frameNo;
        if (line2 < 0 && line(2) > 0.f) line2 = frameNo;
        leaving = leaving || (line(0) > 0.f && line(0) < 1.f && row(0, "Current")->anchorMax().x == 1.f);
        fromRight = fromRight || (line(2) > 0.f && line(2) < 1.f && row(2, "Current")->anchorMax().x == 1.f);
        const float claim = row(2, "Base/Status")->localScale().x;
        claimGrows = claimGrows || (claim > 0.f && claim < 1.f);
    }
    EXPECT_TRUE(claimGrows) << "a stage reached: its claim label grows in";
    EXPECT_FLOAT_EQ(row(2, "Base/Status")->localScale().x, 1.f);
    ASSERT_GE(full0, 0);
    ASSERT_GE(full1, 0);
    ASSERT_GE(line2, 0);
    EXPECT_GE(start1, full0 - 1) << "stage 1's way fills after stage 0's";
    EXPECT_NEAR(full1 - full0, 24, 2) << "0.4 s a stage";
    EXPECT_GT(line2, full1) << "the line comes once the stages between are full";
    EXPECT_TRUE(leaving) << "the line leaves stage 0 towards the right";
    EXPECT_TRUE(fromRight) << "and grows into stage 2 from the right";
    EXPECT_FLOAT_EQ(line(0), 0.f);
    EXPECT_FLOAT_EQ(line(1), 0.f);
    EXPECT_FLOAT_EQ(line(2), 1.f);
    EXPECT_FLOAT_EQ(fill(1), 1.f);
    EXPECT_EQ(Season()->battlePass()._keysShown, 25);
}

// Keys that pass the last stage: the keys bar fills the stage it was on, its plate punches and
// fades into the diamond plate, and the bar goes on counting towards the bank.
TEST_F(BattlePassScreenTest, TheKeysBarPunchesItsPlateAndTurnsToTheBankPastTheLastStage) {
    for (int i = 0; i < 27; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    Season()->battlePass().OnKeysShown(12);
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    auto part = [this](const std::string& name) { return Screen()->screenObject()->transform()->Find("Header/KeysBar/" + name); };
    auto alpha = [&](const std::string& name) { return part(name)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); };
    ASSERT_NE(part("Diamond"), nullptr);
    EXPECT_FALSE(part("Diamond")->gameObject()->activeSelf()) << "the screen opens on the stage it showed";
    EXPECT_EQ(TextAt("Header/KeysBar/Stage"), "1");
    float biggest = 1.f;
    bool bothShowing = false;
    std::set<std::string> texts;
    for (int f = 0; f < 150; ++f) {
        Both();
        biggest = std::max(biggest, part("Plate")->localScale().x);
        bothShowing = bothShowing || (part("Diamond")->gameObject()->activeSelf() && part("Plate")->gameObject()->activeSelf() &&
                                      alpha("Diamond") > 0.1f && alpha("Plate") > 0.1f);
        texts.insert(TextAt("Header/KeysBar/Text"));
    }
    EXPECT_GT(biggest, 1.1f) << "the stage plate punched";
    EXPECT_TRUE(bothShowing) << "one plate fades into the other";
    EXPECT_TRUE(texts.count("15/15")) << "the stage's bar filled";
    EXPECT_TRUE(texts.count("0/5")) << "then restarted towards the bank";
    EXPECT_FALSE(part("Plate")->gameObject()->activeSelf());
    EXPECT_FALSE(part("Stage")->gameObject()->activeSelf());
    EXPECT_TRUE(part("Diamond")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(alpha("Diamond"), 1.f);
    EXPECT_FLOAT_EQ(part("Plate")->localScale().x, 1.f);
    EXPECT_EQ(TextAt("Header/KeysBar/Text"), "2/5");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_keys_bank.png"));

    // The next look draws the bank mode at once.
    Click(Screen(), "Header/CloseButton");
    Both(40);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(40);
    EXPECT_TRUE(part("Diamond")->gameObject()->activeSelf());
    EXPECT_FALSE(part("Plate")->gameObject()->activeSelf());
    EXPECT_EQ(TextAt("Header/KeysBar/Text"), "2/5");
}

// A claimed plain reward flies from its cell to the goods bar; the full bank's diamonds fly
// from its collect button.
TEST_F(BattlePassScreenTest, ClaimedGoodsFlyFromTheirCellToTheGoodsBar) {
    auto pieces = [] {
        int n = 0;
        for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
            if (t->gameObject()->name() == "DropPiece" && t->gameObject()->activeInHierarchy()) ++n;
        return n;
    };
    for (int i = 0; i < 40; ++i) WinLevel();
    current->ReplaceBattlePassTicket(1);
    Season()->ReplaceCompetitionState(State::Active);
    Season()->battlePass().OnFirstScrollShow();
    Season()->battlePass().OnKeysShown(40);
    ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(60);
    ASSERT_EQ(pieces(), 0);
    struct Case {
        const char* button;
        bool diamonds;
        int gain;
    } cases[] = {
        {"Scroll/Content/Row0/Base", false, 10},
        {"Scroll/Content/Bank/Collect", true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto goods = [&] { return c.diamonds ? current->diamonds().amount : current->coins().amount; };
        const int before = goods();
        Click(Screen(), c.button);
        EXPECT_EQ(goods(), before + c.gain);
        bool flew = false;
        for (int f = 0; f < 30 && !flew; ++f) {
            Both();
            flew = pieces() > 0;
        }
        EXPECT_TRUE(flew) << "the goods take off";
        Both(200);
        EXPECT_EQ(pieces(), 0) << "and land";
    }
}

// Keys that reach the last stage and fill the bank: the lock swells and pops, the bar grows in,
// fills with the diamonds, and the collect button fades in; taken, the safe stands open.
TEST_F(BattlePassScreenTest, TheBankUnlocksFillsAndOffersItsDiamondsThenStandsOpen) {
    for (int i = 0; i < 40; ++i) WinLevel();
    current->ReplaceBattlePassTicket(1);
    Season()->ReplaceCompetitionState(State::Active);
    Season()->battlePass().OnFirstScrollShow();
    Season()->battlePass().OnKeysShown(20);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    auto part = [this](const std::string& name) { return Screen()->screenObject()->transform()->Find("Scroll/Content/Bank/" + name); };
    auto shows = [&](const std::string& name) { return part(name)->gameObject()->activeInHierarchy(); };
    auto alpha = [&](const std::string& name) { return part(name)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); };
    EXPECT_TRUE(shows("Lock"));
    EXPECT_FALSE(shows("Bar"));
    EXPECT_FALSE(shows("Collect"));
    const std::string closed = TextAt("Scroll/Content/Bank/Safe");
    float lockBiggest = 0.f, barFading = -1.f, buttonFading = -1.f;
    std::set<std::string> counts;
    for (int f = 0; f < 300; ++f) {
        Both();
        if (shows("Lock")) lockBiggest = std::max(lockBiggest, part("Lock")->localScale().x);
        if (shows("Bar") && alpha("Bar") > 0.f && alpha("Bar") < 1.f) barFading = alpha("Bar");
        if (shows("Collect") && alpha("Collect") > 0.f && alpha("Collect") < 1.f) buttonFading = alpha("Collect");
        if (shows("Progress")) counts.insert(TextAt("Scroll/Content/Bank/Progress"));
    }
    EXPECT_GT(lockBiggest, 1.5f) << "the lock swells before it pops";
    EXPECT_FALSE(shows("Lock"));
    EXPECT_GT(barFading, 0.f) << "the bar fades in";
    EXPECT_GT(buttonFading, 0.f) << "the collect button fades in";
    EXPECT_GT(counts.size(), 3u) << "the diamonds count up";
    EXPECT_TRUE(counts.count("0/30"));
    EXPECT_EQ(TextAt("Scroll/Content/Bank/Progress"), "30/30");
    EXPECT_TRUE(shows("Collect"));
    EXPECT_FLOAT_EQ(alpha("Collect"), 1.f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_bank_full.png"));
    // The button lies inside the bank's frame, clear of its border, its bar, text and safe.
    {
        auto box = [&](const std::string& name) { return testing::BoxOnScreen(*static_cast<engine::RectTransform*>(part(name))); };
        const testing::ScreenBox bank = testing::BoxOnScreen(*static_cast<engine::RectTransform*>(part("Collect")->parent()));
        const testing::ScreenBox collect = box("Collect");
        EXPECT_TRUE(collect.Inside({bank.x0 + 4.f, bank.y0 + 4.f, bank.x1 - 4.f, bank.y1 - 4.f})) << collect << " in " << bank;
        for (const char* other : {"Progress", "Text", "Safe"}) EXPECT_TRUE(collect.ClearOf(box(other))) << other << " " << box(other);
    }

    Click(Screen(), "Scroll/Content/Bank/Collect");
    EXPECT_EQ(current->diamonds().amount, 30);
    EXPECT_NE(TextAt("Scroll/Content/Bank/Safe"), closed) << "the safe stands open";
    Both(10);
    EXPECT_LT(alpha("Bar"), 1.f + 1e-6f);
    Both(40);
    EXPECT_FALSE(shows("Bar"));
    EXPECT_FALSE(shows("Collect"));
    EXPECT_EQ(TextAt("Scroll/Content/Bank/Text"), "You took the diamonds of the bank.");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_bank_open.png"));

    // The next look opens on the opened safe.
    Click(Screen(), "Header/CloseButton");
    Both(40);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(40);
    EXPECT_NE(TextAt("Scroll/Content/Bank/Safe"), closed);
    EXPECT_FALSE(shows("Lock"));
    EXPECT_FALSE(shows("Bar"));
}

// A won level's keys, paid by the celebration, fly from their plate into the battle-pass button,
// which comes beside the celebration for them and goes with it; the count waits for the landing.
TEST_F(BattlePassScreenTest, TheLevelsKeysFlyIntoTheButtonBesideTheCelebration) {
    RegisterCoreScreens(ScreenFactoryRegistry::Default());
    SetCelebrationCompanion("battlepass", ShowKeyCounterBesideCelebration);
    for (int i = 0; i < 3; ++i) WinLevel();
    manage().CreateEntity()->isLevelWinIntent(true);
    Frame();
    ASSERT_EQ(BattlePass::Keys(profile()), 3);
    auto props = std::make_shared<UICelebrationProperties>();
    props->stars = 3;
    props->profile = &profile();
    auto* celebration = dynamic_cast<IUIScreenController*>(frame->ShowPanel("LevelCelebrationPopup", props));
    ASSERT_NE(celebration, nullptr);
    auto run = [this](int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.AdvanceFrame();
            Both();
        }
    };
    run(2);
    ASSERT_TRUE(frame->IsPanelOpen("TopLeftPanel", true)) << "the button comes to catch the keys";
    auto* panel = dynamic_cast<IUIScreenController*>(frame->GetPanel("TopLeftPanel"));
    ASSERT_NE(panel, nullptr);
    auto keys = [panel] {
        return panel->screenObject()->transform()->Find("BattlePassButton/Keys")->gameObject()->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(BattlePass::Keys(profile()), 4) << "paid with the celebration's opening";
    EXPECT_EQ(keys(), "🔑 3") << "the won key is still on its plate";
    // The key's plate drops it after the mascot; it flies into the button and counts up there.
    std::string seen = keys();
    for (int i = 0; i < 60 * 10 && seen != "🔑 4"; ++i) {
        run(1);
        seen = keys();
    }
    EXPECT_EQ(seen, "🔑 4");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_keys_landed.png"));
    auto continueShown = [celebration] {
        engine::Transform* b = celebration->screenObject()->transform()->Find("Frame/ContinueButton");
        return b && b->gameObject()->activeInHierarchy();
    };
    for (int i = 0; i < 60 * 10 && !continueShown(); ++i) run(1);
    ASSERT_TRUE(continueShown());
    ClickOn(bed, celebration, "Frame/ContinueButton");
    run(120);
    EXPECT_FALSE(frame->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_FALSE(frame->IsPanelOpen("TopLeftPanel", true)) << "it goes with the celebration";
    SetCelebrationCompanion("battlepass", nullptr);
}

// The header at an upright phone's and a landscape screen's size: the gold button, the keys and
// the column titles each stand clear of the others and inside the screen; goods read in the
// right number.
class BattlePassLandscapeTest : public BattlePassScreenTest {
public:
    static void SetUpTestSuite() {
        BedScreen().screenWidth = 960;
        BedScreen().screenHeight = 540;
    }
    static void TearDownTestSuite() { BedScreen() = engine::EngineSettings(); }
};

void CheckHeaderLayout(IUIScreenController* screen, int width, int height) {
    engine::Canvas::ForceUpdateCanvases();
    auto rectOf = [screen](const std::string& path) {
        auto* r = static_cast<engine::RectTransform*>(screen->screenObject()->transform()->Find(path));
        const engine::Vector3 lo = r->TransformPoint({r->rect().xMin(), r->rect().yMin(), 0.f});
        const engine::Vector3 hi = r->TransformPoint({r->rect().xMax(), r->rect().yMax(), 0.f});
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    };
    const std::vector<std::string> parts = {"Header/GoldButton", "Header/KeysBar", "Header/Keys", "Header/Timer", "BaseTitle",
                                            "GoldTitle", "Header/CloseButton", "Header/InfoButton"};
    for (std::size_t a = 0; a < parts.size(); ++a) {
        const engine::Rect ra = rectOf(parts[a]);
        EXPECT_GE(ra.x, -0.5f) << parts[a];
        EXPECT_GE(ra.y, -0.5f) << parts[a];
        EXPECT_LE(ra.xMax(), width + 0.5f) << parts[a];
        EXPECT_LE(ra.yMax(), height + 0.5f) << parts[a];
        for (std::size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(ra.Overlaps(rectOf(parts[b]))) << parts[a] << " overlaps " << parts[b];
    }
}

TEST_F(BattlePassScreenTest, TheHeaderStandsClearAndGoodsReadInTheRightNumber) {
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(60);
    ASSERT_NE(Screen(), nullptr);
    CheckHeaderLayout(Screen(), 540, 960);
    EXPECT_EQ(TextAt("Scroll/Content/Row0/Gold/Goods"), "1 diamond\n100 coins");
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Need"), "10 keys");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_header.png"));
}

TEST_F(BattlePassLandscapeTest, TheHeaderStandsClearOnALandscapeScreen) {
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(60);
    ASSERT_NE(Screen(), nullptr);
    CheckHeaderLayout(Screen(), 960, 540);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, testing::ScreensDir() + "battle_pass_header_landscape.png"));
}

// On a short screen the list scrolls: keys that reach the last stage take it on down to the bank
// once the rows have played.
TEST_F(BattlePassLandscapeTest, KeysReachingTheLastStageTakeTheListDownToTheBank) {
    for (int i = 0; i < 25; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(240);
    auto* scroll = Screen()->screenObject()->transform()->Find("Scroll")->gameObject()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, testing::ScreensDir() + "battle_pass_bank_landscape.png"));
}

// The list opens where the season stands, whatever place an earlier opening left it at: at the
// stage the shown keys reach, and for a new season's first look at the bottom, from its first frame.
TEST_F(BattlePassLandscapeTest, EachOpeningStartsAtTheSeasonsStageNotWhereTheLastOneLeftTheList) {
    // A season long enough for its list to scroll: a stage every 2 keys.
    auto layout = SmallLayout();
    layout->stages.clear();
    for (int i = 0; i < 12; ++i) {
        BattlePassItemParams stage;
        stage.totalKeys = 2 * i;
        stage.nextStageKeys = i + 1 < 12 ? 2 : 0;
        stage.common.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 10)};
        stage.gold.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, 1)};
        layout->stages.push_back(stage);
    }
    Season()->battlePass().config = layout;
    Season()->battlePass().InitCollectedStates(layout->StageCount());
    for (int i = 0; i < 12; ++i) WinLevel();  // stage 6
    Season()->battlePass().OnFirstScrollShow();
    Season()->battlePass().OnKeysShown(BattlePass::Keys(profile()));
    Season()->ReplaceCompetitionState(State::Active);
    auto open = [&] {
        EXPECT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
        Both(1);
        return Screen()->screenObject()->transform()->Find("Scroll")->gameObject()->GetComponent<engine::ScrollRect>();
    };
    auto close = [&] {
        frame->HidePanel(ScreenIds::BattlePassScreen);
        Both(60);
    };
    engine::ScrollRect* scroll = open();
    ASSERT_NE(scroll, nullptr);
    const float atStage = scroll->verticalNormalizedPosition();
    EXPECT_GT(atStage, 0.05f) << "stage 6 of 12 stands above the bottom";
    EXPECT_LT(atStage, 0.95f) << "and below the top";
    // The player scrolls on; the next opening is back at the stage.
    for (const float left : {0.f, 1.f}) {
        scroll->verticalNormalizedPosition(left);
        close();
        scroll = open();
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), atStage, 1e-3f) << "left at " << left;
    }
    // A new season's first look starts at the bottom, not at the old season's stage.
    close();
    Season()->battlePass().InitCollectedStates(layout->StageCount());  // as a season start leaves its pass
    Season()->battlePass()._firstScrollShown = false;
    current->ReplaceBattlePassKey(0);
    scroll = open();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);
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
