#include "meta/scene/builder_tear_down.h"

#include <vector>

#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/options/OptionsContext.h"
#include "services/application_service.h"

namespace qb {

void BuilderTearDownSystem::Initialize() {
    ManageContext& manage = _contexts->manage();
    if (!manage.hasApplicationService() || manage.applicationService().instance == nullptr) return;
    _removed = &manage.applicationService().instance->sceneRemoved();
    _token = _removed->Subscribe([this](std::string name) { SceneRemoved(name); });
}

void BuilderTearDownSystem::TearDown() {
    Unsubscribe();
    Clear();
}

void BuilderTearDownSystem::SceneRemoved(const std::string& name) {
    if (name.rfind("Builder", 0) != 0) return;
    Unsubscribe();
    Clear();
}

void BuilderTearDownSystem::Unsubscribe() {
    if (_removed) _removed->Unsubscribe(_token);
    _removed = nullptr;
}

void BuilderTearDownSystem::Clear() {
    // Entity by entity: entities a collector still holds are destroyed and released later, which
    // the context's destroy-all would refuse.
    std::vector<GameEntity*> live;
    _contexts->game().GetEntities(live);
    for (GameEntity* e : live)
        if (e->isEnabled()) e->Destroy();
    // Both the scene's removal and the tear-down come here: the second finds nothing.
    if (_contexts->options().hasBuilderOptions()) _contexts->options().RemoveBuilderOptions();
}

}  // namespace qb
