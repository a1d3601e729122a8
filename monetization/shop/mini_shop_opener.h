#pragma once
// The opener a popup carries to get the mini-shop strip beside it: the strip (with the goods bar)
// comes as the popup is about to show and goes as it is about to hide. Which popups carry one,
// and with which panels, is the "openers" map of "settings/store/mini_shop.json".
//
//   PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), MiniShopStripSettings::LoadDefault());
#include <string>
#include <vector>

#include "monetization/shop/mini_shop_panel.h"
#include "ui/widgets/screen_openers.h"

namespace qb {

class MiniShopOpenerBehaviour : public Vellmark::BottomPanelOnScreenOpener {
public:
    /// The decorator's name in the screen registry.
    static constexpr const char* kDecorator = "MiniShopOpenerBehaviour";

    std::vector<mini_shop::AvailableOfferPanels> _offers;
    /// Whether "TopPanel" was open before the strip came.
    bool _topPanelShown = false;

    /// A level-cleanup popup closed with `CloseMinishop` false leaves the strip and the goods
    /// bar up (the level goes on under them); any other closing takes them away.
    void OnScreenWillHide() override;
    std::string TypeName() const override { return "MiniShopOpenerBehaviour"; }

protected:
    bool NeedShowPanel() override { return true; }
    IUIPanelController* ShowPanel() override;
};

/// Every popup the settings name gets its opener when it is built; without openers none does.
void PlaceMiniShopOpeners(ScreenFactoryRegistry& registry, const MiniShopStripSettings& settings);

}  // namespace qb
