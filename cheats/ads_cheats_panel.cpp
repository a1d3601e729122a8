/*
 * Shows a cheat panel with the state of interstitial ads: enabled, ready, and two countdowns.
 * Refill reads the end times from the manage context into _endTime, and Refresh turns them into
 * text, so Refill has to come first. Once the opening transition ends, an entity listens for
 * changed end times and Update refreshes every second, until hiding stops both.
 */
#include "cheats/ads_cheats_panel.h"

#include "app/config/cvars.h"
#include "cheats/cheat_panel.h"
#include "core/time/clock.h"
#include "core/values/time_span.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/cvar.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

std::string YesNo(bool value) { return CheatText(value ? "cheats.ads.yes" : "cheats.ads.no"); }

}  // namespace

// The listener entity holds a pointer to this panel, so it must be let go even when the panel is
// destroyed without being hidden.
UIAdsCheatsPanel::~UIAdsCheatsPanel() { StopListening(); }

void UIAdsCheatsPanel::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIAdsCheatsPanel& c) { c.UI_Close(); });
}

void UIAdsCheatsPanel::UI_Close() {
    if (IUIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(kScreenId);
}

void UIAdsCheatsPanel::OnPropertiesSet() {
    Refill();
    Refresh();
    Once(this, &IUIScreenController::InTransitionFinished, [](UIAdsCheatsPanel& c) {
        // The check keeps a second showing from creating another entity while one is still held.
        if (!c._listener) {
            c._listener = Contexts::sharedInstance().manage().CreateEntity();
            c._listener->AddAnyAdWaitUntilListener(&c);
        }
        c._refreshing = true;
        c._untilRefresh = 1.f;
    });
}

void UIAdsCheatsPanel::WhileHiding() {
    StopListening();
    _refreshing = false;
}

void UIAdsCheatsPanel::StopListening() {
    if (!_listener) return;
    // An entity that is already disabled is not touched; only the pointer is dropped. The state is
    // read again before Destroy because removing the listener comes in between.
    if (_listener->isEnabled() && _listener->hasAnyAdWaitUntilListener()) _listener->RemoveAnyAdWaitUntilListener(this);
    if (_listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// Only the end times and the enabled line change here; the countdown texts follow at the next
// Refresh.
void UIAdsCheatsPanel::OnAnyAdWaitUntil(ManageEntity*, const DateTime&) { Refill(); }

void UIAdsCheatsPanel::Refill() {
    _endTime.clear();
    ManageContext& manage = Contexts::sharedInstance().manage();
    // A missing end time becomes MinValue, which lies in the past, so the line shows a zero wait
    // instead of vanishing.
    if (Text* t = _interGlobalTimer.get())
        _endTime[t] = manage.hasInterstitialGlobalAdWaitUntil() ? manage.interstitialGlobalAdWaitUntil().time : DateTime::MinValue;
    if (Text* t = _interPauseFromSessionStart.get())
        _endTime[t] = manage.hasInterstitialPauseFromSessionStartAdWaitUntil()
                          ? manage.interstitialPauseFromSessionStartAdWaitUntil().time
                          : DateTime::MinValue;
    if (Text* t = _interEnabled.get())
        t->text(CheatText("cheats.ads.enabled", {YesNo(CVars::interstitialsEnabled().ValueOrDefault(false))}));
}

void UIAdsCheatsPanel::Refresh() {
    IAdvertisementService* ads = ServicesInstance::Advertisement();
    // Without an advertisement service the line reads as not available.
    if (Text* t = _interAvailable.get())
        t->text(CheatText("cheats.ads.available", {YesNo(ads && ads->IsInterstitialAdReady())}));
    const DateTime now = DateTime::Now();
    for (auto& [text, end] : _endTime) {
        // Whole seconds: the figure counts down once a second.
        const std::int64_t ticks = end > now ? (end - now).Ticks() : 0;
        // Cutting the remainder turns 12.7 s left into 12 s.
        const TimeSpan left(ticks - ticks % TimeSpan::TicksPerSecond);
        // The map holds at most two texts, so one that is not the global timer is the session
        // timer.
        const char* key = text == _interGlobalTimer.get() ? "cheats.ads.globalWait" : "cheats.ads.sessionWait";
        text->text(CheatText(key, {left.ToString()}));
    }
}

void UIAdsCheatsPanel::Update() {
    if (!_refreshing) return;
    _untilRefresh -= Clock().deltaTime();
    if (_untilRefresh > 0.f) return;
    // Adding instead of resetting keeps the rhythm: at -0.02 the next wait is 0.98 s. After a long
    // frame the value can stay below zero, and the following frames refresh until it has caught
    // up.
    _untilRefresh += 1.f;
    Refresh();
}

namespace {

IUIScreenController* BuildAdsCheatsPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1000.f}, CheatText("cheats.ads.title"), true);
    auto line = [&](const char* name, float y) {
        return Line(frame, name, y, 110.f, "", 46.f)->gameObject()->GetComponent<Text>();
    };
    Text* enabled = line("Enabled", 230.f);
    Text* available = line("Available", 100.f);
    Text* global = line("GlobalWait", -30.f);
    Text* session = line("SessionWait", -160.f);
    auto* c = Finish<UIAdsCheatsPanel>(root, s);
    // The texts are handed over after Finish has made the controller; Refill and Refresh skip one
    // that is null.
    c->_interEnabled = enabled;
    c->_interAvailable = available;
    c->_interGlobalTimer = global;
    c->_interPauseFromSessionStart = session;
    return c;
}

}  // namespace

void RegisterAdsCheatsPanel(ScreenFactoryRegistry& registry) {
    registry.Register(UIAdsCheatsPanel::kScreenId, [](const ScreenSpec& s, Transform* p) { return BuildAdsCheatsPanel(s, p); });
}

}  // namespace qb
