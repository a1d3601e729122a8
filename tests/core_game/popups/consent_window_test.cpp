// The consent window as a player meets it: Accept clicked in place runs the acceptance once and
// closes; the privacy options button shows only where the consent SDK applies.
#include <gtest/gtest.h>

#include "core_game/popups/consent_window.h"
#include "core_game/popups/core_popups.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "services/service_interfaces.h"
#include "tests/core_game/popups/popup_test_bed.h"

namespace qb::testing {
namespace {

// Counts the requests the window makes. showOptions is the one answer a test varies, and it
// decides whether the privacy options button appears.
class FakeAds : public IAdvertisementService {
public:
    bool IsInitialized() const override { return false; }
    bool NeedShowCMPSettings() override { return showOptions; }
    void OpenCMPSettings() override { ++options; }
    void OpenTermsOfUse() override { ++terms; }
    void OpenPrivacyPolicy() override { ++policy; }
    bool showOptions = false;
    int options = 0, terms = 0, policy = 0;
};

class ConsentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        // The service goes into the contexts created just above; set any earlier, it would be lost
        // with the old ones. The contexts refer to the fixture's own ads object.
        Contexts::sharedInstance().manage().ReplaceAdvertisementService(&ads);
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        // The clicks go through the event system and this input module, as a player's would,
        // rather than calling handlers directly.
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    // Clears the global string table, because strings is a member and dies with the fixture.
    void TearDown() override { ui::Strings(nullptr); }
    UIGDPRWindow* Open(std::function<void()> onAccept) {
        auto props = std::make_shared<UIGDPRProperties>();
        props->OnAccept = std::move(onAccept);
        // Gives null when the window fails to open or is of another type, so each test asserts the
        // result before using it.
        auto* w = dynamic_cast<UIGDPRWindow*>(ui->OpenWindow("GDPRWindow", props));
        // Gives the window 0.6 s to open before a test clicks in it.
        bed.Run(0.6f);
        return w;
    }
    // The qualifier is needed: this member hides the free ClickOn, and an unqualified call with
    // three arguments would not compile.
    void ClickOn(IUIScreenController* w, const std::string& path) { testing::ClickOn(bed, w, path); }

    FakeAds ads;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(ConsentWindowTest, AcceptRunsOnceAndClosesTheWindow) {
    int accepted = 0;
    UIGDPRWindow* w = Open([&] { ++accepted; });
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->_cmpButton->activeSelf());
    ClickOn(w, "Frame/TermsButton");
    ClickOn(w, "Frame/PolicyButton");
    EXPECT_EQ(ads.terms, 1);
    EXPECT_EQ(ads.policy, 1);
    ClickOn(w, "Frame/AcceptButton");
    bed.Run(0.6f);
    EXPECT_EQ(accepted, 1);
    // Holds both when no window is left and when another one is on top.
    EXPECT_NE(ui->CurrentWindow(), std::optional<std::string>("GDPRWindow"));
}

TEST_F(ConsentWindowTest, ThePrivacyOptionsButtonShowsWhereTheConsentSdkApplies) {
    // Set before Open, so the window sees the answer when it is shown.
    ads.showOptions = true;
    UIGDPRWindow* w = Open({});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->_cmpButton->activeSelf());
    ClickOn(w, "Frame/CMPButton");
    EXPECT_EQ(ads.options, 1);
}

}  // namespace
}  // namespace qb::testing
