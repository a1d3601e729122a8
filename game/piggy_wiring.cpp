// The piggy bank in the game: its settings, steps and windows.
#include "game/game.h"
#include "monetization/piggy/piggy_wiring.h"

namespace qb {

void Game::InstallPiggy() { InstallPiggyBank(); }

}  // namespace qb
