#pragma once
// Small development views: a frame-rate counter, the marker of the remote-configuration debug
// switch, the resource flow of the debug canvas and the level-design statistics.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class LiveopsContext;
struct DialogueSO;
class ProfileContext;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// Writes the measured frames per second into its text, once every `updateFrecuency` seconds
/// of real time; the first figure after the first wait.
class FpsDisplay : public engine::Behaviour {
public:
    float updateFrecuency = 1.f;
    engine::Handle<engine::Text> text;

    /// Starts a new measurement from now.
    void Restart();
    void Start() override { Restart(); }
    void Update() override;
    std::string TypeName() const override { return "FpsDisplay"; }

private:
    std::int64_t _frames = 0;
    float _since = 0.f;
};

/// Shows `marker` exactly while the console variable "firebase_debug_flag" reads true.
class FirebaseDebugMarker : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> marker;

    void Refresh();
    void OnEnable() override { Refresh(); }
    std::string TypeName() const override { return "FirebaseDebugMarker"; }
};

/// The debug canvas's resident part: lives across scenes, so that the resource flow goes on
/// while the cheat panel is closed.
class DebugCanvas : public engine::Behaviour {
public:
    /// The one canvas, made on first use.
    static DebugCanvas* Instance();

    /// Starts the flow (a reward of 10 coins, 1 star and 100 diamonds each second, the first at
    /// once) or stops it.
    void UI_ToggleResourceFlow();
    bool resourceFlowRunning() const { return _flowRunning; }
    /// Runs `action` `seconds` of game time from now.
    void Later(float seconds, std::function<void()> action);
    void Update() override;
    std::string TypeName() const override { return "DebugCanvas"; }

private:
    void GrantFlowReward();
    bool _flowRunning = false;
    float _untilNext = 0.f;
    struct Pending {
        float left;
        std::function<void()> action;
    };
    std::vector<Pending> _pending;
};

/// Opens the dialogue window on `dialogue` (the cheat panel's carries the game's first one).
class DebugDialogue : public engine::Behaviour {
public:
    std::shared_ptr<const DialogueSO> dialogue;

    /// False (logged) without a dialogue or a UI to show it in.
    bool UI_TriggerDebugDialogue();
    std::string TypeName() const override { return "DebugDialogue"; }
};

/// What the player did in the last level against what the level holds; all -1 without a last
/// level record with its usages.
struct LevelDesignFigures {
    int movesDone = -1;
    int matchesDone = -1;
    int tilesTotal = -1;
    int matchesTotal = -1;
};
LevelDesignFigures ReadLevelDesignFigures(LiveopsContext& liveops);

}  // namespace qb
