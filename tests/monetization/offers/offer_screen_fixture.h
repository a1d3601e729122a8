/*
 * Sets up a store run, a UI frame and the offers' clock, and gives tests helpers to step them,
 * read texts and press controls. Frames moves the test bed first and then the store run, which
 * works through the systems listed in run->before. Wall time stands apart from frames and moves
 * when a test advances the clock. TearDown takes things down in the reverse direction of their
 * use: listeners, then systems, then the run that owns the contexts.
 */
#pragma once
// The offers' screens over the local store and the shipped offers: the game's UI frame in the
// test bed, the pointer, the English texts, the offers' clock and the profile's events, and the
// welcome pack running (level 3).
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

namespace qb::testing {

class OfferScreenFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        run = std::make_unique<StoreRun>(file, BoughtSystem::ShowRewards{}, true, true);
        // The screens are registered before BuildGameUI, so the frame is built with the store's
        // and offers' windows already known to the registry.
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        RegisterOfferWindows(ScreenFactoryRegistry::Default());
        InstallStoreConfirmPresenter();
        frame = BuildGameUI(bed);
        // A failed assertion leaves SetUp at once. GoogleTest then skips the test body but still
        // calls TearDown, which copes because run already exists and resetting an empty pointer
        // does nothing.
        ASSERT_NE(frame, nullptr);
        // Without an event system and an input module in the scene, pointer clicks would reach no
        // button.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        uiService = std::make_unique<BedUIService>(frame);
        run->contexts->manage().ReplaceUIService(uiService.get());
        profileEvents = std::make_unique<ProfileEventSystems>(*run->contexts);
        offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, OfferSettingsSO::LoadDefault());
        run->current->AddPermLevel(3);  // the welcome pack runs from here
        offers->Initialize();
        offers->Activate();
        // Order matters: the offers' clock changes the profile first and the profile's events go
        // out after it, so listeners such as the hot bar hear of a change in the same frame. A
        // test that adds a system of its own puts it between the two.
        run->before.push_back(offers.get());
        run->before.push_back(profileEvents.get());
        // One frame up front, so the test body starts with the welcome pack's start already passed
        // through the events.
        run->Frame();
    }
    void TearDown() override {
        // The buttons let go of their listener entities while the contexts still exist.
        if (engine::GameObject* bar = engine::GameObject::Find("OfferHotbar")) engine::Object::DestroyImmediate(bar);
        // Unhooks the shared string table before the strings member it points to is destroyed.
        ui::Strings(nullptr);
        // The list holds plain pointers to the two systems, so it is emptied before they are
        // freed. The systems in turn refer to the contexts inside run, which is why run goes last.
        run->before.clear();
        profileEvents.reset();
        offers.reset();
        run.reset();
        StoreFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            bed.Step(1);
            run->Frame();
        }
    }
    /// A hot-bar button under the frame.
    engine::GameObject* Button(const std::string& offer) {
        engine::Transform* t = frame->transform()->Find("OfferHotbar/" + offer);
        return t ? t->gameObject() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        engine::Transform* t = frame->transform()->Find("OfferHotbar/" + path);
        engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // Clicks the middle of the button on screen, so the press goes through the pointer's hit test
    // and not straight to a handler. The button must exist; tests assert that first.
    void Press(const std::string& offer) {
        // Brings the layout up to date, as corners read from a stale layout could put the click
        // beside the button.
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(Button(offer)->transform())->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (0, 0) and (100,
        // 40) give (50, 20).
        const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        auto* canvas = Button(offer)->GetComponentInParent<engine::Canvas>();
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, middle);
        bed.fx().Click(at.x, at.y);
        Frames(2);
    }
    std::string Window() { return frame->CurrentWindow().value_or(""); }
    /// A control of a screen pressed through the pointer, and the frame's steps after it.
    void ClickOn(IUIScreenController* w, const std::string& path) {
        // The qualified name is needed: inside the class a bare ClickOn would find this member and
        // not the free function.
        testing::ClickOn(bed, w, path);
        run->Frame();
    }
    std::string TextOf(IUIScreenController* w, const std::string& path) {
        engine::Text* t = popup_kit::FindText(w->screenObject(), path);
        return t ? t->text() : "<none>";
    }

    UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<BedUIService> uiService;
    std::unique_ptr<StoreRun> run;
    std::unique_ptr<ProfileEventSystems> profileEvents;
    std::unique_ptr<TemporaryOfferSystem> offers;
};

}  // namespace qb::testing
