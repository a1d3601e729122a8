/*
 * Offers a start-up trigger and an input lock that follows the UILock flag. The lock system
 * collects changes of the flag, remembers which entities carry it and holds one request entity for
 * camera and UI, which Release destroys.
 */
#include "ui/triggers/ui_spare_systems.h"

#include <algorithm>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"

namespace qb {

void UIEmitterInitSystem::Initialize() {
    ManageContext& manage = _contexts->manage();
    if (manage.GetGroup(ManageMatcher::StartDialogueIntent()).count() > 0) return;
    ManageEntity* e = manage.CreateEntity();
    e->isUITrigger(true);
    e->AddUITriggerReason("Инициализация систем");
}

UIBlockUserInputSystem::UIBlockUserInputSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> UIBlockUserInputSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::UILock().AddedOrRemoved()});
}

ManageEntity* UIBlockUserInputSystem::lock() const {
    // The entity may have been destroyed and its slot reused by someone else.
    return _lock && _lock->isEnabled() && _lock->creationIndex() == _lockCreation ? _lock : nullptr;
}

void UIBlockUserInputSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        // The list holds raw pointers that are compared here but not dereferenced.
        auto known = std::find(_blockingEntities.begin(), _blockingEntities.end(), e);
        // A disabled entity counts as having lost the flag, so destroying a flagged entity also
        // ends its lock.
        if (e->isEnabled() && e->isUILock()) {
            if (known == _blockingEntities.end()) _blockingEntities.push_back(e);
            if (!lock()) {
                _lock = _contexts->manage().CreateEntity();
                _lock->isLockRequestCamera(true);
                _lock->isLockRequestUI(true);
                // Stored with the pointer because lock() needs both to recognise its own entity.
                _lockCreation = _lock->creationIndex();
            }
        } else if (known != _blockingEntities.end()) {
            _blockingEntities.erase(known);
            Release();
        }
    }
}

// Harmless when nothing is held, so TearDown can call it at any time.
void UIBlockUserInputSystem::Release() {
    if (ManageEntity* held = lock()) held->Destroy();
    _lock = nullptr;
    _lockCreation = -1;
}

}  // namespace qb
