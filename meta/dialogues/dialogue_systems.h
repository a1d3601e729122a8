#pragma once
// Dialogues on request: a manage entity with `StartDialogueIntent` (and optionally a `Callback`)
// opens the dialogue window; once the window has finished closing the request goes and its
// callback runs. The map's opening dialogue plays once for a new player.
#include <functional>
#include <vector>

#include "model/manage/ManageComponents.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/systems.h"
#include "platform/engine/object.h"

namespace qb {

class DialogStartSystem final : public ecs::IInitializeSystem, public ecs::ITearDownSystem, public IAnyStartDialogueIntentListener {
public:
    explicit DialogStartSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;
    void TearDown() override;
    void OnAnyStartDialogueIntent(ManageEntity* entity, const DialogueID& dialogueId) override;

private:
    void Finished();
    Contexts& _contexts;
    ManageEntity* _listener = nullptr;
    std::vector<std::function<void()>> _finishCbs;
    bool _subscribed = false;
    engine::Handle<class UIDialogueWindowController> _window;
    std::uint64_t _token = 0;
};

/// On the map: the opening dialogue "0-tutorial" plays once; its task marks it as done.
class OpeningDialogueSystem final : public ecs::IInitializeSystem {
public:
    explicit OpeningDialogueSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;

private:
    Contexts& _contexts;
};

}  // namespace qb
