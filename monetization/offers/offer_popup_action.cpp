/*
 * Opens the window of one running offer and gives the queue's continuation to that window's close
 * callback.
 */
#include "monetization/offers/offer_popup_action.h"

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_views.h"
#include "ui/framework/ui_frame.h"

namespace qb {

bool ShowOfferPopup::HandleAction(ManageEntity*, std::function<void()> onNext) {
    Contexts& contexts = _contexts ? *_contexts : Contexts::sharedInstance();
    ProfileEntity* offer = contexts.profile().GetEntityWithOffer(_offerId);
    // An offer that is not open or not active is refused before onNext is moved, so the
    // continuation is still untouched then.
    if (!offer || !offer->isActive()) return false;
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = _offerId;
    props->OnClose(std::move(onNext));
    IUIFrame* ui = _ui();
    return ui != nullptr && ui->OpenWindow(_screenId, props) != nullptr;
}

}  // namespace qb
