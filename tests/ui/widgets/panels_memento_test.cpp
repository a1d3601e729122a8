// A panels memento hides (or, inverse, shows) its panels while a screen is up and restores them.
#include "ui/widgets/panels_memento.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_test_bed.h"

namespace qb {
namespace {

class PanelsMementoTest : public ::testing::Test {
protected:
    PanelsMementoTest() {
        ui.Add("TopPanel");
        ui.Add("BottomPanel");
        ui.Add("Shop", nlohmann::json::object(), testing::Fade(0.2f), testing::Fade(0.2f));
        ui.Build();
    }
    bool Open(const char* id) { return ui.frame->IsPanelOpen(id, true); }
    testing::UITestBed ui;
};

TEST_F(PanelsMementoTest, HidesOpenPanelsWhileTheScreenIsUpAndLeavesClosedOnesClosed) {
    ui.frame->ShowPanel("TopPanel");
    ui.Step();
    PanelsMemento memento({"TopPanel", "BottomPanel"});
    // The window is made on its first opening: open and close it once to have it to watch.
    IUIWindowController* shop = ui.frame->OpenWindow("Shop");
    ASSERT_NE(shop, nullptr);
    ui.Run(0.5f);
    ui.frame->HideScreen("Shop");
    ui.Run(0.5f);
    memento.Observe(shop);
    ASSERT_EQ(ui.frame->OpenWindow("Shop"), shop);
    ui.Run(0.5f);
    EXPECT_FALSE(Open("TopPanel"));
    EXPECT_FALSE(Open("BottomPanel"));
    ui.frame->HideScreen("Shop");
    ui.Run(0.1f);
    EXPECT_FALSE(Open("TopPanel"));  // back only once the out transition has finished
    ui.Run(0.5f);
    EXPECT_TRUE(Open("TopPanel"));
    EXPECT_FALSE(Open("BottomPanel"));
}

TEST_F(PanelsMementoTest, AnInverseMementoShowsClosedPanelsAndHidesThemAgain) {
    ui.frame->ShowPanel("TopPanel");
    ui.Step();
    PanelsMemento memento(true, {"TopPanel", "BottomPanel"});
    memento.Push(ui.frame);
    ui.Run(0.3f);
    EXPECT_TRUE(Open("TopPanel"));
    EXPECT_TRUE(Open("BottomPanel"));
    memento.Pop(ui.frame);
    ui.Run(0.3f);
    EXPECT_TRUE(Open("TopPanel"));  // it was open before: left alone
    EXPECT_FALSE(Open("BottomPanel"));
}

TEST_F(PanelsMementoTest, APopWithoutAPushChangesNothing) {
    ui.frame->ShowPanel("TopPanel");
    ui.Step();
    for (bool inverse : {false, true}) {
        PanelsMemento memento(inverse, {"TopPanel", "BottomPanel"});
        memento.Pop(ui.frame);
        ui.Run(0.3f);
        EXPECT_TRUE(Open("TopPanel")) << inverse;
        EXPECT_FALSE(Open("BottomPanel")) << inverse;
    }
}

TEST_F(PanelsMementoTest, ASecondPushKeepsTheFirstStates) {
    ui.frame->ShowPanel("TopPanel");
    ui.Step();
    PanelsMemento memento({"TopPanel"});
    memento.Push(ui.frame);
    ui.Run(0.3f);
    memento.Push(ui.frame);  // the panel is closed now, but it was open
    ASSERT_TRUE(memento.wasShown()[0].has_value());
    EXPECT_TRUE(*memento.wasShown()[0]);
    memento.Pop(ui.frame);
    ui.Run(0.3f);
    EXPECT_TRUE(Open("TopPanel"));
    EXPECT_FALSE(memento.wasShown()[0].has_value());
}

}  // namespace
}  // namespace qb
