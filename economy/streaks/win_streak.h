#pragma once
// Win and lose streaks of the current profile entity, counted from a start level on, and the
// extra-slot gift for a win streak that reaches the threshold.
#include <memory>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class ManageContext;
class ProfileContext;

/// Console variables that override the streak settings.
inline constexpr const char* kWinStreakStartLevelCVar = "quillbay_winstreakStartLevel";
inline constexpr const char* kWinStreakForGiftCVar = "quillbay_winstreakForGift";

/// Streaks count once the permanent level reaches `startLevel` (without a permanent level:
/// when startLevel <= 0).
bool IsStreakActive(const ProfileEntity& current, int startLevel);

/// A loss: the lose count + 1 when active; the win streak goes (active or not).
void CountLevelLost(ProfileEntity& current, int startLevel);
/// A win: the win count + 1 when active; the lose streak goes (active or not); then the gift.
/// Returns the gift's reward entity, or nullptr.
ProfileEntity* CountLevelWon(ProfileContext& profile, ProfileEntity& current, int startLevel, int winsForGift);

/// One extra slot (source "winstreak") when the win count reaches `winsForGift` and the
/// player holds no extra slot. Returns the reward entity, or nullptr.
ProfileEntity* CheckExtraSlotForWinStreak(ProfileContext& profile, const ProfileEntity& current, int winsForGift);

/// The streak settings: the console variable when it holds a value, else the settings' value.
int WinStreakStartLevel(ManageContext& manage);
int WinStreakForGift(ManageContext& manage);

/// Profile systems: counts streaks on level-win and level-lost intents, in order.
class WinStreakSystem final : public ecs::ReactiveSystem<ManageEntity>, public ecs::IInitializeSystem {
public:
    explicit WinStreakSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    void Initialize() override;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ManageContext& _manage;
    ProfileContext& _profile;
    ProfileEntity* _currentEntity = nullptr;
};

}  // namespace qb
