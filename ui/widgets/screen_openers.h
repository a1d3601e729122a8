#pragma once
// Small behaviours around screens: a bottom panel opened with a screen (lifting the screen on
// short displays), an element kept after another one, and a layout rebuilt when it first runs.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class RectTransform;
}

namespace qb {

namespace Vellmark {

/// On a screen's object: opens a bottom panel when the screen is about to show (when the subclass
/// wants one) and hides it when the screen is about to hide. On a display shorter than 1.8
/// (height over width) the screen moves up by 0.3 of the panel's height while it is shown.
class BottomPanelOnScreenOpener : public engine::Behaviour {
public:
    static constexpr float kShortDisplay = 1.8f;
    static constexpr float kLift = 0.3f;

    BottomPanelOnScreenOpener();
    virtual void OnScreenWillShow() { TryShowPanel(); }
    virtual void OnScreenWillHide();
    bool opened() const { return _opened; }
    /// Height over width below 1.8.
    static bool IsShortDisplay(int width, int height);
    std::string TypeName() const override { return "BottomPanelOnScreenOpener"; }

protected:
    /// Shows the panel when not open yet and the subclass wants it, lifting the screen on a
    /// short display.
    void TryShowPanel();
    virtual bool NeedShowPanel() { return false; }
    /// The panel shown, or null.
    virtual IUIPanelController* ShowPanel() { return nullptr; }
    /// The part of the shown panel that covers the screen, measured for the lift: its "Band"
    /// when it has one (the panel's root spans the screen), else the root.
    virtual engine::RectTransform* DrawnPart(engine::RectTransform* panelRoot) const;

private:
    static bool ShortNow();
    float GetHalfHeigth() const;
    void Move(float dy);

    engine::Handle<engine::RectTransform> _panelTransform;
    IUIPanelController* _panel = nullptr;
    bool _opened = false;
};

}  // namespace Vellmark

/// Keeps `target`'s upper offset at this rectangle's lower offset, when enabled and whenever this
/// rectangle's size changes.
class FitElementAfter : public engine::Behaviour {
public:
    engine::Handle<engine::RectTransform> target;
    void OnEnable() override { Fit(); }
    void LateUpdate() override;
    void Fit();
    std::string TypeName() const override { return "FitElementAfter"; }

private:
    engine::Vector2 _size{-1.f, -1.f};
};

/// Rebuilds every layout group of its object and its active children when it first runs.
class LayoutFix : public engine::Behaviour {
public:
    void Start() override;
    std::string TypeName() const override { return "LayoutFix"; }
};

}  // namespace qb
