#pragma once
// Puts the competitions into the game: their settings from the asset root, their systems into
// the profile group's slots, the board among the screens, the saved variant's codec.
#include <memory>
#include <string>

namespace qb {

class Contexts;
class Feature;
class UITriggerActionHandler;

/// Reads assets/settings/events/competitions.json under the asset root and installs the slots.
void InstallCompetitions(const std::string& assetRoot);
/// The core scene's part: a level's end settles its counted tiles.
void AddCompetitionCoreSystems(Feature& feature, Contexts& contexts);
/// The trigger queue's actions.
std::shared_ptr<UITriggerActionHandler> MakeShowCompetition();
std::shared_ptr<UITriggerActionHandler> MakeShowShortCompetition();
/// Registers the save codec of a competition's settings variant.
void RegisterCompetitionSaveRecords();
void ResetCompetitions();

}  // namespace qb
