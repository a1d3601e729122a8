// The offer hot bar in the whole game: once the welcome pack runs, its button stands on the map
// with the time left, uncovered, and the pointer opens the offer's window with it.
#include <gtest/gtest.h>

#include <string>

#include "monetization/offers/offer_views.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";
constexpr const char* kButton = "OfferHotbar/offer_starter";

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
}

}  // namespace
}  // namespace qb::testing
