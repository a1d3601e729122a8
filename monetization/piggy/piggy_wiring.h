#pragma once
// What the game plugs in for the piggy bank: its steps in the profile systems, its windows and
// the after-win step of the trigger queue.
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class Contexts;

/// Fills the piggy's system slots and registers its windows.
void InstallPiggyBank();
/// The after-win step that shows the piggy's fill or full window.
UITriggerHandlerPtr MakeShowPiggyBankInCore(Contexts& contexts);

}  // namespace qb
