/*
 * Pays reward requests into the current profile and keeps a copy of each for the fly effects and
 * the completion callback. RewardSystem copies a request, pays it and destroys it; the copy's
 * RewardAwarded flag then triggers RewardFxSystem, which asks for one flight per goods item.
 * RewardSystem::Cleanup runs the callbacks and destroys the copies, so RewardFxSystem has to
 * execute between the payment and that cleanup.
 */
#include "economy/rewards/reward_systems.h"

#include "core/base/log.h"
#include "economy/goods/profile_goods.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

constexpr const char* kTag = "Goods";

}  // namespace

// The cache belongs to the caller and is renewed here once its entity is disabled or no longer
// current. The result is null when the profile has no current entity.
ProfileEntity* CurrentProfileEntity(ProfileContext& profile, ProfileEntity*& cache) {
    if (cache && cache->isEnabled() && cache->isCurrent()) return cache;
    cache = profile.currentEntity();
    return cache;
}

// Moves goods over kind by kind and returns how many kinds were paid. Removing each component
// after payment means a second call pays nothing more. The two entities must differ, or the
// removal would wipe the sum just written.
int PayReward(ProfileEntity& reward, ProfileEntity& current) {
    int paid = 0;
    for (int index : reward.GetComponentIndices()) {
        const IGoodsItem* goods = AsGoodsItem(reward.FindComponent(index));
        if (!goods) continue;
        int present = GoodsAmountAt(current, index);
        ReplaceGoodsAt(current, index, AddAmounts(present, goods->Amount()));
        reward.RemoveComponent(index);
        ++paid;
    }
    return paid;
}

namespace {

/// A request for goods that came from an on-screen point named only by their list's origin
/// (a purchase's button, an offer's goods line): the counter flies them from that follower.
ManageEntity* EmitOriginFlyRequest(ManageContext& manage, ProfileEntity& copy, ecs::Type goodsType, int amount, bool reward) {
    // An origin component holding null counts as no origin.
    if (!copy.hasFxOrigin() || !copy.fxOrigin().value) return nullptr;
    ManageEntity* request = manage.CreateEntity();
    request->AddFxGoodsItem(goodsType, amount);
    request->AddFxOrigin(copy.fxOrigin().value);
    if (copy.hasFxGoodsItemOwner()) request->AddFxGoodsItemOwner(copy.fxGoodsItemOwner().hashCode);
    if (reward) {
        request->isFxRewardOrigin(true);
    } else {
        request->isFxSpendOrigin(true);
    }
    if (copy.hasCallback()) request->AddCallback(TakeCallback(copy));
    return request;
}

}  // namespace

int EmitGoodsFlyRequests(ManageContext& manage, ProfileEntity& copy, bool reward) {
    int made = 0;
    for (int index : copy.GetComponentIndices()) {
        const IGoodsItem* goods = AsGoodsItem(copy.FindComponent(index));
        if (!goods) continue;
        // The origin request is tried only if the first call made none, so an item gets at most
        // one flight and is counted once.
        if (EmitFlyRequest(manage, copy, goods->Type(), goods->Amount(), reward) ||
            EmitOriginFlyRequest(manage, copy, goods->Type(), goods->Amount(), reward))
            ++made;
    }
    return made;
}

RewardSystem::RewardSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

void RewardSystem::Initialize() { _currentEntity = _profile.currentEntity(); }

std::unique_ptr<ecs::Collector<ProfileEntity>> RewardSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::Reward());
}

bool RewardSystem::Filter(ProfileEntity* entity) { return entity->isReward(); }

void RewardSystem::Execute(std::vector<ProfileEntity*>& entities) {
    ProfileEntity* current = CurrentProfileEntity(_profile, _currentEntity);
    if (!current) {
        // Nothing to pay into yet: set the flag again so the requests are collected for the
        // next run instead of being forgotten.
        Log::Error(kTag, "no current profile; " + std::to_string(entities.size()) + " reward(s) wait");
        for (ProfileEntity* e : entities) {
            // An earlier step may have destroyed the entity or cleared its flag after it was
            // collected.
            if (!e->isEnabled() || !e->isReward()) continue;
            e->isReward(false);
            e->isReward(true);
        }
        return;
    }
    for (ProfileEntity* e : entities) {
        if (!e->isEnabled() || !e->isReward()) continue;
        ProfileEntity* copy = _profile.CreateEntity();
        // Copied before paying, because PayReward strips the goods from the request and the copy
        // would have nothing left to fly.
        CopyProfileComponents(*e, *copy, ProfileComponentsLookup::Reward);
        copy->isRewardAwarded(true);
        PayReward(*e, *current);
        // The goods are already gone from the request; destroying it ends the request.
        e->Destroy();
    }
}

void RewardSystem::Cleanup() {
    for (ProfileEntity* copy : _profile.GetGroup(ProfileMatcher::RewardAwarded()).GetEntities()) {
        if (!copy->isEnabled()) continue;
        // A callback that throws a standard exception is logged, and its copy is still destroyed
        // and the remaining copies handled.
        try {
            RunCallback(*copy);
        } catch (const std::exception& error) {
            Log::Error(kTag, std::string("reward completion action failed: ") + error.what());
        }
        // Tested again because the callback may have destroyed the copy itself.
        if (copy->isEnabled()) copy->Destroy();
    }
}

RewardFxSystem::RewardFxSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _manage(contexts.manage()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> RewardFxSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::RewardAwarded());
}

bool RewardFxSystem::Filter(ProfileEntity* entity) { return entity->isRewardAwarded(); }

void RewardFxSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* copy : entities) EmitGoodsFlyRequests(_manage, *copy, true);
}

FxCleanupSystem::FxCleanupSystem(Contexts& contexts) : _manage(contexts.manage()) {}

void FxCleanupSystem::Cleanup() { RunFxCallbacks(_manage); }

}  // namespace qb
