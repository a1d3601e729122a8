// Behaviour carried by the profile's hand-written components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/random/rand.h"
#include "core/time/clock.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_components.h"
#include "model/root/Contexts.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// Exercises the logic that profile components carry themselves: goods amounts, seeds, battle pass
// progress, state predicates and small value types. Most tests build a component directly. Those
// about pooling go through Contexts and a profile entity, because the entity's add, replace and
// remove accessors are what recycle instances. Tests of the seed and of immortality also depend on
// a global generator or clock, which they set up first.
TEST(ProfileGoodsTest, EveryGoodsComponentReportsItsOwnClassAndAmount) {
    struct Row {
        const char* className;
        std::function<std::unique_ptr<ecs::IComponent>()> make;
    };
    // The argument serves only to name a type: decltype(tag) picks the class, and the returned
    // lambda builds a new component on each call.
    auto of = [](auto tag) { return [] { return std::unique_ptr<ecs::IComponent>(new decltype(tag)()); }; };
    const Row rows[] = {
        {"CoinsComponent", of(CoinsComponent{})},
        {"DiamondsComponent", of(DiamondsComponent{})},
        {"HeartsComponent", of(HeartsComponent{})},
        {"ImmortalityComponent", of(ImmortalityComponent{})},
        {"PowerupUndoComponent", of(PowerupUndoComponent{})},
        {"PowerupHintComponent", of(PowerupHintComponent{})},
        {"PowerupRandComponent", of(PowerupRandComponent{})},
        {"PowerupDrop3Component", of(PowerupDrop3Component{})},
        {"PowerupSlotComponent", of(PowerupSlotComponent{})},
        {"BattlePassTicketComponent", of(BattlePassTicketComponent{})},
        {"BattlePassKeyComponent", of(BattlePassKeyComponent{})},
        {"NoInterstitialsComponent", of(NoInterstitialsComponent{})},
    };
    ProfileComponentsLookup::componentTypes();  // registers the class names
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        auto component = row.make();
        // The cast gives null when a class does not implement the interface, hence the ASSERT
        // before goods is used.
        auto* goods = dynamic_cast<IGoodsItem*>(component.get());
        ASSERT_NE(goods, nullptr);
        EXPECT_EQ(goods->Type()->name(), row.className);
        EXPECT_EQ(goods->Type(), ecs::TypeOf(*component));
        EXPECT_EQ(goods->Amount(), 0);
        goods->OverrideAmount(-4);  // stored as given
        EXPECT_EQ(goods->Amount(), -4);
    }
}

TEST(ProfileGoodsTest, PowerupsDeriveFromTheirBaseButReportTheirOwnClass) {
    // Registered again here so that the test does not rely on the one above having run, since a
    // filter may select it alone.
    ProfileComponentsLookup::componentTypes();
    PowerupSlotComponent slot;
    slot.amount = 2;
    // Read through the base on purpose: Type() must be overridden by the derived class, or the
    // answer would be PowerupComponent.
    PowerupComponent& base = slot;
    EXPECT_EQ(base.Type(), ecs::TypeOf<PowerupSlotComponent>());
    EXPECT_NE(base.Type(), ecs::TypeOf<PowerupComponent>());
    EXPECT_TRUE(ecs::TypeOf<PowerupSlotComponent>()->IsA(ecs::TypeOf<PowerupComponent>()));
    EXPECT_EQ(base.Amount(), 2);
    // The piggy bank's savings have the same shape but are no goods item.
    PiggyComponent piggy;
    // Goes through IComponent first so that the interface is looked up at run time, as in the
    // goods test.
    EXPECT_EQ(dynamic_cast<IGoodsItem*>(static_cast<ecs::IComponent*>(&piggy)), nullptr);
}

// The generator is shared by the whole process. Resetting it in the destructor also covers a test
// that an assertion ends early, so no seed leaks into later tests.
class CompetitionSeedTest : public ::testing::Test {
protected:
    ~CompetitionSeedTest() override { Rand::ResetGlobal(); }
};

TEST_F(CompetitionSeedTest, TheSeedIsDrawnFromTheGlobalGeneratorAtConstruction) {
    Rand::ResetGlobal();
    EXPECT_EQ(CompetitionComponent().RandomSeed, 0) << "no global generator yet";

    Rand::InitState(1234);
    // A second generator with the same seed predicts the draws. Since the two components match the
    // first and second number in turn, each construction takes exactly one draw from the global
    // generator.
    Rand expected(1234);
    const int first = expected.Int();
    const int second = expected.Int();
    EXPECT_EQ(CompetitionComponent().RandomSeed, first);
    EXPECT_EQ(CompetitionComponent().RandomSeed, second);
}

TEST_F(CompetitionSeedTest, APooledInstanceKeepsTheSeedDrawnWhenItsCompetitionFinished) {
    Rand::InitState(77);
    Contexts contexts;
    ProfileEntity* entity = contexts.profile().CreateEntity();

    entity->AddCompetition(nullptr, eCompetitionType::Short, 0, 0);
    // Kept as a pointer so that its identity can be compared after the instance has been through
    // the pool.
    CompetitionComponent* component = &entity->competition();
    // Any non-null entity would do here. The caches are filled only to show that RedrawSeed clears
    // them.
    component->_competitionEntity = entity;
    component->_player = entity;
    const int drawn = component->RandomSeed;

    // Finishing: a new seed and no caches before the instance goes back to the pool.
    component->RedrawSeed();
    const int redrawn = component->RandomSeed;
    EXPECT_NE(redrawn, drawn);
    EXPECT_EQ(component->_competitionEntity, nullptr);
    EXPECT_EQ(component->_player, nullptr);
    entity->RemoveCompetition();

    // The add accessor takes neither the seed nor the caches.
    entity->AddCompetition(nullptr, eCompetitionType::Long, 0, 0);
    // The pool hands back the same object, so its constructor does not run again and no new seed
    // is drawn. Without RedrawSeed before the removal, the next competition would start with the
    // seed of the last one.
    EXPECT_EQ(&entity->competition(), component);
    EXPECT_EQ(entity->competition().RandomSeed, redrawn);
    EXPECT_EQ(entity->competition().Type, eCompetitionType::Long);
}

TEST(BattlePassComponentTest, ReplacingTheSettingsLeavesProgressToThePooledInstance) {
    // Only the settings are an accessor argument; progress is changed in place.
    Contexts contexts;
    ProfileEntity* pass = contexts.profile().CreateEntity();
    pass->AddBattlePass(nullptr);
    pass->battlePass().InitCollectedStates(2);
    pass->battlePass().OnKeysShown(5);
    // The pool is empty at this point, so a new instance takes over. The second replace brings
    // back the first instance with its 5 shown keys and 2 states. Progress is therefore not
    // cleared by a replace; InitCollectedStates has to do it.
    pass->ReplaceBattlePass(nullptr);  // the previous instance goes back to the pool
    pass->ReplaceBattlePass(nullptr);  // and comes out again
    EXPECT_EQ(pass->battlePass()._keysShown, 5);
    EXPECT_EQ(pass->battlePass()._baseCollected.size(), 2u);
}

TEST(CompetitionStateTest, PredicatesGroupTheStates) {
    using S = CompetitionStateComponent::eState;
    struct Row {
        S state;
        bool showFirst, notActive, active, newOrActive, finished, closed, toDelete;
    };
    // The groups overlap. ShowFirst, NotActive, Activate and Active make up "new or active", and
    // the last two of these count as active. ToDelete is also closed, so a check for IsClosed
    // alone does not tell it from Closed.
    const Row rows[] = {
        {S::ShowFirst, true, false, false, true, false, false, false},
        {S::NotActive, false, true, false, true, false, false, false},
        {S::Activate, false, false, true, true, false, false, false},
        {S::Active, false, false, true, true, false, false, false},
        {S::Finished, false, false, false, false, true, false, false},
        {S::Closed, false, false, false, false, false, true, false},
        {S::ToDelete, false, false, false, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        CompetitionStateComponent c;
        c.value = row.state;
        EXPECT_EQ(c.NeedShowFirst(), row.showFirst);
        EXPECT_EQ(c.IsNotActive(), row.notActive);
        EXPECT_EQ(c.IsActive(), row.active);
        EXPECT_EQ(c.IsNewOrActive(), row.newOrActive);
        EXPECT_EQ(c.IsFinished(), row.finished);
        EXPECT_EQ(c.IsClosed(), row.closed);
        EXPECT_EQ(c.IsToDelete(), row.toDelete);
    }
    // Pins the number of the last state: a state inserted before it without an explicit value
    // would shift it.
    EXPECT_EQ(static_cast<int>(S::ToDelete), 6);
}

TEST(BattlePassComponentTest, StartingAPassResetsProgressButNotTheFirstScroll) {
    BattlePassComponent pass;
    pass.InitCollectedStates(3);
    pass.SetCollected(1, true);
    // With three entries the valid indices are 0 to 2. Index 7 neither throws nor grows the lists,
    // and reading index -1 below simply gives false.
    pass.SetCollected(7, false);  // outside: ignored
    pass.OnX2Started();
    pass.OnBankCollected();
    pass.OnKeysShown(12);
    pass.OnFirstScrollShow();
    EXPECT_TRUE(pass.IsCollected(1, true));
    // The second argument selects one of two separate lists, so collecting index 1 in one leaves
    // it open in the other.
    EXPECT_FALSE(pass.IsCollected(1, false));
    EXPECT_FALSE(pass.IsCollected(-1, true));

    // A new pass may have a different length: both lists are rebuilt with 4 open entries rather
    // than extended from 3.
    pass.InitCollectedStates(4);
    EXPECT_EQ(pass._baseCollected, std::vector<bool>(4, false));
    EXPECT_EQ(pass._goldCollected, std::vector<bool>(4, false));
    EXPECT_FALSE(pass._x2Started);
    EXPECT_FALSE(pass._bankCollected);
    EXPECT_EQ(pass._keysShown, 0);
    EXPECT_TRUE(pass._firstScrollShown);
}

TEST(ProgressComponentsTest, RecentResultsCountWinsMinusLosses) {
    struct Row {
        std::vector<bool> queue;
        int count;
    };
    // Each win adds 1 and each loss takes 1 away: nine wins and one loss give 9 - 1 = 8, and ten
    // losses give -10. Parentheses build ten equal entries, while braces list them one by one.
    const Row rows[] = {
        {{}, 0},
        {std::vector<bool>(10, true), 10},
        {{true, true, true, true, true, true, true, true, true, false}, 8},
        {std::vector<bool>(10, false), -10},
        {{false, true}, 0},
    };
    for (const Row& row : rows) {
        AvgStreakComponent streak;
        streak.queue = row.queue;
        EXPECT_EQ(streak.count(), row.count);
    }
}

TEST(ProgressComponentsTest, OnlyTheExactPackNameIsClassic) {
    struct Row {
        const char* pack;
        bool classic;
    };
    for (Row row : {Row{"Levels", true}, Row{"levels", false}, Row{"", false}, Row{"MiniGame1", false}}) {
        PermLevelPackComponent pack;
        pack.value = row.pack;
        EXPECT_EQ(pack.IsClassic(), row.classic) << row.pack;
    }
}

TEST(ProgressComponentsTest, ImmortalityIsActiveUpToAndIncludingItsEnd) {
    ManualClock clock;
    // isActive() takes no time argument, so the manual clock has to be installed first. Declared
    // after clock, this object is destroyed before the clock it refers to.
    ScopedClock installed(clock);
    ImmortalityUntilComponent until;
    until.value = clock.LocalNow() + TimeSpan::FromMinutes(30);
    EXPECT_TRUE(until.isActive());
    clock.AdvanceWall(TimeSpan::FromMinutes(30));
    EXPECT_TRUE(until.isActive()) << "at the end itself";
    // One unit past the end is enough to turn it off, so the end itself is the last active moment.
    clock.AdvanceWall(TimeSpan(1));
    EXPECT_FALSE(until.isActive());
}

TEST(OfferChainComponentTest, KnowsItsOfferAndWhenEverySlotIsBought) {
    EXPECT_EQ(OfferChainComponent::OfferId().ToString(), "offers.chain_offer");
    OfferChainComponent chain;
    // Zero bought slots already match zero slots, so an empty chain reads as fully bought.
    EXPECT_TRUE(chain.BoughtEverything()) << "no slots";
    chain.Slots.resize(2);
    chain.BoughtSlotsCount = 1;
    EXPECT_FALSE(chain.BoughtEverything());
    chain.BoughtSlotsCount = 2;
    EXPECT_TRUE(chain.BoughtEverything());
}

TEST(SkinSetTest, KeepsEachSkinOnceInPurchaseOrder) {
    SkinSet skins;
    EXPECT_TRUE(skins.Add(SkinID("red")));
    EXPECT_TRUE(skins.Add(SkinID("blue")));
    EXPECT_FALSE(skins.Add(SkinID("red")));
    EXPECT_EQ(skins.Count(), 2);
    EXPECT_TRUE(skins.Contains(SkinID("blue")));
    EXPECT_FALSE(skins.Contains(SkinID("Blue")));
    std::vector<std::string> order;
    for (const auto& skin : skins) order.push_back(skin.ToString());
    EXPECT_EQ(order, (std::vector<std::string>{"red", "blue"}));
    // Equality ignores purchase order, although iteration keeps it.
    EXPECT_EQ(skins, (SkinSet{SkinID("blue"), SkinID("red")}));
}

TEST(VersionTest, ParsesAndComparesWithAbsentPartsLowest) {
    struct Row {
        const char* lower;
        const char* higher;
    };
    // Parts compare as numbers, so 0.9 is below 0.10, where a text comparison would say the
    // opposite. An absent part ranks below an explicit zero, which puts 0.3.13 before 0.3.13.0.
    // ToString must keep that difference and not print the absent part.
    for (Row row : {Row{"0.3.13", "0.3.13.0"}, Row{"0.0", "0.3.13"}, Row{"0.5.9", "0.6.50"}, Row{"0.6.50", "1.0"},
                    Row{"0.9", "0.10"}}) {
        SCOPED_TRACE(std::string(row.lower) + " < " + row.higher);
        EXPECT_LT(Version::Parse(row.lower), Version::Parse(row.higher));
        EXPECT_EQ(Version::Parse(row.lower).ToString(), row.lower);
    }
    EXPECT_EQ(Version::Parse("0.6.50"), Version(0, 6, 50));
    // A version needs two to four parts, each a non-negative number. These inputs break that by
    // count, by an empty part, by letters or by a sign. TryParse reports it with an empty
    // optional, Parse with an exception.
    for (const char* bad : {"", "1", "1.", "1..2", "a.b", "1.2.3.4.5", "-1.2"}) {
        EXPECT_FALSE(Version::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(Version::Parse(bad), ArgumentException) << bad;
    }
}

}  // namespace
}  // namespace qb
