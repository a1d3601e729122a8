/*
 * Opens the dialogue window for start-dialogue requests and holds each request's callback back
 * until the dialogue has been played out. The intent listener turns a request into a finishing
 * closure and queues it; the window's out-transition event drains the queue. When no window can be
 * opened, the closure runs at once instead. The opening dialogue takes the same path, with a
 * callback that adds the task marking it as done.
 */
#include "meta/dialogues/dialogue_systems.h"

#include "core/base/log.h"
#include "meta/dialogues/dialogue_data.h"
#include "meta/dialogues/dialogue_window.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb {
namespace {

constexpr const char* kTag = "Dialogue";

/// The request goes and its callback runs; the request entity may have gone already.
std::function<void()> Finisher(ManageEntity* request) {
    // Copied now, because the closure may run after the request and its components are gone.
    std::function<void()> callback = request->hasCallback() ? request->callback().callback : nullptr;
    ecs::Entity* entity = request;
    const int id = request->creationIndex();
    // The creation index tells this request from a later entity in the same object. Destroying
    // comes first, so the callback already finds the request gone.
    return [entity, id, callback] {
        if (entity->isEnabled() && entity->creationIndex() == id) entity->Destroy();
        if (callback) callback();
    };
}

}  // namespace

void DialogStartSystem::Initialize() {
    _listener = _contexts.manage().CreateEntity();
    _listener->AddAnyStartDialogueIntentListener(this);
}

void DialogStartSystem::TearDown() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
    if (auto* window = _window.get(); window && _subscribed) window->OutTransitionFinished().Unsubscribe(_token);
    _subscribed = false;
}

void DialogStartSystem::OnAnyStartDialogueIntent(ManageEntity* entity, const DialogueID& dialogueId) {
    auto asset = DialogueSettings::Current()->Find(dialogueId.ToString());
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    UIDialogueWindowController* window = nullptr;
    if (asset && frame) {
        auto props = std::make_shared<UIDialogueWindowProperties>();
        props->data = asset;
        window = dynamic_cast<UIDialogueWindowController*>(frame->OpenWindow(ScreenIds::DialogueWindow, props));
    }
    if (!window) {
        // Whoever waits on the dialogue (a scene move, the wheel, an offline notice) goes on now.
        Log::Warning(kTag, asset ? "no dialogue window for " + dialogueId.ToString()
                                 : "no dialogue " + dialogueId.ToString() + "; its callback runs at once");
        Finisher(entity)();
        return;
    }
    _finishCbs.push_back(Finisher(entity));
    // The request is queued by now, so one closing finishes all requests made on this window;
    // subscribing again would overwrite the only token.
    if (_subscribed && _window.get() == window) return;
    if (auto* old = _window.get(); old && _subscribed) old->OutTransitionFinished().Unsubscribe(_token);
    _window = window;
    _subscribed = true;
    _token = window->OutTransitionFinished().Subscribe([this](IUIScreenController*) { Finished(); });
}

void DialogStartSystem::Finished() {
    // A window that steps aside for another one still has its dialogue to play: the requests
    // wait until it has been played out.
    if (auto* window = _window.get(); window && window->data()) return;
    // Unsubscribing before the callbacks run lets one of them request another dialogue and
    // subscribe afresh.
    if (auto* window = _window.get(); window && _subscribed) window->OutTransitionFinished().Unsubscribe(_token);
    _subscribed = false;
    // Moved out first, because a callback that starts a dialogue pushes into _finishCbs and could
    // invalidate a loop over it.
    auto actions = std::move(_finishCbs);
    _finishCbs.clear();
    for (auto& action : actions) action();
}

void OpeningDialogueSystem::Initialize() {
    ProfileContext& profile = _contexts.profile();
    if (profile.GetEntityWithTask(TaskID("0-tutorial"))) return;
    ManageEntity* request = _contexts.manage().CreateEntity();
    ProfileContext* p = &profile;
    request->AddCallback([p] {
        // Checked again, as the task may have been added while the dialogue played.
        if (!p->GetEntityWithTask(TaskID("0-tutorial"))) p->CreateEntity()->AddTask(TaskID("0-tutorial"));
    });
    // Added after the callback, so the listener finds the callback when it reads the request.
    request->AddStartDialogueIntent(DialogueID("0-tutorial"));
}

}  // namespace qb
