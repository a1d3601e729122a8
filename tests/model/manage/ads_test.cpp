// Bringing an ad placement's components in line with its parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ads.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using L = ManageComponentsLookup;

class AdPlacementTest : public ::testing::Test {
protected:
    AdPlacementTest() {
        placement_ = manage().CreateEntity();
        placement_->AddAdSettings("rewarded_hint");
    }
    ManageContext& manage() { return contexts_.manage(); }
    std::vector<int> indices() { return placement_->GetComponentIndices(); }

    Contexts contexts_;
    ManageEntity* placement_;
};

TEST_F(AdPlacementTest, EachParameterKeepsOrAddsItsComponents) {
    struct Case {
        std::vector<std::string> parameters;
        std::vector<int> components;  // in index order
    };
    const Case cases[] = {
        {{}, {L::AdSettings}},
        {{"skipUntilLoses"}, {L::AdSettings, L::AdSettingsSkipUntilLoses}},
        {{"skipUntilWins"}, {L::AdSettings, L::AdSettingsSkipUntilWins}},
        {{"pauseInSeconds"}, {L::AdSettings, L::AdWaitUntil}},
        {{"countALevel"}, {L::AdSettings, L::AdSettingsSkipCountALevel}},
        {{"countForReward"}, {L::AdSettings, L::AdSettingsCountForReward}},
        {{"countForRewardFirstTimePerLevel"},
         {L::AdSettings, L::AdSettingsCountForReward, L::AdSettingsSkipCountALevel}},
        {{"countForRewardFirstTimePerLevel", "countForReward", "countALevel", "unknownKnob"},
         {L::AdSettings, L::AdSettingsCountForReward, L::AdSettingsSkipCountALevel}},
    };
    for (const Case& c : cases) {
        placement_->isAdActive(true);
        AdSystemsUtils::UpdateSettings(*placement_, c.parameters);
        EXPECT_EQ(indices(), c.components) << "parameters: " << c.parameters.size();
    }
}

TEST_F(AdPlacementTest, KeptComponentsKeepTheirCountersOneComponentPerParameter) {
    AdSystemsUtils::UpdateSettings(*placement_, {"countForReward", "countALevel", "pauseInSeconds"});
    placement_->adSettingsCountForReward().counter = 3;
    placement_->adSettingsSkipCountALevel().counter = 2;
    const DateTime pause = DateTime(2024, 3, 1, 10, 0, 0);
    placement_->ReplaceAdWaitUntil(pause);

    AdSystemsUtils::UpdateSettings(*placement_, {"countForRewardFirstTimePerLevel", "countForReward", "pauseInSeconds"});

    EXPECT_EQ(placement_->adSettingsCountForReward().counter, 3);
    EXPECT_EQ(placement_->adSettingsSkipCountALevel().counter, 2);
    EXPECT_EQ(placement_->adWaitUntil().time, pause);
    EXPECT_EQ(placement_->adSettings().id, "rewarded_hint");
}

TEST_F(AdPlacementTest, ComponentsAddedAgainStartFreshEvenFromARecycledInstance) {
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "pauseInSeconds"});
    placement_->adSettingsSkipUntilWins().counter = 7;
    placement_->ReplaceAdWaitUntil(DateTime(2030, 1, 1));
    // Dropping the parameters puts both instances back into their pools...
    AdSystemsUtils::UpdateSettings(*placement_, {});
    ASSERT_GT(placement_->GetComponentPool(L::AdSettingsSkipUntilWins).count(), 0);
    ASSERT_GT(placement_->GetComponentPool(L::AdWaitUntil).count(), 0);
    // ...and bringing them back must not bring the old counter or pause along.
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "pauseInSeconds"});
    EXPECT_EQ(placement_->adSettingsSkipUntilWins().counter, 0);
    EXPECT_EQ(placement_->adWaitUntil().time, DateTime::MinValue);
}

TEST_F(AdPlacementTest, CountingInPlaceAndResettingRaiseNoEvent) {
    struct Spy : IAnyAdWaitUntilListener {
        int calls = 0;
        void OnAnyAdWaitUntil(ManageEntity*, const DateTime&) override { ++calls; }
    } spy;
    ManageEventSystems events(contexts_);
    manage().CreateEntity()->AddAnyAdWaitUntilListener(&spy);
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "skipUntilLoses", "countForReward", "pauseInSeconds"});
    events.Execute();
    const int afterAdd = spy.calls;

    placement_->adSettingsSkipUntilWins().counter += 1;
    placement_->adSettingsSkipUntilLoses().counter += 4;
    placement_->adSettingsCountForReward().counter += 2;
    AdSystemsUtils::ResetCounters(*placement_);
    events.Execute();

    EXPECT_EQ(spy.calls, afterAdd);
    EXPECT_EQ(placement_->adSettingsSkipUntilWins().counter, 0);
    EXPECT_EQ(placement_->adSettingsSkipUntilLoses().counter, 0);
    EXPECT_EQ(placement_->adSettingsCountForReward().counter, 0);
}

}  // namespace
}  // namespace qb
