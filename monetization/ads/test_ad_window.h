#pragma once
// The local ad network's full-screen test ad ("TestAdWindow"): a countdown, then a close button.
// Closed after the countdown, the ad counts as watched; the back key before the end closes it
// early (no reward).
//
//   RegisterTestAdWindow(ScreenFactoryRegistry::Default());
//   InstallTestAdPresenter();   // the mediation stand-in opens the window for every shown ad
#include <functional>
#include <string>

#include "platform/sdk/ad_mediation.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ScreenFactoryRegistry;

class UITestAdProperties : public WindowPropertiesExt {
public:
    /// Seconds before the close button shows.
    float Countdown = 5.f;
    /// Runs once with how the ad ended.
    std::function<void(sdk::AdMediation::Outcome)> OnFinish;
};

class UITestAdWindow : public WindowController<UITestAdProperties> {
public:
    static constexpr const char* kId = "TestAdWindow";
    std::string TypeName() const override { return "UITestAdWindow"; }
    /// A full-screen ad covers the whole game, counters and the close button's corner included,
    /// and nothing opens over it until it ends.
    bool OverEverything() const override { return true; }
    void Update() override;
    /// Closes the ad: watched once the countdown is over, early before.
    void UI_CloseAd();
    float left() const { return _left; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    void Refresh();
    void End(sdk::AdMediation::Outcome outcome);

    float _left = 0.f;
    int _shownSeconds = -1;
    bool _ended = false;
};

void RegisterTestAdWindow(ScreenFactoryRegistry& registry);
/// The mediation stand-in shows its ads in "TestAdWindow" of the current UI frame; an ad that
/// finds no frame fails to display.
void InstallTestAdPresenter(float countdownSeconds = 5.f);

}  // namespace qb
