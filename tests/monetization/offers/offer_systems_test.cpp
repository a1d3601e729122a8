// The offers' clock: creation by level, the active and pause periods on the wall clock, the end
// of scripted offers, purchases, and the autoshow data of a running offer.
#include "monetization/offers/offer_systems.h"

#include <gtest/gtest.h>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/purchase.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/ProfileEventSystems.h"
#include "core/time/time_service.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_views.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

const TimeSpan kHour = TimeSpan::FromHours(1);

class OfferSystemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = OfferSettingsSO::FromJson(nlohmann::json::parse(R"({"offers": [
          {"offerId": "auto", "activationType": "Automatic", "startLevel": 3, "periodTimeSec": 3600,
           "repeatPeriodTimeSec": 7200, "autoshowId": "OffersAuto", "popupScreenId": "OfferFirstDeal"},
          {"offerId": "once", "activationType": "Automatic", "startLevel": 5, "periodTimeSec": 3600,
           "repeatPeriodTimeSec": 7200, "canBeBoughtOnce": true},
          {"offerId": "script", "startLevel": 4, "autoshowId": "OffersAuto", "popupScreenId": "OfferFirstDeal"},
          {"offerId": "forever", "activationType": "Automatic", "startLevel": 1},
          {"offerId": "bad", "activationType": "Sometimes"},
          {"offerId": "auto"}
        ]})"),
                                           "test");
        contexts.manage().SetTimeService(&time);
        events = std::make_unique<ProfileEventSystems>(contexts);
        current = contexts.profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(1);
    }
    void Start() {
        contexts.profile().isProfileReady(true);
        offers = std::make_unique<TemporaryOfferSystem>(contexts, settings);
        autoshow = std::make_unique<OffersAutoshowSystem>(contexts, settings);
        offers->Initialize();
        offers->Activate();
        Frame();
    }
    /// As the game's frame runs them: the due timers, the offers' step, the profile's events
    /// (which start the timers of end times set meanwhile), the autoshow.
    void Frame() {
        time.UpdateTimers();
        offers->Execute();
        events->Execute();
        autoshow->Execute();
        for (ManageEntity* e : contexts.manage().GetGroup(ManageMatcher::Bought()).GetEntities()) e->Destroy();
    }
    ProfileEntity* Offer(const std::string& id) { return contexts.profile().GetEntityWithOffer(OfferID(id)); }
    void Buy(const std::string& product) { ReportPurchase(contexts.manage(), ProductID(product), {}); }

    ManualClock clock;
    ScopedClock useClock{clock};
    EngineTimeService time;
    Contexts contexts;
    std::unique_ptr<ProfileEventSystems> events;
    ProfileEntity* current = nullptr;
    std::shared_ptr<OfferSettingsSO> settings;
    std::unique_ptr<TemporaryOfferSystem> offers;
    std::unique_ptr<OffersAutoshowSystem> autoshow;
};

TEST_F(OfferSystemsTest, LevelsOpenOffersInAssetOrderAndAutomaticOnesRunAtOnce) {
    EXPECT_EQ(settings->Offers().size(), 4u);  // the broken and the repeated entries are left out
    Start();
    ASSERT_NE(Offer("forever"), nullptr);
    EXPECT_TRUE(Offer("forever")->isActive());  // no period: active for good, no end time
    EXPECT_FALSE(Offer("forever")->hasEndTime());
    EXPECT_EQ(Offer("auto"), nullptr);
    current->ReplacePermLevel(5);
    Frame();
    ASSERT_NE(Offer("auto"), nullptr);
    ASSERT_NE(Offer("script"), nullptr);
    EXPECT_TRUE(Offer("auto")->isActive());
    EXPECT_EQ(Offer("auto")->endTime().value, DateTime::Now() + kHour);
    EXPECT_FALSE(Offer("script")->isActive());
    EXPECT_FALSE(Offer("script")->hasEndTime());
    EXPECT_TRUE(Offer("once")->isActive());

    // Active and pause alternate on the wall clock.
    clock.AdvanceWall(kHour);
    Frame();
    EXPECT_FALSE(Offer("auto")->isActive());
    EXPECT_EQ(Offer("auto")->endTime().value, DateTime::Now() + TimeSpan::FromHours(2));
    clock.AdvanceWall(TimeSpan::FromHours(2));
    Frame();
    EXPECT_TRUE(Offer("auto")->isActive());
}

TEST_F(OfferSystemsTest, AnOfferThatEndedWhileTheGameWasClosedStepsOnceFromNow) {
    current->ReplacePermLevel(3);
    ProfileEntity* saved = contexts.profile().CreateEntity();
    saved->AddOffer(OfferID("auto"));
    saved->isActive(true);
    saved->AddEndTime(DateTime::Now() - TimeSpan::FromDays(10));
    Start();
    EXPECT_FALSE(Offer("auto")->isActive());
    EXPECT_EQ(Offer("auto")->endTime().value, DateTime::Now() + TimeSpan::FromHours(2));
}

TEST_F(OfferSystemsTest, AScriptedOfferEndsAtItsLatestEndTime) {
    current->ReplacePermLevel(4);
    Start();
    ProfileEntity* script = Offer("script");
    script->isActive(true);
    script->ReplaceEndTime(DateTime::Now() + kHour);
    Frame();
    script->ReplaceEndTime(DateTime::Now() + TimeSpan::FromHours(3));  // the owner moves it
    Frame();  // and the clock is told of it within its frame
    clock.AdvanceWall(TimeSpan::FromHours(2));
    Frame();
    EXPECT_TRUE(script->isActive());
    clock.AdvanceWall(kHour);
    Frame();
    EXPECT_FALSE(script->isActive());
    EXPECT_FALSE(script->hasEndTime());
}

// The wall timer of the time it was told steps the offer: an end time written in place tells
// nobody. A clock that has gone leaves no timer and no listener behind.
TEST_F(OfferSystemsTest, AnOfferStepsAtTheEndTimeItWasToldOf) {
    current->ReplacePermLevel(4);
    Start();
    ProfileEntity* script = Offer("script");
    script->isActive(true);
    script->ReplaceEndTime(DateTime::Now() + kHour);
    Frame();
    script->endTime().value = DateTime::Now() + TimeSpan::FromHours(3);
    clock.AdvanceWall(TimeSpan::FromMinutes(59));
    Frame();
    EXPECT_TRUE(script->isActive());
    clock.AdvanceWall(TimeSpan::FromMinutes(2));
    Frame();
    EXPECT_FALSE(script->isActive());

    script->isActive(true);
    script->ReplaceEndTime(DateTime::Now() + kHour);
    Frame();
    offers.reset();
    EXPECT_EQ(contexts.profile().GetGroup(ProfileMatcher::AnyEndTimeListener()).count(), 0);
    clock.AdvanceWall(TimeSpan::FromHours(2));
    time.UpdateTimers();
    EXPECT_TRUE(script->isActive()) << "nobody steps it";
    autoshow.reset();
}

TEST_F(OfferSystemsTest, PurchasesStepOffersAndOnceOnlyOnesNeverComeBack) {
    current->ReplacePermLevel(5);
    Start();
    // Bought in its pause, an automatic offer runs a full period from now.
    clock.AdvanceWall(kHour);
    Frame();
    ASSERT_FALSE(Offer("auto")->isActive());
    clock.AdvanceWall(TimeSpan::FromMinutes(30));
    Buy("auto");
    Frame();
    EXPECT_TRUE(Offer("auto")->isActive());
    EXPECT_EQ(Offer("auto")->endTime().value, DateTime::Now() + kHour);

    Buy("once");
    ProfileFlags::SetOnce(contexts.profile(), ProfileFlags::ProductBought(ProductID("once")));
    Frame();
    EXPECT_EQ(Offer("once"), nullptr);
    current->ReplacePermLevel(6);
    Frame();
    EXPECT_EQ(Offer("once"), nullptr);
    // Also in a new run.
    offers = std::make_unique<TemporaryOfferSystem>(contexts, settings);
    offers->Initialize();
    Frame();
    EXPECT_EQ(Offer("once"), nullptr);
}

TEST_F(OfferSystemsTest, LevelsOfOtherPacksOpenNothing) {
    Start();
    current->AddPermLevelPack("Events");
    current->ReplacePermLevel(9);
    Frame();
    EXPECT_EQ(Offer("auto"), nullptr);
    current->ReplacePermLevelPack("Levels");
    current->ReplacePermLevel(10);
    Frame();
    EXPECT_NE(Offer("auto"), nullptr);
}

TEST_F(OfferSystemsTest, ARunningOfferCarriesItsPopupUntilItStops) {
    current->ReplacePermLevel(5);
    Start();
    ProfileEntity* a = Offer("auto");
    ASSERT_TRUE(a->hasUIAutoshowID());
    EXPECT_EQ(a->uIAutoshowID().id, "OffersAuto");
    EXPECT_EQ(a->uIAutoshowPopup().screenId, "OfferFirstDeal");
    auto props = std::dynamic_pointer_cast<UIOfferFirstDealProperties>(a->uIAutoshowPopup().screenProperties);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->offerId, OfferID("auto"));
    EXPECT_FALSE(Offer("once")->hasUIAutoshowID());    // no autoshow id
    EXPECT_FALSE(Offer("script")->hasUIAutoshowID());  // not running
    // A second running offer of the same autoshow id waits for the first to stop.
    ProfileEntity* script = Offer("script");
    script->isActive(true);
    script->ReplaceEndTime(DateTime::Now() + TimeSpan::FromHours(2));
    Frame();
    EXPECT_FALSE(script->hasUIAutoshowID());
    clock.AdvanceWall(kHour);
    Frame();
    EXPECT_FALSE(a->hasUIAutoshowID());
    EXPECT_FALSE(a->hasUIAutoshowPopup());
    EXPECT_TRUE(script->hasUIAutoshowID());
}

TEST_F(OfferSystemsTest, ScreensNamedByTheSettingAreRecordedAndPreloadedOnlyWhenAsked) {
    settings = OfferSettingsSO::FromJson(nlohmann::json::parse(R"({"offers": [
      {"offerId": "both", "activationType": "Automatic", "startLevel": 1, "periodTimeSec": 3600, "repeatPeriodTimeSec": 60,
       "autoshowId": "A", "popupScreenId": "OfferFirstDeal", "panelScreenId": "OfferPanel"},
      {"offerId": "panel", "startLevel": 1, "autoshowId": "B", "panelScreenId": "OfferPanel"},
      {"offerId": "unnamed", "startLevel": 1, "panelScreenId": "OfferPanel"}]})"), "test");
    auto preloads = [&] {
        std::vector<std::string> out;
        for (ProfileEntity* e : contexts.profile().GetEntities())
            if (e->hasUIPreloadIntent()) {
                out.push_back(e->uIPreloadIntent().screenId);
                e->Destroy();
            }
        return out;
    };
    Start();
    ProfileEntity* both = Offer("both");
    ASSERT_TRUE(both->hasUIAutoshowPanel());
    EXPECT_EQ(both->uIAutoshowPanel().screenId, "OfferPanel");
    auto props = std::dynamic_pointer_cast<UIOfferPanelProperties>(both->uIAutoshowPanel().panelProperties);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->offerId, OfferID("both"));
    EXPECT_TRUE(both->hasUIAutoshowPopup());
    EXPECT_TRUE(preloads().empty()) << "nobody asked";

    // Started with a preload request (as the tiered offer starts its offers): both screens.
    ProfileEntity* panel = Offer("panel");
    panel->isUIAutoshowNeedPreload(true);
    panel->isActive(true);
    Frame();
    EXPECT_TRUE(panel->hasUIAutoshowPanel());
    EXPECT_FALSE(panel->hasUIAutoshowPopup());
    EXPECT_EQ(preloads(), std::vector<std::string>{"OfferPanel"});
    both->isUIAutoshowNeedPreload(true);
    clock.AdvanceWall(TimeSpan::FromHours(1));  // a minute's pause, then the next period
    Frame();
    EXPECT_FALSE(both->hasUIAutoshowPanel());
    clock.AdvanceWall(TimeSpan::FromMinutes(1));
    Frame();
    EXPECT_TRUE(both->isActive());
    EXPECT_EQ(preloads(), (std::vector<std::string>{"OfferFirstDeal", "OfferPanel"}));

    // No autoshow id: no record, whatever the screens.
    Offer("unnamed")->isActive(true);
    Frame();
    EXPECT_FALSE(Offer("unnamed")->hasUIAutoshowPanel());
}

}  // namespace
}  // namespace qb
