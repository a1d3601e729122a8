/*
 * Picks one of three looks from the scene names, moves that look's bar as the notifier reports
 * progress, and fires the in and out events after a delay. SetProperties comes first, because Show
 * and Hide take their delay from the chosen look and use 0 when there is none. Progress reports
 * then drive OnProgress until the load ends, Hide is called or the panel is destroyed. Callbacks
 * hold _self weakly and check it, so a late one does nothing.
 */
#include "services/splash_panel.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/tween/tween.h"

namespace qb {

UISplashPanelController::UISplashPanelController() : _self(std::make_shared<UISplashPanelController*>(this)) {
    _loadObject._splashObject = "load";
    _coreObject._splashObject = "core";
    _metaObject._splashObject = "meta";
}

// Emptying _self first makes a callback that still runs see null. Bar tweens hold a raw slider
// pointer, so they are killed before the sliders go.
UISplashPanelController::~UISplashPanelController() {
    *_self = nullptr;
    Unsubscribe();
    for (TransitionType* look : {&_loadObject, &_coreObject, &_metaObject}) tween::Tweens::Kill(look->_progressSlider.get());
    tween::Tweens::Kill(this);
}

void UISplashPanelController::SetProperties(const UISplashPanelProperties& properties) {
    TransitionType* look = nullptr;
    if (properties.prevSceneName == "Preloader") look = &_loadObject;
    else if (properties.sceneName == "DevoVariz") look = &_coreObject;
    else if (properties.sceneName.rfind("Builder", 0) == 0) look = &_metaObject;
    if (look) {
        for (TransitionType* t : {&_loadObject, &_coreObject, &_metaObject}) t->active = (t == look);
        _current = look;
        _progressSlider = look->_progressSlider;
    } else {
        // A look chosen by an earlier call stays current here.
        Log::Warning("UI", "Unknown scene transition screen");
    }
    // The tokens belong to the old notifier, so they are given back before _notifier is replaced.
    Unsubscribe();
    _notifier = properties.notifier;
    if (_progressSlider && _notifier) {
        std::weak_ptr<UISplashPanelController*> self = _self;
        _progressToken = _notifier->progress.Subscribe([self](float p) {
            if (auto s = self.lock(); s && *s) (*s)->OnProgress(p);
        });
        _loadedToken = _notifier->loaded.Subscribe([self] {
            if (auto s = self.lock(); s && *s) (*s)->Unsubscribe();
        });
    }
}

void UISplashPanelController::Unsubscribe() {
    if (_notifier) {
        _notifier->progress.Unsubscribe(_progressToken);
        _notifier->loaded.Unsubscribe(_loadedToken);
    }
    _notifier.reset();
    _progressToken = _loadedToken = 0;
}

// A fuller bar gets a shorter tween: 0.5 gives 0.5 - 0.175 = 0.325 s, and 1 or more gives 0.15 s.
float UISplashPanelController::TweenDuration(float progress) {
    if (progress < 0.f) return 0.5f;
    return 0.5f - 0.35f * std::min(progress, 1.f);
}

void UISplashPanelController::OnProgress(float progress) {
    if (!_progressSlider) return;
    ProgressSlider* bar = _progressSlider.get();
    // Two tweens must not write the same bar; the new one starts from wherever the old one left
    // the value. A report of exactly 0 jumps without a tween.
    tween::Tweens::Kill(bar);
    if (progress == 0.f) {
        bar->value = 0.f;
        return;
    }
    auto t = tween::Tweens::To<float>([bar] { return bar->value; }, [bar](float v) { bar->value = v; }, progress,
                                      TweenDuration(progress));
    t->SetEase(tween::Ease::InOutQuad);
    t->SetTarget(bar);
}

void UISplashPanelController::Show() {
    float seconds = _current ? _current->_animInSO : 0.f;
    std::weak_ptr<UISplashPanelController*> self = _self;
    tween::Tweens::Delay(seconds, [self] {
        if (auto s = self.lock(); s && *s) (*s)->_in.Invoke();
    })->SetTarget(this);
}

void UISplashPanelController::Hide() {
    Unsubscribe();
    float seconds = _current ? _current->_animOutSO : 0.f;
    std::weak_ptr<UISplashPanelController*> self = _self;
    tween::Tweens::Delay(seconds, [self] {
        if (auto s = self.lock(); s && *s) (*s)->_out.Invoke();
    })->SetTarget(this);
}

}  // namespace qb
