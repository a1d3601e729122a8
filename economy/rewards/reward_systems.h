#pragma once
// The reward road: reward entities of the profile context are paid into the current profile
// entity at once; the paid copy lives for the rest of the frame and flies its goods from the
// reward's origin. A reward's completion action runs exactly once.
#include <memory>
#include <vector>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class ManageContext;

/// Pays every goods component of `reward` into `current` (index order; a = present amount or
/// 0, replaced with a + reward) and strips them from `reward`. Returns the number paid.
int PayReward(ProfileEntity& reward, ProfileEntity& current);

/// Makes one fly request per goods component of a paid or spent copy that has an origin (its
/// `Transform` or `Translation`, else the `FxOrigin` of the list it came in); the copy's
/// completion action moves to the first request. Returns the requests made.
int EmitGoodsFlyRequests(ManageContext& manage, ProfileEntity& copy, bool reward);

/// Profile systems: pays reward entities (trigger: `Reward` added). Cleanup: runs the
/// completion action still on each paid copy and destroys every paid copy.
class RewardSystem final : public ecs::ReactiveSystem<ProfileEntity>,
                           public ecs::IInitializeSystem,
                           public ecs::ICleanupSystem {
public:
    explicit RewardSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    void Initialize() override;
    void Cleanup() override;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
    ProfileEntity* _currentEntity = nullptr;
};

/// Profile systems: fly requests from paid copies (trigger: `RewardAwarded` added).
class RewardFxSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit RewardFxSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ManageContext& _manage;
};

/// Last of the manage feature: in the cleanup, runs the completion action of every fly
/// request that no counter took.
class FxCleanupSystem final : public ecs::ICleanupSystem {
public:
    explicit FxCleanupSystem(Contexts& contexts);
    void Cleanup() override;

private:
    ManageContext& _manage;
};

/// The current profile entity the roads pay into: the cached one while it is still the
/// current entity, else the context's (nullptr before a profile is loaded).
ProfileEntity* CurrentProfileEntity(ProfileContext& profile, ProfileEntity*& cache);

}  // namespace qb
