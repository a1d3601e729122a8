#pragma once
// What the level-flow systems need from the application, the UI, the trigger queue, the goods
// economy and the analytics. The application implements it over its services; tests fake it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qb {

/// What a cancelled level-start intent named.
struct LevelStartIntentMemento {
    std::optional<std::string> levelPack;
    std::optional<int> levelIndex;
};

/// Window "MoreLivesPopup": the popup calls onHeartAvailable when it closes with hearts, onCancel otherwise.
struct UIMoreLivesPopupProperties {
    std::function<void()> onHeartAvailable;
    std::function<void()> onCancel;
};

/// Windows "LevelStartPopup" and "LevelStartCatsGift".
struct UILevelStartPopupProperties {
    std::optional<LevelStartIntentMemento> overrideLevel;
    std::function<void()> OnStart;
    std::function<void()> OnCancel;
};

/// The trigger-queue actions the level flow raises.
enum class LevelFlowAction : int { AfterLevelWin = 0, BeforeLevelStart = 1, AfterLevelLose = 4 };

class ILevelFlowHost {
public:
    virtual ~ILevelFlowHost() = default;

    // Application service.
    virtual std::string CurrentScene() = 0;
    virtual void SwitchScene(const std::string& sceneName) = 0;
    /// Calls action once, when the scene being loaded reports ready.
    virtual void OnSceneReadyOnce(std::function<void()> action) = 0;
    /// The input service's switch.
    virtual void InputEnabled(bool enabled) = 0;

    // UI frame; without one (before the UI has started) these do nothing.
    virtual bool HasUI() = 0;
    /// The window on top, empty when none is open.
    virtual std::string CurrentWindow() = 0;
    virtual void OpenMoreLivesPopup(const UIMoreLivesPopupProperties& properties) = 0;
    /// screenId is "LevelStartPopup" or "LevelStartCatsGift".
    virtual void OpenLevelStartPopup(const std::string& screenId, const UILevelStartPopupProperties& properties) = 0;
    virtual void CloseAllWindows(bool animate) = 0;
    virtual void AllowRaycasting(bool enable) = 0;

    // Trigger queue: the continuation runs when the sequence is over, or in this frame's
    // clean-up when no rule answers.
    virtual void EmitActionAndContinue(LevelFlowAction action, std::function<void()> continuation,
                                       const std::string& reason) = 0;

    // Goods economy.
    virtual bool IsHeartsAvailable() = 0;
    virtual bool IsImmortal() = 0;

    // Analytics.
    /// The level has stats with a try count above 0.
    virtual bool LevelTriedBefore(const std::string& pack, int index) = 0;
    virtual void LevelAborted() {}
    virtual void GoToMetaBuilding(const std::string& /*pack*/, int /*level*/) {}
};

}  // namespace qb
