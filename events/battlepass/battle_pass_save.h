#pragma once
// The save codec of a season's layout (the `config` of `BattlePass`), stored by value with the
// profile so that a season keeps the layout it started with.

namespace qb {

/// Registers it with the save codecs (before the stores are read or written).
void RegisterBattlePassSaveRecord();

}  // namespace qb
