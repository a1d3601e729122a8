/*
 * Stores the moment at which each key's cool-down ends and compares the clock with it on request,
 * so no timer or expiry step is needed.
 */
#include "model/manage/cooldowns.h"

#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"

namespace qb {

void SetCooldown(ManageContext& manage, const std::string& key, TimeSpan span) {
    ManageEntity* entity = manage.GetEntityWithKey(key);
    if (entity == nullptr) {
        entity = manage.CreateEntity();
        // Without the key, the next lookup would miss this entity and make another.
        entity->AddKey(key);
    }
    entity->ReplaceWaitUntil(DateTime::Now() + span);
}

bool CanShowAfterCooldown(ManageContext& manage, const std::string& key) {
    ManageEntity* entity = manage.GetEntityWithKey(key);
    if (entity == nullptr || !entity->hasWaitUntil()) return true;
    return DateTime::Now() > entity->waitUntil().time;
}

}  // namespace qb
