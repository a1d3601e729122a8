#pragma once
// The trigger queue's action that opens an offer's window while the offer runs; the queue goes
// on when the window closes. The rules use it for the chain offer and the piggy bank.
#include <string>

#include "core/ids/ids.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class ShowOfferPopup : public UITriggerActionHandler {
public:
    ShowOfferPopup(Contexts* contexts, OfferID offerId, std::string screenId)
        : UITriggerActionHandler(contexts), _offerId(std::move(offerId)), _screenId(std::move(screenId)) {}
    /// False (the queue goes on) without a running offer or when no window opened.
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    OfferID _offerId;
    std::string _screenId;
};

}  // namespace qb
