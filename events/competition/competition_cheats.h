#pragma once
// The developer's shortcuts through the weekly competition: start one now, win it, or let two
// hours pass for its bots. Each does nothing without the competition it needs.
namespace qb {

class ProfileContext;

namespace competition_cheats {

/// With no weekly competition: forgets the week's id and looks at the clock again, so the
/// week's competition starts when its window is open. True when one exists afterwards.
bool Start(ProfileContext& profile);
/// The player scores 10000, the bots play 48 hours ahead, the ranks follow, and the
/// competition ends 48 hours early as Finished.
bool Win(ProfileContext& profile);
/// The bots play two hours ahead, the ranks follow and the end comes two hours sooner.
bool Advance(ProfileContext& profile);

}  // namespace competition_cheats
}  // namespace qb
