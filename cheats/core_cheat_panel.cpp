/*
 * Builds the end-of-level design panel in code and registers its builder under the panel's screen
 * id. The builder creates the frame, two empty text lines and the restart button, then hands the
 * texts to the controller, which fills them when its properties are set.
 */
#include "cheats/core_cheat_panel.h"

#include "cheats/cheat_panel.h"
#include "cheats/debug_views.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/scene/devovariz_scene.h"
#include "model/root/Contexts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

void UICoreCheatPanelController::Restart() {
    // Both the properties and the scene they refer to may be absent; the button then does nothing.
    auto props = Props();
    DevoVarizBehaviour* core = props ? props->GameManager.get() : nullptr;
    // Restarting closes every panel, this one with them.
    if (core) core->Cheat_Restart();
}

void UICoreCheatPanelController::AddListeners() {
    // This path has to match the frame and the button name used in BuildCoreCheatPanel.
    Bind(this, "Frame/RestartButton", [](UICoreCheatPanelController& c) { c.Restart(); });
}

void UICoreCheatPanelController::OnPropertiesSet() {
    // One reading feeds both lines, so the done and total figures belong to the same moment.
    const LevelDesignFigures f = ReadLevelDesignFigures(Contexts::sharedInstance().liveops());
    if (Text* t = _doneText.get())
        t->text(CheatText("cheats.design.done",
                          l10n::Args().Set("movesDone", f.movesDone).Set("matchesDone", f.matchesDone)));
    if (Text* t = _totalText.get())
        t->text(CheatText("cheats.design.total",
                          l10n::Args().Set("tilesTotal", f.tilesTotal).Set("matchesTotal", f.matchesTotal)));
}

namespace {

IUIScreenController* BuildCoreCheatPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 800.f}, CheatText("cheats.design.title"), false);
    Text* done = Line(frame, "Done", 120.f, 120.f, "", 50.f)->gameObject()->GetComponent<Text>();
    Text* total = Line(frame, "Total", -20.f, 120.f, "", 50.f)->gameObject()->GetComponent<Text>();
    Action(frame, "RestartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CheatText("cheats.design.restart"));
    // The controller exists from here on, so its text handles can only be filled afterwards.
    auto* c = Finish<UICoreCheatPanelController>(root, s);
    c->_doneText = done;
    c->_totalText = total;
    return c;
}

}  // namespace

void RegisterCoreCheatPanel(ScreenFactoryRegistry& registry) {
    registry.Register(UICoreCheatPanelController::kScreenId,
                      [](const ScreenSpec& s, Transform* p) { return BuildCoreCheatPanel(s, p); });
}

}  // namespace qb
