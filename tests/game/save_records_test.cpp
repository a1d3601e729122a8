// The level balance of the liveops level statistics is saved and read back in full.
#include <gtest/gtest.h>

#include "app/persistence/save_file.h"
#include "board/field/level_runtime_balance.h"
#include "core/base/log.h"
#include "game/save_records.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/root/Contexts.h"

namespace qb::testing {
namespace {

// Sends two level-info components, one with a filled balance and one with a null balance, through
// serialization and back in a single call. The records borrow the components from their entities,
// and the results are told apart by position. Both the log and the list of dropped items must stay
// empty before the fields are compared one by one.
TEST(SaveRecordsTest, ALevelBalanceIsWrittenAndReadBackInFull) {
    RegisterSaveRecords();
    Contexts contexts;
    auto balance = std::make_shared<LevelRuntimeBalance>();
    balance->seed = 991;
    balance->difficulty = -2;
    balance->nummix = 3;
    balance->slotsCount = 7;
    balance->tileTypes = {"apple", "pear", ""};
    // Two flags are combined, so keeping just one of them would fail the comparison below.
    balance->mutateFlags = LevelMutateFlags::FlipVertical | LevelMutateFlags::Rotate90;
    balance->tilesRegular = 90;
    balance->tilesBooster = 4;
    balance->tilesNonRegularBase = 6;
    LiveopsEntity* stats = contexts.liveops().CreateEntity();
    stats->AddLevelInfo("main", 12, "Level 12", balance);
    LiveopsEntity* none = contexts.liveops().CreateEntity();
    none->AddLevelInfo("main", 13, "Level 13", nullptr);

    LogCapture log;
    auto recordOf = [](LiveopsEntity* e) {
        // The aliasing constructor with an empty owner yields a pointer that owns nothing and
        // never deletes, so the component stays with its entity, which must outlive the record.
        return EntityRecord{std::shared_ptr<ecs::IComponent>(std::shared_ptr<ecs::IComponent>(),
                                                             e->GetComponent(LiveopsComponentsLookup::LevelInfo))};
    };
    DroppedItems dropped;
    const EntityRecords back = DeserializeEntityRecords(SerializeEntityRecords({recordOf(stats), recordOf(none)}), &dropped);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "written for real, not as null";
    // The message after the check is evaluated only on failure, when the list has at least one
    // item, so front() is not reached on an empty list.
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    ASSERT_EQ(back.size(), 2u);
    // The null balance was written second, hence record 1, component 0.
    EXPECT_EQ(static_cast<const LevelInfoComponent&>(*back[1][0]).levelBalance, nullptr);
    const auto& info = static_cast<const LevelInfoComponent&>(*back[0][0]);
    ASSERT_NE(info.levelBalance, nullptr);
    const LevelRuntimeBalance& read = *info.levelBalance;
    EXPECT_EQ(read.seed, 991);
    EXPECT_EQ(read.difficulty, -2);
    EXPECT_EQ(read.nummix, 3);
    EXPECT_EQ(read.slotsCount, 7);
    EXPECT_EQ(read.tileTypes, (std::vector<std::string>{"apple", "pear", ""}));
    EXPECT_EQ(read.mutateFlags, LevelMutateFlags::FlipVertical | LevelMutateFlags::Rotate90);
    EXPECT_EQ(read.tilesRegular, 90);
    EXPECT_EQ(read.tilesBooster, 4);
    EXPECT_EQ(read.tilesNonRegularBase, 6);
}

}  // namespace
}  // namespace qb::testing
