#pragma once
// The offer screens: the window "OfferFirstDeal" and the panel "OfferPanel". Both carry one
// OfferBehaviour that shows the product's goods, price, sale badge and time left; its buy button
// asks the store, pays the goods itself when the purchase completes, and closes the screen.
#include <functional>
#include <memory>
#include <string>

#include "core/ids/ids.h"
#include "core/values/time_span.h"
#include "platform/engine/component.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class PanelsMemento;
class ScreenFactoryRegistry;

class UIOfferFirstDealProperties : public WindowPropertiesExt {
public:
    OfferID offerId;
};

class UIOfferPanelProperties : public PanelProperties {
public:
    OfferID offerId;
};

/// The view of one running offer on a screen whose texts stand under "Frame".
class OfferBehaviour : public engine::Behaviour {
public:
    /// Fills the view and records the show; without the offer or its product it runs `close`.
    void Initialize(const OfferID& id, std::function<void()> close);
    /// Lets go of the store's hand-over of a purchase not yet completed.
    void Deinitialize();
    void UI_Buy();
    /// Counts down; closes once the offer stops, unless its goods are being paid.
    void Update() override;
    std::string TypeName() const override { return "OfferBehaviour"; }

private:
    void Close();
    OfferID _offer;
    std::function<void()> _close;
    int _request = 0;
    bool _closingWithAnimation = false;
    bool _closed = true;
    int _shownSeconds = -1;
};

class UIOfferFirstDealController : public WindowController<UIOfferFirstDealProperties> {
public:
    static constexpr const char* kId = "OfferFirstDeal";
    UIOfferFirstDealController();
    ~UIOfferFirstDealController() override;
    std::string TypeName() const override { return "UIOfferFirstDealController"; }
    void Update() override;
    void UI_Buy();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    bool _closing = false;
    bool _closed = false;
    std::unique_ptr<PanelsMemento> _panelsMemento;
};

class UIOfferPanel : public PanelController<UIOfferPanelProperties> {
public:
    static constexpr const char* kId = "OfferPanel";
    UIOfferPanel();
    ~UIOfferPanel() override;
    std::string TypeName() const override { return "UIOfferPanel"; }
    void Update() override;
    /// Hides the panel (animated).
    void UI_Close();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    bool _closing = false;
    std::unique_ptr<PanelsMemento> _panelsMemento;
};

void RegisterOfferWindows(ScreenFactoryRegistry& registry);

/// Time left as "hh:mm:ss", the hours counting on past a day (48:00:00); never negative.
std::string OfferClock(TimeSpan left);

}  // namespace qb
