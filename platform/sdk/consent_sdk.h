#pragma once
// Stand-in for the consent-management SDK: a consent status kept between runs in memory of the
// process (the desktop has no region, so consent is "not required" unless scripted), an update
// of the consent information, the consent form and the privacy options form. Completions come
// on the main thread through the main-thread queue; tests script every outcome.
#include <functional>
#include <optional>
#include <string>

namespace qb::sdk {

class ConsentSdk {
public:
    enum class Status { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
    struct Error {
        int code = 0;
        std::string message;
    };
    using Completion = std::function<void(const std::optional<Error>&)>;

    static Status consentStatus();
    /// Asks for the consent information (under-age tag given); the status becomes the scripted one.
    static void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent, Completion done);
    /// Shows the consent form when the status is Required; the form's result sets the status.
    static void LoadAndShowConsentFormIfRequired(Completion done);
    static void ShowPrivacyOptionsForm(Completion done);

    struct Script {
        Status statusAfterUpdate = Status::NotRequired;
        std::optional<Error> updateError;
        Status statusAfterForm = Status::Obtained;
        std::optional<Error> formError;
        std::optional<Error> privacyError;
    };
    static void SetScript(const Script& script);
    static void SetStatus(Status status);
    static int formsShown();
    static int updates();
    static void ResetForTest();
};

}  // namespace qb::sdk
