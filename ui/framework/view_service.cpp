/*
 * Turns an asset name into a view: LoadAsset takes the kept template or has its factory build one,
 * clones it under the root and hands the clone to the linker.
 */
#include "ui/framework/view_service.h"

#include "core/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace qb {

EngineViewService::EngineViewService(Contexts& contexts) : Service(contexts) {}

void EngineViewService::RegisterTemplate(const std::string& name, TemplateFactory factory) {
    factories_[name] = std::move(factory);
    // Drops a template built by an earlier factory, so the next load builds from the new one.
    templates_.erase(name);
}

std::shared_ptr<IViewController> EngineViewService::LoadAsset(GameEntity* entity, const std::string& assetName) {
    if (!_root) _root = engine::GameObject::Create("ViewRoot")->transform();
    engine::GameObject* source = templates_[assetName].get();
    if (source == nullptr) {
        auto it = factories_.find(assetName);
        if (it != factories_.end() && it->second) {
            source = it->second();
            templates_[assetName] = source;
        }
    }
    engine::GameObject* clone = source != nullptr ? engine::GameObject::Instantiate(source, _root.get()) : nullptr;
    if (clone == nullptr) throw Exception("Resources/" + assetName + " not found!");
    // Without a linker the clone still stands under the root, but the caller gets null.
    return linker_ ? linker_(clone, entity) : nullptr;
}

}  // namespace qb
