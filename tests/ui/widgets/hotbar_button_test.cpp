// A hotbar button follows its autoshow record, counts down its end time and opens its popup.
#include "ui/widgets/hotbar_button.h"

#include <gtest/gtest.h>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"

namespace qb {
namespace {

class HotbarButtonTest : public ::testing::Test {
protected:
    HotbarButtonTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        strings.LoadLocale("en", en->text());
        strings.SelectLocale("en");
        ui::Strings(&strings);
        ui.Add("OfferPopup");
        ui.Build();
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        events = std::make_unique<ProfileEventSystems>(Contexts::sharedInstance());
        record = Contexts::sharedInstance().profile().CreateEntity();
        record->AddUIAutoshowID("offer.starter");
        record->AddUIAutoshowPopup("OfferPopup", nullptr);
        record->AddEndTime(DateTime::Now().AddHours(2).AddSeconds(30));
        engine::RectTransform* rect = ui::AnchoredRect("HotbarButton", ui.frame->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 120.f});
        engine::Button* button = ui::AddButton(rect, engine::Color::white(), "-", 40.f);
        rect->gameObject()->AddComponent<TimePanel>();
        hotbar = rect->gameObject()->AddComponent<HotbarButtonAutoshowBehaviour>("offer.starter");
        engine::Handle<HotbarButtonAutoshowBehaviour> h(hotbar);
        button->onClick().AddListener([h] {
            if (auto* b = h.get()) b->UI_Pressed();
        });
        ui.Step();
    }
    ~HotbarButtonTest() override {
        // The button lets go of its listener entity while the contexts still exist.
        engine::Object::DestroyImmediate(hotbar->gameObject());
        ui::Strings(nullptr);
        events.reset();  // its collectors watch groups of the contexts that go next
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }
    std::string Caption() {
        auto* text = hotbar->gameObject()->GetComponentInChildren<engine::Text>(true);
        return text ? text->text() : "<no label>";
    }
    /// An offer's activity changes: the profile's event systems tell the listeners.
    void Toggle() {
        record->isActive(!record->isActive());
        events->Execute();
    }

    l10n::Localization strings;
    testing::UITestBed ui;
    std::unique_ptr<ProfileEventSystems> events;
    ProfileEntity* record = nullptr;
    HotbarButtonAutoshowBehaviour* hotbar = nullptr;
};

TEST_F(HotbarButtonTest, ShowsTheTimeLeftAndOpensThePopupWhenPressed) {
    EXPECT_TRUE(hotbar->gameObject()->activeSelf());
    EXPECT_EQ(Caption(), "2h 0m");
    ui.fx().Click(270.f, 480.f);
    ui.Run(0.5f);
    EXPECT_EQ(ui.frame->CurrentWindow(), std::optional<std::string>("OfferPopup"));
}

TEST_F(HotbarButtonTest, HidesWhileTheRecordHasNoPopup) {
    record->RemoveUIAutoshowPopup();
    Toggle();
    EXPECT_FALSE(hotbar->gameObject()->activeSelf());
    record->AddUIAutoshowPopup("OfferPopup", nullptr);
    Toggle();
    EXPECT_TRUE(hotbar->gameObject()->activeSelf());
    record->Destroy();
    // Any offer's activity change refreshes the button: its record is gone.
    Contexts::sharedInstance().profile().CreateEntity()->isActive(true);
    events->Execute();
    EXPECT_FALSE(hotbar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace qb
