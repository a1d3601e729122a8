/*
 * Drives the trigger queue through its whole life: handlers take or refuse a trigger, those that
 * take may leave their remaining steps as queue entities, and the closing of a screen starts the
 * next one. Probe handlers record who was asked, while a test bed supplies contexts, a UI frame
 * and the systems that run on each Frame. Later tests add real windows and panels to follow
 * complete roads, back-button requests, preloading and the holding of steps behind modal screens.
 * The bed must be started before triggers are raised, and screens and plugins are set up before
 * that start.
 */
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/ContextsExtensions.h"
#include "platform/engine/ui/canvas.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/triggers/ui_systems.h"

namespace qb {
namespace {

using testing::TriggerTestBed;
using Strings = std::vector<std::string>;
using Type = UITriggerActionComponent::Type;

/// Takes (or refuses) and records each trigger it sees.
class Probe : public IUITriggerHandler {
public:
    // The log is borrowed and may be null, in which case the probe answers without recording. A
    // log that is given must outlive every call to the handler.
    Probe(std::string name, bool takes, Strings* log) : name_(std::move(name)), takes_(takes), log_(log) {}
    bool Handle(ManageEntity*) override {
        // Recording comes before the answer, so a refusal is logged as well and the logs show who
        // was asked, not only who took.
        if (log_) log_->push_back(name_);
        return takes_;
    }

private:
    std::string name_;
    bool takes_;
    Strings* log_;
};

UITriggerHandlerPtr Takes(const std::string& name, Strings* log = nullptr) {
    return std::make_shared<Probe>(name, true, log);
}
UITriggerHandlerPtr Refuses(const std::string& name, Strings* log = nullptr) {
    return std::make_shared<Probe>(name, false, log);
}

class TriggerQueueTest : public ::testing::Test {
protected:
    TriggerTestBed bed;
};

TEST_F(TriggerQueueTest, EmptyQueueRaisesATriggerThatSurvivesOneCleanUp) {
    bed.Start();
    // False means that nothing was queued to start; the call leaves the queue-empty trigger behind
    // instead.
    EXPECT_FALSE(UITriggerQueueSystem::TriggerNextQueuedItem(*bed.contexts));
    auto empties = bed.manage().GetGroup(ManageMatcher::UITriggerQueueEmpty()).GetEntities();
    ASSERT_EQ(empties.size(), 1u);
    ManageEntity* empty = empties[0];
    EXPECT_EQ(empty->uITriggerReason().value, "Очередь опустела");
    EXPECT_TRUE(empty->isUITrigger());
    // The first clean-up only strips the keep-alive mark, which gives handlers one more frame to
    // see the trigger. The second finds no mark and destroys the entity.
    bed.feature->Cleanup();
    EXPECT_TRUE(empty->isEnabled());
    EXPECT_FALSE(empty->isUITriggerQueueEmptyKeepAliveOneFrame());
    bed.feature->Cleanup();
    EXPECT_FALSE(empty->isEnabled());
}

TEST_F(TriggerQueueTest, SequencesQueueTheirRestInFreshGroups) {
    bed.Start();
    Strings log;
    // "a" takes at once, so "b" and "c" are stored as items 0 and 1 of a new group; neither is
    // asked yet, which is why the log ends up with "a" alone.
    auto first = UITriggers::Sequence({Takes("a", &log), Takes("b"), Takes("c")});
    auto second = UITriggers::Sequence({Refuses("x"), Takes("y")});
    ManageEntity* trigger = bed.manage().CreateEntity();
    // Queue ids keep counting across tests, so the expected groups are worked out from the value
    // before the first Handle and not from fixed numbers.
    const int before = UITriggerQueueBaseHandler::LastQueueId();
    EXPECT_TRUE(first->Handle(trigger));
    EXPECT_TRUE(second->Handle(trigger));  // the last handler took: nothing queued, still true
    auto g1 = GetEntitiesWithUITriggerQueue(bed.manage(), before + 1);
    ASSERT_EQ(g1.size(), 2u);
    EXPECT_EQ(g1[0]->uITriggerQueue().index, 0);
    EXPECT_EQ(g1[1]->uITriggerQueue().index, 1);
    // The second sequence used up an id although it had no rest to store: its group before + 2 is
    // empty, yet the last id has moved on by two.
    EXPECT_TRUE(GetEntitiesWithUITriggerQueue(bed.manage(), before + 2).empty());
    EXPECT_EQ(UITriggerQueueBaseHandler::LastQueueId(), before + 2);
    EXPECT_EQ(log, (Strings{"a"}));

    // Nothing takes: one queue-empty trigger without a reason, and false.
    auto none = UITriggers::Sequence({Refuses("p"), Refuses("q")});
    EXPECT_FALSE(none->Handle(trigger));
    auto empties = bed.manage().GetGroup(ManageMatcher::UITriggerQueueEmpty()).GetEntities();
    ASSERT_EQ(empties.size(), 1u);
    EXPECT_FALSE(empties[0]->hasUITriggerReason());
}

TEST_F(TriggerQueueTest, OneByOneStartsAfterTheLastTakerAndTriesEachOnce) {
    bed.Start();
    Strings log;
    auto rotation = UITriggers::OneByOne({Takes("first", &log), Takes("second", &log)});
    ManageEntity* t = bed.manage().CreateEntity();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rotation->Handle(t));
    // The rotation begins behind index 0, the initial last taker. The first call therefore tries
    // index 1, the next wraps round to 0, and the third is at 1 again.
    EXPECT_EQ(log, (Strings{"second", "first", "second"}));
    log.clear();
    auto refusing = std::make_shared<UITriggerOneByOneHandler>(
        std::vector<UITriggerHandlerPtr>{Refuses("a", &log), Refuses("b", &log), Refuses("c", &log)});
    EXPECT_FALSE(refusing->Handle(t));
    // With three refusals the search starts at 1 and wraps: b, c, a. Each is asked once and the
    // position ends where it began, at 0.
    EXPECT_EQ(log, (Strings{"b", "c", "a"}));
    EXPECT_EQ(refusing->currentId(), 0);
    // With no handlers at all, All counts as taken and Any as refused, the usual results for an
    // empty "and" and an empty "or".
    EXPECT_TRUE(UITriggers::All({})->Handle(t));
    EXPECT_FALSE(UITriggers::Any({})->Handle(t));
}

TEST_F(TriggerQueueTest, DescriptionsAreFoundDepthFirst) {
    auto described = UITriggers::All({UITriggers::Describe("d"), Takes("x")});
    EXPECT_EQ(UITriggerDescriptionHandler::FindDescription(described.get()), std::optional<std::string>("d"));
    auto plain = UITriggers::Sequence({Takes("x")});
    EXPECT_FALSE(UITriggerDescriptionHandler::FindDescription(plain.get()));
    // Without a description the text falls back on the handler's class name, so a log line still
    // tells which kind of handler it was.
    EXPECT_EQ(UITriggerDescriptionHandler::Describe(plain.get()), "UITriggerSequentialHandler UITriggerSequentialHandler");
}

// Three keys decide the order: lower index first, then group 0, the continuations, behind the
// other groups, then age. The items are created out of order so that age alone cannot give the
// right answer.
TEST_F(TriggerQueueTest, EqualIndicesRunSequenceItemsBeforeContinuationsThenByCreation) {
    bed.Start();
    ManageContext& m = bed.manage();
    auto add = [&](int group, int index) {
        ManageEntity* e = m.CreateEntity();
        e->AddUITriggerQueue(Takes("x"), group, index, nullptr);
        return e;
    };
    ManageEntity* continuation = add(0, 0);
    ManageEntity* laterIndex = add(3, 1);
    // This one has the higher group number, 5 against 4, and still runs first: among sequence
    // items only the time of creation counts.
    ManageEntity* first = add(5, 0);
    ManageEntity* second = add(4, 0);
    std::vector<ManageEntity*> order;
    for (int i = 0; i < 4; ++i) {
        ManageEntity* next = UITriggerQueueSystem::NextQueuedItem(*bed.contexts);
        ASSERT_NE(next, nullptr);
        order.push_back(next);
        // Marking the item as a trigger takes it out of the search. Without this, NextQueuedItem
        // would return the same entity four times.
        next->isUITrigger(true);
    }
    EXPECT_EQ(order, (std::vector<ManageEntity*>{first, second, continuation, laterIndex}));
}

TEST_F(TriggerQueueTest, UntakenActionRunsItsContinuationInTheSameFramesCleanUp) {
    bed.Start();
    int continued = 0;
    // No plugins were given, so no rule has anything to show for this action. The continuation has
    // to run anyway, or the game would hang on leaving the level.
    UITriggerQueueSystem::EmitActionAndContinue(Type::AfterLevelLose, [&] { ++continued; }, "выход");
    bed.Frame();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(bed.Count(ManageMatcher::UITrigger()), 0);
    EXPECT_EQ(bed.Count(ManageMatcher::UITriggerQueue()), 0);
}

TEST_F(TriggerQueueTest, TakenActionContinuesAfterThePopupCloses) {
    bed.ui.Add("LevelStartPopup", {{"isPopup", true}});
    testing::FakeUIService* service = &bed.service;
    (void)service;
    UITriggerPlugins plugins;
    // The popup stands in for an offer step, so the action is taken and its continuation has to
    // wait in the queue.
    plugins.ShowNoInterstitialsOffer = UITriggers::Screen("LevelStartPopup", std::make_shared<WindowProperties>());
    bed.Start(plugins);
    int continued = 0;
    UITriggerQueueSystem::EmitActionAndContinue(Type::BeforeLevelStart, [&] { ++continued; }, "старт");
    bed.Frame();
    EXPECT_EQ(bed.ui.frame->CurrentWindow(), std::optional<std::string>("LevelStartPopup"));
    // An open popup holds the continuation back; compare the untaken action, where one frame was
    // enough.
    EXPECT_EQ(continued, 0);
    bed.ui.frame->CloseCurrentWindow();
    bed.Frame();  // the one-of-offers item takes nothing and hands on
    bed.Frame();
    EXPECT_EQ(continued, 1);
}

TEST_F(TriggerQueueTest, ChainThatStopsClearsItsRestAndStartsWhatWaitsBehindIt) {
    bed.Start();
    Strings log;
    // Unlike a sequence, a chain breaks at the first refusal. "a" takes and leaves "b" and "c"
    // queued; when "b" refuses, "c" must be dropped unasked.
    auto chain = UITriggers::Chain({Takes("a", &log), Refuses("b", &log), Takes("c", &log)});
    ManageEntity* item = bed.manage().CreateEntity();
    // Group 0 with index 0 puts this item after the chain's own "b", which has the same index, so
    // it can only start once the chain is over.
    item->AddUITriggerQueue(Takes("behind", &log), 0, 0, nullptr);
    ManageEntity* t = bed.manage().CreateEntity();
    ASSERT_TRUE(chain->Handle(t));
    // Called by hand in place of a closing popup, as the probes show no screen that could close.
    UITriggerQueueSystem::TriggerNextQueuedItem(*bed.contexts);  // "a" closed
    bed.Frame();  // b refuses: c is destroyed, "behind" is started
    bed.Frame();
    EXPECT_EQ(log, (Strings{"a", "b", "behind"}));
    EXPECT_EQ(bed.Count(ManageMatcher::UITriggerQueue()), 0);
}

TEST_F(TriggerQueueTest, MessageBoxContinuesTheQueueWhenItCloses) {
    bed.ui.Add("MessageBox", {{"isPopup", true}});
    bed.Start();
    Strings log;
    auto box = std::make_shared<ShowMessagePopup>("hello");
    ManageEntity* waiting = bed.manage().CreateEntity();
    // Queued under a group of its own, unrelated to the box: closing the box starts whatever comes
    // next in the queue.
    waiting->AddUITriggerQueue(Takes("next", &log), 7, 0, nullptr);
    ManageEntity* t = bed.manage().CreateEntity();
    ASSERT_TRUE(box->Handle(t));
    auto* window = dynamic_cast<MessageBoxWindow*>(bed.ui.windows().CurrentWindow());
    ASSERT_NE(window, nullptr);
    // Accepting closes the window as a player's press would, and one frame is then enough for the
    // waiting item to run.
    window->UI_Accept();
    bed.Frame();
    EXPECT_EQ(log, (Strings{"next"}));
}

// With stub steps, the won level shows its popups in order, each after the previous one closed,
// skips the steps with nothing to show, and ends with the next-level intent.
TEST_F(TriggerQueueTest, WonLevelRoadShowsItsPopupsInTurnAndEndsWithTheNextLevel) {
    for (const char* id : {"PiggyWindow", "CompetitionBoard"}) bed.ui.Add(id, {{"isPopup", true}});
    bed.ui.Add("LevelCelebrationPopup");
    bed.ui.Add("BattlePassScreen");
    UITriggerPlugins p;
    // Steps built with PanelProperties open as panels and are checked with IsPanelOpen; those with
    // WindowProperties become the current window. The road has to wait for both kinds.
    p.ShowLevelWinPopup = UITriggers::Screen("LevelCelebrationPopup", std::make_shared<PanelProperties>());
    p.ShowPiggyBankInCore = UITriggers::Screen("PiggyWindow", std::make_shared<WindowProperties>());
    p.ShowCompetition = UITriggers::Screen("CompetitionBoard", std::make_shared<WindowProperties>());
    p.ShowBattlePass = UITriggers::Screen("BattlePassScreen", std::make_shared<PanelProperties>());
    // Holds the ad step's continuation, so the test itself decides when the ad ends. It lies
    // outside the handler because the test has to call it later.
    std::function<void()> adEnds;
    Strings ads;
    p.ShowInterstitial = [&](const std::string& placement) -> UITriggerHandlerPtr {
        class Ad : public UITriggerActionHandler {
        public:
            // A local class cannot use the enclosing function's variables, so the places to write
            // to are passed in as pointers.
            Ad(std::string placement, std::function<void()>* ends, Strings* log)
                : placement_(std::move(placement)), ends_(ends), log_(log) {}
            bool HandleAction(ManageEntity*, std::function<void()> onNext) override {
                // Returning true without calling onNext is what keeps the road waiting; the
                // continuation is moved out for the test to run.
                log_->push_back(placement_);
                *ends_ = std::move(onNext);
                return true;
            }

        private:
            std::string placement_;
            std::function<void()>* ends_;
            Strings* log_;
        };
        return std::make_shared<Ad>(placement, &adEnds, &ads);
    };
    int nextLevel = 0;
    p.NextLevelIntent = [&] {
        ++nextLevel;
        // True tells the step that the intent was accepted; the counter shows that it is asked
        // exactly once.
        return true;
    };
    bed.Start(p);
    UIFrame& ui = *bed.ui.frame;
    UITriggerQueueSystem::EmitActionAndContinue(Type::AfterLevelWin, nullptr, "Запуск очереди в конце уровня");
    bed.Frame();
    EXPECT_TRUE(ui.IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_FALSE(ui.CurrentWindow());
    bed.Frame();
    EXPECT_FALSE(ui.CurrentWindow());  // nothing moves until the celebration closes
    ui.HidePanel("LevelCelebrationPopup");
    bed.Frame();
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("PiggyWindow"));
    ui.CloseCurrentWindow();
    bed.Frame();
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("CompetitionBoard"));
    ui.CloseCurrentWindow();
    bed.Frame();  // the short competition has nothing to show and hands on
    bed.Frame();
    EXPECT_TRUE(ui.IsPanelOpen("BattlePassScreen", true));
    // The ad must not be requested while the battle pass is still open, only after it has been
    // hidden.
    EXPECT_TRUE(ads.empty());
    ui.HidePanel("BattlePassScreen");
    bed.Frame();
    EXPECT_EQ(ads, (Strings{"interstitialAfterWin"}));
    EXPECT_EQ(nextLevel, 0);
    // Calling an empty std::function would throw, so the test stops here if the ad step never
    // received a continuation.
    ASSERT_TRUE(adEnds);
    adEnds();
    bed.Frame();
    EXPECT_EQ(nextLevel, 1);
    // The last step found the queue empty.
    EXPECT_EQ(bed.Count(ManageMatcher::UITriggerQueue()), 0);
    EXPECT_EQ(bed.Count(ManageMatcher::UITriggerQueueEmpty()), 1);
}

// The after-win rule belongs to the core scene: the same trigger on the map shows nothing.
Strings WinPopupsShownIn(TriggerTestBed& bed, const std::string& scene) {
    // The scene is set before Start, so that it is already in place when the rules are set up and
    // the trigger is raised.
    bed.scene = scene;
    Strings log;
    UITriggerPlugins p;
    p.ShowLevelWinPopup = Takes("win", &log);
    bed.Start(p);
    UITriggerQueueSystem::EmitActionAndContinue(Type::AfterLevelWin);
    bed.Frame();
    return log;
}

TEST_F(TriggerQueueTest, WonLevelInTheCoreSceneShowsTheWinPopup) {
    EXPECT_EQ(WinPopupsShownIn(bed, "DevoVariz"), (Strings{"win"}));
}

TEST_F(TriggerQueueTest, WonLevelOutsideTheCoreSceneIsTakenByNoRule) {
    EXPECT_EQ(WinPopupsShownIn(bed, "Builder1"), Strings{});
    // An untaken trigger must still be cleaned up at the end of its frame and not stay around to
    // be handled later.
    EXPECT_EQ(bed.Count(ManageMatcher::UITrigger()), 0);
}

TEST_F(TriggerQueueTest, BackButtonGivesPopupsPrecedenceAndWaitsOutTransitions) {
    bed.ui.Add("Locked", {{"lockUIControls", true}, {"lockCameraInput", true}});
    bed.Start();
    bed.feature->backButton().Attach(bed.ui.frame);
    bed.feature->screenEmitter().Attach(bed.ui.frame);
    Strings log;
    // Builds a request the way a screen would: a callback to run plus the source that asked. The
    // name is captured by value because the callback runs after this lambda has returned.
    auto press = [&](UIBackButtonComponent::Source source, const std::string& name) {
        ManageEntity* e = bed.manage().CreateEntity();
        e->AddCallback([&log, name] { log.push_back(name); });
        e->AddUIBackButton(source);
    };
    press(UIBackButtonComponent::Source::Meta, "exit popup");
    press(UIBackButtonComponent::Source::Popup, "close first");
    press(UIBackButtonComponent::Source::Popup, "close second");
    bed.Frame();
    // All three requests arrive in one frame and just one may run: a popup goes before the map,
    // and of two popups the later one wins, as it lies on top.
    EXPECT_EQ(log, (Strings{"close second"}));

    log.clear();
    press(UIBackButtonComponent::Source::Meta, "exit popup");
    bed.Frame();
    // Without a popup's request in the way the map's own request runs, so the source alone did not
    // rule it out before.
    EXPECT_EQ(log, (Strings{"exit popup"}));

    // A shown screen that locks input keeps the map's request from running.
    log.clear();
    bed.ui.frame->OpenWindow("Locked");
    bed.Frame();
    ManageEntity* screen = GetEntityWithUIScreen(bed.manage(), "Locked");
    ASSERT_NE(screen, nullptr);
    // The emitter turns the screen's locking property into a request on the screen's entity, and
    // that request in turn switches off the frame's raycaster.
    EXPECT_TRUE(screen->isLockRequestUI());
    EXPECT_FALSE(bed.ui.frame->graphicRaycaster->enabled());
    press(UIBackButtonComponent::Source::Meta, "exit popup");
    bed.Frame();
    EXPECT_TRUE(log.empty());
    bed.ui.frame->CloseCurrentWindow();
    bed.Frame();
    // Closing may destroy the entity or only take its lock away; either will do. isEnabled is
    // asked first so that a destroyed entity's flags are not read.
    EXPECT_FALSE(screen->isEnabled() && screen->isLockRequestUI());
    EXPECT_TRUE(bed.ui.frame->graphicRaycaster->enabled());
}

TEST_F(TriggerQueueTest, BackPressDuringAWindowTransitionDoesNothing) {
    // A fade of half a second means that after the single frame below the window is still opening,
    // the moment at which a press has to be ignored.
    bed.ui.Add("Slow", {}, testing::Fade(0.5f), testing::Fade(0.5f));
    bed.Start();
    bed.feature->backButton().Attach(bed.ui.frame);
    Strings log;
    bed.ui.frame->OpenWindow("Slow");
    ManageEntity* e = bed.manage().CreateEntity();
    e->AddCallback([&] { log.push_back("close"); });
    e->AddUIBackButton(UIBackButtonComponent::Source::Popup);
    bed.Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerQueueTest, PreloadIntentsWaitForTheUIAndAreConsumed) {
    bed.ui.Add("OfferChain");
    bed.Start();
    UIPreloadSystem preload(*bed.contexts);
    preload.Activate();
    ProfileEntity* intent = bed.contexts->profile().CreateEntity();
    intent->AddUIPreloadIntent("OfferChain");
    preload.Execute();
    // The intent entity is consumed even though the system is not initialised yet. Its screen name
    // moves to the buffer, so the request is not lost with the entity.
    EXPECT_FALSE(intent->isEnabled());
    EXPECT_EQ(preload.buffered(), (Strings{"OfferChain"}));
    EXPECT_FALSE(bed.ui.frame->IsScreenRegistered("OfferChain"));
    // The fake service has no life cycle: the UI counts as started at once.
    preload.Initialize();
    // Emptying the buffer and registering the screen belong together: a name that stayed buffered
    // could be loaded again.
    EXPECT_TRUE(preload.buffered().empty());
    EXPECT_TRUE(bed.ui.frame->IsScreenRegistered("OfferChain"));
    preload.TearDown();
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// Autoshows wait while a modal screen is up: a popup that an ad covers hands its turn on as it
// hides, yet what follows it shows only once the ad and the popup itself have gone.
TEST_F(TriggerQueueTest, ASequenceWaitsForTheAdAndThePopupItCoveredBeforeItsNextPopup) {
    for (const char* id : {"Bonus", "Offer", "Board"}) bed.ui.Add(id, {{"isPopup", true}});
    bed.ui.Add("Ad");
    bed.Start();
    // "Bonus" opens during Handle itself, while "Offer" and "Board" stay queued until a screen
    // hands the turn on.
    auto sequence = UITriggers::Sequence({UITriggers::Screen("Bonus", std::make_shared<WindowProperties>()),
                                          UITriggers::Screen("Offer", std::make_shared<WindowProperties>()),
                                          UITriggers::Screen("Board", std::make_shared<WindowProperties>())});
    ASSERT_TRUE(sequence->Handle(bed.manage().CreateEntity()));
    UIFrame& ui = *bed.ui.frame;
    auto current = [&] { return ui.CurrentWindow().value_or(""); };
    ASSERT_EQ(current(), "Bonus");

    // The player asks for the ad: it takes the foreground, the bonus hides under it.
    ASSERT_NE(ui.OpenWindow("Ad"), nullptr);
    // Several frames are played on purpose: the next step must stay held for as long as the ad is
    // up, not just for the frame in which it opened.
    for (int i = 0; i < 3; ++i) bed.Frame();
    EXPECT_EQ(current(), "Ad");
    EXPECT_EQ(bed.feature->holdSystem()->held(), 1) << "the bonus's turn is handed on and waits";
    ui.CloseCurrentWindow();
    for (int i = 0; i < 3; ++i) bed.Frame();
    // Closing the ad brings back the popup it covered, and that popup is modal too, so the held
    // turn has to go on waiting.
    EXPECT_EQ(current(), "Bonus") << "the bonus comes back, not the offer";
    ui.CloseCurrentWindow();
    bed.Frame();
    bed.Frame();
    EXPECT_EQ(current(), "Offer");
    // The held turn has been used up. A turn left behind here could start "Board" while "Offer" is
    // still on the screen.
    EXPECT_EQ(bed.feature->holdSystem()->held(), 0);
    ui.CloseCurrentWindow();
    bed.Frame();
    bed.Frame();
    EXPECT_EQ(current(), "Board") << "one after another";
}

// A table of what the queue's next step waits for, and what it does not.
TEST_F(TriggerQueueTest, TheNextStepWaitsForAWindowOrAModalPanelButNotAContinuationOrAnOrdinaryPanel) {
    bed.ui.Add("Popup", {{"isPopup", true}});
    // Both are registered in the same way, so only the panel's identity can make the queue wait
    // for the chests and not for the bar.
    for (const char* id : {"OpenPresent", "TopPanel"}) bed.ui.Add(id, {}, nullptr, nullptr, "panel");
    bed.Start();
    UIFrame& ui = *bed.ui.frame;
    struct Case {
        const char* name;
        std::function<void()> open, close;
        int group;
        bool waits;
    };
    // Group 0 marks a continuation, any other group an ordinary step. The first and the last case
    // open the same window and differ only in that number, 5 against 0.
    const std::vector<Case> cases{
        {"a window", [&] { ui.OpenWindow("Popup"); }, [&] { ui.CloseCurrentWindow(); }, 5, true},
        {"the chests panel", [&] { ui.ShowPanel("OpenPresent"); }, [&] { ui.HidePanel("OpenPresent"); }, 5, true},
        {"a bar's panel", [&] { ui.ShowPanel("TopPanel"); }, [&] { ui.HidePanel("TopPanel"); }, 5, false},
        {"a continuation behind a window", [&] { ui.OpenWindow("Popup"); }, [&] { ui.CloseCurrentWindow(); }, 0, false},
    };
    for (const Case& c : cases) {
        Strings log;
        ManageEntity* item = bed.manage().CreateEntity();
        item->AddUITriggerQueue(Takes("next", &log), c.group, 0, nullptr);
        c.open();
        // The step is started while the screen is open. It is then either held or run, and two
        // frames give it time to show which.
        UITriggerQueueSystem::TriggerNextQueuedItem(*bed.contexts);
        bed.Frame();
        bed.Frame();
        EXPECT_EQ(log.empty(), c.waits) << c.name;
        c.close();
        bed.Frame();
        bed.Frame();
        // The log must hold exactly one entry in every case, so a step that did not wait must not
        // run a second time when the screen closes.
        EXPECT_EQ(log, Strings{"next"}) << c.name << ": it runs once that has gone";
        EXPECT_EQ(bed.feature->holdSystem()->held(), 0) << c.name;
    }
}

}  // namespace
}  // namespace qb
