/*
 * Answers consent requests from a script. Each request posts a task to the main-thread queue, and
 * that task, not the request itself, updates the shared status and calls the completion. The
 * script is read when the task runs, so one set after the request but before the queue is pumped
 * still decides the outcome.
 */
#include "platform/sdk/consent_sdk.h"

#include "platform/sdk/main_thread.h"

namespace qb::sdk {
namespace {

struct State {
    ConsentSdk::Status status = ConsentSdk::Status::Unknown;
    ConsentSdk::Script script;
    int forms = 0;
    int updates = 0;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

ConsentSdk::Status ConsentSdk::consentStatus() { return S().status; }

void ConsentSdk::RequestConsentInfoUpdate(bool, Completion done) {
    ++S().updates;
    MainThread::Post([done = std::move(done)] {
        const auto& script = S().script;
        // A scripted error leaves the status as it was. With the default script, Unknown becomes
        // NotRequired, so a later form request shows nothing.
        if (!script.updateError) S().status = script.statusAfterUpdate;
        if (done) done(script.updateError);
    });
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(Completion done) {
    MainThread::Post([done = std::move(done)] {
        const auto& script = S().script;
        if (S().status == Status::Required) {
            ++S().forms;
            if (!script.formError) S().status = script.statusAfterForm;
        }
        if (done) done(S().status == Status::Required || S().status == Status::Obtained ? script.formError : std::nullopt);
    });
}

void ConsentSdk::ShowPrivacyOptionsForm(Completion done) {
    MainThread::Post([done = std::move(done)] {
        ++S().forms;
        if (done) done(S().script.privacyError);
    });
}

void ConsentSdk::SetScript(const Script& script) { S().script = script; }
void ConsentSdk::SetStatus(Status status) { S().status = status; }
int ConsentSdk::formsShown() { return S().forms; }
int ConsentSdk::updates() { return S().updates; }
void ConsentSdk::ResetForTest() { S() = {}; }

}  // namespace qb::sdk
