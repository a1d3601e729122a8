/*
 * Stands in for a real ad by opening a window with a countdown for each presentation the mediation
 * hands over. The presenter puts the countdown length and the mediation's finish callback into the
 * window's properties. OnPropertiesSet starts the count, Update runs it down on unscaled time, and
 * Refresh reveals the close button at zero. The close handler then picks the outcome from the time
 * left and passes it back through that callback.
 */
#include "monetization/ads/test_ad_window.h"

#include <cmath>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "platform/l10n/l10n.h"
#include "services/service_interfaces.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

std::string AdText(const std::string& key, const std::string& arg = {}) {
    l10n::Localization* strings = ui::Strings();
    if (!strings) return key;
    return arg.empty() ? strings->Get("core", key) : strings->Get("core", key, {arg});
}

IUIScreenController* BuildTestAd(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    ui::AddImage(root, Color(0.05f, 0.05f, 0.08f, 1.f), true);
    RectTransform* title = ui::AnchoredRect("Title", root, {0.5f, 0.5f}, {0.f, 300.f}, {900.f, 200.f});
    ui::AddLabel(title, AdText("core.testAd.title"), 90.f, Color::white());
    RectTransform* text = ui::AnchoredRect("Text", root, {0.5f, 0.5f}, {0.f, 80.f}, {900.f, 200.f});
    ui::AddLabel(text, AdText("core.testAd.text"), 50.f, Color::white());
    RectTransform* countdown = ui::AnchoredRect("Countdown", root, {0.5f, 0.5f}, {0.f, -150.f}, {900.f, 160.f});
    ui::AddLabel(countdown, "", 70.f, Color::white());
    RectTransform* close = ui::AnchoredRect("CloseButton", root, {1.f, 1.f}, {-110.f, -110.f}, {140.f, 140.f});
    ui::AddButton(close, kGrey, "✕", 70.f);
    return Finish<UITestAdWindow>(root, s);
}

}  // namespace

void UITestAdWindow::AddListeners() {
    Bind(this, "CloseButton", [](UITestAdWindow& w) { w.UI_CloseAd(); });
}

void UITestAdWindow::OnPropertiesSet() {
    auto p = Props();
    _left = p ? std::max(0.f, p->Countdown) : 0.f;
    _ended = false;
    // A value the countdown cannot reach, so the Refresh below draws even when the window is
    // reused or starts at zero seconds.
    _shownSeconds = -1;
    Refresh();
}

void UITestAdWindow::Update() {
    if (_ended || _left <= 0.f) return;
    _left = std::max(0.f, _left - Clock().unscaledDeltaTime());
    Refresh();
}

void UITestAdWindow::Refresh() {
    // Rounding up keeps the button hidden until the time is really over: 4.2 seconds left reads 5,
    // 0.1 reads 1, and 0 comes only from exactly 0, which the clamp in Update guarantees to reach.
    const int seconds = static_cast<int>(std::ceil(_left));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    SetActive(gameObject(), "CloseButton", seconds == 0);
    if (Text* t = FindText(gameObject(), "Countdown"))
        t->text(seconds > 0 ? AdText("core.testAd.countdown", std::to_string(seconds)) : AdText("core.testAd.done"));
}

// The flag is set before the callback runs, so a second close, even one made from inside the
// callback, reports nothing.
void UITestAdWindow::End(sdk::AdMediation::Outcome outcome) {
    if (_ended) return;
    _ended = true;
    auto p = Props();
    if (p && p->OnFinish) p->OnFinish(outcome);
}

void UITestAdWindow::UI_CloseAd() {
    End(_left <= 0.f ? sdk::AdMediation::Outcome::Completed : sdk::AdMediation::Outcome::ClosedEarly);
    UI_Close();
}

void RegisterTestAdWindow(ScreenFactoryRegistry& registry) {
    registry.Register(UITestAdWindow::kId, [](const ScreenSpec& s, Transform* p) { return BuildTestAd(s, p); });
}

void InstallTestAdPresenter(float countdownSeconds) {
    sdk::AdMediation::SetPresenter([countdownSeconds](const sdk::AdMediation::Presentation& ad) {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        auto props = std::make_shared<UITestAdProperties>();
        props->Countdown = countdownSeconds;
        // The properties keep their own copy of the callback, as the ad ends long after this
        // lambda has returned.
        props->OnFinish = ad.finish;
        // With no window to report the end, the failure is reported here; otherwise the request
        // would stay unanswered.
        if (!frame || !frame->OpenWindow(UITestAdWindow::kId, props)) {
            Log::Error("Ads", "the test ad window did not open");
            ad.finish(sdk::AdMediation::Outcome::DisplayFailed);
        }
    });
}

}  // namespace qb
