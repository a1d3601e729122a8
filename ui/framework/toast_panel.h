#pragma once
// "ToastPanel": a short message near the bottom of the screen that pops in, stays a moment and
// goes by itself, over everything else and without taking touches. The UI service's toast shows it.
#include <memory>
#include <string>

#include "platform/engine/ui/graphic.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb {

class ScreenFactoryRegistry;

class UIToastPanelProperties : public PanelProperties {
public:
    UIToastPanelProperties() : PanelProperties(PanelPriority::Blocker) {}
    explicit UIToastPanelProperties(std::string message) : UIToastPanelProperties() { text = std::move(message); }
    std::string text;
    /// Seconds the message stays once it is in (a short device toast).
    float seconds = 2.f;
};

class UIToastPanelController : public PanelController<UIToastPanelProperties> {
public:
    static constexpr const char* kScreenId = "ToastPanel";
    ~UIToastPanelController() override;
    std::string TypeName() const override { return "UIToastPanelController"; }
    /// The shown message.
    engine::Handle<engine::Text> label;
    /// The pop-in's ends, relayed from its clip: "appeared" starts the message's time.
    void OnAnimationEnded(const std::string& what);
    /// True from the end of the pop-in until the message starts to go.
    bool in() const { return _in; }

protected:
    /// A new message replaces the shown one and starts its time again.
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void Wait(float seconds);
    bool _in = false;
};

/// Registers the toast's factory under "ToastPanel".
void RegisterToastPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
