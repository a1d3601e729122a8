// The cheat panel as a developer uses it: its buttons clicked at their place on the screen,
// each changing the current profile, raising intents or showing panels.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "cheats/ads_cheats_panel.h"
#include "core/base/log.h"
#include "cheats/cheat_panel.h"
#include "cheats/debug_views.h"
#include "cheats/wheel_sheet_import.h"
#include "tools/bot/solver.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "meta/data/builder_data.h"
#include "meta/popups/meta_popups.h"
#include "monetization/piggy/piggy_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/cvar.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input_field.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/one_shot_server.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Gives each test new contexts with one current profile, a game UI that knows the screens, an
// event system and the English texts. A test clicks a button by its name, lets the bed run, and
// then reads the profile, the entities left in the contexts or the panels that are open.
class CheatPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // New shared contexts for each test, so intents and rewards from an earlier one are not
        // counted here. The pointer is taken after the swap, so it refers to the new object.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        // Marks this entity as the profile that the buttons change; the tests read the results
        // through the same pointer.
        current->isCurrent(true);
        // The factories are registered before the UI is built, because panels and windows are
        // later asked for by name.
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());
        RegisterCheatScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        // Clicks and typed text reach the widgets through the event system, so the scene needs one
        // with an input module.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    // Runs before the fixture's members are destroyed, so the global text source lets go of
    // strings while it still exists.
    void TearDown() override { ui::Strings(nullptr); }
    IUIScreenController* Open() {
        IUIScreenController* p = ui->ShowPanel("CheatPanel", std::make_shared<UICheatPanelProperties>());
        // Lets the panel finish opening before a test clicks on it or reads from it.
        bed.Run(0.6f);
        return p;
    }
    void Click(const std::string& button) {
        IUIScreenController* p = ui->GetPanel("CheatPanel");
        // Opens the panel if it is absent or hidden, so a test can click several buttons in a row
        // although some of them close it. A visible panel is left as it is, on the page it shows.
        if (!p || !p->IsVisible()) p = Open();
        ClickOn(bed, p, button);
        bed.Run(0.6f);
    }
    // The buttons leave their intents as entities in the manage context; the predicate picks the
    // ones to count.
    int Count(const std::function<bool(ManageEntity&)>& is) {
        int n = 0;
        for (ManageEntity* e : contexts->manage().GetEntities()) n += is(*e) ? 1 : 0;
        return n;
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(CheatPanelTest, EachAmountButtonChangesTheCurrentProfileAndHeartsStayInRange) {
    struct Case {
        const char* button;
        std::function<void(ProfileEntity&)> before;
        std::function<int(ProfileEntity&)> read;
        int expected;
    };
    auto hearts = [](ProfileEntity& c) { return c.hearts().amount; };
    // Each row sets a start value, clicks and reads back. Hearts go up by 5 (2 to 7) and down by 1
    // (3 to 2), and 997 must end at kMaxHearts. One row takes the hearts component away altogether
    // and must still read 0. The others add 30 immortality, 10 stars, 100 diamonds or 1 win, or go
    // to zero.
    const Case cases[] = {
        {"AddHearts", [](ProfileEntity& c) { c.ReplaceHearts(2); }, hearts, 7},
        {"AddHearts", [](ProfileEntity& c) { c.ReplaceHearts(997); }, hearts, UICheatPanelController::kMaxHearts},
        {"SubHearts", [](ProfileEntity& c) { c.ReplaceHearts(3); }, hearts, 2},
        // More taken than held: none left, never a debt of hearts.
        {"SubHearts", [](ProfileEntity& c) { c.ReplaceHearts(0); }, hearts, 0},
        {"SubHearts", [](ProfileEntity& c) { c.RemoveHearts(); }, hearts, 0},
        {"ZeroHearts", [](ProfileEntity& c) { c.ReplaceHearts(4); }, hearts, 0},
        {"AddImmortality", [](ProfileEntity& c) { c.ReplaceImmortality(10); }, [](ProfileEntity& c) { return c.immortality().amount; }, 40},
        {"AddStars", [](ProfileEntity& c) { c.ReplaceStars(5); }, [](ProfileEntity& c) { return c.stars().amount; }, 15},
        {"ZeroStars", [](ProfileEntity& c) { c.ReplaceStars(5); }, [](ProfileEntity& c) { return c.stars().amount; }, 0},
        {"AddDiamonds", [](ProfileEntity& c) { c.ReplaceDiamonds(1); }, [](ProfileEntity& c) { return c.diamonds().amount; }, 101},
        {"ZeroDiamonds", [](ProfileEntity& c) { c.ReplaceDiamonds(1); }, [](ProfileEntity& c) { return c.diamonds().amount; }, 0},
        {"AddStreak", [](ProfileEntity& c) { c.ReplaceWinStreak(2); }, [](ProfileEntity& c) { return c.winStreak().count; }, 3},
        {"ZeroStreak", [](ProfileEntity& c) { c.ReplaceWinStreak(2); }, [](ProfileEntity& c) { return c.winStreak().count; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The rows share one profile and run one after another, so each sets its own start value.
        c.before(*current);
        Click(c.button);
        EXPECT_EQ(c.read(*current), c.expected);
    }
}

TEST_F(CheatPanelTest, ThePassButtonsGiveKeysThroughTheRewardRoadAndCloseTheSeasonOnlyWithASeason) {
    // Counts only rewards of exactly 5 keys with the source "cheat", so keys given without a
    // reward entity would fail the test.
    auto keyRewards = [&] {
        int n = 0;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            if (e->isReward() && e->hasBattlePassKey() && e->battlePassKey().amount == 5 && e->hasRewardSource() &&
                e->rewardSource().value == "cheat")
                ++n;
        return n;
    };
    Click("BattlePassKeys");
    Click("BattlePassClear");
    EXPECT_EQ(keyRewards(), 0) << "no season, nothing";
    ProfileEntity* season = contexts->profile().CreateEntity();
    // A season is an entity with a battle pass and an active state. With both in place, the two
    // clicks that did nothing above take effect.
    season->AddBattlePass(nullptr);
    season->AddCompetitionState(CompetitionStateComponent::eState::Active);
    Click("BattlePassKeys");
    EXPECT_EQ(keyRewards(), 1);
    Click("BattlePassClear");
    EXPECT_EQ(season->competitionState().value, CompetitionStateComponent::eState::Closed);
}

TEST_F(CheatPanelTest, ThePiggyButtonsTopItUpOneShortOfItsLimitOrEmptyItAndEndItsSale) {
    std::vector<std::string> warnings;
    // The piggy button tells the developer of a refusal through a warning in the log, so only that
    // level is collected.
    Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    Click("PiggyAdd");
    ASSERT_EQ(warnings.size(), 1u) << "below its start level there is no piggy";
    EXPECT_EQ(warnings[0], "Копилка ещё не активна на этом уровне");
    // With this offer in the profile context the button has something to work on: the first press
    // adds the piggy component to the same entity and puts 100 in it.
    ProfileEntity* piggy = contexts->profile().CreateEntity();
    piggy->AddOffer(OfferID("offers.piggy"));
    Click("PiggyAdd");
    ASSERT_TRUE(piggy->hasPiggy());
    EXPECT_EQ(piggy->piggy().amount, 100);
    const int limit = MoneyboxSettings()->currentMaxAmount(contexts->profile());
    ASSERT_GT(limit, 100);
    // Each press adds 100, and the loop presses more often than the limit has room for. With a
    // limit of 1000 it would press 12 times after the first 100, and the amount would have to stop
    // at 999.
    for (int i = 0; i < limit / 100 + 2; ++i) Click("PiggyAdd");
    EXPECT_EQ(piggy->piggy().amount, limit - 1) << "a cheat never fills it";
    EXPECT_FALSE(piggy->isActive());
    // Filling to one short of the limit did not start the sale, so it is started by hand. The next
    // press only warns, and PiggyEmpty must then clear the amount and end the sale.
    piggy->isActive(true);
    Click("PiggyAdd");
    EXPECT_EQ(warnings.back(), "Копилка уже полная");
    Click("PiggyEmpty");
    EXPECT_EQ(piggy->piggy().amount, 0);
    EXPECT_FALSE(piggy->isActive());
    Log::SetSink(old);
    engine::Transform* label = ui->GetPanel("CheatPanel")->screenObject()->transform()->Find("PiggyAdd/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text(), "Piggy: +100");
}

TEST_F(CheatPanelTest, LevelStepsRaiseAThreeStarWinAndANextLevelIntentForTheClampedLevel) {
    current->AddPermLevelPack("Levels");
    current->AddPermLevel(4);
    // One press does three things: it moves the profile from 4 to 5, raises a win with 3 stars
    // that names the pack but no level, and raises a next level intent for 5 in the same pack.
    Click("NextLevel");
    EXPECT_EQ(current->permLevel().value, 5);
    // The returned predicate keeps the level by value, since it is used after this call has ended.
    auto forLevel = [](int level) {
        return [level](ManageEntity& e) {
            return e.hasLevel() && e.level().value == level && e.hasLevelPack() && e.levelPack().value == "Levels";
        };
    };
    EXPECT_EQ(Count([&](ManageEntity& e) {
                  return e.isLevelWinIntent() && e.hasStars() && e.stars().amount == 3 && !e.hasLevel() &&
                         e.hasLevelPack() && e.levelPack().value == "Levels";
              }),
              1);
    EXPECT_EQ(Count([&](ManageEntity& e) { return e.isNextLevelIntent() && forLevel(5)(e); }), 1);

    // Below the first level there is none: the step stops at 1.
    current->ReplacePermLevel(1);
    // The profile is already at 1, so its value stays, but the press still raises a next level
    // intent for level 1.
    Click("PrevLevel");
    EXPECT_EQ(current->permLevel().value, 1);
    EXPECT_EQ(Count([&](ManageEntity& e) { return e.isNextLevelIntent() && forLevel(1)(e); }), 1);
}

TEST_F(CheatPanelTest, WithoutALevelTheStepRaisesIntentsWithoutOneAndLeavesTheProfile) {
    // SetUp gives the profile no level, so there is nothing to count from. Both intents are raised
    // all the same, and the press must not create a level in the profile.
    Click("NextLevel");
    EXPECT_FALSE(current->hasPermLevel());
    EXPECT_EQ(Count([](ManageEntity& e) { return e.isLevelWinIntent() && !e.hasLevel(); }), 1);
    EXPECT_EQ(Count([](ManageEntity& e) { return e.isNextLevelIntent() && !e.hasLevel(); }), 1);
}

TEST_F(CheatPanelTest, TheTypedLevelIsSetClampedAndOtherTextIsIgnored) {
    current->AddPermLevel(7);
    struct Case {
        const char* typed;
        int expected;
    };
    // The cases run in order on one profile, so ignored text has to leave the 25 from the first
    // case. The whole text must be a number: "12x" is refused and not read as 12. Numbers out of
    // range are clamped, so 0 and -40 become 1 and 999999 becomes kMaxLevel.
    for (const Case& c : {Case{"25", 25}, Case{"abc", 25}, Case{"12x", 25}, Case{"", 25}, Case{"0", 1},
                          Case{"-40", 1}, Case{"999999", UICheatPanelController::kMaxLevel}}) {
        SCOPED_TRACE(c.typed);
        IUIScreenController* p = Open();
        ClickOn(bed, p, "LevelIndex");
        ASSERT_TRUE(engine::InputField::focused() != nullptr);
        // Whatever the field still holds is cleared first, or the typed characters would be added
        // to it. The click above gave the field the focus that typing needs.
        engine::InputField::focused()->SetText("");
        bed.fx().TypeText(c.typed);
        bed.Step(2);
        Click("SetLevel");
        EXPECT_EQ(current->permLevel().value, c.expected);
    }
}

TEST_F(CheatPanelTest, HideUIHidesTheOpenMapPanelsAndShowUIBringsBackExactlyThose) {
    // TopLeftPanel is left closed on purpose: it shows at the end whether ShowUI brings back the
    // hidden panels or simply opens all of them.
    ui->ShowPanel("TopPanel");
    ui->ShowPanel("BottomPanel");
    bed.Run(0.6f);
    Click("HideUI");
    EXPECT_FALSE(ui->IsPanelOpen("TopPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("BottomPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
    // HideUI closed the cheat panel too, so Click opens it again to reach this button, and the
    // button closes it once more.
    Click("ShowUI");
    EXPECT_TRUE(ui->IsPanelOpen("TopPanel", true));
    EXPECT_TRUE(ui->IsPanelOpen("BottomPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("TopLeftPanel", true));
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
}

TEST_F(CheatPanelTest, TheResourceFlowGrantsARewardEachSecondUntilPressedAgain) {
    // A reward of the flow is known by its three amounts together: 10 coins, 1 star and 100
    // diamonds.
    auto rewards = [&] {
        int n = 0;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            n += e->isReward() && e->coins().amount == 10 && e->stars().amount == 1 && e->diamonds().amount == 100;
        return n;
    };
    Click("ResourceFlow");
    EXPECT_EQ(rewards(), 1);  // the first at once
    // The flow must go on without the panel. One reward at once and one for each of the next 2
    // seconds make at least 3; the clicks take time of their own, so the count is not exact.
    Click("Close");
    bed.Run(2.f);
    EXPECT_GE(rewards(), 3);
    Click("ResourceFlow");
    // Counted after the press has stopped the flow, because a reward may still fall due while the
    // panel opens for that click.
    const int stopped = rewards();
    bed.Run(2.f);
    EXPECT_EQ(rewards(), stopped);
}

TEST_F(CheatPanelTest, TheSolverGraphButtonAsksTheSolversNextStepForItsGraphAndRobotPlayWithoutALevelOnlyCloses) {
    ASSERT_FALSE(bot::Solver::GraphDumpRequested());
    Click("SolverGraph");
    EXPECT_TRUE(ui->IsPanelOpen("CheatPanel", true));
    // Asking for the request also clears it, so two equal calls give different answers and their
    // order matters: the first takes the request, the second finds none.
    EXPECT_TRUE(bot::Solver::GraphDumpRequested()) << "asked for";
    EXPECT_FALSE(bot::Solver::GraphDumpRequested()) << "taken by the one step that dumps";
    Click("RobotPlay");
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
}

TEST_F(CheatPanelTest, NextMapRaisesTheIntentAndCloseHidesThePanel) {
    Click("NextMetaScene");
    EXPECT_EQ(Count([](ManageEntity& e) { return e.isNextMetaSceneIntent(); }), 1);
    EXPECT_TRUE(ui->IsPanelOpen("CheatPanel", true));
    Click("Close");
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
}

TEST_F(CheatPanelTest, TheShortOffersSwitchStoresItsStateAndShowsTheStoredOne) {
    auto label = [&] {
        engine::Text* t = popup_kit::FindText(ui->GetPanel("CheatPanel")->screenObject(), "ShortOffers/Label");
        return t ? t->text() : "<none>";
    };
    Open();
    EXPECT_EQ(label(), "Short offers: off");
    Click("ShortOffers");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("cheatShortOffers"), 1);
    EXPECT_EQ(label(), "Short offers: on");
    Click("ShortOffers");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("cheatShortOffers"), 0);
    EXPECT_EQ(label(), "Short offers: off");
    // Opened again, the panel shows what is stored, whoever stored it.
    ui->HidePanel("CheatPanel");
    bed.Run(0.6f);
    // Written while the panel is hidden and without its button, so a label remembered from the
    // last press would still say off.
    engine::PlayerPrefs::SetInt("cheatShortOffers", 1);
    Open();
    EXPECT_EQ(label(), "Short offers: on");
}

TEST_F(CheatPanelTest, ThePanelShowsItsTextsAndTheRemoteDebugMarkerFollowsTheSwitch) {
    IUIScreenController* p = Open();
    // Looked up once and used again after the panel was hidden and reopened, so this relies on the
    // panel object living on while hidden.
    engine::GameObject* marker = p->screenObject()->transform()->Find("RemoteDebug")->gameObject();
    EXPECT_FALSE(marker->activeSelf());
    ui->HidePanel("CheatPanel");
    bed.Run(0.6f);
    // The switch changes while the panel is hidden, and the marker must be right once the panel is
    // open again. The variable takes its value as text.
    CVar::Declare("firebase_debug_flag").SetValue("true");
    p = Open();
    EXPECT_TRUE(marker->activeSelf());
    bed.Run(1.2f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "cheat_panel.png"));
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

/// The button's rectangle on the screen lies wholly inside the bed's 540 x 960.
bool WhollyOnScreen(engine::GameObject* button) {
    // Brings pending layout up to date first; the corners could otherwise belong to an earlier
    // page or screen size.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(button->transform())->GetWorldCorners(corners);
    auto* canvas = button->GetComponentInParent<engine::Canvas>();
    // The corners are in world units, and the canvas's camera turns them into screen pixels. One
    // corner outside is enough to fail, while a corner exactly on the edge, such as x = 540, still
    // counts as inside.
    for (const engine::Vector3& c : corners) {
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, c);
        if (at.x < 0.f || at.x > 540.f || at.y < 0.f || at.y > 960.f) return false;
    }
    return true;
}

TEST_F(CheatPanelTest, TheLastPlaceTurnsThePageBothWaysAndEveryButtonOfBothPagesIsWhollyOnScreen) {
    auto* panel = dynamic_cast<UICheatPanelController*>(Open());
    ASSERT_NE(panel, nullptr);
    engine::Transform* root = panel->screenObject()->transform();
    auto shown = [&](const char* name) { return root->Find(name)->gameObject()->activeInHierarchy(); };
    struct Page {
        const char* turn;     // the button that turns to the other page
        const char* mine;     // a button only this page shows
        const char* other;    // one only the other page shows
    };
    // Each page is checked from both sides: AddHearts must show on page 0 and be hidden on page 1,
    // MultiClick the other way round.
    const Page pages[] = {{"MorePage", "AddHearts", "MultiClick"}, {"BackPage", "MultiClick", "AddHearts"}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(panel->page(), p);
        EXPECT_TRUE(shown(pages[p].mine));
        EXPECT_FALSE(shown(pages[p].other));
        EXPECT_TRUE(shown(pages[p].turn));
        // The buttons come from the panel's own page lists, so one added there is checked without
        // a change here.
        for (const engine::Handle<engine::GameObject>& b : panel->_pages[p]) {
            ASSERT_NE(b.get(), nullptr);
            EXPECT_TRUE(WhollyOnScreen(b.get())) << b->name();
        }
        const std::string name = "cheat_panel_page" + std::to_string(p + 1);
        // Portrait last: the bed's own screen is laid out again.
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, ScreensDir() + name + "_landscape.png"));
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + name + ".png"));
        // Brings up the page that the next round expects. After the second round the panel has
        // turned back to page 0.
        Click(pages[p].turn);
        EXPECT_TRUE(ui->IsPanelOpen("CheatPanel", true)) << "turning the page keeps the panel";
    }
    EXPECT_EQ(panel->page(), 0);
    // Shown again, the panel starts on its first page.
    Click("MorePage");
    // Closed while on its second page, the panel would come back there if it kept its page.
    Click("Close");
    Open();
    EXPECT_EQ(panel->page(), 0);
    EXPECT_TRUE(shown("AddHearts"));
}

TEST_F(CheatPanelTest, TheAdsPanelCountsTheInterstitialWaitsDownAndFollowsTheWaitsOnlyWhileShown) {
    contexts->manage().SetInterstitialGlobalAdWaitUntil(DateTime::Now() + TimeSpan(0, 1, 30));
    Click("AdsCheat");
    auto* ads = engine::GameObject::FindObjectOfType<UIAdsCheatsPanel>();
    ASSERT_TRUE(ads && ads->IsVisible());
    EXPECT_TRUE(ads->listening());
    const std::string global = ads->_interGlobalTimer.get()->text();
    // The wait was set to 1 minute 30 seconds from now, and time goes by before the label is read,
    // so one second less is accepted too.
    EXPECT_TRUE(global == "Global wait: 00:01:29" || global == "Global wait: 00:01:30") << global;
    EXPECT_EQ(ads->_interPauseFromSessionStart.get()->text(), "Session start pause: 00:00:00");
    EXPECT_EQ(ads->_interAvailable.get()->text(), "Ready: no");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "cheat_ads_panel.png"));
    ClickOn(bed, ads, "Frame/CloseButton");
    bed.Run(0.6f);
    EXPECT_FALSE(ads->IsVisible());
    EXPECT_FALSE(ads->listening());
    int listeners = 0;
    // Looks for listener components left on any entity; one that stayed after the close would go
    // on serving a hidden panel.
    for (ManageEntity* e : contexts->manage().GetEntities()) listeners += e->hasAnyAdWaitUntilListener();
    EXPECT_EQ(listeners, 0);
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST_F(CheatPanelTest, CrashThrowsTheTestExceptionWhichIsLoggedAndTheGameGoesOn) {
    std::vector<std::string> errors;
    Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    Click("Crash");
    // Put back before the checks, so a failed ASSERT cannot leave the log writing into a vector
    // that no longer exists.
    Log::SetSink(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Test exception please ignore"), std::string::npos) << errors[0];
    // A later click must still do its work: 1 star plus 10 makes 11, so the exception did not stop
    // the panel from handling input.
    current->ReplaceStars(1);
    Click("AddStars");
    EXPECT_EQ(current->stars().amount, 11);
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST_F(CheatPanelTest, TheFrameRateIsWrittenOnceASecondTheFirstAfterTheFirstWait) {
    IUIScreenController* p = Open();
    engine::Text* fps = p->screenObject()->transform()->Find("Fps")->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(fps, nullptr);
    fps->text("");
    ui->HidePanel("CheatPanel");
    bed.Run(0.6f);
    Open();  // a new measurement from here
    EXPECT_EQ(fps->text(), "");
    // Open() has already run for 0.6 and this adds another 0.6. Only the sum of 1.2 passes the
    // first full second, after which the text is written.
    bed.Run(0.6f);
    const std::string first = fps->text();
    // The rate depends on the run, so only the ending and the presence of a digit are checked. The
    // size test comes first because substr would throw on a text shorter than the ending.
    EXPECT_TRUE(first.size() > 4 && first.substr(first.size() - 4) == " FPS") << first;
    EXPECT_NE(first.find_first_of("0123456789"), std::string::npos) << first;
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST_F(CheatPanelTest, OpeningThePanelOverAPausePopupClosesThePopup) {
    for (const char* pause : {"PauseCorePopup", "PauseMetaPopup"}) {
        SCOPED_TRACE(pause);
        // Opened and confirmed as the current window before the panel appears, so that its absence
        // afterwards is the panel's doing.
        ASSERT_NE(ui->OpenWindow(pause), nullptr);
        bed.Run(0.6f);
        ASSERT_EQ(ui->CurrentWindow().value_or(""), pause);
        Open();
        EXPECT_FALSE(ui->CurrentWindow().has_value());
        // Takes the panel away again, so the second popup starts from the same state as the first.
        ui->HidePanel("CheatPanel");
        bed.Run(0.6f);
    }
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST_F(CheatPanelTest, TheWheelButtonSpinsTheDevelopersTableAndItsPrizeComesFromTheCheat) {
    Click("ShowWheel");
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
    auto* wheel = engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>();
    ASSERT_TRUE(wheel && wheel->IsVisible());
    // The wheel must carry the developer's table: as many items as cheatSpin, then the same amount
    // at each place.
    ASSERT_EQ(wheel->currentItems()._items.size(), WheelSettings().cheatSpin._items.size());
    for (std::size_t i = 0; i < wheel->currentItems()._items.size(); ++i)
        EXPECT_EQ(wheel->currentItems()._items[i].Reward().Amount(), WheelSettings().cheatSpin._items[i].Reward().Amount()) << i;
    ClickOn(bed, wheel, "Frame/SpinButton");
    // Long enough for the spin to end and the prize to be given. The source "cheat" sets this
    // prize apart from other rewards.
    bed.Run(9.f);
    int prizes = 0;
    for (ProfileEntity* e : contexts->profile().GetEntities())
        prizes += e->isReward() && e->hasRewardSource() && e->rewardSource().value == "cheat";
    EXPECT_EQ(prizes, 1);
}

TEST_F(CheatPanelTest, TheWheelImportButtonSpinsTheTableReadFromTheSpreadsheet) {
    std::optional<WheelSheet>& sheet = WheelTableSheet();
    const std::optional<WheelSheet> shipped = sheet;
    // The sheet is a shared setting changed in place through a reference. The destructor puts the
    // first value back on each way out, a failed ASSERT included, so later tests do not see the
    // one made here.
    struct Restore {
        std::optional<WheelSheet>& sheet;
        std::optional<WheelSheet> was;
        ~Restore() { sheet = was; }
    } restore{sheet, shipped};
    EXPECT_FALSE(shipped.has_value()) << "the shipped asset names no spreadsheet";

    // Without a spreadsheet the press says so and opens nothing.
    {
        LogCapture log;
        sheet.reset();
        Click("ImportWheel");
        EXPECT_TRUE(log.Contains("names no spreadsheet to import the wheel table from"));
        EXPECT_EQ(engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>(), nullptr);
    }

    // Eight rows of 5 to 40 diamonds in steps of 5. No two amounts are alike, so a lost or swapped
    // row shows up in the comparison at the end.
    std::string csv = "label,goods,amount,weight\n";
    for (int i = 1; i <= 8; ++i) csv += "s" + std::to_string(i) + ",Diamonds," + std::to_string(i * 5) + ",1\n";
    // Answers with the table and keeps the request it received, so the test can check both what
    // was asked for and what was made of the reply.
    testing::OneShotServer server(testing::Http("200 OK", csv));
    WheelSheet configured;
    configured.provider._speadSheetId = "wheel-sheet";
    configured.provider._host = server.host();
    configured.provider._timeoutSeconds = testing::StretchedSeconds(5);
    configured.tab = "12";
    sheet = configured;
    Click("ImportWheel");
    // rfind from position 0 matches only at the start, so the rest of the request does not matter.
    // The sheet's id goes into the path and its tab becomes the gid.
    EXPECT_EQ(server.request().rfind("GET /spreadsheets/d/wheel-sheet/export?gid=12&format=csv", 0), 0u) << server.request();
    auto* wheel = engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>();
    ASSERT_TRUE(wheel && wheel->IsVisible());
    ASSERT_EQ(wheel->currentItems()._items.size(), 8u);
    // Item i comes from row i + 1 of the table: item 0 is 5 diamonds and item 7 is 40.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(wheel->currentItems()._items[i].Reward(),
                  WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, (i + 1) * 5)) << i;
}

TEST_F(CheatPanelTest, TheDailyBonusButtonTakesTodaysBonusBackAndOpensItsWindow) {
    // A date of today means that the bonus has been taken. The button removes the date, which
    // makes the bonus due again, and then swaps the panel for the bonus window.
    current->AddDailyBonusDate(DateTime::Now());
    Click("ShowDailyBonus");
    EXPECT_FALSE(current->hasDailyBonusDate()) << "due again";
    EXPECT_FALSE(ui->IsPanelOpen("CheatPanel", true));
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "DailyBonusBasePopup");
}

TEST_F(CheatPanelTest, WinBonusLevelsRecordsTheShownSkinsGameOfEveryBuildingOnTheMapAtEachPress) {
    // The builder settings are shared by the whole program, so the present ones are kept and put
    // back at the end.
    auto old = MetaBuilderSettings::Current();
    MetaBuilderSettings::Current(MetaBuilderSettings::FromJson(nlohmann::json::parse(R"({"scenes": [{"name": "Map", "properties": [
        {"id": "Mill", "skins": [
            {"id": "Mill_1", "price": {"type": "Stars", "amount": 1}, "minigame": {"levelPack": "Dynamic", "levelOffset": 2}},
            {"id": "Mill_2", "price": {"type": "Stars", "amount": 1}, "minigame": {"levelPack": "Dynamic", "levelOffset": 5}}]},
        {"id": "Well", "skins": [
            {"id": "Well_1", "price": {"type": "Stars", "amount": 1}, "minigame": {"levelPack": "Levels", "levelOffset": 0}}]},
        {"id": "Barn", "skins": [
            {"id": "Barn_1", "price": {"type": "Stars", "amount": 1}, "minigame": {"levelPack": "Dynamic", "levelOffset": 7}}]},
        {"id": "Tower", "skins": [
            {"id": "Tower_1", "price": {"type": "Stars", "amount": 1}, "minigame": {"levelPack": "Dynamic", "levelOffset": 9}}]}]}]})"),
                                                               "fixture"));
    contexts->profile().SetCurrentMetaScene("Map");
    // A recorded level is this 10 plus the offset of the shown skin: Mill_1 gives 10 + 2 = 12 in
    // "Dynamic", Well_1 gives 10 + 0 = 10 in "Levels". Mill_2 would give 15, but it is not the
    // skin shown.
    current->AddPermLevelB(10);
    // Adds a profile entity for one building, with the given skin as the shown one and as the only
    // one owned.
    auto show = [&](const char* property, const char* skin) {
        ProfileEntity* e = contexts->profile().CreateEntity();
        e->AddPermProperty(PropertyID(property));
        SkinSet owned;
        owned.Add(SkinID(skin));
        e->AddPermUpgrade(SkinID(skin), owned);
    };
    // Mill shows its first skin, Well its classic one, Barn nothing yet; Tower shows a skin but
    // is not on the map.
    show("Mill", "Mill_1");
    show("Well", "Well_1");
    show("Tower", "Tower_1");
    // A building is on the map when a scene object bears its id. Tower gets no object, so its skin
    // gives no record although it has a minigame; Barn gets an object but has no skin to show.
    for (const char* name : {"Mill", "Well", "Barn"}) engine::GameObject::Create(name);
    // A multiset, because a second press adds records equal to the first, and a plain set would
    // merge them. The current profile is left out, as it is not such a record.
    auto records = [&] {
        std::multiset<std::pair<std::string, int>> found;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            if (!e->isCurrent() && e->hasPermLevelPack() && e->hasPermLevel())
                found.insert({e->permLevelPack().value, e->permLevel().value});
        return found;
    };
    using Records = std::multiset<std::pair<std::string, int>>;
    Click("WinMinigames");
    EXPECT_EQ(records(), (Records{{"Dynamic", 12}, {"Levels", 10}}));
    Click("WinMinigames");
    EXPECT_EQ(records(), (Records{{"Dynamic", 12}, {"Dynamic", 12}, {"Levels", 10}, {"Levels", 10}})) << "a record per press";
    MetaBuilderSettings::Current(old);
}

}  // namespace
}  // namespace qb::testing
