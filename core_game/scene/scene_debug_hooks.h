#pragma once
// The core scene's debugging hooks, for the developer's cheat panels (none is reachable from
// the keys): the five HUD switches, the robot's run of the level, instant win, restart, one
// hint move, and the level-design panel in place of the end-of-level menus.
#include <vector>

#include "model/bot/ZRCRobotComponents.h"

namespace qb {

class DevoVarizBehaviour;
class ZRCRobotEntity;

class SceneDebugHooks {
public:
    explicit SceneDebugHooks(DevoVarizBehaviour* scene) : scene_(scene) {}

    /// Flips HUD switch n (1..5: the tutorial finger, off at start; the power-ups panel; the
    /// score; the stars bar with the mascot; the background) and applies them all again.
    void Toggle(int n);
    /// The HUD switch n (1..5); false for any other n.
    bool Switch(int n) const;
    /// Applies the switches to the finger, power-ups panel, score, stars bar and mascot, background.
    void ApplyHudSwitches();

    /// With robot moves queued on the field: pauses or resumes them.
    void RobotPause();
    /// With robot moves queued: drops them. Otherwise starts a new robot run of this level
    /// (needs the data model; logged without one), the scene listening for its results.
    void RobotPlay();
    /// The robot's answer: when its run is Finished, the moves whose tiles are still on the
    /// field are played; in every case the listener goes and the run's entity is destroyed.
    void OnResults(ZRCRobotEntity* entity, const std::vector<ResultsComponent::Move>& moves);
    void StopListeningToRobot();
    /// Instant win with `stars` stars.
    void Win(int stars);
    /// Closes every window and panel, clears the pause and restarts the level.
    void Restart();
    /// One hint move, unless the field is still appearing.
    void OneMove();
    /// Level-design mode: shows the core cheat panel in place of the end-of-level menus and
    /// answers true; false outside the mode, and (warned once) when the panel cannot be shown.
    bool LevelDesignPanelShown();

private:
    DevoVarizBehaviour* scene_;
    bool b1_ = false, b2_ = true, b3_ = true, b4_ = true, b5_ = true;
    bool designPanelWarned_ = false;
    /// The field generation the robot run was asked for; -1 while no run listens.
    int robotGeneration_ = -1;
};

}  // namespace qb
