/*
 * Asks the player for data consent through the SDK and turns the SDK's status into yes-or-no
 * answers for the rest of the game. HandleGdpr runs CMP, whose callbacks end in FlowEnded, which
 * sets the flag and raises the event before the caller's continuation runs. The answers combine
 * the live SDK status with _cmpHadError, so one failed step withholds the use of personal data
 * until a later pass clears it.
 */
#include "analytics/consent/user_consent_manager.h"

#include <memory>

#include "core/base/format.h"
#include "core/base/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/sdk/consent_sdk.h"

namespace qb {
namespace {

constexpr const char* kTag = "Consent";
using Sdk = sdk::ConsentSdk;

std::unique_ptr<UserConsentManager>& Slot() {
    static std::unique_ptr<UserConsentManager> instance;
    return instance;
}

int StatusNumber(Sdk::Status s) { return static_cast<int>(s); }

}  // namespace

UserConsentManager& UserConsentManager::Instance() {
    if (!Slot()) Slot().reset(new UserConsentManager());
    return *Slot();
}

void UserConsentManager::ResetForTest() { Slot().reset(); }

// Only the key's presence counts, whatever its value. CMP writes the key later without touching
// this field, so _cmpWas tells whether the key was there at construction.
UserConsentManager::UserConsentManager() : _cmpWas(engine::PlayerPrefs::HasKey(PlayerPrefsCmpWasKey)) {}

void UserConsentManager::LogError(int code, const std::string& message) {
    Log::Error(kTag, Format(" CMP flow error! Code {0}. Message: {1}", code, message));
}

bool UserConsentManager::CMPStatusIsRequired() const {
    const Sdk::Status status = Sdk::consentStatus();
    Log::Info(kTag, Format(" CMP consent status = {0}", StatusNumber(status)));
    // Unknown counts as required, so the SDK is asked before anything is decided; Obtained gives
    // false, and CMP then finishes at once.
    return status == Sdk::Status::Required || status == Sdk::Status::Unknown;
}

bool UserConsentManager::NeedShowCMPButton() const {
    if (_cmpWas) return true;
    const Sdk::Status status = Sdk::consentStatus();
    return !_cmpHadError && (status == Sdk::Status::Required || status == Sdk::Status::Obtained);
}

bool UserConsentManager::PersonalisedAdsAllowed() const {
    const Sdk::Status status = Sdk::consentStatus();
    return !_cmpHadError && (status == Sdk::Status::Obtained || status == Sdk::Status::NotRequired);
}

void UserConsentManager::FlowEnded() {
    // Set before the event is raised, because DataCollectionAllowed reads it and would otherwise
    // report false the first time.
    _flowEnded = true;
    _answered.Invoke(DataCollectionAllowed());
}

void UserConsentManager::HandleGdpr(std::function<void()> onConfirmed) {
    try {
        CMP([this, onConfirmed = std::move(onConfirmed)] {
            FlowEnded();
            if (onConfirmed) onConfirmed();
        });
    } catch (const std::exception& error) {
        Log::Error(kTag, std::string("the consent step failed: ") + error.what());
    }
}

void UserConsentManager::CMP(std::function<void()> finished) {
    if (!CMPStatusIsRequired()) {
        finished();
        return;
    }
    // An error of an earlier attempt must not outlive a retry: with it set, even an Obtained
    // status would deny personalised ads.
    _cmpHadError = false;
    Sdk::RequestConsentInfoUpdate(false, [this, finished](const std::optional<Sdk::Error>& error) {
        if (error) {
            LogError(error->code, error->message);
            _cmpHadError = true;
            finished();
            return;
        }
        Sdk::LoadAndShowConsentFormIfRequired([this, finished](const std::optional<Sdk::Error>& formError) {
            if (formError) {
                _cmpHadError = true;
                LogError(formError->code, formError->message);
            }
            const Sdk::Status status = Sdk::consentStatus();
            if (status == Sdk::Status::Required || status == Sdk::Status::Obtained) {
                engine::PlayerPrefs::SetInt(PlayerPrefsCmpWasKey, 1);
                engine::PlayerPrefs::Save();
            }
            finished();
        });
    });
}

void UserConsentManager::ShowCMPFromSettings(std::function<void(bool)> callback) {
    if (Sdk::consentStatus() == Sdk::Status::NotRequired) {
        Log::Info(kTag, " Settings: CMP does not required!");
        return;
    }
    Sdk::ShowPrivacyOptionsForm([this, callback = std::move(callback)](const std::optional<Sdk::Error>& error) {
        if (error) {
            LogError(error->code, error->message);
            _cmpHadError = true;
            if (callback) callback(false);
            return;
        }
        // Cleared before FlowEnded, because the value sent with the event depends on it.
        _cmpHadError = false;
        FlowEnded();
        if (callback) callback(true);
    });
}

}  // namespace qb
