#pragma once
// The view service: entities of the game context that carry an asset name get a view, an engine
// object cloned from a built-in template under the "ViewRoot" object, whose controller is linked
// back to the entity.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

class EngineViewService : public Service, public IViewService {
public:
    /// Builds a view template (an object in no scene) the first time its name is asked for.
    using TemplateFactory = std::function<engine::GameObject*()>;
    /// Finds the view controller on a clone and links it to the entity; null when the clone has
    /// none. The meta map provides it (the view controllers are its behaviours).
    using Linker = std::function<std::shared_ptr<IViewController>(engine::GameObject* clone, GameEntity* entity)>;

    explicit EngineViewService(Contexts& contexts);

    /// The built-in templates: name -> factory.
    void RegisterTemplate(const std::string& name, TemplateFactory factory);
    void SetLinker(Linker linker) { linker_ = std::move(linker); }

    /// Clones the template under the view root (made on first use, again after a scene switch
    /// destroyed it) and links its controller. Throws qb::Exception
    /// "Resources/<name> not found!" for an unknown template.
    std::shared_ptr<IViewController> LoadAsset(GameEntity* entity, const std::string& assetName) override;
    /// The view root, or null before the first load (or after its scene went).
    engine::Transform* root() const { return _root.get(); }

private:
    engine::Handle<engine::Transform> _root;
    std::map<std::string, TemplateFactory> factories_;
    std::map<std::string, engine::Handle<engine::GameObject>> templates_;
    Linker linker_;
};

}  // namespace qb
