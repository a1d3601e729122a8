// The battle-pass screen's animations: stages filling, the keys bar, flying goods and keys, and
// the bank opening.
#include "tests/events/battlepass/battle_pass_screen_fixture.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

// Keys that cross stages fill the way between them one stage after another, 0.4 s each, while the
// current-stage line leaves the old stage and, once the stages between are full, grows into the
// new one from the right.
TEST_F(BattlePassScreenTest, NewStagesFillOneAfterAnotherWhileTheLineMovesOn) {
    // A win brings one key here, so 25 keys wait to be shown: 15 fill stage 0 and 10 fill stage 1,
    // which reaches stage 2, the last.
    for (int i = 0; i < 25; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    auto row = [this](int i, const std::string& name) {
        return static_cast<engine::RectTransform*>(
            Screen()->screenObject()->transform()->Find("Scroll/Content/Row" + std::to_string(i) + "/" + name));
    };
    // The fill hangs from the top, so its lower anchor falls from 1 to 0 as it grows: an anchor of
    // 0.25 reads as 0.75 full.
    auto fill = [&](int i) { return 1.f - row(i, "Slider/Fill")->anchorMin().y; };
    // Width of the line as a share of its row; a switched-off line reads 0, the same as one shrunk
    // to nothing.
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
        // Each index keeps the first frame in which its event was seen; -1 means it never came,
        // which the ASSERT_GE checks below catch before the indices are compared.
        if (full0 < 0 && fill(0) >= 1.f) full0 = frameNo;
        if (start1 < 0 && fill(1) > 0.f) start1 = frameNo;
        if (full1 < 0 && fill(1) >= 1.f) full1 = frameNo;
        if (line2 < 0 && line(2) > 0.f) line2 = frameNo;
        // With the right edge held at 1, a width between 0 and 1 means the left edge is moving:
        // anchors 0.3 to 1 give 0.7. The flag latches, since this state lasts just a few frames.
        leaving = leaving || (line(0) > 0.f && line(0) < 1.f && row(0, "Current")->anchorMax().x == 1.f);
        // The same shape on row 2, where the width grows, so there the left edge travels from 1
        // down to 0.
        fromRight = fromRight || (line(2) > 0.f && line(2) < 1.f && row(2, "Current")->anchorMax().x == 1.f);
        const float claim = row(2, "Base/Status")->localScale().x;
        claimGrows = claimGrows || (claim > 0.f && claim < 1.f);
    }
    EXPECT_TRUE(claimGrows) << "a stage reached: its claim label grows in";
    EXPECT_FLOAT_EQ(row(2, "Base/Status")->localScale().x, 1.f);
    ASSERT_GE(full0, 0);
    ASSERT_GE(full1, 0);
    ASSERT_GE(line2, 0);
    // One frame of slack, so the next slider may start in the very frame that completes the one
    // before.
    EXPECT_GE(start1, full0 - 1) << "stage 1's way fills after stage 0's";
    // At 60 frames a second 0.4 s is 24 frames; the 2 absorb rounding at both ends.
    EXPECT_NEAR(full1 - full0, 24, 2) << "0.4 s a stage";
    EXPECT_GT(line2, full1) << "the line comes once the stages between are full";
    EXPECT_TRUE(leaving) << "the line leaves stage 0 towards the right";
    EXPECT_TRUE(fromRight) << "and grows into stage 2 from the right";
    EXPECT_FLOAT_EQ(line(0), 0.f);
    EXPECT_FLOAT_EQ(line(1), 0.f);
    EXPECT_FLOAT_EQ(line(2), 1.f);
    EXPECT_FLOAT_EQ(fill(1), 1.f);
    // The screen has recorded what it showed, so these keys are not left over to be played again.
    EXPECT_EQ(Season()->battlePass()._keysShown, 25);
}

// Keys that pass the last stage: the keys bar fills the stage it was on, its plate punches and
// fades into the diamond plate, and the bar goes on counting towards the bank.
TEST_F(BattlePassScreenTest, TheKeysBarPunchesItsPlateAndTurnsToTheBankPastTheLastStage) {
    for (int i = 0; i < 27; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    // 12 keys lie inside the first stage's 15, while the 27 earned are 2 past the 25 that reach
    // the last stage. The bar therefore has to finish a stage, cross another and change to bank
    // mode in one run.
    Season()->battlePass().OnKeysShown(12);
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    // Looks the part up through Screen() at each call, so the lambda still works after the screen
    // is closed and shown again below.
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
        // Both plates must be visible in the same frame; a plain swap from one to the other would
        // never set this.
        bothShowing = bothShowing || (part("Diamond")->gameObject()->activeSelf() && part("Plate")->gameObject()->activeSelf() &&
                                      alpha("Diamond") > 0.1f && alpha("Plate") > 0.1f);
        // Passing texts are collected because "15/15" and "0/5" are long gone when the loop ends.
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
    // The hidden plate is back at its resting scale, so the punch leaves nothing behind.
    EXPECT_FLOAT_EQ(part("Plate")->localScale().x, 1.f);
    // 27 keys less the 25 of the stages leave 2 towards the bank's next 5.
    EXPECT_EQ(TextAt("Header/KeysBar/Text"), "2/5");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_keys_bank.png"));

    // The next look draws the bank mode at once.
    Click(Screen(), "Header/CloseButton");
    // Gives the closing time to finish before the same screen is asked for again.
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
    // Counts flying pieces over the whole scene by name. Inactive ones are left out, so 0 means
    // nothing is in flight, whether landed pieces are destroyed or just switched off.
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
    // All 40 keys count as shown already, so the screen opens with no new keys to play and the
    // flights seen below come from the clicks.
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
        // Reads the profile afresh at each call, in the currency the case pays, so one lambda
        // serves for the amount before and after the click.
        auto goods = [&] { return c.diamonds ? current->diamonds().amount : current->coins().amount; };
        const int before = goods();
        Click(Screen(), c.button);
        // Checked before the next Both(): the profile is paid by the click, and the flight that
        // follows is display alone.
        EXPECT_EQ(goods(), before + c.gain);
        bool flew = false;
        // Stops at the first piece seen; take-off may come some frames after the click, but within
        // 30.
        for (int f = 0; f < 30 && !flew; ++f) {
            Both();
            flew = pieces() > 0;
        }
        EXPECT_TRUE(flew) << "the goods take off";
        // Long enough for the pieces to land, which also keeps the first case's flight from being
        // taken for the second's.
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
    // 20 keys are 5 short of the last stage, so the screen must open with the bank locked. The
    // other 20 then cover those 5 and put 15 into the bank.
    Season()->battlePass().OnKeysShown(20);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both();
    auto part = [this](const std::string& name) { return Screen()->screenObject()->transform()->Find("Scroll/Content/Bank/" + name); };
    // Asks for the whole hierarchy, so a part hidden through its parent counts as hidden too.
    auto shows = [&](const std::string& name) { return part(name)->gameObject()->activeInHierarchy(); };
    auto alpha = [&](const std::string& name) { return part(name)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); };
    EXPECT_TRUE(shows("Lock"));
    EXPECT_FALSE(shows("Bar"));
    EXPECT_FALSE(shows("Collect"));
    // The closed safe's text is kept for comparison, so the test need not know what either picture
    // is.
    const std::string closed = TextAt("Scroll/Content/Bank/Safe");
    // The fading values start at -1 and are set only by an alpha strictly between 0 and 1; a part
    // that jumped straight to full would leave them negative.
    float lockBiggest = 0.f, barFading = -1.f, buttonFading = -1.f;
    std::set<std::string> counts;
    for (int f = 0; f < 300; ++f) {
        Both();
        // Sampled while the lock is active, since its swelling can't be read from the end state,
        // where it is hidden.
        if (shows("Lock")) lockBiggest = std::max(lockBiggest, part("Lock")->localScale().x);
        if (shows("Bar") && alpha("Bar") > 0.f && alpha("Bar") < 1.f) barFading = alpha("Bar");
        if (shows("Collect") && alpha("Collect") > 0.f && alpha("Collect") < 1.f) buttonFading = alpha("Collect");
        if (shows("Progress")) counts.insert(TextAt("Scroll/Content/Bank/Progress"));
    }
    EXPECT_GT(lockBiggest, 1.5f) << "the lock swells before it pops";
    EXPECT_FALSE(shows("Lock"));
    EXPECT_GT(barFading, 0.f) << "the bar fades in";
    EXPECT_GT(buttonFading, 0.f) << "the collect button fades in";
    // A jump from "0/30" to "30/30" would give two texts; more than three proves steps in between.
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
        // The frame is drawn in by 4 on each side, so a button that touches the border fails even
        // though it lies within the bank.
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
    // The opened safe outlasts the visit: closing and showing the screen again does not bring back
    // the lock or the bar.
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
    // The intent is raised by hand rather than through WinLevel(), and the count stays at 3: this
    // win's key is still unpaid when the celebration opens.
    manage().CreateEntity()->isLevelWinIntent(true);
    Frame();
    ASSERT_EQ(BattlePass::Keys(profile()), 3);
    auto props = std::make_shared<UICelebrationProperties>();
    props->stars = 3;
    props->profile = &profile();
    auto* celebration = dynamic_cast<IUIScreenController*>(frame->ShowPanel("LevelCelebrationPopup", props));
    ASSERT_NE(celebration, nullptr);
    // Moves the fixture's clock on before each Both(), which the tests above do not do, so clock
    // time and frames advance together.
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
        // Reads the label on the button, not the profile. The two differ while the key is in
        // flight: the profile already says 4, the label still 3.
        return panel->screenObject()->transform()->Find("BattlePassButton/Keys")->gameObject()->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(BattlePass::Keys(profile()), 4) << "paid with the celebration's opening";
    EXPECT_EQ(keys(), "🔑 3") << "the won key is still on its plate";
    // The key's plate drops it after the mascot; it flies into the button and counts up there.
    std::string seen = keys();
    // Waits up to 600 frames and leaves as soon as the label changes. On a timeout the last text
    // seen goes to the check below, which then reports it.
    for (int i = 0; i < 60 * 10 && seen != "🔑 4"; ++i) {
        run(1);
        seen = keys();
    }
    EXPECT_EQ(seen, "🔑 4");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_keys_landed.png"));
    auto continueShown = [celebration] {
        engine::Transform* b = celebration->screenObject()->transform()->Find("Frame/ContinueButton");
        // The button may not exist yet while the celebration is playing, so a failed lookup counts
        // as not shown.
        return b && b->gameObject()->activeInHierarchy();
    };
    for (int i = 0; i < 60 * 10 && !continueShown(); ++i) run(1);
    ASSERT_TRUE(continueShown());
    ClickOn(bed, celebration, "Frame/ContinueButton");
    run(120);
    EXPECT_FALSE(frame->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_FALSE(frame->IsPanelOpen("TopLeftPanel", true)) << "it goes with the celebration";
    // Takes off the companion set at the start, so that a celebration in a later test does not
    // bring this button along.
    SetCelebrationCompanion("battlepass", nullptr);
}

}  // namespace
}  // namespace qb
