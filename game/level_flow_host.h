#pragma once
// The level flow's view of the running game: scene switches through the application service,
// input through the input service, windows through the UI frame, sequences through the trigger
// queue, hearts through the goods economy and level stats from the live-ops context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_game/flow/level_flow_host.h"
#include "core_game/flow/level_flow_systems.h"

namespace qb {

class Contexts;
class IUIFrame;

class GameLevelFlowHost final : public ILevelFlowHost, public IPowerupShop {
public:
    /// Registers the core and lives screens' factories (once).
    explicit GameLevelFlowHost(Contexts& contexts);
    ~GameLevelFlowHost() override = default;
    GameLevelFlowHost(const GameLevelFlowHost&) = delete;
    GameLevelFlowHost& operator=(const GameLevelFlowHost&) = delete;

    // ILevelFlowHost
    std::string CurrentScene() override;
    void SwitchScene(const std::string& sceneName) override;
    /// The actions wait for the application service's next scene-ready; each runs once.
    void OnSceneReadyOnce(std::function<void()> action) override;
    void InputEnabled(bool enabled) override;
    bool HasUI() override;
    std::string CurrentWindow() override;
    /// Opens "MoreLivesPopup" with the flow's actions; without a UI or the window the popup
    /// cannot ask: onCancel runs at once.
    void OpenMoreLivesPopup(const UIMoreLivesPopupProperties& properties) override;
    /// Without the window the player is not asked: the start goes ahead.
    void OpenLevelStartPopup(const std::string& screenId, const UILevelStartPopupProperties& properties) override;
    void CloseAllWindows(bool animate) override;
    void AllowRaycasting(bool enable) override;
    void EmitActionAndContinue(LevelFlowAction action, std::function<void()> continuation,
                               const std::string& reason) override;
    bool IsHeartsAvailable() override;
    bool IsImmortal() override;
    bool LevelTriedBefore(const std::string& pack, int index) override;
    void GoToMetaBuilding(const std::string& pack, int level) override;

    // IPowerupShop
    std::vector<PowerupOffer> Level_Powerups(qb::ecs::Type type) override;
    void OpenBuyPowerupWindow(const UIBuyPowerupWindowProperties& properties) override;
    void OpenMarketWindow() override;
    /// No ads yet: never completed.
    void TryShowRewarded(const std::string& placement, std::function<void(bool completed)> done) override;

private:
    IUIFrame* Frame();

    Contexts& _contexts;
    // The scene-ready handlers hold this weakly: a host gone before the service leaves them inert.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace qb
