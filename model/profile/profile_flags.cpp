/*
 * Stores each set flag as an entity carrying its id, so a flag is set exactly when such an entity
 * is found.
 */
#include "model/profile/profile_flags.h"

#include "core/base/errors.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/ContextsExtensions.h"

namespace qb {

bool ProfileFlags::IsSet(ProfileContext& context, const FlagID& id) {
    return GetEntityWithFlag(context, id) != nullptr;
}

ProfileEntity* ProfileFlags::GetOrCreate(ProfileContext& context, const FlagID& id) {
    if (id.IsNull()) throw ArgumentNullException("Value cannot be null.\nParameter name: id");
    if (ProfileEntity* entity = GetEntityWithFlag(context, id)) return entity;
    ProfileEntity* entity = context.CreateEntity();
    entity->AddFlag(id);
    return entity;
}

bool ProfileFlags::SetOnce(ProfileContext& context, const FlagID& id) {
    // Checked first because GetOrCreate returns an entity either way and does not tell whether it
    // was new; only the call that creates it answers true.
    if (IsSet(context, id)) return false;
    GetOrCreate(context, id);
    return true;
}

}  // namespace qb
