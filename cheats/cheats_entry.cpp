/*
 * Registers the cheat screens, the mini-game scene and the core scene's hooks, then adds an update
 * hook that polls F1 and toggles the cheat panel.
 */
#include "cheats/cheats_entry.h"

#include "cheats/cheat_panel.h"
#include "cheats/minigame_scene.h"
#include "cheats/scene_debug_hooks.h"
#include "model/manage/services.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void InstallCheats(engine::Engine& engine) {
    RegisterCheatScreens(ScreenFactoryRegistry::Default());
    RegisterMiniGameScene(engine.scenes());
    InstallCoreSceneHooks();
    engine.AddUpdateHook([] {
        if (!engine::Input::Current().GetKeyDown(engine::KeyCode::F1)) return;
        // Looked up at each press, not captured at installation, so the hook follows whatever
        // frame exists then; without one the press is dropped.
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        if (!frame) return;
        if (frame->IsPanelOpen(UICheatPanelController::kScreenId, true)) frame->HidePanel(UICheatPanelController::kScreenId);
        else frame->ShowPanel(UICheatPanelController::kScreenId, std::make_shared<UICheatPanelProperties>());
    });
}

}  // namespace qb
