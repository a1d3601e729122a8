// The level-start, undo and power-up buy popups through the UI frame: each
// acts on the player's choice once it has closed, and spends through the economy's road.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_game/popups/level_popups.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileMatcher.h"
#include "model/options/OptionsContext.h"
#include "model/root/Contexts.h"
#include "model/types/options.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/vibration.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/widgets/slider.h"

namespace qb::testing {
namespace {

// There is no "UI" table here, so UseEnglish adds the shipped one. The texts the tests expect are
// built from these entries: "Level" with 12 reads "Level 12", and "{count}/{goal}" with 2 and 3
// reads "2/3".
const char* kTexts = R"({"core": {
  "core.levelStart.title": "Level", "core.levelStart.play": "Play", "core.levelStart.slotOffer": "Start with an extra slot",
  "core.levelStartGift.text": "{amount} wins in a row: an extra slot for free!", "core.undo.title": "Take it back?",
  "core.undo.text": "Return the tile to the field.", "core.undo.use": "Undo", "core.offer.watchAd": "Watch",
  "core.settings.title": "Settings", "core.settings.sound": "Sound", "core.settings.music": "Music",
  "core.settings.vibration": "Vibration", "core.settings.feedback": "Feedback", "core.pause.continue": "Continue",
  "core.feedback.title": "Feedback", "core.feedback.name": "Your name", "core.feedback.email": "E-mail",
  "core.feedback.comments": "Tell us more", "core.feedback.send": "Send"},
 "Powerups": {"PowerupUndoComponent.Title": "Undo", "PowerupUndoComponent.Description": "Takes the last tile back"},
 "winStreak": {"winStreak.progress": "{count}/{goal}"}})";

// Tests invoke the buttons' handlers directly and run the economy by hand, so a press spends
// nothing until RunEconomy is called, and window time passes only through `bed`. That lets a test
// look at the state between the press, the payment and the closing.
class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        // The economy's results are checked on this entity, the one flagged as the current player.
        current->isCurrent(true);
        spend = std::make_unique<SpendSystem>(*contexts);
        spend->Initialize();
        reward = std::make_unique<RewardSystem>(*contexts);
        slotEvents = std::make_unique<PowerupSlotEventSystem>(*contexts);
        spend->Activate();
        reward->Activate();
        slotEvents->Activate();
        // Requests to open a screen are only recorded, so a test can see that the shop was asked
        // for while the popup stays the current window. The lambda holds `this`, which is why
        // TearDown has to clear it.
        ProfileContextExtension::SetOpenScreen([this](const std::string& id) { opened.push_back(id); });
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        // A fatal failure in SetUp skips the test body, so no test runs with a null frame.
        // TearDown still runs.
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, kTexts);
    }
    // All three hooks outlive the fixture: one points at `strings`, one captures `this`, and the
    // ad hook would make ad offers show up in later tests.
    void TearDown() override {
        ui::Strings(nullptr);
        ProfileContextExtension::SetOpenScreen({});
        SetCoreRewardedAds({});
    }
    /// The economy's answer to what the popups asked this frame.
    void RunEconomy() {
        // The order carries one press all the way through: the spend and reward systems change the
        // profile first, then the slot listeners are told, so an open popup already shows the new
        // slot when this returns. With the listeners ahead of them, the change would wait for the
        // next call. Cleanup goes last, after every system has had its turn.
        spend->Execute();
        reward->Execute();
        slotEvents->Execute();
        spend->Cleanup();
    }
    engine::Transform* Find(IUIScreenController* c, const std::string& path) {
        return c->screenObject()->transform()->Find(path);
    }
    // A missing path gives false just like a hidden object, so a test that expects false and cares
    // about the difference has to check Find as well. Only the object's own flag counts, not that
    // of its parents.
    bool Active(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        return t && t->gameObject()->activeSelf();
    }
    // A toggle is looked for first and clicked through its own handler; anything else must have a
    // Button. No pointer is involved, so the control's place on the screen plays no part. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void Press(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        ASSERT_NE(t, nullptr) << path;
        if (auto* toggle = t->gameObject()->GetComponent<ToggleWidgetHandler>()) return toggle->UI_Click();
        auto* b = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick().Invoke();
    }
    std::string Shot(const std::string& name) {
        // The file name is appended to the directory as it stands, with no separator put between
        // them.
        const std::string dir = ScreensDir();
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + name)) << name;
        return dir + name;
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<SpendSystem> spend;
    std::unique_ptr<RewardSystem> reward;
    std::unique_ptr<PowerupSlotEventSystem> slotEvents;
    std::vector<std::string> opened;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(PopupsTest, LevelStartButtonsActOnceThePopupHasClosed) {
    struct Case {
        const char* screen;
        const char* button;
        const char* expected;
    };
    for (Case c : {Case{"LevelStartPopup", "Frame/StartButton", "start"}, {"LevelStartPopup", "Frame/CloseButton", "cancel"},
                   {"LevelStartCatsGift", "Frame/StartButton", "start"}, {"LevelStartCatsGift", "Frame/CloseButton", "cancel"}}) {
        // The callbacks hold this list by reference and it lives for one pass of the loop, so the
        // window has to be gone before the pass ends. The last check of the pass confirms that.
        std::vector<std::string> calls;
        UILevelStartPopupProperties flow;
        flow.overrideLevel = LevelStartIntentMemento{std::string("Levels"), 12};
        flow.OnStart = [&] { calls.push_back("start"); };
        flow.OnCancel = [&] { calls.push_back("cancel"); };
        IUIWindowController* w = ui->OpenWindow(c.screen, std::make_shared<UILevelStartPopupWindowProperties>(flow));
        ASSERT_NE(w, nullptr) << c.screen;
        bed.Run(0.5f);
        engine::Transform* title = Find(w, "Frame/TitleBand/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->gameObject()->GetComponent<engine::Text>()->text(), "Level 12");
        Press(w, c.button);
        // No time has passed since the press, so a callback fired straight from the button would
        // already be in the list.
        EXPECT_TRUE(calls.empty()) << "not before the window is gone";
        bed.Run(0.5f);
        EXPECT_EQ(calls, (std::vector<std::string>{c.expected})) << c.screen << " " << c.button;
        // A further half second would reveal a callback that fires twice.
        bed.Run(0.5f);
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_FALSE(ui->CurrentWindow());
    }
}

TEST_F(PopupsTest, TheLevelStartPopupsShowTheWinStreakAgainstTheGiftAndFollowIt) {
    // Setting and removing the streak are reported by two separate systems, so both are needed to
    // follow a win and a loss.
    WinStreakEventSystem setEvents(*contexts);
    WinStreakRemovedEventSystem removedEvents(*contexts);
    setEvents.Activate();
    removedEvents.Activate();
    auto streakText = [&](IUIScreenController* w) {
        engine::Transform* t = Find(w, "Frame/WinStreak/Count");
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string("none");
    };
    auto bar = [&](IUIScreenController* w) { return Find(w, "Frame/WinStreak/Bar")->gameObject()->GetComponent<Slider>()->value(); };
    struct Case {
        const char* screen;
        int streak;  // 0: none
        const char* text;
        bool gift;
    };
    const int goal = EconomySettings::Level().winStreakForGift();
    // The texts in the table are written for a goal of 3. With another goal the test stops here
    // instead of failing in every row.
    ASSERT_EQ(goal, 3);
    for (Case c : {Case{"LevelStartPopup", 0, "0/3", false}, {"LevelStartPopup", 2, "2/3", false}, {"LevelStartCatsGift", 3, "3/3", true},
                   {"LevelStartCatsGift", 4, "3/3", true}}) {
        SCOPED_TRACE(c.screen + std::string(" ") + c.text);
        // No streak means that the component is absent, not that it holds 0. In the first row
        // there is none to remove, so neither branch runs.
        if (c.streak > 0) current->ReplaceWinStreak(c.streak);
        else if (current->hasWinStreak()) current->RemoveWinStreak();
        // The events are delivered while no window is open, so what the popup shows next comes
        // from its own reading of the profile on opening.
        setEvents.Execute();
        removedEvents.Execute();
        IUIWindowController* w = ui->OpenWindow(c.screen, std::make_shared<UILevelStartPopupWindowProperties>());
        ASSERT_NE(w, nullptr);
        bed.Run(0.5f);
        EXPECT_EQ(streakText(w), c.text);
        // The bar's value is a number of wins, not a fraction: a streak of 2 gives 2, and a streak
        // of 4 is capped at the goal of 3.
        EXPECT_FLOAT_EQ(bar(w), static_cast<float>(std::min(c.streak, goal))) << "a streak past the gift reads full";
        EXPECT_EQ(Active(w, "Frame/WinStreak/CheckerOn"), c.gift);
        EXPECT_EQ(Active(w, "Frame/WinStreak/CheckerOff"), !c.gift);
        ui->CloseAllWindows(false);
        bed.Run(0.5f);
    }

    // While shown, a win and then a loss move the row with the player's streak.
    current->ReplaceWinStreak(2);
    setEvents.Execute();
    IUIWindowController* w = ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>());
    bed.Run(0.5f);
    current->ReplaceWinStreak(3);
    // The window is already open and no frame is run before the checks, so the row has to change
    // during this call.
    setEvents.Execute();
    EXPECT_EQ(streakText(w), "3/3");
    EXPECT_TRUE(Active(w, "Frame/WinStreak/CheckerOn"));
    current->RemoveWinStreak();
    // The loss reaches the row through the second system; the row then goes back to zero and stays
    // visible.
    removedEvents.Execute();
    EXPECT_EQ(streakText(w), "0/3");
    EXPECT_FLOAT_EQ(bar(w), 0.f);
    EXPECT_TRUE(Active(w, "Frame/WinStreak/CheckerOff"));
    EXPECT_FALSE(Active(w, "Frame/WinStreak/CheckerOn"));
}

/// The core scene's options: the default pack ends at level 100.
class HundredLevels final : public IDevoVarizOptions {
public:
    int startLevel() const override { return 1; }
    // The limit that the cases below are measured against: 12 lies within it, 150 past it.
    int maxLevel() const override { return 100; }
};

TEST_F(PopupsTest, LevelStartTitleShowsTheRecordsLevelAMomentLaterAndNoNumberPastItsPacksEnd) {
    contexts->options().SetDevoVarizOptions(std::make_shared<HundredLevels>());
    struct Case {
        std::optional<std::string> pack;
        int level;
        const char* shown;
        bool random;
    };
    // The limit applies to the default pack, whether it is named or left out. So 150 loses its
    // number for "Levels" and for no pack, but keeps it for "Seasonal".
    const Case cases[] = {
        {std::string("Levels"), 12, "Level 12", false},
        {std::string("Levels"), 150, "Level", true},        // a repeat pick past the last level
        {std::nullopt, 150, "Level", true},                 // no pack: the default one
        {std::string("Seasonal"), 150, "Level 150", false},  // another pack: its own numbering
    };
    for (const char* screen : {"LevelStartPopup", "LevelStartCatsGift"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen) + " " + c.pack.value_or("(none)") + " " + std::to_string(c.level));
            UILevelStartPopupProperties flow;
            flow.overrideLevel = LevelStartIntentMemento{c.pack, c.level};
            IUIWindowController* w = ui->OpenWindow(screen, std::make_shared<UILevelStartPopupWindowProperties>(flow));
            ASSERT_NE(w, nullptr);
            // The two screens have different controller classes, each with its own title(), so the
            // lambda tries one and then the other.
            auto title = [w] {
                if (auto* p = dynamic_cast<UILevelStartPopupController*>(w)) return p->title();
                return dynamic_cast<UILevelStartCatsGiftInfoPopup*>(w)->title();
            };
            // Read right after opening, before the bed has made a step, to catch the title in its
            // state before the delay.
            const int before = title().index;
            bed.Step();  // one frame: past the title's 0.01 s
            EXPECT_EQ(title().pack, c.pack);
            EXPECT_EQ(title().random, c.random);
            // A withheld number is stored as -1: level 150 of "Levels" gives index -1, random set
            // and the bare text "Level". Level 150 of "Seasonal" gives index 150.
            EXPECT_EQ(title().index, c.random ? -1 : c.level);
            engine::Transform* t = Find(w, "Frame/TitleBand/Title");
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->gameObject()->GetComponent<engine::Text>()->text(), c.shown);
            if (c.level == 12) {
                EXPECT_NE(before, 12) << "not before the moment has passed";
            }
            ui->CloseAllWindows(false);
            bed.Run(0.3f);
        }
    contexts->options().RemoveDevoVarizOptions();
}

TEST_F(PopupsTest, LevelStartTitleFollowsThePlayersLevelUnlessAPendingStartNamesOne) {
    PermLevelEventSystem levelEvents(*contexts);
    levelEvents.Activate();
    current->ReplacePermLevel(7);
    levelEvents.Execute();
    // The properties name no level, so the title has to come from the player's profile.
    IUIWindowController* w = ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>());
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    auto shown = [&] { return Find(w, "Frame/TitleBand/Title")->gameObject()->GetComponent<engine::Text>()->text(); };
    EXPECT_EQ(shown(), "Level 7");
    current->ReplacePermLevel(8);
    levelEvents.Execute();
    EXPECT_EQ(shown(), "Level 8");

    // A pending start outranks the profile's level. The change to 9 and its event give the open
    // title a reason to refresh, and it then reads 20, not 9.
    ManageEntity* intent = contexts->manage().CreateEntity();
    intent->isLevelStartIntent(true);
    intent->AddLevel(20);
    current->ReplacePermLevel(9);
    levelEvents.Execute();
    EXPECT_EQ(shown(), "Level 20");
    intent->Destroy();
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
}

TEST_F(PopupsTest, DoubledKeysBadgeShowsWhileTheBattlePassRunsThem) {
    // The cases separate owning a pass from having its doubling started, and a pass on the player
    // from one on another profile entity. Only the start matters: OnPlayer hides the badge, while
    // ElsewhereStarted shows it although the player has no pass.
    enum class Pass { None, OnPlayer, OnPlayerStarted, ElsewhereStarted };
    struct Case {
        Pass pass;
        bool shown;
    };
    for (const char* screen : {"LevelStartPopup", "LevelStartCatsGift"}) {
        for (Case c : {Case{Pass::None, false}, Case{Pass::OnPlayer, false}, Case{Pass::OnPlayerStarted, true},
                       Case{Pass::ElsewhereStarted, true}}) {
            ProfileEntity* holder = nullptr;
            if (c.pass == Pass::OnPlayer || c.pass == Pass::OnPlayerStarted) holder = current;
            if (c.pass == Pass::ElsewhereStarted) holder = contexts->profile().CreateEntity();
            // The pass is complete before the popup opens, so the badge's state is settled by the
            // opening itself. For None no holder exists and nothing is set up.
            if (holder) {
                holder->AddBattlePass(nullptr);
                holder->battlePass().InitCollectedStates(3);
                if (c.pass != Pass::OnPlayer) holder->battlePass().OnX2Started();
            }
            IUIWindowController* w = ui->OpenWindow(screen, std::make_shared<UILevelStartPopupWindowProperties>());
            ASSERT_NE(w, nullptr) << screen;
            bed.Run(0.5f);
            // Active would also report false for a missing badge, so the hidden cases first prove
            // that the object is there.
            ASSERT_NE(Find(w, "Frame/X2Keys"), nullptr) << screen;
            EXPECT_EQ(Active(w, "Frame/X2Keys"), c.shown) << screen << " case " << static_cast<int>(c.pass);
            ui->CloseAllWindows(false);
            bed.Run(0.5f);
            // The player's entity is reused by the next case, so it loses only the component,
            // while the extra entity is destroyed whole. For None the holder is null and neither
            // branch runs.
            if (holder == current) current->RemoveBattlePass();
            else if (holder) holder->Destroy();
        }
    }
}

TEST_F(PopupsTest, LevelStartSlotIsBoughtForTheLevelStartPriceOrRefusedWithAShortfall) {
    // Enough for one slot at 50 but not for two: the first purchase leaves 20, and the second part
    // of the test relies on that shortfall.
    current->ReplaceDiamonds(70);
    auto* w = dynamic_cast<UILevelStartPopupController*>(
        ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>()));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_FALSE(w->hasSlotShown());
    EXPECT_EQ(w->saleBadge(), 15);  // 50 against 60 in the level
    EXPECT_TRUE(Active(w, "Frame/SlotButton/Plus"));
    EXPECT_FALSE(Active(w, "Frame/SlotButton/CheckMark"));

    Press(w, "Frame/SlotButton");
    RunEconomy();
    // 70 less the level-start price of 50. The in-level price of 60 would have left 10.
    EXPECT_EQ(current->diamonds().amount, 20);
    ASSERT_TRUE(current->hasPowerupSlot());
    EXPECT_EQ(current->powerupSlot().amount, 1);
    // The slot listener switches the open popup to the owned state.
    EXPECT_TRUE(w->hasSlotShown());
    EXPECT_EQ(w->saleBadge(), 0);
    EXPECT_TRUE(Active(w, "Frame/SlotButton/CheckMark"));
    EXPECT_FALSE(Active(w, "Frame/SlotButton/SaleBadge"));
    EXPECT_TRUE(opened.empty());
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    // Next time, without enough goods and without a slot: the shop opens, the popup stays.
    current->ReplacePowerupSlot(0);
    // The slot component stays on the player with an amount of 0, so the popup has to judge
    // ownership by the amount and not by the component's presence. The event is delivered before
    // the next popup opens.
    slotEvents->Execute();
    w = dynamic_cast<UILevelStartPopupController*>(
        ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>()));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_FALSE(w->hasSlotShown());
    Press(w, "Frame/SlotButton");
    RunEconomy();
    // 20 diamonds do not cover 50, so the refusal shows up as a request for the shop. The diamonds
    // and the slot amount below stay as they were.
    EXPECT_EQ(opened, (std::vector<std::string>{"MarketWindow"}));
    EXPECT_EQ(current->diamonds().amount, 20);
    EXPECT_EQ(current->powerupSlot().amount, 0);
    EXPECT_FALSE(w->hasSlotShown());
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelStartPopup"));
}

TEST_F(PopupsTest, UndoWithOwnedUndosUsesOneAndReportsARefusalAfterClosing) {
    std::vector<std::string> calls;
    // The argument selects the variant for a player who owns undos; the price compared below is
    // looked up with the same true.
    auto props = std::make_shared<UILevelUndoPopupProperties>(true);
    EXPECT_EQ(props->SpendSource, "bar_undo");
    EXPECT_EQ(props->Price.Amount(), EconomySettings::GoodsBalans().Level_UndoPrice(true).Amount());
    props->UseUndo = [&] { calls.push_back("undo"); };
    props->OnSpendAction = [&](bool r) { calls.push_back(r ? "paid" : "refused"); };
    // The callbacks are set before the properties are handed over, and the protocol is in place
    // before the window opens.
    UseSpendActionProtocol(&contexts->profile(), *props);
    IUIWindowController* w = ui->OpenWindow("LevelUndoPopup", props);
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_TRUE(Active(w, "Frame/AcceptButton/UndoSkin"));
    EXPECT_FALSE(Active(w, "Frame/AcceptButton/Price"));
    Press(w, "Frame/AcceptButton");
    RunEconomy();
    // Using the undo does not wait for the window: it is recorded before any time is run.
    EXPECT_EQ(calls, (std::vector<std::string>{"undo"}));
    bed.Run(0.5f);
    // The spend result arrives only after the window has had time to close, and it is false
    // because an owned undo was used and nothing was paid.
    EXPECT_EQ(calls, (std::vector<std::string>{"undo", "refused"}));
    // No spend request may be left in the profile, or a later run of the economy could still find
    // it.
    EXPECT_TRUE(contexts->profile().GetGroup(ProfileMatcher::SpendIntent()).GetEntities().empty());
}

TEST_F(PopupsTest, BuyWindowSpendsThroughBuyForAndRefusesWithAShortfall) {
    std::vector<std::string> calls;
    // Each opening gets newly built properties. The offers are copied from the economy's balance,
    // so the prices checked below are the configured ones. Without a balance for the power-up the
    // result is a null pointer.
    auto make = [&] {
        UIBuyPowerupWindowProperties flow;
        flow.powerupType = qb::ecs::TypeOf<PowerupUndoComponent>();
        const auto balans = EconomySettings::GoodsBalans().Level_Powerups(flow.powerupType);
        if (!balans) return std::shared_ptr<UIBuyPowerupPopupProperties>();
        for (const auto& o : *balans) {
            PowerupOffer offer;
            offer.Amount = o->Amount();
            offer.Discount = o->Discount();
            offer.ForAd = o->ForAd();
            offer.Title = o->Title();
            offer.priceType = o->Price().Type();
            offer.priceAmount = o->Price().Amount();
            flow.offers.push_back(offer);
        }
        auto props = std::make_shared<UIBuyPowerupPopupProperties>(flow);
        props->OnAccept = [&](const PowerupOffer& o) { calls.push_back("accept " + std::to_string(o.Amount)); };
        props->OnDiscard = [&] { calls.push_back("discard"); };
        return props;
    };
    // 20 short of the 120 that the second offer costs, so the first press must be refused.
    current->ReplaceDiamonds(100);
    auto* w = dynamic_cast<UIBuyPowerupWindowController*>(ui->OpenWindow("BuyPowerupPopup", make()));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_EQ(w->shownOffers(), 2);  // the ad offer hides without rewarded ads
    // Offer 1 is 3 for 120: a shortfall opens the shop, the window stays and nothing is added.
    Press(w, "Frame/Offers/Offer1/BuyButton");
    RunEconomy();
    bed.Run(0.5f);
    EXPECT_EQ(opened, (std::vector<std::string>{"MarketWindow"}));
    // The component may not exist at all, so its presence is tested before the amount is read.
    EXPECT_FALSE(current->hasPowerupUndo() && current->powerupUndo().amount > 0);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("BuyPowerupPopup"));
    // A refusal is neither an accept nor a discard, since the window is still open and the player
    // can choose again.
    EXPECT_TRUE(calls.empty());

    current->ReplaceDiamonds(150);
    Press(w, "Frame/Offers/Offer1/BuyButton");
    RunEconomy();
    // 150 less 120 leaves 30, and the three undos of the offer are added during the same run of
    // the economy.
    EXPECT_EQ(current->diamonds().amount, 30);
    ASSERT_TRUE(current->hasPowerupUndo());
    EXPECT_EQ(current->powerupUndo().amount, 3);
    bed.Run(0.5f);
    // The purchase closes the window, and that closing must not count as a discard too.
    EXPECT_EQ(calls, (std::vector<std::string>{"accept 3"}));
    EXPECT_FALSE(ui->CurrentWindow());

    // Closed without buying: the discard, once.
    w = dynamic_cast<UIBuyPowerupWindowController*>(ui->OpenWindow("BuyPowerupPopup", make()));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    Press(w, "Frame/CloseButton");
    // The longer wait gives a second discard time to appear, and the exact list below would then
    // fail.
    bed.Run(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"accept 3", "discard"}));
}

TEST_F(PopupsTest, BuyWindowKeepsOpenWhileTheOpenersChoiceWaitsAndClosesWhenItSaysSo) {
    std::function<void()> close;
    int choices = 0;
    UIBuyPowerupWindowProperties flow;
    flow.powerupType = qb::ecs::TypeOf<PowerupUndoComponent>();
    // The price has no goods type because this purchase never reaches the economy: OnChoose takes
    // the decision over.
    flow.offers.push_back(PowerupOffer{3, 0, false, "small", "", nullptr, 120});
    // Returning false tells the window to stay open, and the callback it passes in is kept to
    // close it later. It is copied because it is called long after this handler has returned.
    flow.OnChoose = [&](const PowerupOffer&, std::function<void()> closeWindow) {
        ++choices;
        close = closeWindow;
        return false;
    };
    int accepted = 0;
    auto props = std::make_shared<UIBuyPowerupPopupProperties>(flow);
    props->OnAccept = [&](const PowerupOffer& o) { accepted += o.Amount; };
    IUIWindowController* w = ui->OpenWindow("BuyPowerupPopup", props);
    bed.Run(0.5f);
    Press(w, "Frame/Offers/Offer0/BuyButton");
    bed.Run(0.5f);
    EXPECT_EQ(choices, 1);
    // Half a second after the press the window is still there, so the choice alone did not close
    // it.
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("BuyPowerupPopup"));
    // Calling an empty std::function throws, so the test stops here if no callback was passed.
    ASSERT_TRUE(close);
    close();
    close();  // a second success report changes nothing
    bed.Run(0.5f);
    // The offer's 3 is added once. A second acceptance from the repeated close would make it 6.
    EXPECT_EQ(accepted, 3);
    EXPECT_FALSE(ui->CurrentWindow());
}

TEST_F(PopupsTest, ScreenshotsOfTheLevelStartAndTheBuyWindow) {
    // A streak short of the goal puts a partly filled row in the picture.
    current->AddWinStreak(2);
    UILevelStartPopupProperties flow;
    flow.overrideLevel = LevelStartIntentMemento{std::string("Levels"), 12};
    ASSERT_NE(ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>(flow)), nullptr);
    bed.Run(0.6f);
    Shot("core_level_start.png");
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    // The handler ignores the request, because no ad is played here. Having one installed is what
    // lets the ad offer appear, and TearDown takes it away again.
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)>) {});
    UIBuyPowerupWindowProperties buy;
    buy.powerupType = qb::ecs::TypeOf<PowerupUndoComponent>();
    // One offer of each look: free for an ad, plain at 120, and discounted by 20 at 320. The paid
    // ones name diamonds as their goods type, while the ad offer has no type and a price of 0.
    buy.offers = {PowerupOffer{1, 0, true, "Free", "rewardedPowerup", nullptr, 0},
                  PowerupOffer{3, 0, false, "Handful",
                               "", WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::DiamondsComponent), 120},
                  PowerupOffer{10, 20, false, "Pile", "",
                               WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::DiamondsComponent), 320}};
    ASSERT_NE(ui->OpenWindow("BuyPowerupPopup", std::make_shared<UIBuyPowerupPopupProperties>(buy)), nullptr);
    bed.Run(0.6f);
    Shot("core_buy_powerup.png");
}

}  // namespace
}  // namespace qb::testing
