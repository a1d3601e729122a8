// The offer chain's runs: the draw in step order, the end of a run by completion and by time,
// the pause, a purchase made outside the chain window, its settings and its saved slots.
#include "tests/monetization/offer_chain_fixture.h"

#include <set>

#include "app/persistence/save_file.h"
#include "core/base/log.h"
#include "monetization/offer_chain/offer_chain_save.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileMatcher.h"

namespace qb {
namespace {

using testing::OfferChainFixture;

// Drives the offer chain without its window: a scene event starts a run, TakeOfferChainSlot
// advances it directly, and frames let the systems notice what changed. Time passes by moving the
// wall clock, and the next frame then handles the expiry. The profile entity carries the state
// that the tests follow: the active flag, the drawn slots with their bought count, and an end time
// that marks the end of the run and later the end of the pause. The analytics spy confirms how
// many starts, ends and slots were reported.
class OfferChainTest : public OfferChainFixture {};

std::vector<OfferCostType> Costs(const OfferChainComponent& chain) {
    std::vector<OfferCostType> out;
    // A null slot is listed as Free, so the result keeps one entry per slot and positions still
    // match the step order.
    for (const auto& s : chain.Slots) out.push_back(s ? s->CostType() : OfferCostType::Free);
    return out;
}

TEST_F(OfferChainTest, ASceneStartsARunWhoseSlotsFollowTheStepsNotTheirStoredOrder) {
    ProfileEntity* e = Entity();
    ASSERT_NE(e, nullptr) << "made by the offers' clock at the start level";
    EXPECT_FALSE(e->isActive());
    EnterScene();
    ASSERT_TRUE(e->isActive());
    // The equality can be exact because the clock has not moved since the scene started the run.
    EXPECT_EQ(e->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(3600));
    ASSERT_TRUE(e->hasOfferChain());
    // The steps are stored as 3, 1, 2 with the costs Diamonds, Free, Purchase; sorted by key they
    // become Free, Purchase, Diamonds.
    EXPECT_EQ(Costs(e->offerChain()), (std::vector<OfferCostType>{OfferCostType::Free, OfferCostType::Purchase, OfferCostType::Diamonds}));
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 0);
    EXPECT_EQ(spy.starts, 1);
    bool preloaded = false;
    for (ProfileEntity* p : run->contexts->profile().GetGroup(ProfileMatcher::UIPreloadIntent()).GetEntities())
        preloaded |= p->uIPreloadIntent().screenId == "OfferChain";
    EXPECT_TRUE(preloaded);

    // The first step has two variants: runs get each about half of the time.
    auto settings = OfferChainSettingsSO::FromJson(testing::ChainSteps(), "test");
    // With even odds, 400 draws give about 200 coin variants with a standard deviation of 10, so
    // the limits 150 and 250 lie five deviations out. The fixture also seeds the generator with 7,
    // which keeps the outcome repeatable.
    int coinsFirst = 0;
    for (int i = 0; i < 400; ++i) {
        auto slots = DrawOfferChainSlots(*settings);
        ASSERT_EQ(slots.size(), 3u);
        coinsFirst += slots[0]->Rewards()->reward()[0]->Type() == WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::CoinsComponent);
    }
    EXPECT_GT(coinsFirst, 150);
    EXPECT_LT(coinsFirst, 250);
}

TEST_F(OfferChainTest, ARunEndsWhenEverySlotIsTakenOrItsTimeRunsOutThenPauses) {
    ProfileEntity* e = Entity();
    EnterScene();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(TakeOfferChainSlot(run->contexts->profile()));
    // Slot numbers are reported from 1, while BoughtSlotsCount starts at 0 and is also the index
    // of the current slot.
    EXPECT_EQ(spy.slotNumbers, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(e->isActive()) << "the last slot ends the run";
    EXPECT_FALSE(TakeOfferChainSlot(run->contexts->profile()));
    // Taking the last slot clears the active flag at once, but the end report, the removal of the
    // slots and the start of the pause come with the next frame.
    run->Frame();
    ASSERT_EQ(spy.ends.size(), 1u);
    EXPECT_TRUE(spy.ends[0].bought);
    EXPECT_EQ(spy.ends[0].lots, AnalyticsValue(std::int32_t{3}));
    EXPECT_FALSE(e->hasOfferChain());
    // The same field now holds the end of the pause, 600 seconds from now, instead of the end of
    // the run.
    EXPECT_EQ(e->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(600));

    // Pausing: a scene does not start a run until the pause is over.
    EnterScene();
    EXPECT_FALSE(e->isActive());
    // One second past the 600-second pause. The frame only clears the end time; it takes another
    // scene to start the second run.
    clock.AdvanceWall(TimeSpan::FromSeconds(601));
    run->Frame();
    EXPECT_FALSE(e->hasEndTime());
    EnterScene();
    ASSERT_TRUE(e->isActive());
    EXPECT_EQ(spy.starts, 2);
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 0) << "a fresh run";

    // Two slots, then the time runs out.
    TakeOfferChainSlot(run->contexts->profile());
    TakeOfferChainSlot(run->contexts->profile());
    clock.AdvanceWall(TimeSpan::FromSeconds(3601));
    run->Frame();
    ASSERT_EQ(spy.ends.size(), 2u);
    // A run counts as bought only when it is completed: two of three slots still end with false,
    // and the number taken goes into lots_bought.
    EXPECT_FALSE(spy.ends[1].bought);
    EXPECT_EQ(spy.ends[1].lots, AnalyticsValue(std::int32_t{2}));
    EXPECT_FALSE(e->isActive());
    EXPECT_FALSE(e->hasOfferChain());
    EXPECT_EQ(e->endTime().value, DateTime::Now() + TimeSpan::FromSeconds(600));
}

TEST_F(OfferChainTest, WithoutARepeatPeriodATimedOutRunStartsAgainAtTheNextScene) {
    // The repeat period is fixed when the offer settings are built, so the run is made again with
    // 0. Entity() must be read after this, because it looks in the new run's contexts.
    MakeRun({}, false, 0.f);
    ProfileEntity* e = Entity();
    EnterScene();
    clock.AdvanceWall(TimeSpan::FromSeconds(3601));
    run->Frame();
    // With no pause to wait for, the frame that ends the run leaves no end time, and the next
    // scene can start a new one.
    EXPECT_FALSE(e->hasEndTime());
    EnterScene();
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(spy.starts, 2);
}

TEST_F(OfferChainTest, APurchaseFromTheShopTakesTheCurrentPurchaseSlotOnly) {
    ProfileEntity* e = Entity();
    EnterScene();
    // "d100" is the second slot's product: bought while the first slot is current, it is a
    // plain purchase.
    ASSERT_EQ(Buy(*run, "d100", LocalStore::Outcome::Success), std::optional<bool>(true));
    run->Frame();
    // The purchase is matched against the current slot only, here the free one, so the chain does
    // not move although a later slot sells the same product.
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 0);
    EXPECT_EQ(run->diamonds(), 100);

    // Moves the chain to its second slot, so that "d100" is now the product of the current slot.
    TakeOfferChainSlot(run->contexts->profile());
    Buy(*run, "d500", LocalStore::Outcome::Success);
    run->Frame();
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 1) << "another product";

    Buy(*run, "d100", LocalStore::Outcome::Success);
    run->Frame();
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 2);
    EXPECT_EQ(spy.slotNumbers, (std::vector<int>{1, 2}));
    // The product's payouts came by the default delivery; the slot's own goods did not.
    EXPECT_EQ(run->diamonds(), 700);
    // The diamonds add up as 100 + 500 + 100 from the three purchases. The second slot would have
    // paid 700 coins, so a balance of 0 shows that its goods were not granted on top.
    EXPECT_EQ(coins(), 0);
}

TEST_F(OfferChainTest, BrokenStepsAndSlotsAreLeftOutOfTheSettings) {
    LogCapture log;
    auto settings = OfferChainSettingsSO::FromJson(nlohmann::json::parse(R"({"_slotsBySteps": [
      {"key": 2, "value": {"_variants": [
        {"_costType": "Gems", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 5}]},
        {"_costType": "Purchase", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 5}]},
        {"_costType": "Diamonds", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 5}]},
        {"_costType": "Free", "_rewards": [{"_priceType": "Gold", "_priceAmount": 5}]},
        {"_costType": "Free", "_rewards": []},
        {"_costType": "Ads", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 5}]}]}},
      {"key": 1, "value": {"_variants": []}},
      {"key": 2, "value": {"_variants": [{"_costType": "Free", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 1}]}]}},
      {"key": "3", "value": {"_variants": []}}
    ]})"),
                                                   "test");
    const auto steps = settings->SlotsBySteps();
    // Step 1 goes because it has no variants, the step keyed "3" because its key is a string, and
    // the second step 2 because that key is already taken. The first step 2 stays, as its Ads
    // variant shows.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].first, 2);
    const auto variants = steps[0].second->Variants();
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0]->CostType(), OfferCostType::Ads);
    // Five errors come from variants: an unknown cost, a purchase without an id, diamonds without
    // a price, an unknown reward type and an empty reward list. Three more come from the empty
    // step, the repeated key and the string key.
    EXPECT_EQ(log.Count(LogLevel::Error), 8);

    auto none = OfferChainSettingsSO::FromJson(nlohmann::json::array(), "test");
    EXPECT_TRUE(none->SlotsBySteps().empty());
    // A chain without steps never starts a run.
    OfferChainSystem empty(*run->contexts, nullptr, testing::ChainOffer(), none);
    // The scene is passed straight to this system rather than through the network object, so the
    // fixture's own chain does not hear it and cannot start a run on the same profile.
    empty.OnSceneAdded("Builder-Map_01");
    EXPECT_FALSE(Entity()->isActive());
    // The shipped chain has at least one slot per step and every kind of cost.
    auto shipped = OfferChainSettingsSO::LoadDefault();
    std::set<OfferCostType> kinds;
    for (const auto& [step, v] : shipped->SlotsBySteps())
        for (const auto& slot : v->Variants()) kinds.insert(slot->CostType());
    EXPECT_EQ(kinds.size(), 4u);
}

TEST_F(OfferChainTest, TheRunsSlotsAreSavedAndReadBackAndOlderEmptySlotsAreDrawnAgain) {
    // Registered before anything is written; the test relies on it for the slots to be stored with
    // their content instead of as null.
    RegisterOfferChainSaveRecord();
    EnterScene();
    ProfileEntity* e = Entity();
    TakeOfferChainSlot(run->contexts->profile());
    auto recordOf = [](ProfileEntity* entity) {
        // This shared_ptr shares ownership with an empty one, so it points at the component
        // without owning it. The entity keeps the component, and a record must not be used after
        // the entity replaces or removes it.
        return EntityRecord{std::shared_ptr<ecs::IComponent>(std::shared_ptr<ecs::IComponent>(),
                                                             entity->GetComponent(ProfileComponentsLookup::OfferChain))};
    };
    LogCapture log;
    DroppedItems dropped;
    EntityRecords back = DeserializeEntityRecords(SerializeEntityRecords({recordOf(e)}), &dropped);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "written for real, not as null";
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    ASSERT_EQ(back.size(), 1u);
    const auto& read = static_cast<const OfferChainComponent&>(*back[0][0]);
    EXPECT_EQ(read.BoughtSlotsCount, 1);
    ASSERT_EQ(read.Slots.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const IOfferChainSlot& was = *e->offerChain().Slots[i];
        const IOfferChainSlot& now = *read.Slots[i];
        EXPECT_EQ(now.CostType(), was.CostType()) << i;
        EXPECT_EQ(now.ChestType(), was.ChestType()) << i;
        EXPECT_EQ(now.PurchaseId(), was.PurchaseId()) << i;
        EXPECT_EQ(now.Price(), was.Price()) << i;
        const auto a = was.Rewards()->reward();
        const auto b = now.Rewards()->reward();
        ASSERT_EQ(a.size(), b.size()) << i;
        // Goods are compared by value through WithGoodsItem, because the slots read back are new
        // objects.
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(WithGoodsItem(*a[k]).Equals(*b[k])) << i;
    }

    // Older builds wrote every slot as null: such a run keeps its progress with fresh slots.
    e->ReplaceOfferChain({nullptr, nullptr, nullptr}, 2);
    back = DeserializeEntityRecords(SerializeEntityRecords({recordOf(e)}), &dropped);
    EXPECT_TRUE(dropped.empty());
    const auto& old = static_cast<const OfferChainComponent&>(*back[0][0]);
    // Puts the loaded data back on the entity as it was read, so the null slots are really there
    // for the next frame to find.
    e->ReplaceOfferChain(old.Slots, old.BoughtSlotsCount);
    EXPECT_EQ(e->offerChain().CurrentSlot(), nullptr);
    run->Frame();
    EXPECT_EQ(Costs(e->offerChain()), (std::vector<OfferCostType>{OfferCostType::Free, OfferCostType::Purchase, OfferCostType::Diamonds}));
    // Only the slots are drawn again. With the count still 2, the current slot is the third one,
    // so the player does not repeat the first two steps.
    EXPECT_EQ(e->offerChain().BoughtSlotsCount, 2);
    ASSERT_NE(e->offerChain().CurrentSlot(), nullptr);
}

}  // namespace
}  // namespace qb
