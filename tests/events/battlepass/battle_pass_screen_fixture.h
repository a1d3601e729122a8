#pragma once
// The battle-pass screen's test bed: the small season on the popup bed, with the screen opened
// through the trigger queue and its parts found by name.
#include <fstream>
#include <set>
#include <sstream>

#include "app/language/language.h"
#include "core_game/popups/core_popups.h"
#include "events/battlepass/battle_pass_keys.h"
#include "events/battlepass/battle_pass_screen.h"
#include "meta/dialogues/dialogue_systems.h"
#include "meta/dialogues/dialogue_window.h"
#include "ui/goods/open_present.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/events/battlepass/battle_pass_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/output_dir.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"

namespace qb {

using testing::ClickOn;

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BattlePassScreenTest : public BattlePassFixture {
protected:
    void SetUp() override {
        RegisterBattlePassScreens(ScreenFactoryRegistry::Default());
        RegisterOpenPresentScreens(ScreenFactoryRegistry::Default());
        RegisterDialogueScreens(ScreenFactoryRegistry::Default());
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        service.frame = frame;
        manage().ReplaceUIService(&service);
        const std::string en = ReadText(std::string(QB_SOURCE_DIR) + "/assets/i18n/en.json");
        testing::UseEnglish(strings, en);
        LocalizationService::Instance().LoadLocale("en", en);
        LocalizationService::Instance().SelectLocale("en");
        SetBattlePassPurchase([this](const ProductID& product, std::function<void(bool)> done) {
            bought.push_back(product.ToString());
            ProfileEntity* ticket = profile().CreateEntity();
            ticket->AddBattlePassTicket(1);
            ticket->isReward(true);
            done(true);
        });
        current->AddCoins(0);
        current->AddDiamonds(0);
        clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
        Start();
        dialogues.Initialize();
        Frame();
        ASSERT_NE(Season(), nullptr);
    }
    void TearDown() override {
        dialogues.TearDown();
        LocalizationService::ResetForTest();
        SetBattlePassPurchase({});
        ui::Strings(nullptr);
    }
    /// A frame of the game's systems and of the engine, as the screen sees them together.
    void Both(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            bed.Step();
        }
    }
    /// The trigger queue's step on a scene; true when it showed the pass.
    bool Trigger(const std::string& scene) {
        ShowBattlePass action(&contexts(), [scene] { return scene; });
        const bool shown = action.HandleAction(nullptr, [this] { ++continued; });
        Both(40);
        return shown;
    }
    IUIScreenController* Screen() {
        return dynamic_cast<IUIScreenController*>(frame->GetPanel(ScreenIds::BattlePassScreen));
    }
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Screen()->screenObject()->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    void Click(IUIScreenController* screen, const std::string& path) {
        ClickOn(bed, screen, path);
        Both(3);
    }
    /// The dialogue on screen, once it has come in; none otherwise.
    UIDialogueWindowController* Dialogue() {
        auto* w = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    /// The dialogue on screen is tapped through to its end; answers its id.
    std::string ReadDialogue() {
        Both(40);
        UIDialogueWindowController* d = Dialogue();
        if (!d || !d->data()) return "<none>";
        const std::string id = d->data()->id;
        for (int taps = 0; taps < 12 && Dialogue(); ++taps) {
            Click(d, "AnyClick");
            Both(30);
        }
        Both(40);
        return id;
    }
    UIOpenPresentWindow* Chest() {
        auto* w = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return w && w->IsVisible() ? w : nullptr;
    }

    /// The screen the next bed is made on: a phone held upright unless a suite says otherwise.
    static engine::EngineSettings& BedScreen() {
        static engine::EngineSettings screen;
        return screen;
    }
    testing::UITestBed bed{BedScreen()};
    DialogStartSystem dialogues{contexts()};
    testing::FakeUIService service;
    l10n::Localization strings;
    UIFrame* frame = nullptr;
    std::vector<std::string> bought;
    int continued = 0;
};

}  // namespace qb
