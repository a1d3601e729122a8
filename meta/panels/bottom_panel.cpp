#include "meta/panels/bottom_panel.h"

#include <optional>
#include <string>

#include "app/language/language.h"
#include "core/base/log.h"
#include "meta/panels/play_button.h"
#include "meta/scene/map_widgets.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/blick_controller.h"

namespace qb {

using namespace qb::engine;
using namespace qb::map_ui;

bool MapWindowOpen() {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    return frame && frame->CurrentWindow().has_value();
}

UIBottomPanelController* UIBottomPanelController::Build(Transform* canvas) {
    Image* plank = MakePanel(canvas, "BottomPanel", {1000.f, 220.f}, {0.f, -780.f}, 0x5E3B24, 40);
    plank->sprite(ArtKit::RoundedPanel(40, Color::FromHex(0x5E3B24), Color::FromHex(0x3B2414), 8));
    Transform* panel = plank->transform();
    auto* self = plank->gameObject()->AddComponent<UIBottomPanelController>();
    // With the counters, under every window.
    self->Properties(std::make_shared<PanelProperties>(PanelPriority::Low));
    Handle<UIBottomPanelController> handle(self);
    // The stars the player holds: a counter, the star and its number.
    Image* counter = MakePanel(panel, "StarsCounter", {230.f, 110.f}, {-365.f, 0.f}, 0x3B2414, 40);
    counter->raycastTarget(false);
    MakeIcon(counter->transform(), "Icon", "⭐", 84.f, {-62.f, 2.f});
    self->_stars = MakeLabel(panel, "Stars", {130.f, 80.f}, {-325.f, 0.f}, 48.f);
    // The tasks: a clipboard with the open tasks' badge on its corner.
    Button* tasks = MakeIconButton(panel, "TasksButton", "📋", map_ui::Text("map_tasks_title"), {-145.f, 0.f}, 0xF2A541,
                                   0xB8742A, [handle] {
                                       if (handle) handle->UI_Tasks();
                                   });
    Image* badge = MakeRect(tasks->transform(), "Badge", {70.f, 70.f}, {66.f, 66.f})->gameObject()->AddComponent<Image>();
    badge->sprite(ArtKit::Circle(96, Color::white()));
    badge->color(Color::FromHex(0xD8342C));
    badge->raycastTarget(false);
    self->_tasksBadge = badge->gameObject();
    self->_tasksLabel = MakeLabel(badge->transform(), "Count", {70.f, 70.f}, {0.f, 0.f}, 40.f);
    Button* settings = MakeIconButton(panel, "SettingsButton", "⚙️", map_ui::Text("map_settings"), {45.f, 0.f}, 0x7A8CA8,
                                      0x4E5C74, [] {
                                          IUIService* ui = ServicesInstance::UI();
                                          if (!ui) return;
                                          // A second press while the popup is the current window opens nothing more.
                                          if (IUIFrame* frame = ui->ui();
                                              frame && frame->CurrentWindow() == std::optional<std::string>("PauseMetaPopup"))
                                              return;
                                          ui->ShowScreen("PauseMetaPopup");
                                      });
    (void)settings;
    Button* play = MakeButton(panel, "Play", {290.f, 170.f}, {320.f, 0.f}, 0x3FA34D, {});
    play->GetComponent<Image>()->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0x3FA34D), Color::FromHex(0x256B2F), 6));
    auto* playButton = play->gameObject()->AddComponent<PlayButtonBehaviour>();
    playButton->press = [handle] {
        if (handle) handle->PressPlay();
    };
    Handle<PlayButtonBehaviour> playHandle(playButton);
    play->onClick().AddListener([playHandle] {
        if (playHandle) playHandle->Press();
    });
    MakeIcon(play->transform(), "Icon", "▶️", 70.f, {-88.f, 0.f});
    MakeLabel(play->transform(), "PlayLabel", {190.f, 80.f}, {40.f, 0.f}, 52.f)
        ->text(LocalizationService::Instance().Get("ui", "play"));
    // A shine crosses the play button every few seconds to draw the eye to it.
    play->GetComponent<Image>()->material(Material::Create("Shine"));
    auto* shine = play->gameObject()->AddComponent<BlickController>();
    shine->Duration = 0.6f;
    shine->Pause = 2.4f;
    shine->Rotate = 0.35f;
    shine->Width = 0.2f;
    shine->Glow = 0.6f;
    shine->Ambient = true;
    shine->Delay(1.f);
    return self;
}

void UIBottomPanelController::UI_Tasks() {
    IUIService* ui = ServicesInstance::UI();
    if (!ui) return;
    // A second press while the popup is the current window opens nothing more.
    if (IUIFrame* frame = ui->ui(); frame && frame->CurrentWindow() == std::optional<std::string>("TasksPopup")) return;
    ui->ShowScreen("TasksPopup");
}

void UIBottomPanelController::ShowStars(int amount) { _stars->text(std::to_string(amount)); }

void UIBottomPanelController::ShowBadge(int count) {
    _tasksLabel->text(count <= 0 ? std::string() : count >= 10 ? std::string("!") : std::to_string(count));
    _tasksBadge->SetActive(count > 0);
}

void UIBottomPanelController::ShowTaskCount(int count) {
    _tasksLocale = LocalizationService::Instance().selectedLocale();
    if (_tasksLabel) _tasksLabel->text(map_ui::Text("map_tasks", {count}));
}

bool UIBottomPanelController::LocaleChanged() const { return LocalizationService::Instance().selectedLocale() != _tasksLocale; }

void UIBottomPanelController::PressPlay() {
    if (_startPressed && MapWindowOpen()) {
        Log::Info("Map", "play pressed while its start waits on a window: not taken");
        return;
    }
    if (ManageContextExtensionStart()) _startPressed = true;
}

bool UIBottomPanelController::ManageContextExtensionStart() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    // A second press while the start is pending does nothing.
    if (manage.isLevelStartIntent()) return false;
    // Nor does a press that slips in as the trigger queue opens one of its windows: the
    // start's popups would meet the rest of the queue's popups. The player presses again
    // once they are done.
    if (MapWindowOpen() && manage.GetGroup(ManageMatcher::UITriggerQueue()).count() > 0) {
        Log::Info("Map", "play pressed while the trigger queue shows its windows: not taken");
        return false;
    }
    manage.isLevelStartIntent(true);
    return true;
}

}  // namespace qb
