// The strip's battle-pass panel in the game: the gold pass is on sale only while a season runs
// and the player does not hold it.
#include "game/mini_shop_battlepass.h"

#include <gtest/gtest.h>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Six of the seven rows differ from the running season in just one value, so a failing row points
// at the condition that broke.
TEST(MiniShopBattlePassTest, TheGoldPassIsOnSaleOnlyWhileASeasonRunsWithoutIt) {
    using State = CompetitionStateComponent::eState;
    const struct {
        const char* name;
        bool season;
        State state;
        int tickets;
        bool onSale;
    } cases[] = {
        {"no season", false, State::Active, 0, false},
        {"a running season", true, State::Active, 0, true},
        {"a running season with the gold pass", true, State::Active, 1, false},
        {"a season not yet shown", true, State::ShowFirst, 0, false},
        {"a season starting", true, State::Activate, 0, false},
        {"a finished season", true, State::Finished, 0, false},
        {"a closed season", true, State::Closed, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no player or season entity from an earlier row can sway the
        // answer.
        Contexts contexts;
        ProfileContext& profile = contexts.profile();
        ProfileEntity* player = profile.CreateEntity();
        player->isCurrent(true);
        // Added even when the count is zero: the player without the gold pass has the component
        // with 0, the holder has it with 1.
        player->AddBattlePassTicket(c.tickets);
        // Without a season the row's Active state is never stored.
        if (c.season) {
            ProfileEntity* season = profile.CreateEntity();
            // The null data leaves the entity's components and state to decide.
            season->AddBattlePass(nullptr);
            season->AddCompetitionState(c.state);
        }
        EXPECT_EQ(GoldPassOnSale(profile), c.onSale);
    }
}

}  // namespace
}  // namespace qb
