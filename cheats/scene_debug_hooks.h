#pragma once
// The core scene's debugging hooks, for the developer's cheat panels (none is reachable from
// the keys): the five HUD switches, the robot's run of the level, instant win, restart, one
// hint move, and the level-design panel in place of the end-of-level menus. InstallCheats puts
// them into every core scene (InstallCoreSceneHooks).
#include <vector>

#include "core_game/scene/debug_hooks.h"
#include "model/bot/ZRCRobotComponents.h"

namespace qb {

class DevoVarizBehaviour;
class ZRCRobotEntity;

class SceneDebugHooks final : public ISceneDebugHooks {
public:
    explicit SceneDebugHooks(DevoVarizBehaviour* scene) : scene_(scene) {}

    /// Flips HUD switch n (1..5: the tutorial finger, off at start; the power-ups panel; the
    /// score; the stars bar with the mascot; the background) and applies them all again.
    void Toggle(int n) override;
    /// The HUD switch n (1..5); false for any other n.
    bool Switch(int n) const override;
    /// Applies the switches to the finger, power-ups panel, score, stars bar and mascot, background.
    void ApplyHudSwitches() override;

    /// With robot moves queued on the field: pauses or resumes them.
    void RobotPause() override;
    /// With robot moves queued: drops them. Otherwise starts a new robot run of this level
    /// (needs the data model; logged without one), the scene listening for its results.
    void RobotPlay() override;
    /// The robot's answer: when its run is Finished, the moves whose tiles are still on the
    /// field are played; in every case the listener goes and the run's entity is destroyed.
    void OnResults(ZRCRobotEntity* entity, const std::vector<ResultsComponent::Move>& moves) override;
    void StopListeningToRobot() override;
    /// Instant win with `stars` stars.
    void Win(int stars) override;
    /// Closes every window and panel, clears the pause and restarts the level.
    void Restart() override;
    /// One hint move, unless the field is still appearing.
    void OneMove() override;
    /// Level-design mode: shows the core cheat panel in place of the end-of-level menus and
    /// answers true; false outside the mode, and (warned once) when the panel cannot be shown.
    bool LevelDesignPanelShown() override;

private:
    DevoVarizBehaviour* scene_;
    bool b1_ = false, b2_ = true, b3_ = true, b4_ = true, b5_ = true;
    bool designPanelWarned_ = false;
    /// The field generation the robot run was asked for; -1 while no run listens.
    int robotGeneration_ = -1;
};

/// Every core scene set up from now on gets its own SceneDebugHooks.
void InstallCoreSceneHooks();

}  // namespace qb
