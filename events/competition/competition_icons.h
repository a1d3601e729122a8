#pragma once
// The contests' buttons on the map: each shows while its competition lives, with the time left
// (and, for the race, the player's place or the start hint), and opens its screen when pressed.
#include <string>

#include "model/profile/ProfileEntity.h"
#include "model/types/profile_competition_type.h"
#include "platform/engine/component.h"

namespace qb {

namespace engine {
class Text;
class Transform;
}  // namespace engine

class CompetitionIconBehaviour final : public engine::Behaviour, public IPlayerRankListener {
public:
    eCompetitionType competitionType = eCompetitionType::Long;
    std::string TypeName() const override { return "CompetitionIconBehaviour"; }
    void Update() override;
    void OnDisable() override;
    /// The race's place follows the player's own entry: its rank plus one.
    void OnPlayerRank(ProfileEntity* entity, int value) override;
    /// Opens the competition's screen (nothing when it has gone).
    void UI_Competition_Click();

private:
    void Refresh();
    /// Listens on the player's entry of the race (none: on nothing) and shows its place.
    void ListenRank(ProfileEntity* me);
    void ShowPlace(int rank);
    ProfileEntity* _rankEntry = nullptr;
    bool _shown = false;
    const void* _tracked = nullptr;
};

/// Adds both buttons to a canvas (under "CompetitionButtons"); null: the scene's "Canvas".
void AddCompetitionButtons(engine::Transform* canvas = nullptr);

}  // namespace qb
