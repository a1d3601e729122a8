// The order in which the manage event feature delivers its events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Collects events from several listener interfaces into one list, so their order can be compared
// as a single sequence. The reward handler also creates a ready notice while events are being
// delivered, which tests a chain inside one frame. The test runs events, then cleanup, then events
// again, and expects nothing from the last pass.
struct Recorder : IAnyBoughtListener,
                  IBoughtListener,
                  IAnyLevelLostIntentListener,
                  IAnyLevelWinIntentListener,
                  IAnyFxRewardOriginListener,
                  IAnyFxReadyOriginListener {
    // Has to be set before the first Execute, as the reward handler dereferences it.
    ManageContext* manage = nullptr;
    std::vector<std::string> calls;
    void OnAnyBought(ManageEntity*, const ProductID&, const GoodsItemList&) override { calls.push_back("AnyBought"); }
    void OnBought(ManageEntity*, const ProductID&, const GoodsItemList&) override { calls.push_back("Bought"); }
    void OnAnyLevelLostIntent(ManageEntity*) override { calls.push_back("AnyLevelLost"); }
    void OnAnyLevelWinIntent(ManageEntity*) override { calls.push_back("AnyLevelWin"); }
    void OnAnyFxRewardOrigin(ManageEntity*) override {
        calls.push_back("AnyFxRewardOrigin");
        // A goods counter hands the effect to its owner through a ready notice.
        manage->CreateEntity()->isFxReadyOrigin(true);
    }
    void OnAnyFxReadyOrigin(ManageEntity*) override { calls.push_back("AnyFxReadyOrigin"); }
};

TEST(ManageEventsTest, EventsOfOneFrameArriveInTheFeaturesOrderBeforeTheCleanup) {
    Contexts contexts;
    ManageContext& manage = contexts.manage();
    ManageEventSystems events(contexts);
    ManageCleanupSystems cleanup(contexts);
    Recorder recorder;
    recorder.manage = &manage;
    ManageEntity* listener = manage.CreateEntity();
    listener->AddAnyBoughtListener(&recorder);
    listener->AddAnyLevelLostIntentListener(&recorder);
    listener->AddAnyLevelWinIntentListener(&recorder);
    listener->AddAnyFxRewardOriginListener(&recorder);
    listener->AddAnyFxReadyOriginListener(&recorder);

    // Made in the reverse of the delivery order.
    manage.CreateEntity()->isFxRewardOrigin(true);
    manage.CreateEntity()->isLevelWinIntent(true);
    manage.CreateEntity()->isLevelLostIntent(true);
    ManageEntity* bought = manage.CreateEntity();
    // This listener sits on the notice itself, while the Any listeners hear from a separate
    // entity.
    bought->AddBoughtListener(&recorder);
    bought->AddBought(ProductID("pack"), {});

    // The ready notice born in this pass must also be delivered in it, because the cleanup that
    // follows destroys it. That works because ready events come after reward events.
    events.Execute();
    cleanup.Cleanup();
    // The win intent outlives the cleanup, yet without a new change it is not announced again.
    events.Execute();

    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"AnyBought", "Bought", "AnyFxRewardOrigin", "AnyLevelLost",
                                                         "AnyLevelWin", "AnyFxReadyOrigin"}));
}

}  // namespace
}  // namespace qb
