#pragma once
// The no-ads icon on the map's top-right panel, which opens the no-ads offer while it is on, and
// the no-ads panel ("NoAdsPanel"), a notice with a close button that nothing in the game opens yet.
#include <string>

#include "model/manage/ManageComponents.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ManageEntity;
class ProfileEntity;
class ScreenFactoryRegistry;

/// Shown while the offer is on (NoInterstitialsExtentions::IsActive); re-checked when its screen
/// is about to show, when the no-ads amount changes and after any purchase. A tap opens the offer.
class NoInterstitialsIconBehavior : public engine::Behaviour, public IAnyNoInterstitialsListener, public IAnyBoughtListener {
public:
    NoInterstitialsIconBehavior();
    std::string TypeName() const override { return "NoInterstitialsIconBehavior"; }
    void UpdateVisibility();
    void UI_Click();

    void OnAnyNoInterstitials(ProfileEntity* entity, int amount) override;
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScreenWillShow();

    /// Profile entity holding the no-ads listener; manage entity holding the purchase listener.
    ProfileEntity* _listener = nullptr;
    ManageEntity* _boughtListener = nullptr;
};

/// "NoAdsPanel": closes by its button, and goes when any purchase completes.
class UINoAdsPanelController : public PanelController<PanelProperties>, public IAnyBoughtListener {
public:
    static constexpr const char* kId = "NoAdsPanel";
    std::string TypeName() const override { return "UINoAdsPanelController"; }
    void UI_Close();
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void OnDestroy() override;

private:
    void DropListener();
    ManageEntity* _listener = nullptr;
};

/// The icon goes onto whatever "TopRightPanel" the registry builds by now; and the panel's factory.
void RegisterNoAdsIconAndPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
