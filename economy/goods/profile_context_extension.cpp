/*
 * Turns purchases and heart refills into request entities on the profile context and answers
 * questions about the heart state. No goods are charged or granted here: BuyFor and
 * FillHeartsIntent create an entity, and the outcome of a purchase comes back through the callback
 * stored on it. The heart queries build on one another, from MaxHearts to IsHeartsFull to
 * FillHeartsIntent. The screen opener is the one piece of state kept here, shared by the whole
 * process.
 */
#include "economy/goods/profile_context_extension.h"

#include "core/base/log.h"
#include "economy/goods/goods_settings.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/profile_flags.h"

namespace qb {
namespace {

std::function<void(const std::string&)>& OpenScreen() {
    static std::function<void(const std::string&)> open;
    return open;
}

}  // namespace

void ProfileContextExtension::SetOpenScreen(std::function<void(const std::string&)> openScreen) {
    OpenScreen() = std::move(openScreen);
}

ProfileEntity* ProfileContextExtension::BuyFor(ProfileContext& context, const IWithGoodsItem& price,
                                               const std::string& spendSource, std::function<void()> proc,
                                               std::function<void()> cancel, SceneObjectRef transform) {
    ProfileEntity* e = context.CreateEntity();
    price.AddToEntity(*e);
    e->ReplaceSpendSource(spendSource);
    // Both callbacks move into the entity's lambda, so whatever they capture must stay valid until
    // the request is answered.
    e->AddSpendIntent([proc = std::move(proc), cancel = std::move(cancel)](bool success) {
        if (success) {
            if (proc) proc();
            return;
        }
        if (cancel) cancel();
        // The opener is looked up when the refusal arrives, so one set after BuyFor was called
        // still counts.
        if (OpenScreen()) {
            OpenScreen()(kMarketWindow);
        } else {
            Log::Warning("Goods", std::string("no screen opener set; ") + kMarketWindow + " not shown");
        }
    });
    if (transform.has_value()) e->AddTransform(std::move(transform));
    return e;
}

bool ProfileContextExtension::IsFlagSet(ProfileContext& context, const FlagID& id) {
    return ProfileFlags::IsSet(context, id);
}

int ProfileContextExtension::MaxHearts(ProfileContext& context, const IProfileSettings& settings) {
    int max = settings.maxHearts();
    // Extras add up over all entities, not just the current one: a maximum of 5 with extras of 1
    // and 2 gives 8.
    for (ProfileEntity* e : context.GetGroup(ProfileMatcher::ExtraMaxHearts()).GetEntities()) {
        max += e->extraMaxHearts().value;
    }
    return max;
}

int ProfileContextExtension::MaxHearts(ProfileContext& context) {
    return MaxHearts(context, EconomySettings::Profile());
}

bool ProfileContextExtension::IsHeartsFull(ProfileContext& context) {
    ProfileEntity* current = context.currentEntity();
    if (!current) return false;
    int hearts = current->hasHearts() ? current->hearts().amount : 0;
    return hearts >= MaxHearts(context);
}

bool ProfileContextExtension::IsImmortal(ProfileContext& context) {
    ProfileEntity* current = context.currentEntity();
    return current && current->hasImmortalityUntil() && current->immortalityUntil().isActive();
}

bool ProfileContextExtension::IsHeartsAvailable(ProfileContext& context) {
    ProfileEntity* current = context.currentEntity();
    if (current && current->hasHearts() && current->hearts().amount > 0) return true;
    return IsImmortal(context);
}

ProfileEntity* ProfileContextExtension::FillHeartsIntent(ProfileContext& context) {
    if (IsHeartsFull(context)) return nullptr;
    ProfileEntity* current = context.currentEntity();
    // IsHeartsFull also answers false without a current entity, so that case has to be caught here
    // before hearts are read.
    if (!current) return nullptr;
    int hearts = current->hasHearts() ? current->hearts().amount : 0;
    ProfileEntity* reward = context.CreateEntity();
    // Not being full makes the difference at least 1: with a maximum of 5 and 2 hearts left the
    // reward holds 3.
    reward->AddHearts(MaxHearts(context) - hearts);
    reward->isReward(true);
    if (current->hasHeartsSpendTimestamp()) current->RemoveHeartsSpendTimestamp();
    return reward;
}

}  // namespace qb
