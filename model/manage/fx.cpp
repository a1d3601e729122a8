/*
 * Takes callbacks off entities and runs them, with a sweep over the fly requests that still carry
 * one.
 */
#include "model/manage/fx.h"

#include <exception>
#include <string>

#include "core/base/log.h"
#include "model/manage/ManageMatcher.h"

namespace qb {

std::function<void()> TakeCallback(ICallbackEntity& entity) {
    if (!entity.hasCallback()) return {};
    // Copied out before the removal, since the action lives in the component.
    std::function<void()> action = entity.callback().callback;
    entity.RemoveCallback();
    return action;
}

bool RunCallback(ICallbackEntity& entity) {
    if (!entity.hasCallback()) return false;
    std::function<void()> action = TakeCallback(entity);
    // Calling an empty function would throw. The method still returns true, because a component
    // was there.
    if (action) action();
    return true;
}

void RunFxCallbacks(ManageContext& manage) {
    const ecs::Matcher matcher = ManageMatcher::AllOf({ManageMatcher::FxGoodsItem(), ManageMatcher::Callback()});
    for (ManageEntity* e : manage.GetGroup(matcher).GetEntities()) {
        // An action run earlier in this loop may have destroyed this entity or taken its callback.
        if (!e->isEnabled() || !e->hasCallback()) continue;
        try {
            RunCallback(*e);
        } catch (const std::exception& ex) {
            Log::Error("Fx", std::string("a fly request's callback failed: ") + ex.what());
        }
    }
}

}  // namespace qb
