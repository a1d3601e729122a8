#pragma once
// The numbers of a running competition: the bots' planned wins turned into points, the ranks of
// each group, the player's stars and tiles, the end of a level, and the won levels per day that
// set the bots' pace.
#include <memory>
#include <vector>

#include "core/base/event.h"
#include "core/time/timer.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class IApplicationService;
class ManageContext;
class ProfileContext;

/// Bots score their wins that have come due: at start, on resume, on a new competition, and every
/// 10 minutes while a competition exists.
class PlayerScoreSystem final : public ecs::ReactiveSystem<ProfileEntity>,
                                public ecs::IInitializeSystem,
                                public ecs::ITearDownSystem {
public:
    PlayerScoreSystem(Contexts& contexts, IApplicationService* application);
    ~PlayerScoreSystem() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    void Initialize() override;
    void TearDown() override;
    void HandlePlayerScore();
    /// Pops every due win of every bot; true while any competition exists.
    bool UpdateBotsScores() { return UpdateBotsScores(_profile); }
    static bool UpdateBotsScores(ProfileContext& profile);

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
    ManageContext& _manage;
    IApplicationService* _application;
    Event<bool>::Token _pauseToken = 0;
    std::shared_ptr<ITimer> _timer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Ranks every group of scored players: highest first, ties in listing order, the real player
/// at 0 points below everyone.
class PlayerRankSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit PlayerRankSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    static void UpdateAllRanks(ProfileContext& profile);

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

/// Star rewards and matched triples count for the competitions (before the rewards are paid).
class CompetitionCollectorSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit CompetitionCollectorSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

/// Core scene: a won level adds its counted tiles to the player's score; a lost one drops them.
class CompetitionLevelScoreSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit CompetitionLevelScoreSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

/// Each won level counts for today's record.
class CountTodaysLevelsSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit CountTodaysLevelsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

/// At start-up, keeps the 10 newest days of won levels.
class CleanUpLevelsInDaySystem final : public ecs::IInitializeSystem {
public:
    explicit CleanUpLevelsInDaySystem(Contexts& contexts);
    void Initialize() override;

private:
    ProfileContext& _profile;
};

}  // namespace qb
