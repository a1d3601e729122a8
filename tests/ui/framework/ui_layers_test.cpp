#include <gtest/gtest.h>

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/screen_ids.h"

namespace qb {
namespace {

using testing::Fade;
using testing::UITestBed;
using Strings = std::vector<std::string>;

nlohmann::json Enqueue() { return {{"windowQueuePriority", "Enqueue"}}; }
nlohmann::json Popup() { return {{"isPopup", true}, {"hideOnForegroundLost", true}}; }

class WindowLayerTest : public ::testing::Test {
protected:
    UITestBed bed;
};

TEST_F(WindowLayerTest, QueuesEnqueuedWindowsAndReportsVisibilityOnlyAtTheEdgesOfTheHistory) {
    bed.Add("A");
    bed.Add("B", Enqueue());
    UIFrame& ui = bed.Build();
    ui.OpenWindow("A");
    IUIWindowController* b = ui.OpenWindow("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("A"));
    EXPECT_EQ(bed.windows().windowQueue().size(), 1u);
    ui.CloseWindow("A");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("B"));
    EXPECT_TRUE(b->IsVisible());
    // A left an empty history with a successor queued; B was shown while the history was empty.
    EXPECT_EQ(bed.events, (Strings{"A+", "A-", "B+"}));
    ui.CloseWindow("B");
    EXPECT_EQ(bed.events, (Strings{"A+", "A-", "B+", "B-"}));
    EXPECT_FALSE(ui.CurrentWindow());
}

TEST_F(WindowLayerTest, ForegroundWindowHidesTheCurrentOneAndReturnsToItSilently) {
    bed.Add("A");
    bed.Add("B");
    UIFrame& ui = bed.Build();
    IUIWindowController* a = ui.OpenWindow("A");
    ui.OpenWindow("B");
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(a->screenObject()->activeSelf());
    ui.CloseWindow("B");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("A"));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(bed.events, (Strings{"A+"}));
}

TEST_F(WindowLayerTest, PopupLeavesTheWindowBelowVisibleAndDarkensBehindItself) {
    bed.Add("A");
    bed.Add("P", Popup());
    bed.Add("Q", Popup());
    UIFrame& ui = bed.Build();
    IUIWindowController* a = ui.OpenWindow("A");
    IUIWindowController* p = ui.OpenWindow("P");
    engine::GameObject* darken = bed.windows().priorityParaLayer->darkenBgObject.get();
    ASSERT_NE(darken, nullptr);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(darken->activeSelf());
    // The darkening sits just below the newest popup.
    const auto& siblings = darken->transform()->parent()->children();
    EXPECT_EQ(siblings.back(), p->screenObject()->transform());
    EXPECT_EQ(siblings[siblings.size() - 2], darken->transform());
    // A popup over a popup that hides on foreground loss hides it.
    ui.OpenWindow("Q");
    EXPECT_FALSE(p->IsVisible());
    ui.CloseWindow("Q");
    EXPECT_TRUE(p->IsVisible());
    ui.CloseWindow("P");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("A"));
    EXPECT_FALSE(darken->activeSelf());
}

TEST_F(WindowLayerTest, APopupThatStaysUpUnderAnotherIsOnTopOfTheDarkeningAgainWhenThatOneCloses) {
    bed.Add("P", {{"isPopup", true}, {"hideOnForegroundLost", false}});
    bed.Add("Q", Popup());
    UIFrame& ui = bed.Build();
    IUIWindowController* p = ui.OpenWindow("P");
    ui.OpenWindow("Q");
    EXPECT_TRUE(p->IsVisible());
    ui.CloseWindow("Q");
    engine::GameObject* darken = bed.windows().priorityParaLayer->darkenBgObject.get();
    ASSERT_NE(darken, nullptr);
    EXPECT_TRUE(darken->activeSelf());
    EXPECT_LT(darken->transform()->GetSiblingIndex(), p->screenObject()->transform()->GetSiblingIndex());
    EXPECT_EQ(darken->transform()->GetSiblingIndex() + 1, p->screenObject()->transform()->GetSiblingIndex());
}

TEST_F(WindowLayerTest, SuppressedRecordDecidesThePriorityOnlyWhenItSuppresses) {
    bed.Add("A");
    bed.Add("B");  // serialised ForceForeground
    bed.Add("C");  // serialised ForceForeground
    UIFrame& ui = bed.Build();
    ui.OpenWindow("A");
    auto waits = std::make_shared<WindowProperties>(WindowPriority::Enqueue, true, true);
    ui.OpenWindow("B", waits);
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("A"));
    ui.CloseWindow("A");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("B"));
    ui.CloseWindow("B");
    // Without suppression the record the window holds before the show decides.
    auto ignored = std::make_shared<WindowProperties>(WindowPriority::Enqueue, true, false);
    ui.OpenWindow("A");
    ui.OpenWindow("C", ignored);
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("C"));
    EXPECT_EQ(ignored->WindowQueuePriority(), WindowPriority::ForceForeground);
}

TEST_F(WindowLayerTest, RefusedRequestsAreLoggedAndDropped) {
    bed.Add("A", nlohmann::json::object(), Fade(0.5f), Fade(0.5f));
    bed.Add("TopPanel");
    UIFrame& ui = bed.Build();
    LogCapture log;
    ui.CloseWindow("A");  // unknown to the layer yet: nothing
    ui.HideScreen("A");
    EXPECT_TRUE(log.Contains("Hide requested on WindowId A but that's not the currently open one (current is null)"));
    EXPECT_EQ(ui.OpenWindow("TopPanel"), nullptr);
    EXPECT_TRUE(log.Contains("[UILayer] Screen ID TopPanel not registered!"));
    EXPECT_EQ(ui.ShowScreen("Unknown"), nullptr);
    EXPECT_TRUE(log.Contains("Tried to open Screen id Unknown but it's not registered as Window or Panel!"));
    // A close request while the window still animates in is ignored.
    auto* a = dynamic_cast<WindowController<WindowProperties>*>(ui.OpenWindow("A"));
    ASSERT_NE(a, nullptr);
    bed.Step(3);
    a->UI_Close();
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("A"));
    bed.Run(0.6f);
    a->UI_Close();
    EXPECT_FALSE(ui.CurrentWindow());
}

TEST_F(WindowLayerTest, TransitionsBlockTheScreenUntilTheyEnd) {
    bed.Add("A", nlohmann::json::object(), Fade(0.5f), Fade(0.25f));
    UIFrame& ui = bed.Build();
    Strings blocks;
    ui.ScreenBlock().Subscribe([&](bool b) { blocks.push_back(b ? "block" : "unblock"); });
    IUIWindowController* a = ui.OpenWindow("A");
    bed.Step(2);
    EXPECT_TRUE(a->IsAnimated());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(bed.windows().IsScreenTransitionInProgress());
    bed.Run(0.55f);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(a->IsAnimated());
    EXPECT_EQ(blocks, (Strings{"block", "unblock"}));
    ui.CloseWindow("A");
    EXPECT_TRUE(a->screenObject()->activeSelf());
    bed.Run(0.3f);
    EXPECT_FALSE(a->screenObject()->activeSelf());
    EXPECT_FALSE(bed.windows().IsScreenTransitionInProgress());
    EXPECT_EQ(blocks, (Strings{"block", "unblock", "block", "unblock"}));
}

// HideAll keeps the queue: a waiting window opened afterwards waits behind it, though no window
// is current, while one that takes the foreground shows at once; its close lets the queue through
// in order.
TEST_F(WindowLayerTest, WindowsLeftQueuedByHideAllKeepTheirTurn) {
    bed.Add("A");
    bed.Add("B", Enqueue());
    bed.Add("C", Enqueue());
    bed.Add("D");
    UIFrame& ui = bed.Build();
    ui.OpenWindow("A");
    IUIWindowController* b = ui.OpenWindow("B");
    ui.HideAll(false);
    EXPECT_FALSE(ui.CurrentWindow());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(bed.windows().windowQueue().size(), 1u);
    ui.OpenWindow("C");
    EXPECT_FALSE(ui.CurrentWindow()) << "C waits behind B";
    EXPECT_EQ(bed.windows().windowQueue().size(), 2u);
    ui.OpenWindow("D");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("D"));
    ui.CloseWindow("D");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("B"));
    ui.CloseWindow("B");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("C"));
    ui.CloseWindow("C");
    EXPECT_FALSE(ui.CurrentWindow());
    EXPECT_TRUE(bed.windows().windowQueue().empty());
}

// A queued opening whose owner has gone (a level's window once its scene has ended) leaves the
// queue by the next frame, is logged, and never shows; one without an owner, or whose owner
// lives, keeps its turn.
TEST_F(WindowLayerTest, AQueuedWindowWhoseOwnerHasGoneIsDroppedUnshown) {
    bed.Add("A");
    bed.Add("Orphan", Enqueue());
    bed.Add("Owned", Enqueue());
    bed.Add("Free", Enqueue());
    UIFrame& ui = bed.Build();
    auto level = std::make_shared<int>(0), other = std::make_shared<int>(0);
    auto tied = [](const std::shared_ptr<int>& owner) {
        auto p = std::make_shared<WindowProperties>();
        p->Owner(owner);
        return p;
    };
    ui.OpenWindow("A");
    ui.OpenWindow("Orphan", tied(level));
    ui.OpenWindow("Owned", tied(other));
    ui.OpenWindow("Free");
    ASSERT_EQ(bed.windows().windowQueue().size(), 3u);
    LogCapture log;
    level.reset();
    bed.Step(1);
    EXPECT_EQ(bed.windows().windowQueue().size(), 2u);
    EXPECT_TRUE(log.Contains("[WindowUILayer] Orphan waited for what has ended; it is not shown"));
    Strings shown;
    for (int guard = 0; guard < 5 && ui.CurrentWindow(); ++guard) {
        shown.push_back(*ui.CurrentWindow());
        ui.CloseWindow(*ui.CurrentWindow());
    }
    EXPECT_EQ(shown, (Strings{"A", "Owned", "Free"}));
    // Gone between two frames, the owner's window is not shown by a close either.
    ui.OpenWindow("A");
    auto later = std::make_shared<int>(0);
    ui.OpenWindow("Orphan", tied(later));
    later.reset();
    ui.CloseWindow("A");
    EXPECT_FALSE(ui.CurrentWindow());
    EXPECT_TRUE(bed.windows().windowQueue().empty());
}

// A popup hidden under a window that took the foreground, closed while it waits there (an offer
// paid by the ad shown over it), or a queued window closed before its turn: neither comes back
// when the window over it closes.
TEST_F(WindowLayerTest, AWindowClosedWhileItWaitsDoesNotComeBack) {
    bed.Add("Offer", Popup());
    bed.Add("Ad");
    bed.Add("Queued", Enqueue());
    UIFrame& ui = bed.Build();
    auto* offer = dynamic_cast<WindowController<WindowProperties>*>(ui.OpenWindow("Offer"));
    ASSERT_NE(offer, nullptr);
    ui.OpenWindow("Ad");
    auto* queued = dynamic_cast<WindowController<WindowProperties>*>(ui.OpenWindow("Queued"));
    ASSERT_NE(queued, nullptr);
    ASSERT_FALSE(offer->IsVisible());
    ASSERT_EQ(bed.windows().windowQueue().size(), 1u);
    LogCapture log;
    offer->UI_Close();
    queued->UI_Close();
    EXPECT_TRUE(log.Contains("[WindowUILayer] Offer closed while it waited; it does not come back"));
    EXPECT_TRUE(log.Contains("[WindowUILayer] Queued closed while it waited; it does not come back"));
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("Ad"));
    ui.CloseWindow("Ad");
    EXPECT_FALSE(ui.CurrentWindow());
    EXPECT_FALSE(offer->IsVisible());
    EXPECT_FALSE(queued->IsVisible());
    EXPECT_TRUE(bed.windows().windowHistory().empty());
}

// A window without an out transition runs its close action inside its close; a window opened
// there meets no current window, shows at once and stays current.
TEST_F(WindowLayerTest, WindowOpenedFromACloseActionWithoutTransitionIsShownNotQueued) {
    bed.Add("A");
    bed.Add("B", Enqueue());
    UIFrame& ui = bed.Build();
    auto props = std::make_shared<WindowProperties>();
    props->onClose = [&] { ui.OpenWindow("B"); };
    ui.OpenWindow("A", props);
    ui.CloseWindow("A");
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("B"));
    EXPECT_TRUE(bed.windows().windowQueue().empty());
    ui.CloseWindow("B");
    EXPECT_FALSE(ui.CurrentWindow());
}

// One rule orders the root from the bottom: the hot bar and counters (Low panels), the windows,
// the popups, the screens shown as panels, the effect, tutorial and blocker panels, and last the
// sheets drawn over everything (a full-screen ad, the store's question).
TEST(PanelLayerTest, TheRootStacksCountersWindowsPopupsScreensAndSheetsInThatOrder) {
    UITestBed bed;
    UIFrame& ui = bed.Build();
    engine::Transform* root = ui.windowLayerComponent()->transform()->parent();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> order;
    for (engine::Transform* t : root->children())
        if (t->gameObject()->name() != "PanelLayer") order.push_back(t->gameObject()->name());
    EXPECT_EQ(order, (Strings{"PanelsLow", "WindowLayer", "PriorityParaLayer", "PanelsNone", "PanelsPrioritary",
                              "PanelsTutorial", "PanelsBlocker", "OverEverythingLayer"}));
    EXPECT_EQ(ui.windowLayerComponent()->overEverythingLayer.get(), root->Find("OverEverythingLayer")->gameObject());
}

TEST(PanelLayerTest, PlacesPanelsByTheirSerialisedPriority) {
    UITestBed bed;
    bed.Add("TopPanel", {{"priority", "Tutorial"}});
    bed.Add("BottomPanel");
    bed.Add("TutorialPanel", {{"priority", "Blocker"}});
    UIFrame& ui = bed.Build();
    // Shown with another priority: the panel does not move.
    IUIPanelController* top = ui.ShowPanel("TopPanel", std::make_shared<PanelProperties>(PanelPriority::Low));
    IUIPanelController* bottom = ui.ShowPanel("BottomPanel");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->screenObject()->transform()->parent()->gameObject()->name(), "PanelsTutorial");
    EXPECT_EQ(bottom->screenObject()->transform()->parent()->gameObject()->name(), "PanelsNone");
    EXPECT_EQ(top->Priority(), PanelPriority::Low);
    // A priority without a sub-layer goes under the layer itself.
    PanelUILayer& layer = *ui.panelLayerComponent();
    layer.priorityLayers.paraLayers.pop_back();
    layer.priorityLayers.lookup.reset();
    IUIPanelController* tutorial = ui.ShowPanel("TutorialPanel");
    EXPECT_EQ(tutorial->screenObject()->transform()->parent(), layer.transform());
    EXPECT_EQ(bed.events, (Strings{"panel TopPanel+", "panel BottomPanel+", "panel TutorialPanel+"}));
}

TEST(PanelLayerTest, IsPanelOpenCountsAShowingPanelOnlyWhenAskedTo) {
    UITestBed bed;
    bed.Add("TopPanel", nlohmann::json::object(), Fade(0.5f), Fade(0.5f));
    UIFrame& ui = bed.Build();
    ui.ShowPanel("TopPanel");
    bed.Step(2);
    EXPECT_TRUE(ui.IsPanelOpen("TopPanel", true));
    EXPECT_FALSE(ui.IsPanelOpen("TopPanel", false));
    bed.Run(0.6f);
    EXPECT_TRUE(ui.IsPanelOpen("TopPanel", false));
    ui.HidePanel("TopPanel");
    bed.Step(2);
    EXPECT_FALSE(ui.IsPanelOpen("TopPanel", true));
    EXPECT_TRUE(ui.IsPanelOpen("TopPanel", false));
    EXPECT_FALSE(ui.IsPanelOpen("Nope", true));
}

TEST(UISettingsTest, LazilyRegisteredScreensDrawInListOrder) {
    UITestBed bed;
    bed.Add("First");
    bed.Add("Second");
    UIFrame& ui = bed.Build();
    ui.PreloadScreen("Second");
    ui.PreloadScreen("First");
    ui.PreloadScreen("First");  // already registered: nothing
    const auto& children = bed.windows().transform()->children();
    auto index = [&](const std::string& name) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i]->gameObject()->name() == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index("First(Clone)"), index("Second(Clone)"));
    EXPECT_GE(index("First(Clone)"), 0);
    EXPECT_TRUE(ui.IsScreenRegistered("First"));
}

TEST(UISettingsTest, ReadsScreensAndTransitionsFromJson) {
    auto json = nlohmann::json::parse(R"({
      "applicationId": "com.example",
      "transitions": {"In": {"kind": "fade", "duration": 0.2}, "Both": {"kind": "parallel", "members": ["In", {"kind": "slide", "origin": "Bottom"}]}},
      "screens": [{"id": "MessageBox", "preload": true, "in": "Both", "properties": {"isPopup": true}}, {"factory": "window"}]
    })");
    LogCapture log;
    UISettings s = UISettings::FromJson(json);
    EXPECT_EQ(s.applicationId, "com.example");
    ASSERT_EQ(s.screensToRegister.size(), 1u);
    EXPECT_TRUE(log.Contains("without an id"));
    auto* both = dynamic_cast<ParallelTransitionSO*>(s.screensToRegister[0].in.get());
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->_transitions.size(), 2u);
}

TEST(UISettingsTest, TheShippedSettingsRegisterEveryScreenId) {
    UITestBed bed;
    auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
    ASSERT_TRUE(json.has_value());
    bed.settings = UISettings::FromJson(*json);
    UIFrame& ui = bed.Build();
    for (const auto& e : ScreenIds::All()) {
        ui.PreloadScreen(e.id);
        IUIFrame::ScreenKind kind;
        ASSERT_TRUE(ui.IsScreenRegistered(e.id, kind)) << e.id;
        if (e.kind == ScreenIds::Kind::Panel) {
            EXPECT_EQ(kind, IUIFrame::ScreenKind::Panel) << e.id;
        } else if (e.kind == ScreenIds::Kind::Window) {
            EXPECT_EQ(kind, IUIFrame::ScreenKind::Window) << e.id;
        }
    }
}

}  // namespace
}  // namespace qb
