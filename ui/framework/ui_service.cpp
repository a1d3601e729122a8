/*
 * Starts the UI after a one-update wait and passes the application's show and hide calls on to the
 * frame of the UI root. StartService puts off the base start by a timer; StartServiceImpl then
 * registers the splash and toast factories, creates the root and stores its frame in a handle.
 * While that handle is empty, panel and screen calls do nothing and a toast only reaches the log.
 * Panel calls answer with an adapter, kept per screen id, that repeats the controller's transition
 * ends as events without arguments. The splash panel takes its bar's value from the application's
 * splash controller.
 */
#include "ui/framework/ui_service.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/time/time_service.h"
#include "model/manage/services.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/splash_panel.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/toast_panel.h"
#include "ui/framework/transitions_game.h"
#include "ui/framework/ui_frame.h"

namespace qb {

namespace {
constexpr const char* kTag = "UI";

// A missing or non-string colour gives an empty string; find on a JSON value that is not an object
// answers end, so an entry without data also lands here.
std::string DataColor(const ScreenSpec& spec) {
    auto it = spec.data.find("color");
    return it != spec.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

IUIScreenController* BuildSplashPanel(const ScreenSpec& spec, engine::Transform* parent) {
    // The name has to be the id, alone or followed by a bracket:
    // UISettings::SetParentWithProperIndex recognises screens by it.
    engine::RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
    ui::AddImage(root, ui::ParseColor(DataColor(spec), engine::Color::FromBytes(27, 34, 56)));
    AddSplashCurtain(root);
    engine::RectTransform* bar = ui::AnchoredRect("ProgressBar", root, {0.5f, 0.2f}, {0.f, 0.f}, {720.f, 36.f});
    ui::AddImage(bar, engine::Color::FromBytes(12, 16, 28), false);
    engine::RectTransform* fill = ui::StretchRect("Fill", bar);
    fill->pivot({0.f, 0.5f});
    ui::AddImage(fill, engine::Color::FromBytes(255, 196, 64), false);
    auto* panel = root->gameObject()->AddComponent<UISplashPanel>();
    auto props = std::make_shared<SplashPanelProperties>();
    // Applied over a fresh record, so the Blocker priority from its constructor stands unless the
    // entry gives another.
    ApplySerialisedProperties(spec.properties, *props);
    panel->Properties(props);
    panel->fill = fill;
    panel->animInSO = spec.in;
    panel->animOutSO = spec.out;
    // Needs fill to be set, since Redraw skips an empty handle; without this call the bar would
    // stay fully stretched until the first frame update.
    panel->Update();
    return panel;
}
}  // namespace

// ---- UISplashPanel

UISplashPanel::UISplashPanel() : _splash(std::make_unique<UISplashPanelController>()) {}

// Defined here because the header only forward-declares UISplashPanelController, and unique_ptr
// needs the complete type to delete it.
UISplashPanel::~UISplashPanel() = default;

// Without a slider the value is 0; one outside the range is clamped, so 1.2 reads as 1.
float UISplashPanel::progress() const {
    const auto& bar = _splash->_progressSlider;
    return bar ? std::clamp(bar->value, 0.f, 1.f) : 0.f;
}

void UISplashPanel::OnPropertiesSet() {
    if (auto p = Props()) _splash->SetProperties(p->splash);
    Redraw();
}

// Stops following the notifier; the screen's own out transition ends the hiding.
void UISplashPanel::WhileHiding() { _splash->Hide(); }

void UISplashPanel::Update() { Redraw(); }

// The right anchor is a fraction of the bar's width: on the 720-wide bar a progress of 0.25 puts
// it 180 units from the left edge.
void UISplashPanel::Redraw() {
    if (engine::RectTransform* f = fill.get()) f->anchorMax({progress(), 1.f});
}

void RegisterSplashPanel(ScreenFactoryRegistry& registry) { registry.Register("SplashPanel", BuildSplashPanel); }

UISettingsSO::UISettingsSO() = default;
UISettingsSO::UISettingsSO(UISettings settings) : _uiSettings(std::move(settings)) {}
UISettingsSO::~UISettingsSO() = default;

// The result is not null even for an unreadable asset; that case is logged and gives default
// settings.
std::shared_ptr<UISettingsSO> UISettingsSO::Load(const std::string& assetName) {
    return std::make_shared<UISettingsSO>(UISettings::Load(assetName));
}

/// Forwards a panel controller's transition ends to the frame's argument-less events.
class EngineUIService::PanelEvents : public IUIPanel {
public:
    // The handlers capture this, so the adapter must keep its address and unsubscribe before it
    // dies; the service holds it by unique_ptr for that.
    explicit PanelEvents(IUIPanelController* panel) : panel_(panel) {
        in_ = panel->InTransitionFinished().Subscribe([this](IUIScreenController*) { inFinished_.Invoke(); });
        out_ = panel->OutTransitionFinished().Subscribe([this](IUIScreenController*) { outFinished_.Invoke(); });
        gone_ = panel->ScreenDestroyed().Subscribe([this](IUIScreenController*) { panel_ = nullptr; });
    }
    ~PanelEvents() override {
        // A destroyed panel has cleared panel_ through ScreenDestroyed, and its events must not be
        // touched any more.
        if (panel_ == nullptr) return;
        panel_->InTransitionFinished().Unsubscribe(in_);
        panel_->OutTransitionFinished().Unsubscribe(out_);
        panel_->ScreenDestroyed().Unsubscribe(gone_);
    }
    Event<>& InTransitionFinished() override { return inFinished_; }
    Event<>& OutTransitionFinished() override { return outFinished_; }
    /// The panel, or null once it was destroyed.
    IUIPanelController* panel() const { return panel_; }

private:
    IUIPanelController* panel_;
    IUIScreenController::ScreenEvent::Token in_ = 0, out_ = 0, gone_ = 0;
    Event<> inFinished_, outFinished_;
};

EngineUIService::EngineUIService(Contexts& contexts, ITimeService* time) : ServiceT<UISettingsSO>(contexts), time_(time) {}

EngineUIService::~EngineUIService() = default;

void EngineUIService::StartService() {
    state(State::Awaiting);
    ITimeService* time = time_ != nullptr ? time_ : ServicesInstance::Time();
    if (time == nullptr) {
        Log::Warning(kTag, "EngineUIService: no time service, the UI starts at once");
        Service::StartService();
        return;
    }
    // The callback captures this, so the service has to live until the timer fires.
    time->StartUpdatesTimer(1, [this]() { Service::StartService(); });
}

void EngineUIService::StartServiceImpl() {
    if (!_settings) {
        Log::Error(kTag, "EngineUIService: started without UI settings; no UI root is built");
        return;
    }
    UISettings& settings = _settings->_uiSettings;
    ScreenFactoryRegistry& factories = settings.factories != nullptr ? *settings.factories : ScreenFactoryRegistry::Default();
    // Both factories go in before CreateUIInstance, which builds the preloaded screens and looks
    // their factories up in this same registry.
    RegisterSplashPanel(factories);
    RegisterToastPanel(factories);
    UIFrame* root = _settings->CreateUIInstance();
    // CreateUIInstance has already logged the reason; the frame handle stays empty.
    if (root == nullptr) return;
    // The UI lives across scenes, and so must the event system that brings it pointers: a scene
    // without one of its own (the core scene) would leave every popup deaf to clicks.
    if (root->gameObject()->GetComponentInChildren<engine::EventSystem>(true) == nullptr) {
        // Made a child of the root, so that keeping the root across scenes below keeps the event
        // system too.
        engine::GameObject* events = engine::GameObject::Create("EventSystem", root->transform());
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
    }
    engine::GameObject::DontDestroyOnLoad(root->gameObject());
    _uiFrame = root;
}

IUIFrame* EngineUIService::ui() { return _uiFrame.get(); }

// Reuses the adapter while the id still belongs to the same controller. A destroyed controller
// leaves panel() null, so a new one at the same address is not taken for it. Replacing an adapter
// deletes the old one, and pointers handed out for that id earlier become invalid.
IUIPanel* EngineUIService::EventsOf(IUIPanelController* panel) {
    if (panel == nullptr) return nullptr;
    auto& slot = panelEvents_[panel->ScreenId()];
    if (!slot || slot->panel() != panel) slot = std::make_unique<PanelEvents>(panel);
    return slot.get();
}

IUIPanel* EngineUIService::ShowPanel(const std::string& panelId, std::any properties) {
    UIFrame* frame = _uiFrame.get();
    if (frame == nullptr) return nullptr;
    std::shared_ptr<IPanelProperties> props;
    // any_cast matches the exact stored type and does not convert to a base, hence one branch per
    // type. Anything else is logged and the panel is still requested, with null properties.
    if (properties.has_value()) {
        if (auto* p = std::any_cast<std::shared_ptr<IPanelProperties>>(&properties)) props = *p;
        else if (auto* q = std::any_cast<std::shared_ptr<PanelProperties>>(&properties)) props = *q;
        else if (auto* r = std::any_cast<std::shared_ptr<PanelPropertiesExt>>(&properties)) props = *r;
        else if (auto* s = std::any_cast<UISplashPanelProperties>(&properties)) props = std::make_shared<SplashPanelProperties>(*s);
        else Log::Error(kTag, "EngineUIService: panel properties of an unknown type for " + panelId);
    }
    return EventsOf(frame->ShowPanel(panelId, props));
}

IUIPanel* EngineUIService::HidePanel(const std::string& panelId) {
    UIFrame* frame = _uiFrame.get();
    if (frame == nullptr) return nullptr;
    IUIPanelController* panel = frame->HidePanel(panelId);
    return EventsOf(panel);
}

void EngineUIService::ShowScreen(const std::string& screenId) {
    if (UIFrame* frame = _uiFrame.get()) frame->ShowScreen(screenId);
}

void EngineUIService::ShowAndroidToastMessage(const std::string& text) {
    UIFrame* frame = _uiFrame.get();
    // The two failures, no frame and no panel shown, both end in the log line.
    if (frame == nullptr || frame->ShowPanel(UIToastPanelController::kScreenId, std::make_shared<UIToastPanelProperties>(text)) == nullptr)
        Log::Info(kTag, "no toast panel for: " + text);
}

std::string EngineUIService::RateAppUrl() const {
    std::string id = _settings ? _settings->_uiSettings.applicationId : std::string();
    return "https://play.google.com/store/apps/details?id=" + id;
}

void EngineUIService::GotoRateApp() {
    // Without a current engine the address is only logged.
    if (engine::Engine* engine = engine::Engine::Current()) engine->OpenURL(RateAppUrl());
    else Log::Info(kTag, "rate the app: " + RateAppUrl());
}

}  // namespace qb
