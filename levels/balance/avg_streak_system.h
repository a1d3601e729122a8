#pragma once
// The last ten level results of the current profile entity (AvgStreak), which the second
// auto-saw reads: one entry per level-win or level-lost intent, recorded only from the auto-saw 2
// level on.
#include <functional>
#include <memory>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class ProfileContext;
class ProfileEntity;

class AvgStreakSystem final : public ecs::ReactiveSystem<ManageEntity>, public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    static constexpr int kHistory = 10;

    /// `fromLevel` answers the auto-saw 2 level (the tile-match settings with their remote
    /// overrides); without it the tuning environment's settings are read.
    explicit AvgStreakSystem(Contexts& contexts, std::function<int()> fromLevel = {});
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    void Initialize() override;
    void TearDown() override { _current = nullptr; }

    /// Appends one result, keeping the last kHistory.
    static void Record(std::vector<bool>& queue, bool won);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    int FromLevel() const;
    ProfileContext& _profile;
    ProfileEntity* _current = nullptr;
    std::function<int()> _fromLevel;
};

}  // namespace qb
