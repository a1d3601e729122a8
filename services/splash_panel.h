#pragma once
// The splash panel shown during a scene switch: one of three looks chosen by the scenes
// involved, and a progress bar that follows the switch's notifier.
#include <memory>
#include <string>

#include "core/base/event.h"
#include "services/application_service.h"
#include "services/service_interfaces.h"

namespace qb {

/// A progress bar's value, 0..1.
struct ProgressSlider {
    float value = 0.f;
};

class UISplashPanelController : public IUIPanel {
public:
    struct TransitionType {
        std::string _splashObject;  ///< the look's name ("load", "core", "meta")
        float _animInSO = 0.25f;    ///< seconds of the showing transition
        float _animOutSO = 0.25f;   ///< seconds of the hiding transition
        std::shared_ptr<ProgressSlider> _progressSlider = std::make_shared<ProgressSlider>();
        bool active = false;
    };

    UISplashPanelController();
    ~UISplashPanelController() override;

    TransitionType _loadObject, _coreObject, _metaObject;
    /// The bar of the current look (null before the first showing).
    std::shared_ptr<ProgressSlider> _progressSlider;

    /// Chooses the look and follows the notifier.
    void SetProperties(const UISplashPanelProperties& properties);
    /// Plays the showing transition; InTransitionFinished when it ends.
    void Show();
    /// Stops following the notifier and plays the hiding transition; OutTransitionFinished then.
    void Hide();
    /// The bar's reaction to one progress report.
    void OnProgress(float progress);
    /// Seconds a bar tween towards `progress` takes.
    static float TweenDuration(float progress);

    Event<>& InTransitionFinished() override { return _in; }
    Event<>& OutTransitionFinished() override { return _out; }
    /// The chosen look, or null before the first showing.
    const TransitionType* current() const { return _current; }

private:
    void Unsubscribe();
    TransitionType* _current = nullptr;
    std::shared_ptr<SceneStateNotifier> _notifier;
    Event<float>::Token _progressToken = 0;
    Event<>::Token _loadedToken = 0;
    Event<> _in, _out;
    std::shared_ptr<UISplashPanelController*> _self;
};

}  // namespace qb
