// The analytics systems: scene and screen names, settings actions, goods reports, the first start.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/systems/analytics_feature.h"
#include "analytics/trackers/analytics_service.h"
#include "core/base/log.h"
#include "model/liveops/level_stats.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileEventSystems.h"
#include "tests/support/manual_clock.h"
#include "tests/analytics/analytics_fixture.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb {
namespace {

using Strings = std::vector<std::string>;

/// A screen that only answers its id and properties.
class FakeScreen : public IUIWindowController {
public:
    // Null properties are allowed; the "Bare" screen below relies on that.
    FakeScreen(std::string id, std::shared_ptr<IScreenProperties> properties)
        : _id(std::move(id)), _properties(std::move(properties)) {}
    const std::string& ScreenId() const override { return _id; }
    void ScreenId(std::string value) override { _id = std::move(value); }
    bool IsVisible() const override { return false; }
    bool IsAnimated() const override { return false; }
    void Show(std::shared_ptr<IScreenProperties>) override {}
    void Hide(bool) override {}
    std::shared_ptr<IScreenProperties> CurrentProperties() const override { return _properties; }
    // All six transition and lifetime getters share one event object, so this fake cannot tell a
    // subscriber which of them fired.
    ScreenEvent& InTransitionStarting() override { return _event; }
    ScreenEvent& InTransitionFinished() override { return _event; }
    ScreenEvent& OutTransitionStarting() override { return _event; }
    ScreenEvent& OutTransitionFinished() override { return _event; }
    ScreenEvent& CloseRequest() override { return _event; }
    ScreenEvent& ScreenDestroyed() override { return _event; }
    engine::GameObject* screenObject() const override { return nullptr; }
    bool HideOnForegroundLost() const override { return false; }
    bool IsPopup() const override { return true; }
    qb::WindowPriority WindowPriority() const override { return {}; }

private:
    std::string _id;
    std::shared_ptr<IScreenProperties> _properties;
    ScreenEvent _event;
};

class AnalyticsSystemsTest : public testing::AnalyticsFixture {
protected:
    // The base fixture has already given consent when this body runs, so the service starts with
    // the answer known. The contexts get the address of the member, which lives as long as the
    // test body.
    AnalyticsSystemsTest() : service(*contexts) {
        contexts->manage().ReplaceAnalyticsService(&service);
        service.StartService();
        // Drops whatever starting the service logged, so that each test counts only its own
        // events.
        sdk::AppAnalyticsSdk::ClearForTest();
    }
    Strings EventNames() {
        Strings out;
        for (const auto& e : sdk::AppAnalyticsSdk::events()) out.push_back(e.name);
        return out;
    }
    std::string ParamText(const std::string& event, const std::string& key) {
        for (auto it = sdk::AppAnalyticsSdk::events().rbegin(); it != sdk::AppAnalyticsSdk::events().rend(); ++it)
            if (it->name == event)
                for (const auto& p : it->parameters)
                    if (p.name == key) {
                        if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
                        if (const auto* i = std::get_if<std::int64_t>(&p.value)) return std::to_string(*i);
                    }
        return "<none>";
    }
    AnalyticsService service;
};

// Each scene name must reach both the liveops context and the "current_scene" user property. An
// unknown scene is passed on under its own name and logged as an error, rather than dropped.
TEST_F(AnalyticsSystemsTest, SceneNamesMapToTheirAnalyticsNames) {
    const struct {
        const char* scene;
        const char* name;
        bool error;
    } cases[] = {{"Builder-Map_05", "meta", false}, {"DevoVariz", "core", false}, {"Preloader", "loading", false},
                 {"Match3-Mini", "Match3-Mini", true}};
    SceneAnalyticsSystem system(*contexts);
    for (const auto& c : cases) {
        // A new capture per case keeps the message of one scene from counting for another.
        LogCapture log;
        system.OnSceneReady(c.scene);
        EXPECT_EQ(contexts->liveops().analyticsScene().name, c.name);
        EXPECT_EQ(sdk::AppAnalyticsSdk::userProperties().at("current_scene"), c.name);
        EXPECT_EQ(log.Contains("SceneAnalyticsSystem: Unknown scene:Match3-Mini"), c.error) << c.scene;
    }
}

// Several screens can be open at once, and the reported name is that of the topmost one still
// open, not of the one that just changed.
TEST_F(AnalyticsSystemsTest, TheTopTrackedScreenIsReportedAfterEveryChange) {
    ScreenAnalyticsSystem system(*contexts);
    auto named = std::make_shared<WindowPropertiesExt>();
    // This name replaces the screen id in reports, so "MarketWindow" appears as "shop"; screen "A"
    // sets no name and is reported by its id.
    named->_nameInAnalytics = "shop";
    auto untracked = std::make_shared<PanelPropertiesExt>();
    FakeScreen a("A", std::make_shared<WindowPropertiesExt>()), b("MarketWindow", named), panel("TopPanel", untracked),
        bare("Bare", nullptr);
    Strings reported;
    auto note = [&] { reported.push_back(contexts->liveops().analyticsScreen().name); };
    system.OnScreenChange(&a, true), note();
    system.OnScreenChange(&b, true), note();
    // Closing A under the open shop leaves "shop" on top, which is why the expected list holds it
    // twice. Closing the shop then leaves nothing, giving "no_screen".
    system.OnScreenChange(&a, false), note();
    system.OnScreenChange(&b, false), note();
    EXPECT_EQ(reported, (Strings{"A", "shop", "shop", "no_screen"}));
    const std::size_t views = EventNames().size();
    system.OnScreenChange(&panel, true);
    system.OnScreenChange(&bare, true);
    EXPECT_EQ(EventNames().size(), views);  // panels by default, and screens without properties, are not tracked
    // Also shows that neither untracked screen changed the last reported name.
    EXPECT_EQ(ParamText("screen_view", "screen_name"), "no_screen");
}

// Values put in before the profile is ready are only remembered, and the first Execute after
// readiness reports the state they ended in. From then on each changed setting gives one action.
TEST_F(AnalyticsSystemsTest, RestoredSettingsAreReportedOnceAndEachChangeAsOneAction) {
    const auto actions = [] {
        Strings out;
        for (const auto& e : sdk::AppAnalyticsSdk::events())
            if (e.name == "settings") out.push_back(std::get<std::string>(e.parameters.front().value));
        return out;
    };
    GameSettingsAnalyticsSystem system(*contexts);
    system.Activate();
    // The profile loads: a default made, then the saved values put in over several frames.
    contexts->profile().SetSettingsSound(1.f);
    system.Execute();
    // Sound goes from 1 to 0 while loading, so only "sounds_off" may appear later; a "sounds_on"
    // would mean that the default had been reported.
    contexts->profile().ReplaceSettingsSound(0.f);
    contexts->profile().SetSettingsMusic(1.f);
    contexts->profile().SetSettingsLanguage("de");
    system.Execute();
    EXPECT_TRUE(actions().empty()) << "nothing while the profile loads";
    contexts->profile().isProfileReady(true);
    system.Execute();
    EXPECT_EQ(actions(), (Strings{"sounds_off", "music_on", "change_language"})) << "what the profile holds, once";
    system.Execute();
    system.Execute();
    // Idle frames add nothing: the count stays at three after two more calls.
    EXPECT_EQ(actions().size(), 3u);

    contexts->profile().SetSettingsVibration(0.f);
    // Two settings changed before one Execute still give two actions, here "vibration_off" and
    // "music_off".
    contexts->profile().ReplaceSettingsMusic(0.f);
    system.Execute();
    contexts->profile().ReplaceSettingsLanguage("fr");
    system.Execute();
    EXPECT_EQ(actions(), (Strings{"sounds_off", "music_on", "change_language", "vibration_off", "music_off",
                                  "change_language"}));
}

// item_id is the reward source, or "unknown" without one. The category is chosen separately, and
// an ad source decides it: "level_win" with "rewardedPowerup" is "ads", while "buy" without an ad
// source is "purchase" and no source at all is "reward".
TEST_F(AnalyticsSystemsTest, RewardsReportTheirSourceAndKind) {
    const struct {
        const char* source;     // nullptr: none
        const char* adSource;   // nullptr: none
        const char* item;
        const char* category;
    } cases[] = {{"level_win", "rewardedPowerup", "level_win", "ads"},
                 {"buy", nullptr, "buy", "purchase"},
                 {nullptr, nullptr, "unknown", "reward"}};
    for (const auto& c : cases) {
        ProfileEntity* e = contexts->profile().CreateEntity();
        e->AddDiamonds(15);
        if (c.source) e->AddRewardSource(c.source);
        if (c.adSource) e->AddRewardAdSource(c.adSource);
        // The second argument is the entity that carries the sources, the third the component
        // whose amount is reported.
        AnalyticsHelpers::RewardSystem_Collect(*contexts, *e, &e->diamonds());
        EXPECT_EQ(ParamText("hard_currency", "item_id"), c.item);
        EXPECT_EQ(ParamText("hard_currency", "category"), c.category);
        EXPECT_EQ(ParamText("hard_currency", "value"), "15");
    }
    ProfileEntity* coins = contexts->profile().CreateEntity();
    coins->AddCoins(5);
    const std::size_t before = EventNames().size();
    AnalyticsHelpers::RewardSystem_Collect(*contexts, *coins, &coins->coins());
    EXPECT_EQ(EventNames().size(), before);  // only diamonds and power-ups are reported
}

// The entity stores the spend as a positive 30; the sign is turned when the report is made. One
// diamond spend produces two events, in the order checked here.
TEST_F(AnalyticsSystemsTest, ADiamondSpendIsReportedNegativeAndASpendWithoutSourceIsRefused) {
    ProfileEntity* e = contexts->profile().CreateEntity();
    e->AddDiamonds(30);
    e->AddSpendSource("more_lives");
    AnalyticsHelpers::SpendSystem_Collect(*contexts, *e, &e->diamonds());
    EXPECT_EQ(EventNames(), (Strings{"goods_change", "hard_currency"}));
    EXPECT_EQ(ParamText("goods_change", "value"), "-30");
    EXPECT_EQ(ParamText("hard_currency", "value"), "-30");
    ProfileEntity* anonymous = contexts->profile().CreateEntity();
    // This entity has goods but no spend source, so the collector logs the message and returns
    // without a report, and the event count stays at two.
    anonymous->AddPowerupHint(1);
    LogCapture log;
    AnalyticsHelpers::SpendSystem_Collect(*contexts, *anonymous, &anonymous->powerupHint());
    EXPECT_TRUE(log.Contains("SpendIntent must have a spendSource"));
    EXPECT_EQ(EventNames().size(), 2u);
}

// Runs the same start twice, once for each state of the not-first-start flag, and expects exactly
// one "technical" event each time.
TEST_F(AnalyticsSystemsTest, TheFirstStartIsReportedOnceWithItsFirstTimeFlag) {
    for (bool notFirst : {false, true}) {
        sdk::AppAnalyticsSdk::ClearForTest();
        contexts->profile().isNotAFirstStart(notFirst);
        AnyServicesStartedEventSystem events(*contexts);
        FirstStartAnalyticsSystem system(*contexts);
        system.Initialize();
        // The flag is still true from the first round in the second one, so it is lowered first to
        // make the next line a real change.
        contexts->manage().isServicesStarted(false);
        contexts->manage().isServicesStarted(true);
        events.Execute();
        // The second Execute has no new change to deliver; a repeated event would show up as a
        // second "technical".
        events.Execute();
        EXPECT_EQ(EventNames(), Strings{"technical"});
        // Step 0 padded to two digits, then the underscore, with no step name after it.
        EXPECT_EQ(ParamText("technical", "step_name"), "00_");
        // The system is torn down while the event system and the contexts it works with still
        // exist.
        system.TearDown();
    }
}

}  // namespace
}  // namespace qb
