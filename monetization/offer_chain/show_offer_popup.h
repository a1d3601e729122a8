#pragma once
// The trigger-queue step that opens an offer's window while the offer runs (the offer chain's
// "OfferChain", the piggy bank's "PiggyBuyPopup"), with the offer id in its properties.
#include <functional>
#include <string>

#include "core/ids/ids.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class ShowOfferPopup : public UITriggerActionHandler {
public:
    ShowOfferPopup(Contexts* contexts, OfferID offerId, std::string screenId);
    /// False (the queue goes on) without the offer's entity or while it is not active; else
    /// whether the window opened. The window's closing starts the next step.
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    OfferID _offerId;
    std::string _screenId;
};

}  // namespace qb
