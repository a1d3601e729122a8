// The level a core scene is asked to play, read from the pending start and the profile: a start
// that names its own pack is a mini game.
#include <gtest/gtest.h>

#include <memory>

#include "game/level_bridge.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb::testing {
namespace {

TEST(PendingCoreLevelTest, AStartNamingItsPackIsAMiniGameAndAnyOtherTheClassicRoad) {
    struct Case {
        const char* what;
        bool intent;
        const char* pack;  // on the intent; null: none
        int level;         // on the intent; 0: none
        const char* wantPack;
        int wantLevel;
        bool miniGame;
    };
    const Case cases[] = {
        {"no start pending: the player's level", false, nullptr, 0, "", 7, false},
        {"a start without a pack", true, nullptr, 0, "Levels", 7, false},
        {"a start naming a level", true, nullptr, 12, "Levels", 12, false},
        {"a start naming a pack", true, "Seasonal", 3, "Seasonal", 3, true},
        {"a start naming a pack but no level: its first entry", true, "Seasonal", 0, "Seasonal", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Contexts::sharedInstance(std::make_unique<Contexts>());
        Contexts& contexts = Contexts::sharedInstance();
        ProfileEntity* player = contexts.profile().CreateEntity();
        player->isCurrent(true);
        player->AddPermLevel(7);
        if (c.intent) {
            ManageEntity* start = contexts.manage().CreateEntity();
            start->isLevelStartIntent(true);
            if (c.pack) start->AddLevelPack(c.pack);
            if (c.level) start->AddLevel(c.level);
        }
        const CoreLevelRequest request = PendingCoreLevel();
        EXPECT_EQ(request.pack, c.wantPack);
        EXPECT_EQ(request.levelIndex, c.wantLevel);
        EXPECT_EQ(request.miniGame, c.miniGame);
    }
    Contexts::sharedInstance(std::make_unique<Contexts>());
}

}  // namespace
}  // namespace qb::testing
