#pragma once
// The consent step of the consent-management SDK, run before ads are loaded: it updates the
// consent information when the player's consent is still needed, shows the SDK's form when
// required, and remembers in the stored preferences ("cmpwas") that the player has seen it.
#include <functional>
#include <string>

#include "core/base/event.h"

namespace qb {

class UserConsentManager {
public:
    static constexpr const char* PlayerPrefsCmpWasKey = "cmpwas";

    static UserConsentManager& Instance();
    /// Starts the flow; `onConfirmed` runs once it ends, after an SDK error too. An exception in
    /// the step ends the flow (logged) without it.
    void HandleGdpr(std::function<void()> onConfirmed);
    /// The SDK's privacy options form; the callback (may be empty) hears whether it was shown.
    void ShowCMPFromSettings(std::function<void(bool)> wasShownSuccessfullyCallback);
    bool NeedShowCMPButton() const;
    /// Logs the status; true when it is required or unknown.
    bool CMPStatusIsRequired() const;
    /// Ads may use personal data only with a consent that came without an error.
    bool PersonalisedAdsAllowed() const;

    /// The flow has ended (in this run) with consent to collect data: obtained or not required,
    /// without an error. The privacy options form can give it later.
    bool DataCollectionAllowed() const { return _flowEnded && PersonalisedAdsAllowed(); }
    /// Raised each time the flow or the privacy options form ends, with DataCollectionAllowed.
    Event<bool>& answered() { return _answered; }

    /// The flow has ended in this run, with or without consent.
    bool flowEnded() const { return _flowEnded; }
    bool cmpWas() const { return _cmpWas; }
    bool cmpHadError() const { return _cmpHadError; }
    /// Tests: the next Instance() reads the stored preferences again.
    static void ResetForTest();

private:
    UserConsentManager();
    void CMP(std::function<void()> finished);
    void LogError(int code, const std::string& message);
    void FlowEnded();

    bool _cmpWas = false;
    bool _cmpHadError = false;
    bool _flowEnded = false;
    Event<bool> _answered;
};

}  // namespace qb
