// The full-screen test ad over the rest of the game, by the pointer: whatever is up when it comes
// (the goods bar, a popup, a window), its close button is the top-most target and its click ends
// the ad; a window that asks to open while it runs waits until it has gone.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core_game/screen/core_screen_flow.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "tests/monetization/ads_fixture.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

class TestAdWindowTest : public AdsFixture {
protected:
    void SetUp() override {
        RegisterFrameworkScreens(ScreenFactoryRegistry::Default());
        AdsFixture::SetUp();
    }
    /// Opens the ad with no countdown; its outcome lands in `outcome`.
    UITestAdWindow* OpenAd() {
        auto props = std::make_shared<UITestAdProperties>();
        props->Countdown = 0.f;
        props->OnFinish = [this](sdk::AdMediation::Outcome o) {
            outcome = o;
            ++finishes;
        };
        auto* ad = dynamic_cast<UITestAdWindow*>(frame->OpenWindow(UITestAdWindow::kId, props));
        Seconds(0.6f);
        return ad;
    }
    /// The object the pointer would press at the centre of `path` under `screen`.
    engine::GameObject* TopAt(IUIScreenController* screen, const std::string& path) {
        engine::Transform* t = screen->screenObject()->transform()->Find(path);
        if (!t) return nullptr;
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(corners);
        const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        engine::PointerEventData data;
        data.position = engine::RectTransformUtility::WorldToScreenPoint(nullptr, middle);
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::current()->RaycastAll(data, hits);
        return hits.empty() ? nullptr : hits.front().gameObject;
    }
    bool Under(engine::GameObject* o, engine::Transform* root) {
        for (engine::Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
            if (t == root) return true;
        return false;
    }
    std::optional<sdk::AdMediation::Outcome> outcome;
    int finishes = 0;
};

TEST_F(TestAdWindowTest, ItsCloseButtonIsTheTopMostTargetOverTheGoodsBarAPopupAndAWindow) {
    struct Case {
        const char* cover;
        bool window;
    };
    for (const Case& c : {Case{"TopPanel", false}, Case{"MessageBox", true}, Case{"CompetitionBoard", true}}) {
        SCOPED_TRACE(c.cover);
        outcome.reset();
        finishes = 0;
        if (c.window) ASSERT_NE(frame->OpenWindow(c.cover), nullptr);
        else ASSERT_NE(frame->ShowPanel(c.cover), nullptr);
        Seconds(0.6f);
        UITestAdWindow* ad = OpenAd();
        ASSERT_NE(ad, nullptr);
        ASSERT_EQ(Window(), UITestAdWindow::kId);
        engine::GameObject* top = TopAt(ad, "CloseButton");
        EXPECT_TRUE(Under(top, ad->screenObject()->transform()->Find("CloseButton")))
            << "the close button is covered by " << (top ? top->name() : std::string("nothing"));
        ClickOn(ad, "CloseButton");
        Seconds(0.6f);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(outcome, sdk::AdMediation::Outcome::Completed);
        EXPECT_NE(Window(), UITestAdWindow::kId);
        if (c.window) frame->CloseWindow(c.cover);
        else frame->HidePanel(c.cover);
        Seconds(0.6f);
    }
}

TEST_F(TestAdWindowTest, WindowsThatAskToOpenDuringTheAdWaitForItsEnd) {
    UITestAdWindow* ad = OpenAd();
    ASSERT_NE(ad, nullptr);
    // A popup and a full window, both of the kind that takes the foreground at once.
    frame->OpenWindow("MessageBox");
    frame->OpenWindow("CompetitionBoard");
    Seconds(0.6f);
    EXPECT_EQ(Window(), UITestAdWindow::kId);
    EXPECT_TRUE(ad->IsVisible());
    EXPECT_EQ(TopAt(ad, "CloseButton") != nullptr, true);
    ClickOn(ad, "CloseButton");
    Seconds(0.6f);
    EXPECT_EQ(outcome, sdk::AdMediation::Outcome::Completed);
    // Then they come, in the order they asked.
    EXPECT_EQ(Window(), "MessageBox");
    frame->CloseWindow("MessageBox");
    Seconds(0.6f);
    EXPECT_EQ(Window(), "CompetitionBoard");
}

// A lost level's keep-playing offer asked for while an ad runs waits behind it. Closed by the
// ad's button while the level is there, the ad lets it through; once the level's scene has
// ended, the offer has left the queue, and neither the ad's close nor a window opened and
// closed later (on the map) brings it up.
TEST_F(TestAdWindowTest, ALevelsOfferWaitingBehindTheAdIsDroppedWhenTheLevelEnds) {
    for (const bool levelEnds : {false, true}) {
        SCOPED_TRACE(levelEnds ? "the level's scene ends under the ad" : "the level goes on");
        finishes = 0;
        auto flow = std::make_unique<CoreScreenFlow>(nullptr, contexts, nullptr, nullptr);
        flow->openWindow = [this](const std::string& id, std::shared_ptr<IWindowProperties> p) {
            frame->OpenWindow(id, std::move(p));
        };
        UITestAdWindow* ad = OpenAd();
        ASSERT_NE(ad, nullptr);
        flow->LevelFailedMenu();
        Seconds(0.6f);
        ASSERT_EQ(Window(), UITestAdWindow::kId);
        ASSERT_EQ(frame->windowLayerComponent()->windowQueue().size(), 1u) << "the offer waits";
        LogCapture log;
        if (levelEnds) flow.reset();
        Frame(1);
        ClickOn(ad, "CloseButton");
        Seconds(0.6f);
        EXPECT_EQ(finishes, 1);
        if (!levelEnds) {
            EXPECT_EQ(Window(), "LevelCleanupPopup");
            frame->CloseWindow("LevelCleanupPopup");
            Seconds(0.6f);
            flow.reset();
            continue;
        }
        EXPECT_TRUE(log.Contains("LevelCleanupPopup waited for what has ended; it is not shown"));
        EXPECT_EQ(Window(), "");
        ASSERT_NE(frame->OpenWindow("MessageBox"), nullptr);
        Seconds(0.6f);
        frame->CloseWindow("MessageBox");
        Seconds(0.6f);
        EXPECT_EQ(Window(), "") << "nothing of the level comes up afterwards";
        EXPECT_TRUE(frame->windowLayerComponent()->windowQueue().empty());
    }
}

}  // namespace
}  // namespace qb::testing
