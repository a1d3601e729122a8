#pragma once
// A profile and a liveops store as a player of some weeks has them: every saved component kind of
// both contexts (goods, hearts, flags, typed ids, lists, sets, dictionaries, local and universal
// date-times, decimals, the version stamp, competitions and the battle pass), plus filler records.
#include "model/root/Contexts.h"

namespace qb::testing {

/// Fills the profile context; `extraEntities` more flag and day records after the fixed ones.
void FillSampleProfile(Contexts& contexts, int extraEntities = 0);
/// Fills the liveops context; `extraLevels` more level statistics records.
void FillSampleLiveops(Contexts& contexts, int extraLevels = 0);

/// Entities the fixed part of FillSampleProfile makes.
int SampleProfileFixedEntities();

}  // namespace qb::testing
