// The end-of-frame destruction of the eleven one-frame notices.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using L = ManageComponentsLookup;

// The notices in the order the cleanup feature destroys them, each with a way to make one.
struct Notice {
    int index;
    // Takes an entity made by the caller, so flags and components with values share one signature
    // and the caller can note the creationIndex.
    std::function<void(ManageEntity&)> make;
};

const std::vector<Notice>& Notices() {
    // The order of the rows is itself the expectation: row i fills expected[i], so a change in the
    // cleanup order needs the same change here.
    static const std::vector<Notice> notices = {
        {L::FxSpendOrigin, [](ManageEntity& e) { e.isFxSpendOrigin(true); }},
        {L::UsePowerupIntent, [](ManageEntity& e) { e.AddUsePowerupIntent(nullptr); }},
        {L::PiggyFillIntent, [](ManageEntity& e) { e.AddPiggyFillIntent(30); }},
        {L::Bought, [](ManageEntity& e) { e.AddBought(ProductID("pack"), {}); }},
        {L::UIBackButton, [](ManageEntity& e) { e.AddUIBackButton(UIBackButtonComponent::Source::Popup); }},
        {L::LevelLostIntent, [](ManageEntity& e) { e.isLevelLostIntent(true); }},
        {L::FxRewardOrigin, [](ManageEntity& e) { e.isFxRewardOrigin(true); }},
        {L::AdInfo, [](ManageEntity& e) { e.AddAdInfo("placement", AdType::Rewarded); }},
        {L::AdUnitStateLoaded, [](ManageEntity& e) { e.AddAdUnitStateLoaded("unit", AdType::Rewarded, true); }},
        {L::AdRevenue, [](ManageEntity& e) { e.AddAdRevenue("placement", AdType::Interstitial, nullptr); }},
        {L::FxReadyOrigin, [](ManageEntity& e) { e.isFxReadyOrigin(true); }},
    };
    return notices;
}

class ManageCleanupTest : public ::testing::Test {
protected:
    ManageCleanupTest() : cleanup_(contexts_) {
        std::vector<int> indices;
        for (const Notice& n : Notices()) indices.push_back(n.index);
        // An entity leaves this group once, when its last notice goes.
        auto& anyNotice = manage().GetGroup(ecs::Matcher::AnyOf(indices));
        // Stores the creationIndex at the moment of removal, because the entity cannot be relied
        // on once it is destroyed and may be reused.
        anyNotice.OnEntityRemoved.Add([this](ecs::Group<ManageEntity>&, ManageEntity* e, int, ecs::IComponent*) {
            destroyed_.push_back(e->creationIndex());
        });
    }
    ManageContext& manage() { return contexts_.manage(); }

    Contexts contexts_;
    // Constructed from contexts_, so it has to be declared after it.
    ManageCleanupSystems cleanup_;
    std::vector<int> destroyed_;
};

TEST_F(ManageCleanupTest, DestroysEveryNoticeOnceInTheFeaturesOrder) {
    // Made in reverse, so that creation order cannot pass for the feature's order.
    std::vector<int> expected(Notices().size());
    // The index is signed on purpose: with an unsigned one, i >= 0 would always hold. It runs from
    // 10 down to 0, so FxReadyOrigin is created first and expected last.
    for (int i = static_cast<int>(Notices().size()) - 1; i >= 0; --i) {
        ManageEntity* e = manage().CreateEntity();
        Notices()[i].make(*e);
        expected[i] = e->creationIndex();
    }
    // A purchase notice goes with everything it carries.
    ManageEntity* bought = manage().GetGroup(ManageMatcher::Bought()).GetSingleEntity();
    bought->isResourcesDelivered(true);
    bought->AddFxOrigin(nullptr);
    ManageEntity* kept = manage().CreateEntity();
    // A win intent is not among the notices, so the cleanup has to spare it.
    kept->isLevelWinIntent(true);

    cleanup_.Cleanup();

    EXPECT_EQ(destroyed_, expected);
    // Twelve entities were made, eleven notices and this kept one.
    EXPECT_EQ(manage().count(), 1);
    EXPECT_TRUE(kept->isEnabled() && kept->isLevelWinIntent());
    // ResourcesDelivered is no notice itself. Its group empties only because the purchase entity
    // is destroyed whole, not merely stripped of Bought.
    EXPECT_EQ(manage().GetGroup(ManageMatcher::ResourcesDelivered()).count(), 0);
}

TEST_F(ManageCleanupTest, AnEntityWithTwoNoticesGoesOnceWithTheFirstSystemThatReachesIt) {
    ManageEntity* both = manage().CreateEntity();
    both->isFxRewardOrigin(true);
    // AdInfo comes right after FxRewardOrigin in the order, so by its turn the entity is already
    // gone and must not be destroyed a second time.
    both->AddAdInfo("placement", AdType::Interstitial);
    ManageEntity* spend = manage().CreateEntity();
    spend->isFxSpendOrigin(true);

    EXPECT_NO_THROW(cleanup_.Cleanup());
    // The spend entity was created second but goes first, as FxSpendOrigin heads the order.
    EXPECT_EQ(destroyed_, (std::vector<int>{spend->creationIndex(), both->creationIndex()}));
    EXPECT_EQ(manage().count(), 0);
}

TEST_F(ManageCleanupTest, AFrameWithoutNoticesChangesNothingAndLongLivedIntentsStay) {
    manage().isLevelStartIntent(true);
    ManageEntity* dialogue = manage().CreateEntity();
    dialogue->AddStartDialogueIntent(DialogueID("intro"));
    ManageEntity* override = manage().CreateEntity();
    override->AddBoughtOverride([](const ProductID&, const GoodsItemList&, bool) { return true; });

    cleanup_.Cleanup();
    cleanup_.Cleanup();

    EXPECT_TRUE(destroyed_.empty());
    // The three are the level-start flag's own entity, the dialogue and the override holder.
    EXPECT_EQ(manage().count(), 3);
}

}  // namespace
}  // namespace qb
