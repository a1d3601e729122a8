/*
 * Opens an offer's window as one step of the trigger queue, if the offer is running and a UI frame
 * exists, and passes the queue's continuation to the window through its properties.
 */
#include "monetization/offer_chain/show_offer_popup.h"

#include <memory>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_views.h"
#include "ui/framework/ui_frame.h"

namespace qb {

ShowOfferPopup::ShowOfferPopup(Contexts* contexts, OfferID offerId, std::string screenId)
    : UITriggerActionHandler(contexts), _offerId(std::move(offerId)), _screenId(std::move(screenId)) {}

bool ShowOfferPopup::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileEntity* offer = contexts().profile().GetEntityWithOffer(_offerId);
    // Activity is checked when the step comes up, not when it was made, so an offer that has ended
    // since is passed over; onNext stays uncalled on both early returns.
    if (!offer || !offer->isActive()) return false;
    IUIFrame* frame = _ui();
    if (!frame) return false;
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = _offerId;
    props->OnClose(std::move(onNext));
    return frame->OpenWindow(_screenId, props) != nullptr;
}

}  // namespace qb
