#pragma once
// The spend road: spend requests are charged all or nothing against the current profile
// entity. A refusal leaves a one-frame notice of the missing amounts (negative); a success
// leaves a copy for the rest of the frame whose goods fly to the place of purchase.
#include <memory>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class ManageContext;

/// One goods component of a spend, as the check sees it.
struct SpendRecord {
    ecs::Type componentType = nullptr;
    int componentIndex = -1;
    /// The current amount minus the price.
    int newAmount = 0;
    int price = 0;
};

/// The check of one spend against the current entity, in component index order.
struct SpendCheck {
    std::vector<SpendRecord> enough;
    std::vector<SpendRecord> shortList;
    bool success() const { return shortList.empty(); }
};
SpendCheck CheckSpend(const ProfileEntity& spend, const ProfileEntity& current);

/// Executes one spend request `e` against `current`: copy, check, charge or notice, callback,
/// completion action on failure, destroy. Returns whether it succeeded. Actions that throw are
/// logged; the spend still completes.
bool ExecuteSpend(ProfileContext& profile, ProfileEntity& e, ProfileEntity& current);

/// Profile systems: charges spend requests (trigger: `SpendIntent` added). Cleanup: runs the
/// completion action still on each completed copy and destroys every completed copy.
class SpendSystem final : public ecs::ReactiveSystem<ProfileEntity>,
                          public ecs::IInitializeSystem,
                          public ecs::ICleanupSystem {
public:
    explicit SpendSystem(Contexts& contexts);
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

/// Profile systems: fly requests from completed copies (trigger: `SpendIntentCompleted`
/// added). Cleanup: runs the action still on each spend fly request and destroys it.
class SpendFxSystem final : public ecs::ReactiveSystem<ProfileEntity>, public ecs::ICleanupSystem {
public:
    explicit SpendFxSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    void Cleanup() override;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ManageContext& _manage;
    ecs::Group<ManageEntity>& _fxSpendOrigin;
    std::vector<ManageEntity*> _buffer;
};

}  // namespace qb
