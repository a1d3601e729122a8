/*
 * Turns a press of Escape into one back-button request, whose callback clicks the object's button
 * if it is interactable. _wasBackPressed blocks repeats until an update finds the key up.
 */
#include "ui/framework/close_button.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/ui/button.h"

namespace qb {

void CloseButtonBehaviour::Update() {
    if (!engine::Input::Current().GetKey(engine::KeyCode::Escape)) {
        _wasBackPressed = false;
        return;
    }
    if (_wasBackPressed) return;
    _wasBackPressed = true;
    // The callback holds a handle and not a raw pointer, so it can find out that the object has
    // gone by the time it runs.
    engine::Handle<engine::GameObject> self(gameObject());
    ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
    request->AddCallback([self] {
        if (engine::GameObject* go = self.get())
            if (auto* button = go->GetComponent<engine::Button>(); button && button->interactable()) button->onClick().Invoke();
    });
    request->AddUIBackButton(UIBackButtonComponent::Source::Popup);
}

}  // namespace qb
