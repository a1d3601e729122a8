#pragma once
// A headless engine with a UI root built from settings made in the test, tweens stepped by the
// frame loop, and a recorder of the root's screen events.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_layers.h"
#include "ui/framework/ui_settings.h"

namespace qb::testing {

class UITestBed {
public:
    static constexpr float kFrame = 1.f / 60.f;

    // The engine's frame loop steps the tweens.
    UITestBed() { tween::Tweens::KillAll(); }
    /// A bed on a screen of another size (a landscape one, say).
    explicit UITestBed(engine::EngineSettings screen) : fx_(screen) { tween::Tweens::KillAll(); }
    ~UITestBed() { tween::Tweens::KillAll(); }

    /// A screen entry; windows unless the id is a known panel or `factory` says otherwise.
    ScreenSpec& Add(const std::string& id, nlohmann::json properties = nlohmann::json::object(),
                    TransitionPtr in = nullptr, TransitionPtr out = nullptr, const std::string& factory = {}) {
        ScreenSpec spec;
        spec.id = id;
        spec.properties = std::move(properties);
        spec.in = std::move(in);
        spec.out = std::move(out);
        spec.factory = factory;
        settings.screensToRegister.push_back(std::move(spec));
        return settings.screensToRegister.back();
    }

    UIFrame& Build() {
        frame = settings.CreateUIInstance();
        frame->WindowChange().Subscribe([this](IUIWindowController* w, bool v) {
            events.push_back(w->ScreenId() + (v ? "+" : "-"));
        });
        frame->PanelChange().Subscribe([this](IUIPanelController* p, bool v) {
            events.push_back("panel " + p->ScreenId() + (v ? "+" : "-"));
        });
        return *frame;
    }

    void Step(int frames = 1) { fx_.Step(frames); }
    /// Steps until `seconds` of frame time have passed.
    void Run(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    WindowUILayer& windows() { return *frame->windowLayerComponent(); }
    engine::HeadlessFixture& fx() { return fx_; }

    UISettings settings;
    UIFrame* frame = nullptr;
    std::vector<std::string> events;

private:
    engine::HeadlessFixture fx_;
};

inline std::shared_ptr<SimpleFadeTransitionSO> Fade(float duration) {
    auto t = std::make_shared<SimpleFadeTransitionSO>();
    t->duration = duration;
    return t;
}

}  // namespace qb::testing
