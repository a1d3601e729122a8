#pragma once
// The map scene's clean-up: when a map scene ("Builder...") is removed, or when the map's systems
// are torn down, the map's objects go: every entity of the game context and the options of the map.
#include <string>

#include "core/base/event.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/systems.h"

namespace qb {

class BuilderTearDownSystem final : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit BuilderTearDownSystem(Contexts& contexts) : _contexts(&contexts) {}
    /// Listens for the removal of a map scene (no application service: only the tear-down cleans).
    void Initialize() override;
    void TearDown() override;

private:
    void SceneRemoved(const std::string& name);
    void Unsubscribe();
    void Clear();

    Contexts* _contexts;
    Event<std::string>* _removed = nullptr;
    Event<std::string>::Token _token = 0;
};

}  // namespace qb
