#pragma once
// The level road of the running game around the core scene: what follows a won level, and the
// core scene's factory.
#include "core_game/flow/level_flow_host.h"
#include "model/manage/ManageComponents.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class ManageContext;
class ManageEntity;
class ProfileContext;

namespace engine {
class Scene;
}

/// Resident manage feature, after the before-level chain: decides what follows a won level. It
/// marks whether the map scene is completed; in the core scene a contest or a battle pass season
/// that waits for its first showing sends the player back to the map; otherwise a classic level
/// goes straight on to the next one unless the stars now buy something on the map, in which case
/// the player goes back to the map with a pointer at the cheapest building; a mini-game level
/// goes back to the map. The intent is destroyed.
class NextLevelSystem final : public ecs::IInitializeSystem, public ecs::ITearDownSystem, public IAnyNextLevelIntentListener {
public:
    NextLevelSystem(Contexts& contexts, ILevelFlowHost& host);
    void Initialize() override;
    void TearDown() override;
    void OnAnyNextLevelIntent(ManageEntity* entity) override;

private:
    /// The long or the short contest, or the battle pass season, waits for its first showing.
    bool EventWaitsForFirstShow();

    Contexts& _contexts;
    ManageContext& _manage;
    ProfileContext& _profile;
    ILevelFlowHost& _host;
    ManageEntity* _listener = nullptr;
};

/// The "DevoVariz" scene factory: its controller, then the field's content for the pending level.
void BuildCoreScene(engine::Scene& scene);

}  // namespace qb
