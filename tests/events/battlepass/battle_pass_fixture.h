/*
 * Runs a battle-pass season in memory, one frame at a time. Start() builds and initialises the
 * system tree and has to come before Frame(), At() or WinLevel(), which step it; tests then read
 * the outcome from the season entity, the current player and the tracker's reports. The contexts
 * and the economy settings are process-wide, so the constructor installs its own and the
 * destructor resets them, after the systems that refer to them are gone. A test that wants another
 * season changes settings before Start().
 */
#pragma once
// A shared profile with a current player at level 10, the season systems with the reward road in
// their groups' order (with the fly requests of paid rewards), a time service on the manual
// clock, a tracker that records the season's reports, and a layout of stages at 0, 10 and 25
// keys with a bank of 3 x 5 keys (10 diamonds each).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/systems/feature.h"
#include "core/time/clock.h"
#include "core/time/time_service.h"
#include "economy/goods/goods_settings.h"
#include "economy/hearts/hearts_systems.h"
#include "economy/rewards/reward_systems.h"
#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_settings.h"
#include "events/battlepass/battle_pass_systems.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/tracker.h"
#include "tests/support/manual_clock.h"

namespace qb {

struct RecordingTracker final : Tracker {
    struct Report {
        std::string what, id, type;
        // Stays -1 for a start report, and for an end report without a 32-bit integer under
        // keys_used, so a real count of 0 can be told from no count.
        int keysUsed = -1;
    };
    std::vector<Report> reports;
    void Init(const IAnalyticsSettings&) override {}
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string&, const AnalyticsValueMap*, bool) override {}
    void TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap*) override {
        reports.push_back({"start", id, type});
    }
    void TrackOfferEnd(const std::string& id, const std::string& type, bool, const AnalyticsValueMap* extra) override {
        Report r{"end", id, type};
        if (extra)
            if (const AnalyticsValue* v = extra->Find("keys_used"))
                if (auto* i = std::get_if<std::int32_t>(v)) r.keysUsed = *i;
        reports.push_back(r);
    }
};

// Builds a new object on each call, so a test may change its own freely. The last stage is reached
// at 25 keys and the bank is full at 25 + 3 x 5 = 40, when it is worth 3 x 10 = 30 diamonds.
inline std::shared_ptr<BattlePassSettings> SmallLayout() {
    auto layout = std::make_shared<BattlePassSettings>();
    layout->bankStages = 3;
    layout->bankKeysPerStage = 5;
    layout->bankDiamondsPerStage = 10;
    const int totals[] = {0, 10, 25};
    // The gap to the following total: 10 - 0, then 25 - 10, and 0 for the last stage. Change it
    // together with totals.
    const int next[] = {10, 15, 0};
    for (int i = 0; i < 3; ++i) {
        BattlePassItemParams stage;
        stage.totalKeys = totals[i];
        stage.nextStageKeys = next[i];
        stage.common.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 10 * (i + 1))};
        // The order counts: the screen tests expect a plain gold cell to pay its first good alone,
        // 2 diamonds at stage 1, while the season's end pays the coins too.
        stage.gold.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, i + 1),
                             WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 100)};
        layout->stages.push_back(stage);
    }
    return layout;
}

class BattlePassFixture : public ::testing::Test {
protected:
    static constexpr int kMaxHearts = 5;

    BattlePassFixture() : scoped_(clock) {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        auto profileSettings = std::make_shared<ProfileSettingsSO>();
        profileSettings->_maxHearts = kMaxHearts;
        profileSettings->_heartRegenerateTimeout = 1800;
        EconomySettings::SetProfile(profileSettings);
        manage().SetTimeService(&time);
        settings = std::make_shared<BattlePassSettingsSO>();
        settings->_settings = {SmallLayout()};
        settings->_goldExtraHearts = 3;
        settings->_minLevelToStart = 5;
        // The clock starts at 09:00 that day, an hour ahead of this, so a test can watch the
        // season begin; 14 days on, it ends on 15 March at 10:00.
        settings->_startTime = "01.03.2024-10:00";
        settings->_lengthInDays = 14;
        settings->_productId = "bp_gold";
        settings->_id = "season-1";
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(10);
        current->AddHearts(kMaxHearts);
        clock.SetLocalNow(DateTime(2024, 3, 1, 9, 0, 0));
    }
    ~BattlePassFixture() override {
        // A test that never called Start() has no systems. Otherwise they must go while the
        // contexts they were built with still exist.
        if (systems) systems->TearDown();
        systems.reset();
        EconomySettings::Reset();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }

    Contexts& contexts() { return Contexts::sharedInstance(); }
    ProfileContext& profile() { return contexts().profile(); }
    ManageContext& manage() { return contexts().manage(); }

    void Start() {
        systems = std::make_unique<Feature>();
        BattlePassServices services;
        services.settings = [this] { return settings.get(); };
        services.router = [this]() -> ITracker* { return &tracker; };
        control = &systems->Emplace<BattlePassStateControlSystem>(contexts(), services);
        auto& p = systems->Emplace<Feature>();
        p.Emplace<BattlePassExtraHeartsSystem>(contexts(), [this] { return settings.get(); });
        p.Emplace<RewardSystem>(contexts());
        p.Emplace<RewardFxSystem>(contexts());
        systems->Emplace<LevelWinBattlePassRewardSystem>(contexts());
        systems->Emplace<ManageEventSystems>(contexts());
        systems->Emplace<ProfileEventSystems>(contexts());
        systems->Emplace<FxCleanupSystem>(contexts());
        systems->Emplace<ManageCleanupSystems>(contexts());
        systems->Emplace<ProfileCleanupSystems>(contexts());
        systems->Initialize();
    }
    void Frame() {
        time.UpdateTimers();
        systems->Execute();
        systems->Cleanup();
    }
    /// Moves the wall clock to a local time and runs two frames (timers are added in one and fire in the next).
    void At(DateTime local) {
        clock.SetLocalNow(local);
        Frame();
        Frame();
    }
    /// A won level: the win intent, then the level rewards paid as the win screen pays them.
    void WinLevel() {
        manage().CreateEntity()->isLevelWinIntent(true);
        Frame();
        // The first frame has turned the win into level rewards; flagging them here lets the
        // second frame pay them. In the small season one call brings one key.
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::LevelReward()).GetEntities()) e->isReward(true);
        Frame();
    }
    ProfileEntity* Season() { return BattlePass::Entity(profile()); }
    // Needs a living season: Season() is null once a closed one has been deleted, and this does
    // not check.
    CompetitionStateComponent::eState StateOf() { return Season()->competitionState().value; }

    ManualClock clock;
    std::shared_ptr<BattlePassSettingsSO> settings;
    RecordingTracker tracker;
    EngineTimeService time;
    std::unique_ptr<Feature> systems;
    BattlePassStateControlSystem* control = nullptr;
    ProfileEntity* current = nullptr;

private:
    // Declared after clock, which it is built from: members are destroyed in reverse order, so
    // clock outlives it.
    ScopedClock scoped_;
};

}  // namespace qb
