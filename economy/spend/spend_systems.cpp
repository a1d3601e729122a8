/*
 * Charges spend requests against the current profile entity and hands the paid goods on to be
 * flown. A request is first checked without changing anything, then either the new balances are
 * written or a notice with the shortfall is made, and the request is destroyed at the end. A
 * successful spend lives on as a marked copy, from which the second system makes fly requests.
 * Completion actions that are still pending run in the two cleanups, so these belong after the
 * execute steps of the frame.
 */
#include "economy/spend/spend_systems.h"

#include <climits>
#include <cstdint>

#include "core/base/log.h"
#include "economy/goods/profile_goods.h"
#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

constexpr const char* kTag = "Goods";

// Widens before subtracting, because signed int overflow is undefined, then clamps to the int
// range. Holding 30 against a price of 50 gives -20, the shortfall that ends up in the notice.
int Difference(int amount, int price) {
    std::int64_t d = static_cast<std::int64_t>(amount) - price;
    if (d > INT_MAX) return INT_MAX;
    if (d < INT_MIN) return INT_MIN;
    return static_cast<int>(d);
}

// Logs a std::exception thrown by the action and returns, so that the steps after it, such as
// destroying the entity, still run.
template <class F>
void Guarded(const char* what, F&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        Log::Error(kTag, std::string(what) + " failed: " + error.what());
    }
}

}  // namespace

// Sorts each goods component by the balance it would leave: below 0 is short, while an exact
// payment leaves 0 and is enough. A spend without goods fills neither list and so succeeds.
SpendCheck CheckSpend(const ProfileEntity& spend, const ProfileEntity& current) {
    SpendCheck check;
    for (int index : spend.GetComponentIndices()) {
        const IGoodsItem* goods = AsGoodsItem(spend.FindComponent(index));
        if (!goods) continue;
        SpendRecord record{goods->Type(), index, Difference(GoodsAmountAt(current, index), goods->Amount()),
                           goods->Amount()};
        (record.newAmount < 0 ? check.shortList : check.enough).push_back(record);
    }
    return check;
}

bool ExecuteSpend(ProfileContext& profile, ProfileEntity& e, ProfileEntity& current) {
    // Copied before the goods are removed from the request below; a later copy would have nothing
    // left to fly.
    ProfileEntity* copy = profile.CreateEntity();
    CopyProfileComponents(e, *copy, ProfileComponentsLookup::SpendIntent);
    copy->isSpendIntentCompleted(true);

    SpendCheck check = CheckSpend(e, current);
    for (const SpendRecord& record : check.enough) e.RemoveComponent(record.componentIndex);
    if (!check.success()) {
        ProfileEntity* notice = profile.CreateEntity();
        // One short component refuses the whole spend. With 100 coins and no hints, a price of 60
        // coins and 1 hint leaves the coins untouched, and the notice holds only -1 hint.
        for (const SpendRecord& record : check.shortList) {
            ReplaceGoodsAt(*notice, record.componentIndex, record.newAmount);
            e.RemoveComponent(record.componentIndex);
        }
        notice->isInsufficient(true);
    } else {
        for (const SpendRecord& record : check.enough) ReplaceGoodsAt(current, record.componentIndex, record.newAmount);
    }

    bool success = check.success();
    // Runs after the balances are written, so a buyer reading them sees the new amounts. The
    // function is copied out first because it may destroy the request that stores it, which is
    // also why the steps below ask whether the request is still enabled.
    if (e.hasSpendIntent() && e.spendIntent().callback) {
        std::function<void(bool)> callback = e.spendIntent().callback;
        Guarded("spend callback", [&] { callback(success); });
    }
    // A refused spend must not fly goods, so its copy goes and the completion action runs on the
    // request. After a success the action is left to the copy.
    if (!success) {
        copy->Destroy();
        if (e.isEnabled()) Guarded("spend completion action", [&] { RunCallback(e); });
    }
    if (e.isEnabled()) e.Destroy();
    return success;
}

SpendSystem::SpendSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

void SpendSystem::Initialize() { _currentEntity = _profile.currentEntity(); }

std::unique_ptr<ecs::Collector<ProfileEntity>> SpendSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::SpendIntent());
}

bool SpendSystem::Filter(ProfileEntity* entity) { return entity->hasSpendIntent(); }

void SpendSystem::Execute(std::vector<ProfileEntity*>& entities) {
    ProfileEntity* current = CurrentProfileEntity(_profile, _currentEntity);
    if (!current) {
        // Nothing to charge: refuse, so that no buyer waits for an answer that never comes.
        Log::Error(kTag, "no current profile; " + std::to_string(entities.size()) + " spend(s) refused");
        for (ProfileEntity* e : entities) {
            if (!e->isEnabled() || !e->hasSpendIntent()) continue;
            std::function<void(bool)> callback = e->spendIntent().callback;
            if (callback) Guarded("spend callback", [&] { callback(false); });
            if (e->isEnabled()) Guarded("spend completion action", [&] { RunCallback(*e); });
            if (e->isEnabled()) e->Destroy();
        }
        return;
    }
    // Spends are charged one after another against the same balance: with 100 coins, two spends of
    // 60 leave 40 and one refusal that is 20 short.
    for (ProfileEntity* e : entities) {
        // A spend taken by an earlier step of this frame (the rewarded-ad spends) is skipped.
        if (!e->isEnabled() || !e->hasSpendIntent()) continue;
        ExecuteSpend(_profile, *e, *current);
    }
}

void SpendSystem::Cleanup() {
    for (ProfileEntity* copy : _profile.GetGroup(ProfileMatcher::SpendIntentCompleted()).GetEntities()) {
        if (!copy->isEnabled()) continue;
        Guarded("spend completion action", [&] { RunCallback(*copy); });
        if (copy->isEnabled()) copy->Destroy();
    }
}

SpendFxSystem::SpendFxSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()),
      _manage(contexts.manage()),
      _fxSpendOrigin(contexts.manage().GetGroup(ManageMatcher::FxSpendOrigin())) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> SpendFxSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::SpendIntentCompleted());
}

bool SpendFxSystem::Filter(ProfileEntity* entity) { return entity->isSpendIntentCompleted(); }

void SpendFxSystem::Execute(std::vector<ProfileEntity*>& entities) {
    // The copy's action moves to the first request, so SpendSystem's cleanup does not run it a
    // second time; if no request is made, it stays on the copy and runs there.
    for (ProfileEntity* copy : entities) EmitGoodsFlyRequests(_manage, *copy, false);
}

void SpendFxSystem::Cleanup() {
    _fxSpendOrigin.GetEntities(_buffer);
    // Walks the buffer rather than the group, because destroying a request takes it out of the
    // group. An action may also destroy a later request, hence the check on each.
    for (ManageEntity* e : _buffer) {
        if (!e->isEnabled()) continue;
        Guarded("spend fly action", [&] { RunCallback(*e); });
        if (e->isEnabled()) e->Destroy();
    }
    _buffer.clear();
}

}  // namespace qb
