// The cheat panel's message box: two boxes through the trigger queue, as a rule of the queue
// would show them, the second queued until the first has closed.
#include "cheats/cheat_panel.h"

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"
#include "ui/triggers/trigger_handlers.h"
#include "ui/triggers/trigger_rules.h"

namespace qb {

void UICheatPanelController::UI_MessageBox() {
    // The panel lies over the popups: it makes way first.
    Hide();
    auto first = std::make_shared<ShowMessagePopup>(CheatText("cheats.debug.messageBoxText"),
                                                    [] { Log::Info("Cheats", "the message box was accepted"); });
    auto second = std::make_shared<ShowMessageActionPopup>(CheatText("cheats.debug.messageBoxAfter"));
    UITriggerHandlerPtr both = UITriggers::Sequence({first, second});
    ManageContext& manage = Contexts::sharedInstance().manage();
    ManageEntity* trigger = manage.CreateEntity();
    if (!both->Handle(trigger)) Log::Error("Cheats", "the message box did not open");
    trigger->Destroy();
}

}  // namespace qb
