#pragma once
// The core scene's registration point for the developer's hooks (HUD switches, robot run, win,
// restart, level-design panel). The cheats library installs them (cheats/scene_debug_hooks.h);
// a build without it installs none, and the scene's Cheat_ calls then do nothing.
#include <functional>
#include <memory>
#include <vector>

#include "model/bot/ZRCRobotComponents.h"

namespace qb {

class DevoVarizBehaviour;
class ZRCRobotEntity;

class ISceneDebugHooks {
public:
    virtual ~ISceneDebugHooks() = default;
    /// Flips HUD switch n (1..5) and applies them all again.
    virtual void Toggle(int n) = 0;
    /// The HUD switch n (1..5); false for any other n.
    virtual bool Switch(int n) const = 0;
    /// Applies the switches to the parts of the HUD they show or hide.
    virtual void ApplyHudSwitches() = 0;
    virtual void RobotPause() = 0;
    virtual void RobotPlay() = 0;
    /// The answer of the robot run this scene listens to.
    virtual void OnResults(ZRCRobotEntity* entity, const std::vector<ResultsComponent::Move>& moves) = 0;
    virtual void StopListeningToRobot() = 0;
    virtual void Win(int stars) = 0;
    virtual void Restart() = 0;
    virtual void OneMove() = 0;
    /// True when the level-design panel took the place of the end-of-level menus.
    virtual bool LevelDesignPanelShown() = 0;

    /// What the HUD shows without hooks: all but the tutorial finger (switch 1).
    static bool DefaultSwitch(int n) { return n >= 2 && n <= 5; }
};

/// Makes the hooks of one scene; the scene outlives them.
using SceneDebugHooksFactory = std::function<std::unique_ptr<ISceneDebugHooks>(DevoVarizBehaviour& scene)>;
/// Every core scene set up from now on takes its hooks from `factory` (empty: none).
void InstallSceneDebugHooks(SceneDebugHooksFactory factory);
/// The installed factory (empty when none is).
const SceneDebugHooksFactory& SceneDebugHooksFactoryInstalled();

}  // namespace qb
