#pragma once
// The map's pointing finger. After a level, the game may ask for a finger over the building the
// player's stars are best spent on; once no popup, screen or dialogue is in the way, the camera
// frames that building and the tutorial panel ("TutorialPanel") points at it, again and again
// until the player taps the finger, which does what tapping the building does. A finger ends with
// the step it points at, and is never drawn over what came after it: while a window, a dialogue
// or a screen opened since is up, the finger waits out of sight. While it points, the hot bar's
// buttons under it step aside (fade out), so that it never seems to point at one of them.
//
//   RegisterTutorialScreens(ScreenFactoryRegistry::Default());
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/systems/feature.h"
#include "core/systems/reactive_trigger_system.h"
#include "core/values/vec.h"
#include "model/game/GameEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/collector.h"
#include "platform/engine/math.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/tutorial_panel_properties.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class ScreenFactoryRegistry;

class UITutorialPanelController : public PanelController<UITutorialPanelProperties> {
public:
    void UI_Accept();
    void UI_Discard();
    void Update() override;
    engine::GameObject* activePointer() const { return _activePointer; }
    /// The finger's rectangle on the screen (pixels, y up); none without a finger.
    std::optional<engine::Rect> FingerRect() const;
    std::string TypeName() const override { return "UITutorialPanelController"; }

    std::vector<engine::GameObject*> _pointers;

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Points again from the start, what covered the map when it was asked for kept.
    void Restart();
    void Cycle();
    void Appear();
    /// The screens shown as panels over the map that are open now.
    static std::set<std::string> CoveringPanelsOpen();
    /// True while a window or a screen opened after the finger was asked for is up.
    bool Covered();
    /// The pointer shows when wanted and nothing covers the map.
    void ShowPointer(bool on);
    /// The finger goes where its target is now.
    void Follow();
    /// The hot bar keeps clear of the finger while it points.
    void KeepHotbarClear();
    engine::GameObject* _activePointer = nullptr;
    bool _following = false;
    /// What was up when the finger was asked for (a dialogue that leads to it may still close);
    /// what closes is forgotten, so only what opens later ends the step.
    std::string _windowAtShow;
    std::set<std::string> _panelsAtShow;
    bool _covered = false;
    bool _pointerWanted = false;
};

/// Decides when and where the finger shows; one shared instance serves the map's systems and
/// the trigger queue. It collects the map's buildings as they come (entities that get
/// `BuilderObject`) and handles them only while triggered; until then they stay collected.
class TutorialPointerSystem final : public ReactiveTriggerSystem<GameEntity>, public IUITriggerHandler {
public:
    static std::shared_ptr<TutorialPointerSystem> Instantiate(Contexts& contexts);
    bool Handle(ManageEntity* trigger) override;
    /// The flag is set and a request waits, with no dialogue and no screen in the way.
    bool IsTriggered() const override;
    using ReactiveTriggerSystem<GameEntity>::IsTriggered;
    void Initialize();
    /// A closing dialogue's trigger may have come while its request was still there: once nothing
    /// is in the way the finger does not wait for another trigger. Then the triggered run.
    void Execute() override;
    void TearDown();

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* entity) override;
    void Execute(std::vector<GameEntity*>& buildings) override;

private:
    explicit TutorialPointerSystem(Contexts& contexts)
        : ReactiveTriggerSystem<GameEntity>(contexts.game()), _contexts(contexts) {}
    bool ScreenVisible() const;
    bool DialogueWaiting() const;
    bool Flag() const { return ReactiveTriggerSystem<GameEntity>::IsTriggered(); }
    void ApplyFocus(GameEntity* building, ManageEntity* request);
    void PointAtPlay();
    void ShowFinger(GameEntity* building);
    Contexts& _contexts;
    bool _collecting = false;
    bool _hasTutorialHand = false;
};

/// The map's member that runs the shared instance.
class TutorialPointerSystems final : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit TutorialPointerSystems(Contexts& contexts) : _system(TutorialPointerSystem::Instantiate(contexts)) {}
    void Initialize() override { _system->Initialize(); }
    void Execute() override { _system->Execute(); }
    void TearDown() override { _system->TearDown(); }

private:
    std::shared_ptr<TutorialPointerSystem> _system;
};

void RegisterTutorialScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
