#pragma once
// What the game installs of the battle pass: the settings section "BattlePassSettings" of the
// global settings (a file under the settings folder, or the section's own object), and the
// getters its systems read the settings and the analytics router through.
#include <string>

#include "events/battlepass/battle_pass_systems.h"

namespace qb {

/// Registers the reader of the settings section; `settingsFolder` is where a file name points.
void InstallBattlePassSettings(const std::string& settingsFolder);
/// The loaded settings (null before the global settings were read, or without the section).
const IBattlePassCommonSettings* CurrentBattlePassSettings();
/// The settings, the application service and the analytics router of the running game.
BattlePassServices GameBattlePassServices();

}  // namespace qb
