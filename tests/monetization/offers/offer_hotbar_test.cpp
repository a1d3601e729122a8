// The map's offer hot bar: a button shows while its offer runs, counts the time down on the
// wall clock and opens the offer's window when pressed through the pointer.
#include "monetization/offers/offer_hotbar.h"

#include "core_game/popups/popup_kit.h"
#include "model/profile/ProfileEventSystems.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/monetization/store/store_fixture.h"

namespace qb {
namespace {

class OfferHotbarTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        testing::StoreFixture::SetUp();
        run = std::make_unique<testing::StoreRun>(file, BoughtSystem::ShowRewards{}, true, true);
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        RegisterOfferWindows(ScreenFactoryRegistry::Default());
        InstallStoreConfirmPresenter();
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        uiService = std::make_unique<testing::BedUIService>(frame);
        run->contexts->manage().ReplaceUIService(uiService.get());
        profileEvents = std::make_unique<ProfileEventSystems>(*run->contexts);
        offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, OfferSettingsSO::LoadDefault());
        run->current->AddPermLevel(3);  // the welcome pack runs from here
        offers->Initialize();
        offers->Activate();
        run->before.push_back(offers.get());
        run->before.push_back(profileEvents.get());
        run->Frame();
    }
    void TearDown() override {
        // The buttons let go of their listener entities while the contexts still exist.
        if (engine::GameObject* bar = engine::GameObject::Find("OfferHotbar")) engine::Object::DestroyImmediate(bar);
        ui::Strings(nullptr);
        run->before.clear();
        profileEvents.reset();
        offers.reset();
        run.reset();
        testing::StoreFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            bed.Step(1);
            run->Frame();
        }
    }
    engine::GameObject* Button(const std::string& offer) {
        engine::Transform* t = frame->transform()->Find("OfferHotbar/" + offer);
        return t ? t->gameObject() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        engine::Transform* t = frame->transform()->Find("OfferHotbar/" + path);
        engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    void Press(const std::string& offer) {
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(Button(offer)->transform())->GetWorldCorners(corners);
        const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        auto* canvas = Button(offer)->GetComponentInParent<engine::Canvas>();
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, middle);
        bed.fx().Click(at.x, at.y);
        Frames(2);
    }
    std::string Window() { return frame->CurrentWindow().value_or(""); }

    testing::UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<testing::BedUIService> uiService;
    std::unique_ptr<testing::StoreRun> run;
    std::unique_ptr<ProfileEventSystems> profileEvents;
    std::unique_ptr<TemporaryOfferSystem> offers;
};

TEST_F(OfferHotbarTest, ARunningOfferHasAButtonThatCountsDownAndOpensItsWindow) {
    AddOfferHotbar(frame->transform(), {"offer_weekend", "offer_starter"});
    Frames(5);
    ASSERT_NE(Button("offer_starter"), nullptr);
    EXPECT_FALSE(Button("offer_weekend")->activeSelf());  // not open below level 8
    ASSERT_TRUE(Button("offer_starter")->activeSelf());
    EXPECT_EQ(TextOf("offer_starter/Title"), "Welcome pack");
    EXPECT_EQ(TextOf("offer_starter/Time"), "1d 0h");
    EXPECT_EQ(Button("offer_starter")->GetComponent<engine::RectTransform>()->anchoredPosition().y, 0.f)
        << "the first shown button stands at the top";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "offer_hotbar.png"));

    clock.AdvanceWall(TimeSpan::FromHours(22) + TimeSpan::FromMinutes(30));
    Frames(20);
    EXPECT_EQ(TextOf("offer_starter/Time"), "1h 30m");

    Press("offer_starter");
    Frames(30);
    ASSERT_EQ(Window(), UIOfferFirstDealController::kId);
    IUIScreenController* w = frame->windowLayerComponent()->CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(popup_kit::FindText(w->screenObject(), "Frame/Product")->text(), "Welcome pack");
    frame->CloseWindow(UIOfferFirstDealController::kId);
    Frames(30);

    // Its period over, the button goes; the next active period brings it back.
    clock.AdvanceWall(TimeSpan::FromHours(2));
    Frames(5);
    EXPECT_FALSE(Button("offer_starter")->activeSelf());
    clock.AdvanceWall(TimeSpan::FromDays(3));
    Frames(5);
    EXPECT_TRUE(Button("offer_starter")->activeSelf());
    EXPECT_EQ(TextOf("offer_starter/Time"), "1d 0h");
}

TEST(OfferHotbarSettingsTest, TheShippedHotbarListsTheRunningKindsOfOffers) {
    EXPECT_EQ(HotbarOffers(), (std::vector<std::string>{"offer_starter", "offer_weekend", "offer_tier_1", "offer_tier_2", "offer_tier_3"}));
}

}  // namespace
}  // namespace qb
