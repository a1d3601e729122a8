// The piggy bank's rules over fresh contexts: fills per win up to the limit, going on sale when
// full, the purchase that moves it on, the end of its sale, and settings that fall back.
#include "monetization/piggy/piggy_systems.h"

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/systems/feature.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/store/store_catalogue.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// Plays the piggy bank frame by frame, with the offer, moneybox, event and cleanup systems joined
// in one Feature over fresh contexts. A test puts an amount on the piggy entity, Fill and Bought
// leave requests in the manage context, and Frame lets the systems answer them and then cleans up.
// Results are read mainly from the piggy entity. Several checks come after two frames, to let the
// effects settle. The settings tests at the end parse the levels without running any system.
std::shared_ptr<MoneyboxSettingsSO> TwoLevels() {
    return MoneyboxSettingsSO::FromJson(nlohmann::json::parse(R"({"levels": [
        {"productId": "p1", "limit": 1000, "multiplicator": 1},
        {"productId": "p2", "limit": 2000, "multiplicator": 1.25}]})"), "test");
}

std::shared_ptr<OfferSettingsSO> PiggyOffer(float period, float repeat) {
    // The inner braces make "offers" an array holding one object. The period is the length of a
    // sale, the repeat time that of the pause after it.
    nlohmann::json j = {{"offers", {{{"offerId", "offers.piggy"}, {"activationType", "Script"}, {"startLevel", 2},
                                     {"periodTimeSec", period}, {"repeatPeriodTimeSec", repeat}}}}};
    return OfferSettingsSO::FromJson(j, "test");
}

class PiggySystemsTest : public ::testing::Test {
protected:
    void SetUp() override { Build(3600.f, 600.f); }
    void Build(float period, float repeat) {
        // The old systems are torn down and replaced while the contexts they were built on still
        // exist; swapping the contexts first would leave them with dead references. Entity
        // pointers taken before a rebuild are invalid after it.
        if (systems) systems->TearDown();
        systems = std::make_unique<Feature>();
        contexts = std::make_unique<Contexts>();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(5);
        contexts->profile().isProfileReady(true);
        piggy = contexts->profile().CreateEntity();
        piggy->AddOffer(OfferID("offers.piggy"));
        auto offers = PiggyOffer(period, repeat);
        systems->Add(std::make_unique<TemporaryOfferSystem>(*contexts, offers));
        systems->Add(std::make_unique<MoneyboxProgressiveSystem>(*contexts, settings));
        systems->Add(std::make_unique<MoneyboxSystem>(*contexts, offers, settings));
        systems->Add(std::make_unique<ProfileEventSystems>(*contexts));
        systems->Add(std::make_unique<ManageEventSystems>(*contexts));
        systems->Add(std::make_unique<ManageCleanupSystems>(*contexts));
        systems->Initialize();
    }
    void TearDown() override {
        if (systems) systems->TearDown();
        systems.reset();
    }
    void Frame() {
        systems->Execute();
        systems->Cleanup();
    }
    void Fill(int value) { contexts->manage().CreateEntity()->AddPiggyFillIntent(value); }
    void Bought(const char* product) { contexts->manage().CreateEntity()->AddBought(ProductID(product), GoodsItemList{}); }

    ManualClock clock;
    // Time stands still until a test advances it, so end times can be compared with
    // DateTime::Now() for equality.
    ScopedClock useClock{clock};
    std::shared_ptr<MoneyboxSettingsSO> settings = TwoLevels();
    std::unique_ptr<Contexts> contexts;
    std::unique_ptr<Feature> systems;
    ProfileEntity* current = nullptr;
    ProfileEntity* piggy = nullptr;
};

TEST_F(PiggySystemsTest, EachWinFillsUpToTheLimitAndAFullPiggyGoesOnSaleForItsPeriod) {
    struct Case {
        int start;
        std::vector<int> fills;
        int amount;
        bool onSale;
    };
    // Two fills of 600 make 1200 and are cut to 1000. A fill of -300 leaves 500 rather than 200. A
    // piggy goes on sale at its limit and not before, so 999 stays off it and gets no end time.
    const Case cases[] = {
        {0, {100}, 100, false},
        {950, {100}, 1000, true},         // cut to the limit
        {0, {600, 600}, 1000, true},      // two wins in one frame
        {999, {0}, 999, false},
        {500, {-300}, 500, false},        // nothing taken out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Build(3600.f, 600.f);
        piggy->AddPiggy(c.start);
        Frame();
        for (int v : c.fills) Fill(v);
        Frame();
        Frame();
        EXPECT_EQ(piggy->piggy().amount, c.amount);
        EXPECT_EQ(piggy->isActive(), c.onSale);
        EXPECT_EQ(piggy->hasEndTime(), c.onSale);
        if (c.onSale) {
            EXPECT_EQ(piggy->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(3600));
            EXPECT_EQ(piggy->product().id, ProductID("p1"));
        }
    }
}

// The result goes up to the next whole number, not to the nearest: 0.333 gives 33.3 and so 34. A
// float holds 1.25 exactly, so 125 is not pushed to 126. Rates of zero and below give 0.
TEST_F(PiggySystemsTest, DiamondsPerWinAreTheRateTimesAHundredRoundedUp) {
    for (auto [rate, diamonds] : {std::pair{1.f, 100}, {1.25f, 125}, {0.333f, 34}, {2.f, 200}, {0.f, 0}, {-1.f, 0}})
        EXPECT_EQ(DiamondsPerWin(rate), diamonds) << rate;
}

TEST_F(PiggySystemsTest, WithoutAPiggyTheFillsAreDropped) {
    Fill(100);
    Frame();
    EXPECT_FALSE(piggy->hasPiggy());
    EXPECT_EQ(PiggyAmount(contexts->profile()), 0);
    // The fills are gone after their frame, so a piggy that appears later does not receive them.
    EXPECT_TRUE(contexts->manage().GetGroup(ManageMatcher::PiggyFillIntent()).GetEntities().empty());
}

TEST_F(PiggySystemsTest, AnEndTimeLeftByThePauseEndsTheSaleInsteadOfANewPeriod) {
    // The pause still has 120 seconds to run when 900 and 100 fill the piggy. The sale takes over
    // that end time, so it lasts 120 seconds and not the full 3600.
    const DateTime pauseEnd = DateTime::Now() + TimeSpan::FromSeconds(120);
    piggy->AddEndTime(pauseEnd);
    piggy->AddPiggy(900);
    Fill(100);
    Frame();
    Frame();
    ASSERT_TRUE(piggy->isActive());
    EXPECT_EQ(piggy->endTime().value, pauseEnd);
    // When it passes the sale stops, the savings go and the next pause starts.
    clock.AdvanceWall(TimeSpan::FromSeconds(121));
    Frame();
    Frame();
    EXPECT_FALSE(piggy->isActive());
    EXPECT_FALSE(piggy->hasPiggy());
    ASSERT_TRUE(piggy->hasEndTime());
    // Counted from the frame that noticed the end, one second late, and not from pauseEnd.
    EXPECT_EQ(piggy->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(600));
}

TEST_F(PiggySystemsTest, BuyingThePiggyMovesItToTheNextLevelAndTheLastLevelStays) {
    // A full amount is enough to start the sale; no fill has to arrive.
    piggy->AddPiggy(1000);
    Frame();
    Frame();
    ASSERT_TRUE(piggy->isActive());
    EXPECT_EQ(settings->currentMaxAmount(contexts->profile()), 1000);

    Bought("other");  // another product leaves the piggy alone
    Frame();
    EXPECT_TRUE(piggy->isActive());
    EXPECT_FALSE(piggy->hasBoughtCount());

    Bought("p1");
    Frame();
    Frame();
    // The count serves as the index of the current level: 1 selects p2 with its limit of 2000 and
    // rate of 1.25.
    EXPECT_EQ(piggy->boughtCount().value, 1);
    EXPECT_FALSE(piggy->isActive());
    EXPECT_EQ(piggy->product().id, ProductID("p2"));
    EXPECT_FALSE(piggy->hasPiggy());  // the next win starts an empty piggy at the new limit
    EXPECT_EQ(settings->currentMaxAmount(contexts->profile()), 2000);
    EXPECT_FLOAT_EQ(settings->currentMultiplicator(contexts->profile()), 1.25f);
    EXPECT_EQ(piggy->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(600));

    // No time has passed since the pause began, yet the piggy goes on sale again: reaching the
    // limit starts a sale, not the end of the pause.
    SetPiggyAmount(contexts->profile(), 2000);
    Frame();
    Frame();
    ASSERT_TRUE(piggy->isActive());
    EXPECT_EQ(piggy->product().id, ProductID("p2"));
    Bought("p2");
    Frame();
    EXPECT_EQ(piggy->boughtCount().value, 1);  // the last level
    EXPECT_EQ(piggy->product().id, ProductID("p2"));
    EXPECT_FALSE(piggy->isActive());
}

TEST_F(PiggySystemsTest, APiggyWithoutProductGetsTheCurrentOneAtTheStart) {
    Contexts fresh;
    ProfileEntity* p = fresh.profile().CreateEntity();
    p->AddOffer(OfferID("offers.piggy"));
    p->AddBoughtCount(7);  // beyond the last level: clamped
    MoneyboxProgressiveSystem progressive(fresh, settings);
    // Initialize alone sets the product, with no frame run: 7 is held to the last index, 1, which
    // is p2.
    progressive.Initialize();
    EXPECT_EQ(p->product().id, ProductID("p2"));
    progressive.TearDown();
}

TEST(PiggySettingsTest, BrokenLevelsAreLeftOutWithALogAndNoneLeftFallsBackToOneLevel) {
    struct Case {
        const char* json;
        int levels;
        int firstLimit;
        int errors;
    };
    // Each broken level logs one error, and having none left logs one more: the third case has
    // four broken levels and so five errors. Where "levels" is empty or the shape is wrong there
    // is just the one, and the fallback's limit is 1000.
    const Case cases[] = {
        {R"({"levels": [{"productId": "a", "limit": 500}]})", 1, 500, 0},
        {R"({"levels": [{"productId": "", "limit": 500}, {"productId": "b", "limit": 700, "multiplicator": 2}]})", 1, 700, 1},
        {R"({"levels": [{"productId": "a", "limit": 0}, {"productId": "b", "limit": 10, "multiplicator": -1},
                        {"productId": "c", "limit": "many"}, {"limit": 10}]})", 1, 1000, 5},
        {R"({"levels": []})", 1, 1000, 1},
        {R"({"levels": 3})", 1, 1000, 1},
        {R"([1, 2])", 1, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        auto s = MoneyboxSettingsSO::FromJson(nlohmann::json::parse(c.json), "piggy.json");
        ASSERT_EQ(static_cast<int>(s->levels().size()), c.levels);
        EXPECT_EQ(s->levels()[0].limit, c.firstLimit);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains("piggy.json"));
        }
        Contexts contexts;
        EXPECT_EQ(s->maxProgression(), c.levels - 1);
        EXPECT_FALSE(s->currentProductId(contexts.profile()).ToString().empty());
    }
}

TEST(PiggySettingsTest, TheShippedLevelsAreSoldByTheCatalogue) {
    LogCapture log;
    auto s = MoneyboxSettingsSO::LoadDefault();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_GE(s->levels().size(), 2u);
    auto catalogue = StoreCatalogue::LoadDefault().Settings();
    // The piggy's levels and the store's catalogue are loaded separately and joined by product id,
    // so a level added to the one needs its product in the other.
    for (const MoneyboxLevel& l : s->levels()) {
        EXPECT_NE(catalogue->GetProductByID(l.productId), nullptr) << l.productId.ToString();
    }
}

}  // namespace
}  // namespace qb
