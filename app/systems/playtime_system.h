#pragma once
// Play time of the level statistics, honest across pauses and restarts: the running time is folded
// in at start, at pause and at quit, and a resume restamps without adding the time away.
#include "core/base/event.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class IApplicationService;

class PlaytimeSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    /// `application`: whose pause and quit are heard (null: none, only the start's fold).
    PlaytimeSystem(Contexts& contexts, IApplicationService* application);
    void Initialize() override;
    void TearDown() override;
    /// Folds the running time of every record into its span and restamps it now.
    void UpdateTimespans();
    /// Restamps every record now, its span unchanged.
    void ClearTimespans();

private:
    Contexts* _contexts;
    IApplicationService* _application;
    Event<bool>::Token _pauseToken = 0;
    Event<>::Token _quitToken = 0;
};

}  // namespace qb
