#pragma once
// The offer window "OfferFirstDeal": the product's goods, price, sale badge and time left; its
// buy button asks the store, pays the goods itself when the purchase completes, and closes.
#include <string>

#include "core/ids/ids.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ScreenFactoryRegistry;

class UIOfferFirstDealProperties : public WindowPropertiesExt {
public:
    OfferID offerId;
};

class UIOfferFirstDealController : public WindowController<UIOfferFirstDealProperties> {
public:
    static constexpr const char* kId = "OfferFirstDeal";
    std::string TypeName() const override { return "UIOfferFirstDealController"; }
    void Update() override;
    void UI_Buy();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void Refresh();
    OfferID _offer;
    int _request = 0;
    bool _paying = false;
    bool _closing = false;
    bool _closed = false;
    int _shownSeconds = -1;
};

void RegisterOfferWindows(ScreenFactoryRegistry& registry);

}  // namespace qb
