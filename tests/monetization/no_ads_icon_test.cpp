// The no-ads icon of the top-right panel and the no-ads panel on a UI test bed: the icon shows only
// past the offer's level, goes at once when any purchase makes the player a payer, and is built
// once however often the game installs itself; the panel closes by its button.
#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings_service.h"
#include "model/liveops/LiveopsContext.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/ads/ads_balans_settings.h"
#include "monetization/ads/no_ads_icon.h"
#include "monetization/ads/no_interstitials.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/ui_test_bed.h"

namespace qb::testing {
namespace {

// Sets up a level-10 profile, ads settings whose offer threshold is also 10, and a UI frame built
// from the real UI settings, then shows and hides panels through the frame. The tests change the
// profile's level or payer flag and read the result from the game objects under the top-right
// panel. A purchase is simulated by an entity with a bought component, which reaches the icon when
// the bought-event system is executed by hand. The bed has to be run after a panel is shown or
// hidden so that the change can finish before anything is checked.
class NoAdsIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        // The profile is made only after the new contexts are installed; an entity made earlier
        // would belong to the instance they replace.
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // Equal to _noInterstitialsMinLevel in the rules below, so the first test starts exactly
        // on the boundary.
        current->AddPermLevel(10);
        auto rules = AdsBalansSettingsSO::FromJson(nlohmann::json::parse(
            R"({"_interstitialsEnabled": true, "_noInterstitialsMinLevel": 10, "_noInterstitialsProductId": "no_ads"})"));
        auto global = GlobalSettingsSO::FromJson(nlohmann::json::object());
        global->Set<IAdsBalansSettings>("AdsBalansSettings", rules);
        settings = std::make_unique<EngineSettingsService>(*contexts, nullptr);
        settings->SetupService(global);
        contexts->manage().ReplaceSettingsService(settings.get());

        RegisterFrameworkScreens(factories);
        // Twice, as two runs of the game in one process do.
        RegisterNoAdsIconAndPanel(factories);
        RegisterNoAdsIconAndPanel(factories);
        auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
        ASSERT_TRUE(json.has_value());
        bed.settings = UISettings::FromJson(*json);
        // The settings keep a plain pointer to the registry, so it has to be filled and attached
        // before Build. The registry is also declared before the bed, which makes it outlive the
        // bed when the fixture is destroyed.
        bed.settings.factories = &factories;
        ui = &bed.Build();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        boughtEvents = std::make_unique<AnyBoughtEventSystem>(*contexts);
        boughtEvents->Activate();
    }
    void TearDown() override {
        ui->HideAll(false);
        bed.Run(0.5f);
        // Detaches the string table before the strings member it was loaded into is destroyed with
        // the fixture.
        ui::Strings(nullptr);
        boughtEvents.reset();
        // The context holds the service by plain pointer while the fixture owns it, so the link is
        // cut before the unique_ptr frees it.
        contexts->manage().RemoveSettingsService();
    }
    /// The icons under the top-right panel, shown or not.
    std::vector<engine::GameObject*> Icons() {
        std::vector<engine::GameObject*> icons;
        IUIPanelController* panel = ui->GetPanel("TopRightPanel");
        // A panel that has not been created yet gives an empty list, which IconShown reads as not
        // shown.
        if (!panel) return icons;
        for (engine::Transform* t : panel->screenObject()->transform()->children())
            if (t->gameObject()->name() == "NoAdsButton") icons.push_back(t->gameObject());
        return icons;
    }
    bool IconShown() {
        auto icons = Icons();
        // Both a missing and a doubled icon count as not shown. A hidden parent does too, because
        // the whole hierarchy must be active.
        return icons.size() == 1 && icons.front()->activeInHierarchy();
    }
    void ShowPanel() {
        ui->ShowPanel("TopRightPanel");
        bed.Run(0.5f);
    }
    void HidePanel() {
        ui->HidePanel("TopRightPanel");
        bed.Run(0.5f);
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<EngineSettingsService> settings;
    std::unique_ptr<AnyBoughtEventSystem> boughtEvents;
    ScreenFactoryRegistry factories;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(NoAdsIconTest, TheIconShowsPastTheOffersLevelOnceAndGoesWhenAPurchaseMakesAPayer) {
    ShowPanel();
    ASSERT_EQ(Icons().size(), 1u) << "one icon, however often it was registered";
    EXPECT_FALSE(IconShown()) << "level 10 is the minimum, not past it";
    HidePanel();
    // Level 11 is the first that passes, since the rule is strictly above 10. It is set while the
    // panel is hidden, so the next show is what picks it up.
    current->ReplacePermLevel(11);
    ShowPanel();
    EXPECT_TRUE(IconShown()) << "checked again as its panel shows";

    // Some other product bought: the player is a payer, the icon goes in the same frame.
    contexts->liveops().isPayer(true);
    ManageEntity* bought = contexts->manage().CreateEntity();
    // The product differs from "no_ads", so it is the payer flag, set before the event goes out,
    // that removes the icon. The bed is not run between Execute and the check, so the change must
    // happen inside that call.
    bought->AddBought(ProductID("gems_small"), GoodsItemList{});
    boughtEvents->Execute();
    EXPECT_FALSE(IconShown());
}

TEST_F(NoAdsIconTest, TheNoAdsPanelClosesByItsButton) {
    IUIPanelController* panel = ui->ShowPanel(UINoAdsPanelController::kId);
    ASSERT_NE(panel, nullptr);
    bed.Run(0.5f);
    EXPECT_TRUE(ui->IsPanelOpen(UINoAdsPanelController::kId, true));
    ClickOn(bed, panel, "Band/CloseButton");
    bed.Run(0.5f);
    EXPECT_FALSE(ui->IsPanelOpen(UINoAdsPanelController::kId, true));
}

}  // namespace
}  // namespace qb::testing
