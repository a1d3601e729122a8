#pragma once
// Keyed cool-downs of the UI trigger rules: one manage entity per key with `Key` and
// `WaitUntil` (local time). They live for the run, so cool-downs start anew at each launch.
#include <string>

#include "core/values/time_span.h"

namespace qb {

class ManageContext;

/// Starts a cool-down of `span` for `key`: finds the key's entity through the "Key" index (or
/// makes it) and replaces `WaitUntil` with the current local time plus `span`.
void SetCooldown(ManageContext& manage, const std::string& key, TimeSpan span);

/// Whether `key` may be shown: no entity has the key (or it carries no `WaitUntil`), or the
/// current local time is later than its `WaitUntil`.
bool CanShowAfterCooldown(ManageContext& manage, const std::string& key);

}  // namespace qb
