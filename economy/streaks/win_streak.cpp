/*
 * Turns level results into win and lose streak counts on the current profile entity, and grants an
 * extra slot for a long enough win streak. Intents from the manage context trigger the counting,
 * which writes the counts directly. The gift is not written to the profile here: it becomes a
 * reward entity, which the reward road pays.
 */
#include "economy/streaks/win_streak.h"

#include "core/base/log.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/goods_settings.h"
#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/cvar.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"

namespace qb {

bool IsStreakActive(const ProfileEntity& current, int startLevel) {
    return current.hasPermLevel() ? current.permLevel().value >= startLevel : startLevel <= 0;
}

// Below the start level nothing is added, yet a win streak is still removed, so an old count
// cannot survive a loss.
void CountLevelLost(ProfileEntity& current, int startLevel) {
    if (IsStreakActive(current, startLevel)) {
        current.ReplaceLooseStreak(current.hasLooseStreak() ? current.looseStreak().count + 1 : 1);
    }
    if (current.hasWinStreak()) current.RemoveWinStreak();
}

// The count is raised before the gift check, so with a threshold of 3 the third win itself earns
// the slot. Below the start level a stored win count stays as it is and is still checked.
ProfileEntity* CountLevelWon(ProfileContext& profile, ProfileEntity& current, int startLevel, int winsForGift) {
    if (IsStreakActive(current, startLevel)) {
        current.ReplaceWinStreak(current.hasWinStreak() ? current.winStreak().count + 1 : 1);
    }
    if (current.hasLooseStreak()) current.RemoveLooseStreak();
    return CheckExtraSlotForWinStreak(profile, current, winsForGift);
}

ProfileEntity* CheckExtraSlotForWinStreak(ProfileContext& profile, const ProfileEntity& current, int winsForGift) {
    int wins = current.hasWinStreak() ? current.winStreak().count : 0;
    // Reaching the threshold does not reset the count, so a longer streak earns another slot on a
    // later win once the held one is used up.
    if (wins < winsForGift) return nullptr;
    if (current.hasPowerupSlot() && current.powerupSlot().amount != 0) return nullptr;
    ProfileEntity* reward = profile.CreateEntity();
    reward->AddPowerupSlot(1);
    reward->AddRewardSource(RewardSourceIds::Winstreak);
    // Reward is the flag RewardSystem triggers on; it is set once the goods and their source are
    // in place.
    reward->isReward(true);
    return reward;
}

int WinStreakStartLevel(ManageContext& manage) {
    return CVar::Declare(manage, kWinStreakStartLevelCVar).ValueOrDefault(EconomySettings::Level().winStreakStartLevel());
}

int WinStreakForGift(ManageContext& manage) {
    return CVar::Declare(manage, kWinStreakForGiftCVar).ValueOrDefault(EconomySettings::Level().winStreakForGift());
}

WinStreakSystem::WinStreakSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _manage(contexts.manage()), _profile(contexts.profile()) {}

void WinStreakSystem::Initialize() { _currentEntity = _profile.currentEntity(); }

std::unique_ptr<ecs::Collector<ManageEntity>> WinStreakSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::LevelWinIntent().Added(), ManageMatcher::LevelLostIntent().Added()});
}

bool WinStreakSystem::Filter(ManageEntity* entity) {
    return entity->isLevelWinIntent() || entity->isLevelLostIntent();
}

void WinStreakSystem::Execute(std::vector<ManageEntity*>& entities) {
    ProfileEntity* current = CurrentProfileEntity(_profile, _currentEntity);
    if (!current) {
        Log::Error("Streaks", "level results before the profile; not counted");
        return;
    }
    // Read once, so that all results of this batch are counted under the same limits.
    int startLevel = WinStreakStartLevel(_manage);
    int winsForGift = WinStreakForGift(_manage);
    for (ManageEntity* intent : entities) {
        // The loss is counted first. An intent carrying both flags therefore ends as a win: at an
        // active level the win count is 1 and the lose streak is gone.
        if (intent->isLevelLostIntent()) CountLevelLost(*current, startLevel);
        if (intent->isLevelWinIntent()) CountLevelWon(_profile, *current, startLevel, winsForGift);
    }
}

}  // namespace qb
