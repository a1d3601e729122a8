// The rate-app popup's stars, pressed through the pointer: the fifth opens the store page for
// good, a lower one puts the offer to sleep, closing without a star changes nothing.
#include <gtest/gtest.h>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/ContextsExtensions.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"

namespace qb::testing {
namespace {

// Each test drives a ShowRateAppPopup handler by hand and reads the outcome in four places: the
// service's count of store openings, the offer's active flag, the bought flag in the profile, and
// the number of continuations.
class RateAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        bed.ui.Add("RateAppPopup", nlohmann::json::object(), nullptr, nullptr, "RateAppPopup");
        bed.Start();
        // The player's pointer reaches the UI through an event system, as in every scene.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        // The offer entity carries the same id that is handed to the handler, and starts active;
        // the tests read its active flag to see whether it was put to sleep.
        offer = bed.contexts->profile().CreateEntity();
        offer->AddOffer(kOffer);
        offer->isActive(true);
    }
    /// Opens the popup through the handler and waits for it.
    IUIWindowController* Open(ShowRateAppPopup& handler) {
        // The callback only counts, which shows whether the queue would be let on after the popup
        // closes.
        EXPECT_TRUE(handler.HandleAction(nullptr, [this] { ++continued; }));
        bed.ui.Run(0.2f);
        // The frame must name the popup as its current window before the controller is looked up
        // by type. Otherwise null is returned, and the tests assert on that.
        return bed.ui.frame->CurrentWindow() == std::optional<std::string>("RateAppPopup")
                   ? dynamic_cast<IUIWindowController*>(FindScreen())
                   : nullptr;
    }
    IUIScreenController* FindScreen() { return engine::GameObject::FindObjectOfType<UIRateAppPopupController>(); }
    void Click(IUIScreenController* popup, const std::string& path) {
        engine::Transform* t = popup->screenObject()->transform()->Find(path);
        // A fatal assertion leaves only this helper, not the test that called it, so the checks
        // after a Click still run when the path is wrong.
        ASSERT_NE(t, nullptr) << path;
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 c[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
        bed.ui.fx().Click(at.x, at.y);
        // Three steps let the press be handled, then 0.3 s lets the popup close and its
        // continuation run before the caller checks anything.
        bed.ui.Step(3);
        bed.ui.Run(0.3f);
    }
    // Reads the lasting mark in the profile, kept apart from the offer's active flag: four stars
    // clear the flag without setting this mark.
    bool Bought() { return ProfileFlags::IsSet(bed.contexts->profile(), ProfileFlags::OfferBought(kOffer)); }

    const OfferID kOffer{"rate_app"};
    TriggerTestBed bed;
    ProfileEntity* offer = nullptr;
    int continued = 0;
};

TEST_F(RateAppTest, FourStarsPutTheOfferToSleepFiveOpenTheStorePageForGood) {
    ShowRateAppPopup handler(bed.contexts, kOffer);
    IUIWindowController* popup = Open(handler);
    ASSERT_NE(popup, nullptr);
    Click(popup, "Frame/Star4");
    EXPECT_EQ(bed.service.rateAppOpened, 0);
    EXPECT_FALSE(offer->isActive());
    EXPECT_FALSE(Bought());
    EXPECT_EQ(continued, 1);

    // The sleeping offer is woken by hand so that the same handler can show its popup a second
    // time.
    offer->isActive(true);
    popup = Open(handler);
    ASSERT_NE(popup, nullptr);
    Click(popup, "Frame/Star5");
    EXPECT_EQ(bed.service.rateAppOpened, 1);
    EXPECT_TRUE(Bought());
    // The refusal is immediate, so the empty callback is never needed: once the bought mark is set
    // the handler no longer takes the trigger.
    EXPECT_FALSE(handler.HandleAction(nullptr, {})) << "never again once rated";
}

TEST_F(RateAppTest, ClosingWithoutAStarChangesNothing) {
    ShowRateAppPopup handler(bed.contexts, kOffer);
    IUIWindowController* popup = Open(handler);
    ASSERT_NE(popup, nullptr);
    Click(popup, "Frame/CloseButton");
    EXPECT_EQ(bed.service.rateAppOpened, 0);
    EXPECT_TRUE(offer->isActive());
    EXPECT_FALSE(Bought());
    // Closing still hands the turn on. Without that, whatever waits behind the popup would never
    // start.
    EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace qb::testing
