/*
 * Opens the wheel of fortune panel when a building is reported built and tells the trigger queue
 * to go on once the panel is gone. Initialize subscribes to the event, the handler opens the panel
 * and sets _wheelOpen, and Execute polls until it has closed. TearDown must end the subscription
 * before the system goes, because the handler captures the system itself.
 */
#include "game/wheel_after_building.h"

#include <memory>

#include "core/base/log.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "meta/scene/map_scene.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/triggers/trigger_queue.h"

namespace qb {
namespace {

// Null while the UI service or its instance is absent, so callers test the result.
IUIFrame* Frame(ManageContext& manage) {
    return manage.hasUIService() && manage.uIService().instance ? manage.uIService().instance->ui() : nullptr;
}

}  // namespace

void WheelAfterBuiltSystem::Initialize() {
    ManageContext* manage = &_contexts.manage();
    _token = BuildingBuilt().Subscribe([this, manage](const PropertyID&) {
        IUIFrame* ui = Frame(*manage);
        // One wheel at a time, however many buildings were built meanwhile.
        if (!ui || _wheelOpen) return;
        auto props = std::make_shared<UIFortuneWheelProperties>();
        props->PlayAppearAnim = true;
        if (!ui->ShowPanel("WheelOfFortunePopup", props)) {
            Log::Error("WheelOfFortune", "the wheel cannot be shown");
            // The queue still takes the step after the building, or the map would never move on.
            UITriggerQueueSystem::EmitActionAndContinue(_contexts, UITriggerActionComponent::Type::AfterMiniGameSkip,
                                                        nullptr, "Пропускаем мини-игру");
            return;
        }
        _wheelOpen = true;
    });
    _subscribed = true;
}

void WheelAfterBuiltSystem::Execute() {
    if (!_wheelOpen) return;
    // A UI frame that has vanished counts as a closed wheel, so the queue is not left waiting.
    IUIFrame* ui = Frame(_contexts.manage());
    if (ui && ui->IsPanelOpen("WheelOfFortunePopup", true)) return;
    _wheelOpen = false;
    UITriggerQueueSystem::EmitActionAndContinue(_contexts, UITriggerActionComponent::Type::AfterMiniGameSkip, nullptr,
                                                "Пропускаем мини-игру");
}

void WheelAfterBuiltSystem::TearDown() {
    // _token starts at 0, so _subscribed tells whether there is a subscription to end; clearing it
    // makes a second call do nothing.
    if (_subscribed) BuildingBuilt().Unsubscribe(_token);
    _subscribed = false;
}

}  // namespace qb
