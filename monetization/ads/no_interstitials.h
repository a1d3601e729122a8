#pragma once
// The no-interstitials offer: the window "OfferRemoveAds" selling the product that removes
// interstitial ads for good through its offer view (OfferBehaviour over the product alone), and the trigger-queue step that opens it by itself while the offer is
// on (NoInterstitialsExtentions::IsActive) and no other window is up.
#include <memory>
#include <string>

#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class PanelsMemento;
class ScreenFactoryRegistry;

class UIOfferNoInterstitialsController : public WindowController<WindowPropertiesExt> {
public:
    static constexpr const char* kId = "OfferRemoveAds";
    UIOfferNoInterstitialsController();
    ~UIOfferNoInterstitialsController() override;
    std::string TypeName() const override { return "UIOfferNoInterstitialsController"; }
    void Update() override;
    /// What a press of the buy button does: asks the store through the window's offer view.
    void UI_Buy();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    std::unique_ptr<PanelsMemento> _panelsMemento;
    bool _closing = false;
    bool _closed = false;
};

class ShowNoInterstitialsOffer final : public UITriggerActionHandler {
public:
    explicit ShowNoInterstitialsOffer(Contexts* contexts = nullptr) : UITriggerActionHandler(contexts) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onCompleted) override;
};

struct UINoAdsPanelService {
    // Hooks the offer windows call as they open and hide; nothing listens here.
    static void ShowPanel() {}
    static void HidePanel() {}
};

void RegisterNoInterstitialsWindow(ScreenFactoryRegistry& registry);

}  // namespace qb
