// The offer hot bar in the whole game: once the welcome pack runs, its button stands on the map
// with the time left, uncovered, and the pointer opens the offer's window with it; bought there,
// the offer's end goes to the event analytics.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "monetization/offers/offer_views.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/sdk/analytics_sdks.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";
// The welcome pack is the offer the game shows by itself: the bar's autoshow button carries it.
constexpr const char* kButton = "OfferHotbar/OffersAuto";

class OfferHotbarPlayTest : public GameRunTest {
protected:
    OfferHotbarPlayTest() : GameRunTest("qb_offer_hotbar") {}
    engine::Component* Canvas() {
        engine::GameObject* go = engine::GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    /// The object at `path` is the top-most raycast target under its centre.
    bool OnTop(const std::string& path) {
        engine::Transform* t = Canvas() ? Canvas()->transform()->Find(path) : nullptr;
        auto* rect = dynamic_cast<engine::RectTransform*>(t);
        if (!rect || !rect->gameObject()->activeInHierarchy() || !engine::EventSystem::current()) return false;
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0.f});
        engine::PointerEventData data;
        data.position = {at.x, at.y};
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::current()->RaycastAll(data, hits);
        return !hits.empty() && (hits.front().gameObject == rect->gameObject() ||
                                 hits.front().gameObject->transform()->IsChildOf(rect));
    }
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Canvas() ? Canvas()->transform()->Find(path) : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
};

TEST_F(OfferHotbarPlayTest, TheWelcomePackHasAButtonOnTheMapThatOpensIt) {
    for (int level = 1; level <= 10 && !(run->Scene() == kMap && run->Level() >= 3); ++level) {
        int gifts = 0;
        ASSERT_TRUE(run->PlaysLevelPressingGiftStart(level, gifts)) << "level " << level << ", scene '" << run->Scene() << "'";
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    // The offer's own popup comes first (the player closes it); then the button stands free.
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap && run->Window().empty() && OnTop(kButton); }, 1500))
        << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    EXPECT_EQ(TextAt(std::string(kButton) + "/Title"), "Welcome pack");
    const std::string left = TextAt(std::string(kButton) + "/Time");
    EXPECT_TRUE(left == "1d 0h" || left == "23h 59m") << left;  // a day's period, just begun
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_offer_hotbar.png"));

    run->declineOffers = false;
    ASSERT_TRUE(run->ClickUI(Canvas(), kButton));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == UIOfferFirstDealController::kId; }, 120))
        << "window '" << run->Window() << "'";

    // Bought through the confirm dialog: the offer goes, and its end is reported as bought.
    sdk::AppAnalyticsSdk::ClearForTest();
    auto up = [&](auto* w) { return w && w->IsVisible() && !w->IsAnimated(); };
    UIOfferFirstDealController* offer = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return up(offer = engine::GameObject::FindObjectOfType<UIOfferFirstDealController>()); }, 120));
    ASSERT_TRUE(run->ClickUI(offer, "Frame/BuyButton"));
    UIStoreConfirmWindow* confirm = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return up(confirm = engine::GameObject::FindObjectOfType<UIStoreConfirmWindow>()); }, 120))
        << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    auto ended = [] {
        for (const auto& e : sdk::AppAnalyticsSdk::events()) {
            if (e.name != "offer_action") continue;
            std::map<std::string, std::string> f;
            for (const auto& p : e.parameters)
                if (const auto* text = std::get_if<std::string>(&p.value)) f[p.name] = *text;
            if (f["action"] == "finished" && f["id"] == "offer_starter") return f["type"] + "/" + f["reason"];
        }
        return std::string();
    };
    ASSERT_TRUE(run->StepUntil([&] { return !ended().empty(); }, 300)) << "window '" << run->Window() << "'";
    EXPECT_EQ(ended(), "temporary/bought");
    run->engine.Step(60);
    EXPECT_FALSE(Canvas()->transform()->Find(kButton)->gameObject()->activeSelf()) << "a once-only offer goes for good";
}

}  // namespace
}  // namespace qb::testing
