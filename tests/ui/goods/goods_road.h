#pragma once
// The whole road a reward travels on screen, for tests of the screens that hand out goods: the
// reward road pays, the paid copy asks for a flight, the counters catch it, the manage events
// reach the plates, and the cleanups run at the end of the frame, in the game's order.
// `FlightLog` samples a counter every frame to see the pieces fly and the number count up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"

namespace qb::testing {

class GoodsRoad {
public:
    explicit GoodsRoad(Contexts& contexts)
        : rewards_(contexts), rewardFx_(contexts), events_(contexts), cleanup_(contexts), fxCleanup_(contexts) {
        rewards_.Initialize();
    }
    /// One frame: the profile and manage systems, then `step` (the engine's frame), then the cleanups.
    void Frame(const std::function<void()>& step) {
        rewards_.Execute();
        rewardFx_.Execute();
        events_.Execute();
        step();
        fxCleanup_.Cleanup();
        rewards_.Cleanup();
        cleanup_.Cleanup();
    }

private:
    RewardSystem rewards_;
    RewardFxSystem rewardFx_;
    ManageEventSystems events_;
    ManageCleanupSystems cleanup_;
    FxCleanupSystem fxCleanup_;
};

/// Pieces of a flight on screen now: objects named "DropPiece" under `root`, active ones only.
inline int FlyingPieces(engine::Transform* root) {
    if (root == nullptr || !root->gameObject()->activeInHierarchy()) return 0;
    int n = root->gameObject()->name() == "DropPiece" ? 1 : 0;
    for (int i = 0; i < root->childCount(); ++i) n += FlyingPieces(root->GetChild(i));
    return n;
}

/// The number a counter label shows ("🪙 60" → 60; -1 without one).
inline int ShownNumber(const engine::Text* label) {
    if (label == nullptr) return -1;
    const std::string& s = label->text();
    const std::size_t at = s.find_last_of(' ');
    const std::string digits = at == std::string::npos ? s : s.substr(at + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

/// What a counter showed frame by frame while goods flew to it.
struct FlightLog {
    std::vector<int> shown;
    int mostPieces = 0;

    void Sample(const engine::Text* counter, engine::Transform* screenRoot) {
        shown.push_back(ShownNumber(counter));
        mostPieces = std::max(mostPieces, FlyingPieces(screenRoot));
    }
    /// The counter held `from`, then rose step by step without going back to end on `to`,
    /// passing at least one number in between, while pieces were seen in flight.
    void ExpectCountedUp(int from, int to) const {
        ASSERT_FALSE(shown.empty());
        EXPECT_GT(mostPieces, 0) << "no piece was seen flying";
        EXPECT_EQ(shown.front(), from) << "the counter waits for the first landing";
        EXPECT_EQ(shown.back(), to);
        bool between = false;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_GE(shown[i], shown[i - 1]) << "the counter went back at frame " << i;
            if (shown[i] > from && shown[i] < to) between = true;
        }
        EXPECT_TRUE(between) << "the counter jumped from " << from << " to " << to << " without counting up";
    }
};

}  // namespace qb::testing
