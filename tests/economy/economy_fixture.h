/*
 * Gives economy tests a complete set of contexts and systems whose time moves when the test moves
 * the clock. The constructor fills the shared EconomySettings and makes the current entity; a test
 * then prepares its state, calls Start and steps with Frame. Start has to come before any frame,
 * because the systems do not exist until then. The destructor tears the systems down and resets
 * the shared settings, so one test's values do not reach the next.
 */
#pragma once
// A profile with a current entity, the economy's systems in the order of the resident group,
// a time service on the manual clock, and a frame that runs timers, systems, events and the
// clean-up. Settings: 1800 s per heart, at most 5 hearts.
#include <memory>

#include <gtest/gtest.h>

#include "core/systems/feature.h"
#include "core/time/clock.h"
#include "core/time/time_service.h"
#include "economy/goods/goods_settings.h"
#include "economy/hearts/hearts_systems.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "economy/streaks/win_streak.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "tests/support/manual_clock.h"

namespace qb {

class EconomyFixture : public ::testing::Test {
protected:
    static constexpr int kTimeout = 1800;
    static constexpr int kMaxHearts = 5;

    EconomyFixture() : scoped_(clock) {
        auto profileSettings = std::make_shared<ProfileSettingsSO>();
        profileSettings->_maxHearts = kMaxHearts;
        profileSettings->_heartRegenerateTimeout = kTimeout;
        EconomySettings::SetProfile(profileSettings);
        auto level = std::make_shared<LevelEconomySettings>();
        level->minLevelForStarsAndDiamondsRewardValue = 3;
        level->winStreakStartLevelValue = 0;
        level->winStreakForGiftValue = 3;
        // The same pointer that goes to SetLevel, kept so that a test can reach the values after
        // construction.
        levelSettings = level;
        EconomySettings::SetLevel(level);
        contexts->manage().SetTimeService(&time);
        current = profile().CreateEntity();
        current->isCurrent(true);
    }
    ~EconomyFixture() override {
        // A test that never called Start has no systems, and this flag keeps the null pointer from
        // being used. Systems go before the settings are reset and before the contexts they refer
        // to are destroyed.
        if (initialised_) systems->TearDown();
        systems.reset();
        EconomySettings::Reset();
    }

    ProfileContext& profile() { return contexts->profile(); }
    ManageContext& manage() { return contexts->manage(); }

    /// Builds the systems (resident order) and initialises them.
    void Start() {
        systems = std::make_unique<Feature>();
        auto& manageFeature = systems->Emplace<Feature>();
        manageFeature.Emplace<FxCleanupSystem>(*contexts);
        auto& p = systems->Emplace<Feature>();
        // Remembered so that ProfileSystemsOnly can run this group by itself. The level win system
        // is added to the outer feature and so stays out of such a partial run.
        profileSystems = &p;
        p.Emplace<LevelLostSystem>(*contexts);
        hearts = &p.Emplace<HeartsRegenerateSystem>(*contexts);
        p.Emplace<WinStreakSystem>(*contexts);
        p.Emplace<RewardSystem>(*contexts);
        immortality = &p.Emplace<ImmortalitySystem>(*contexts);
        p.Emplace<SpendSystem>(*contexts);
        p.Emplace<RewardFxSystem>(*contexts);
        p.Emplace<SpendFxSystem>(*contexts);
        levelWin = &systems->Emplace<LevelWinRewardSystem>(*contexts);
        systems->Emplace<ManageEventSystems>(*contexts);
        systems->Emplace<ProfileEventSystems>(*contexts);
        systems->Emplace<ManageCleanupSystems>(*contexts);
        systems->Emplace<ProfileCleanupSystems>(*contexts);
        systems->Initialize();
        initialised_ = true;
    }

    /// One frame: the time service's timers, the systems, the clean-up.
    void Frame() {
        // Timers come first so that whatever they change is seen by the systems in the same frame.
        time.UpdateTimers();
        systems->Execute();
        systems->Cleanup();
    }
    /// The first part of a frame: timers and the profile systems, before events and clean-up.
    void ProfileSystemsOnly() {
        // Leaves flags and events in place for a test to inspect, as the cleanup systems have not
        // run yet.
        time.UpdateTimers();
        profileSystems->Execute();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    DateTime Now() const { return clock.LocalNow(); }
    DateTime SecondsAgo(double seconds) const { return clock.LocalNow().AddSeconds(-seconds); }
    // Positive for a moment still ahead and negative for one gone by: SecondsAgo(90) gives -90.
    double SecondsFromNow(DateTime t) const { return (t - clock.LocalNow()).TotalSeconds(); }

    ManualClock clock;
    std::shared_ptr<LevelEconomySettings> levelSettings;

private:
    // Its place matters, since members are built in order and destroyed in reverse: it comes after
    // the clock it refers to and before the time service, and it is gone before that clock is.
    ScopedClock scoped_;

protected:
    std::unique_ptr<Contexts> contexts = std::make_unique<Contexts>();
    EngineTimeService time;
    std::unique_ptr<Feature> systems;
    // This pointer and the system pointers below are owned by systems and stay null until Start.
    Feature* profileSystems = nullptr;
    ProfileEntity* current = nullptr;
    HeartsRegenerateSystem* hearts = nullptr;
    ImmortalitySystem* immortality = nullptr;
    LevelWinRewardSystem* levelWin = nullptr;

private:
    bool initialised_ = false;
};

}  // namespace qb
