// The blurred backdrop under popups: each popup brings the blur panel and takes it away as it
// goes; a popup that opens while another hides keeps its backdrop.
#include <gtest/gtest.h>

#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_settings.h"

namespace qb {
namespace {

// Builds the frame from the settings JSON in the asset store instead of adding screens by hand, so
// the popups and their backdrop are wired as that file says.
class PopupBackdropTest : public ::testing::Test {
protected:
    // This is SetUp and not a constructor because a fatal assertion needs a function that returns
    // void.
    void SetUp() override {
        auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
        ASSERT_TRUE(json.has_value());
        bed.settings = UISettings::FromJson(*json);
        ui = &bed.Build();
    }
    // A panel that is still animating counts as up, so the final check passes only after the blur
    // has really gone. A missing panel gives false.
    bool BlurUp() {
        IUIScreenController* p = ui->GetPanel("BlurPanel");
        return p && p->screenObject()->activeSelf() && (p->IsVisible() || p->IsAnimated()) && ui->IsPanelOpen("BlurPanel", true);
    }
    testing::UITestBed bed;
    UIFrame* ui = nullptr;
};

TEST_F(PopupBackdropTest, APopupOpenedOverAnotherKeepsTheBackdropAndTheLastToGoTakesIt) {
    ASSERT_NE(ui->OpenWindow("RateAppPopup"), nullptr);
    bed.Run(0.6f);
    EXPECT_TRUE(BlurUp());
    ASSERT_NE(ui->OpenWindow("SettingsInfoPopup"), nullptr);
    // Long enough for the first popup to go and the second to come; the first one's leaving must
    // not take the blur from the second.
    bed.Run(0.8f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("SettingsInfoPopup"));
    EXPECT_TRUE(BlurUp()) << "the second popup lost its backdrop";
    // Closing the second popup brings the first back, which needs the backdrop again.
    ui->CloseCurrentWindow();
    bed.Run(0.8f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("RateAppPopup"));
    EXPECT_TRUE(BlurUp()) << "the popup under it came back without its backdrop";
    ui->CloseCurrentWindow();
    bed.Run(0.8f);
    EXPECT_FALSE(ui->CurrentWindow());
    EXPECT_FALSE(BlurUp());
}

}  // namespace
}  // namespace qb
