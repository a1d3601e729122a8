/*
 * Checks the plain data behind screens, with no engine running: the defaults of the property
 * records, how a caller's record is merged with the screen's own, the list of screen ids and the
 * parsing of priorities. In a merge, WhenOverridenFrom is called on the caller's record and given
 * the serialised one. Some fields then come from the screen and others stay the caller's, and a
 * suppress flag shifts part of that split.
 */
#include "ui/framework/screen_properties.h"

#include <gtest/gtest.h>

#include "ui/framework/screen_ids.h"

namespace qb {
namespace {

TEST(WindowPropertiesTest, ConstructorsGiveTheirDefaults) {
    WindowProperties plain;
    EXPECT_TRUE(plain.HideOnForegroundLost());
    EXPECT_EQ(plain.WindowQueuePriority(), WindowPriority::ForceForeground);
    EXPECT_FALSE(plain.IsPopup());
    EXPECT_FALSE(plain.SuppressPrefabProperties());
    EXPECT_FALSE(plain.OnClose());

    // The single flag does two things: it suppresses the serialised values and also turns
    // HideOnForegroundLost off, which is on by default.
    WindowProperties suppressed(true);
    EXPECT_FALSE(suppressed.HideOnForegroundLost());
    EXPECT_EQ(suppressed.WindowQueuePriority(), WindowPriority::ForceForeground);
    EXPECT_TRUE(suppressed.SuppressPrefabProperties());

    // The third argument is true and IsPopup is still false, so this constructor doesn't set the
    // popup flag.
    WindowProperties full(WindowPriority::Enqueue, false, true);
    EXPECT_FALSE(full.HideOnForegroundLost());
    EXPECT_EQ(full.WindowQueuePriority(), WindowPriority::Enqueue);
    EXPECT_FALSE(full.IsPopup());

    WindowPropertiesExt ext;
    EXPECT_TRUE(ext.LockCameraInput());
    EXPECT_FALSE(ext.LockUiControls());
    EXPECT_TRUE(ext.TrackInAnalytics());
    // Panels start out the opposite of windows here: no camera lock and no tracking.
    PanelPropertiesExt panel;
    EXPECT_EQ(panel.Priority(), PanelPriority::None);
    EXPECT_FALSE(panel.LockCameraInput());
    EXPECT_FALSE(panel.TrackInAnalytics());
    EXPECT_FALSE(panel.LockWhileTransition());
}

TEST(WindowPropertiesTest, TakesOverTheSerialisedFlagsUnlessSuppressed) {
    // The flags and the priority are set against the defaults checked above, so a value that was
    // taken over can't be mistaken for one that was never touched.
    auto serialised = std::make_shared<WindowPropertiesExt>();
    serialised->isPopup = true;
    serialised->windowQueuePriority = WindowPriority::Enqueue;
    serialised->hideOnForegroundLost = false;
    serialised->_lockCameraInput = false;
    serialised->_lockUIControls = true;
    serialised->_nameInAnalytics = "popup";

    for (bool suppress : {false, true}) {
        SCOPED_TRACE(suppress);
        WindowPropertiesExt given;
        // Set on the field and not through the constructor, which would also turn
        // HideOnForegroundLost off. This way a suppressed record keeps true there, and the
        // expectation below can simply be suppress.
        given.suppressPrefabProperties = suppress;
        given.onClose = [] {};
        given.WhenOverridenFrom(serialised);
        EXPECT_EQ(given.IsPopup(), !suppress);
        EXPECT_EQ(given.WindowQueuePriority(), suppress ? WindowPriority::ForceForeground : WindowPriority::Enqueue);
        EXPECT_EQ(given.HideOnForegroundLost(), suppress);
        // Locks and analytics always come from the screen's record; the close action never does.
        EXPECT_FALSE(given.LockCameraInput());
        EXPECT_TRUE(given.LockUiControls());
        EXPECT_EQ(given.NameInAnalytics(), std::optional<std::string>("popup"));
        EXPECT_TRUE(given.OnClose());
    }

    WindowProperties alone;
    alone.isPopup = true;
    // With no serialised record there is nothing to take over, and the caller's values stand.
    alone.WhenOverridenFrom(nullptr);
    EXPECT_TRUE(alone.IsPopup());
}

// Unlike a window's, a panel's priority stays the caller's without any suppress flag: Tutorial is
// kept over Blocker, while both locks come from the screen.
TEST(PanelPropertiesTest, KeepsTheCallersPriorityAndTakesTheLocks) {
    auto serialised = std::make_shared<PanelPropertiesExt>(PanelPriority::Blocker);
    serialised->_lockWhileTransition = true;
    serialised->_lockCameraInput = true;
    PanelPropertiesExt given(PanelPriority::Tutorial);
    given.WhenOverridenFrom(serialised);
    EXPECT_EQ(given.Priority(), PanelPriority::Tutorial);
    EXPECT_TRUE(given.LockWhileTransition());
    EXPECT_TRUE(given.LockCameraInput());
}

// Counts the ids by kind, a bool adding 0 or 1: 27 + 42 + 4 = 73. Adding an id or moving one to
// another kind means changing these numbers too.
TEST(ScreenIdsTest, ListsSeventyThreeIdsByKind) {
    int panels = 0, windows = 0, offers = 0;
    for (const auto& e : ScreenIds::All()) {
        panels += e.kind == ScreenIds::Kind::Panel;
        windows += e.kind == ScreenIds::Kind::Window;
        offers += e.kind == ScreenIds::Kind::Offer;
    }
    EXPECT_EQ(panels, 27);
    EXPECT_EQ(windows, 42);
    EXPECT_EQ(offers, 4);
    // Filled in by KindOf when it finds the id, hence the fatal asserts before each read; after
    // the failed lookup it isn't read.
    ScreenIds::Kind kind;
    ASSERT_TRUE(ScreenIds::KindOf("DailyBonusOneChest", kind));
    EXPECT_EQ(kind, ScreenIds::Kind::Panel);
    // Opened over the battle-pass panel, and panels draw above every window.
    ASSERT_TRUE(ScreenIds::KindOf("BattlePassBuy", kind));
    EXPECT_EQ(kind, ScreenIds::Kind::Panel);
    ASSERT_TRUE(ScreenIds::KindOf("BattlePassInfo", kind));
    EXPECT_EQ(kind, ScreenIds::Kind::Panel);
    EXPECT_FALSE(ScreenIds::KindOf("Nope", kind));
}

TEST(ScreenPrioritiesTest, ParseNamesAndStoredNumbers) {
    struct Case {
        const char* text;
        bool ok;
        PanelPriority value;
    };
    // Both the name and the stored number are accepted, so "Low" and "-1" give the same priority.
    // A number without a priority, such as "7", is refused just like empty text.
    for (const Case& c : {Case{"Low", true, PanelPriority::Low}, Case{"-1", true, PanelPriority::Low},
                          Case{"3", true, PanelPriority::Blocker}, Case{"Tutorial", true, PanelPriority::Tutorial},
                          Case{"7", false, PanelPriority::None}, Case{"", false, PanelPriority::None}}) {
        PanelPriority p = PanelPriority::None;
        EXPECT_EQ(ParsePanelPriority(c.text, p), c.ok) << c.text;
        // The value is compared on success alone; what a failed parse leaves behind isn't laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(p, c.value) << c.text;
        }
    }
    WindowPriority w;
    EXPECT_TRUE(ParseWindowPriority("1", w));
    EXPECT_EQ(w, WindowPriority::Enqueue);
    EXPECT_FALSE(ParseWindowPriority("Later", w));
}

}  // namespace
}  // namespace qb
