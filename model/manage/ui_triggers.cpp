/*
 * Closes the frame for UI triggers, answers whether input is locked, and picks the next queued
 * trigger. EndOfFrame runs the cleanup callbacks before it destroys leftover triggers, because a
 * callback sits on an entity that the second step may destroy.
 */
#include "model/manage/ui_triggers.h"

#include <exception>
#include <functional>
#include <string>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"

namespace qb {

void UITriggerCleanup::RunCleanupCallbacks(ManageContext& manage) {
    for (ManageEntity* e : manage.GetGroup(ManageMatcher::CleanupCallback()).GetEntities()) {
        // An action run earlier in this loop may have destroyed this entity or taken its callback,
        // so both are checked again at its turn.
        if (!e->isEnabled() || !e->hasCleanupCallback()) continue;
        // Copied because the removal below takes the component away. Removing it before the call
        // means a throwing action is not run again next frame, and one that adds a new callback to
        // its entity keeps it.
        std::function<void()> action = e->cleanupCallback().action;
        e->RemoveCleanupCallback();
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& ex) {
            Log::Error("UITrigger", std::string("a trigger's cleanup callback failed: ") + ex.what());
        }
    }
}

void UITriggerCleanup::DestroySkipped(ManageContext& manage) {
    const ecs::Matcher skipped = ManageMatcher::AllOf({ManageMatcher::UITrigger()})
                                     .NoneOf({ManageMatcher::UITriggerQueue(),
                                              ManageMatcher::UITriggerQueueEmptyKeepAliveOneFrame()});
    for (ManageEntity* e : manage.GetGroup(skipped).GetEntities()) {
        if (!e->isEnabled()) continue;
        if (e->hasUIScreen()) {
            e->isUITrigger(false);
            if (e->hasUITriggerReason()) e->RemoveUITriggerReason();
        } else {
            e->Destroy();
        }
    }
    // Must follow the sweep above, which spares flagged entities: a trigger flagged during frame 1
    // survives that cleanup, loses the flag here, and is finished in frame 2 unless it is queued
    // or flagged again.
    for (ManageEntity* e : manage.GetGroup(ManageMatcher::UITriggerQueueEmptyKeepAliveOneFrame()).GetEntities()) {
        if (e->isEnabled()) e->isUITriggerQueueEmptyKeepAliveOneFrame(false);
    }
}

void UITriggerCleanup::EndOfFrame(ManageContext& manage) {
    RunCleanupCallbacks(manage);
    DestroySkipped(manage);
}

bool UIClicksAllowed(ManageContext& manage) {
    return !manage.isUILock() && manage.GetGroup(ManageMatcher::LockRequestUI()).count() == 0;
}

bool CameraInputEnabled(ManageContext& manage) {
    return !manage.isUILock() && manage.GetGroup(ManageMatcher::LockRequestCamera()).count() == 0;
}

ManageEntity* NextQueuedTrigger(ManageContext& manage) {
    const ecs::Matcher waiting =
        ManageMatcher::AllOf({ManageMatcher::UITriggerQueue()}).NoneOf({ManageMatcher::UITrigger()});
    ManageEntity* best = nullptr;
    for (ManageEntity* e : manage.GetGroup(waiting).GetEntities()) {
        // The strict comparison keeps the earlier entity on a tie: with indexes 3, 1, 1 the second
        // entity is returned.
        if (best == nullptr || e->uITriggerQueue().index < best->uITriggerQueue().index) best = e;
    }
    return best;
}

}  // namespace qb
