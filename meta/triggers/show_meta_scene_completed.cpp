/*
 * Turns the completed-scene flag into a request entity, then releases the queue through the
 * callback.
 */
#include "meta/triggers/show_meta_scene_completed.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "ui/framework/ui_frame.h"

namespace qb {

bool ShowMetaSceneCompleted::HandleAction(ManageEntity*, std::function<void()> onNext) {
    // A missing UI frame counts as no window, so the step goes on without one.
    if (IUIFrame* ui = _ui(); ui && ui->CurrentWindow()) return false;
    if (!contexts().profile().isMetaSceneCompleted()) return false;
    contexts().manage().CreateEntity()->isNextMetaSceneIntent(true);
    if (onNext) onNext();
    return true;
}

}  // namespace qb
