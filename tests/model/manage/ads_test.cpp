// Bringing an ad placement's components in line with its parameters, and the win and loss
// rules that read them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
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

// Checks how a list of parameter names is turned into components on an ad placement, and how the
// skip rules use the counters in those components. The fixture creates one placement with its id,
// and the tests call UpdateSettings on it, often several times, since the result depends on what
// the placement already carries. Components still asked for keep their state, and the others are
// removed and start fresh when they return. The rule tests raise counters with CountWin and
// CountLoss, then compare them with parameters served by a fake settings object.
class AdPlacementTest : public ::testing::Test {
protected:
    AdPlacementTest() {
        placement_ = manage().CreateEntity();
        placement_->AddAdSettings("rewarded_hint");
    }
    ManageContext& manage() { return contexts_.manage(); }
    std::vector<int> indices() { return placement_->GetComponentIndices(); }

    Contexts contexts_;
    // Owned by the context in contexts_; valid while the entity is not destroyed.
    ManageEntity* placement_;
};

TEST_F(AdPlacementTest, EachParameterKeepsOrAddsItsComponents) {
    struct Case {
        std::vector<std::string> parameters;
        std::vector<int> components;  // in index order
    };
    // The cases share one placement and run in order, so each also tests removal: the
    // skipUntilWins case passes only if the skipUntilLoses component of the case before is gone.
    // The last case shows that overlapping parameters add a component once and that an unknown
    // name is ignored.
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
        // Set before every update and absent from every expected list, so UpdateSettings has to
        // clear it.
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

    // countALevel is dropped here, yet its component is still wanted by
    // countForRewardFirstTimePerLevel. Removing and adding it again would lose the 2 counted so
    // far.
    AdSystemsUtils::UpdateSettings(*placement_, {"countForRewardFirstTimePerLevel", "countForReward", "pauseInSeconds"});

    EXPECT_EQ(placement_->adSettingsCountForReward().counter, 3);
    EXPECT_EQ(placement_->adSettingsSkipCountALevel().counter, 2);
    EXPECT_EQ(placement_->adWaitUntil().time, pause);
    EXPECT_EQ(placement_->adSettings().id, "rewarded_hint");
}

TEST_F(AdPlacementTest, ComponentsAddedAgainStartFreshEvenFromARecycledInstance) {
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "pauseInSeconds"});
    // Leaves a value that would be recognised if the recycled instance came back uncleaned; the
    // pause date below does the same.
    placement_->adSettingsSkipUntilWins().counter = 7;
    placement_->ReplaceAdWaitUntil(DateTime(2030, 1, 1));
    // Dropping the parameters puts both instances back into their pools...
    AdSystemsUtils::UpdateSettings(*placement_, {});
    // Without an instance in the pool the next update would build new ones, and the checks at the
    // end would prove nothing about recycling.
    ASSERT_GT(placement_->GetComponentPool(L::AdSettingsSkipUntilWins).count(), 0);
    ASSERT_GT(placement_->GetComponentPool(L::AdWaitUntil).count(), 0);
    // ...and bringing them back must not bring the old counter or pause along.
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "pauseInSeconds"});
    EXPECT_EQ(placement_->adSettingsSkipUntilWins().counter, 0);
    // The earliest possible time, so a placement given the parameter again is not held back by the
    // pause from 2030.
    EXPECT_EQ(placement_->adWaitUntil().time, DateTime::MinValue);
}

TEST_F(AdPlacementTest, CountingInPlaceAndResettingRaiseNoEvent) {
    struct Spy : IAnyAdWaitUntilListener {
        int calls = 0;
        void OnAnyAdWaitUntil(ManageEntity*, const DateTime&) override { ++calls; }
    } spy;
    // Built before the components are added, so that it can observe their addition.
    ManageEventSystems events(contexts_);
    manage().CreateEntity()->AddAnyAdWaitUntilListener(&spy);
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "skipUntilLoses", "countForReward", "pauseInSeconds"});
    events.Execute();
    // Taken as a baseline after the addition has been delivered. Its size does not matter; the
    // test asks whether it grows.
    const int afterAdd = spy.calls;

    // Written through the returned reference and not by a Replace call, so the framework is not
    // told of the change.
    placement_->adSettingsSkipUntilWins().counter += 1;
    placement_->adSettingsSkipUntilLoses().counter += 4;
    placement_->adSettingsCountForReward().counter += 2;
    AdSystemsUtils::ResetCounters(*placement_);
    events.Execute();

    // The spy listens for the pause component, so an unchanged count shows that resetting the
    // counters does not replace the pause either.
    EXPECT_EQ(spy.calls, afterAdd);
    EXPECT_EQ(placement_->adSettingsSkipUntilWins().counter, 0);
    EXPECT_EQ(placement_->adSettingsSkipUntilLoses().counter, 0);
    EXPECT_EQ(placement_->adSettingsCountForReward().counter, 0);
}


// A placement's settings as the rules read them: named integer parameters.
class FakeAdSettings final : public IAdSettings {
public:
    // Takes its own copy of the parameters, so a test may pass a temporary map.
    explicit FakeAdSettings(std::map<std::string, int> params) : params_(std::move(params)) {}
    bool IsActive() const override { return true; }
    // A missing parameter sets value to 0 and returns false, so the return value is what separates
    // missing from a stored zero.
    bool TryGetValue(const std::string& paramId, int& value) const override {
        const auto it = params_.find(paramId);
        value = it == params_.end() ? 0 : it->second;
        return it != params_.end();
    }
    const std::map<std::string, int>& Params() const override { return params_; }

private:
    std::map<std::string, int> params_;
};

// The win and the loss rule at their boundary: a counter that reached the parameter lets the
// ad through, one short holds it back, and a parameter or counter that is not there holds
// nothing back. Each rule reads only its own parameter and counter.
TEST_F(AdPlacementTest, SkipUntilWinsAndLosesLetTheAdThroughFromTheParameterOn) {
    using Rule = bool (*)(ManageEntity*, const IAdSettings*);
    struct Kind {
        const char* name;
        const char* parameter;
        const char* other;  // the other rule's parameter
        Rule rule;
        // Raises the counter of this rule by one level through the same helper the game code
        // offers, so the test does not depend on the field.
        void (*count)(ManageEntity&);
    };
    const Kind kinds[] = {
        {"wins", AdSystemsUtils::SkipUntilWins, AdSystemsUtils::SkipUntilLoses, &AdSystemsUtils::SkipUntilWinsIsOk,
         &AdSystemsUtils::CountWin},
        {"losses", AdSystemsUtils::SkipUntilLoses, AdSystemsUtils::SkipUntilWins, &AdSystemsUtils::SkipUntilLosesIsOk,
         &AdSystemsUtils::CountLoss},
    };
    struct Case {
        const char* what;
        // Kept apart from 0 and from negative numbers, which are parameters that are present and
        // already met by an empty counter.
        std::optional<int> parameter;  // none: the settings lack it
        bool counter;                  // the placement keeps the counter
        int counted;                   // levels counted on it
        bool ok;
    };
    // The rule comes down to counted >= parameter: 2 against 3 holds the ad back, 3 against 3 lets
    // it through, and 0 against -2 passes as well.
    const Case cases[] = {
        {"counted as many as asked", 3, true, 3, true},
        {"one short", 3, true, 2, false},
        {"none counted yet", 3, true, 0, false},
        {"more than asked", 3, true, 7, true},
        {"asked for one, none counted", 1, true, 0, false},
        {"asked for one, one counted", 1, true, 1, true},
        {"asked for none", 0, true, 0, true},
        {"a negative parameter", -2, true, 0, true},
        {"no parameter", std::nullopt, true, 0, true},
        {"no counter on the placement", 3, false, 0, true},
    };
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            std::vector<std::string> names;
            // Leaving the name out means the placement gets no component for this rule, which the
            // last case needs.
            if (c.counter) names.push_back(k.parameter);
            names.push_back(k.other);
            // An update keeps the counters of components that stay, so without this emptying step
            // the wins of one case would add to the next.
            AdSystemsUtils::UpdateSettings(*placement_, {});  // counters start from nothing
            AdSystemsUtils::UpdateSettings(*placement_, names);
            for (int i = 0; i < c.counted; ++i) k.count(*placement_);
            // The other rule's counter stays at 0 against 100. A rule that read the wrong pair
            // would refuse, and the cases expecting true would fail.
            std::map<std::string, int> params{{k.other, 100}};  // never reached: must not matter
            // The key is written just for cases that have a parameter, so the fake reports it as
            // missing otherwise.
            if (c.parameter) params[k.parameter] = *c.parameter;
            const FakeAdSettings settings(params);
            EXPECT_EQ(k.rule(placement_, &settings), c.ok);
        }
    }
}

TEST_F(AdPlacementTest, SkipUntilRulesPassWithoutAPlacementOrSettings) {
    AdSystemsUtils::UpdateSettings(*placement_, {"skipUntilWins", "skipUntilLoses"});
    const FakeAdSettings strict({{"skipUntilWins", 5}, {"skipUntilLoses", 5}});
    // Proves first that these settings do refuse this placement. The passes below then come from
    // the null argument and not from lenient numbers.
    ASSERT_FALSE(AdSystemsUtils::SkipUntilWinsIsOk(placement_, &strict));
    ASSERT_FALSE(AdSystemsUtils::SkipUntilLosesIsOk(placement_, &strict));
    EXPECT_TRUE(AdSystemsUtils::SkipUntilWinsIsOk(nullptr, &strict));
    EXPECT_TRUE(AdSystemsUtils::SkipUntilLosesIsOk(nullptr, &strict));
    EXPECT_TRUE(AdSystemsUtils::SkipUntilWinsIsOk(placement_, nullptr));
    EXPECT_TRUE(AdSystemsUtils::SkipUntilLosesIsOk(placement_, nullptr));
    // A reset after a show starts the wait again.
    for (int i = 0; i < 5; ++i) AdSystemsUtils::CountWin(*placement_);
    // Five wins meet the parameter of 5, while the loss counter is still 0, so just one of the two
    // rules opens.
    EXPECT_TRUE(AdSystemsUtils::SkipUntilWinsIsOk(placement_, &strict));
    EXPECT_FALSE(AdSystemsUtils::SkipUntilLosesIsOk(placement_, &strict));
    AdSystemsUtils::ResetCounters(*placement_);
    // Back to 0 against 5: the reset emptied the counter but left the component, since without it
    // the rule would pass.
    EXPECT_FALSE(AdSystemsUtils::SkipUntilWinsIsOk(placement_, &strict));
}

}  // namespace
}  // namespace qb
