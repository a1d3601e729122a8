#pragma once
// Fresh contexts with a current profile, the SDK stand-ins emptied, and the player's consent to
// data collection given (the consent step run to its end), unless a test asks for none.
#include <gtest/gtest.h>

#include "analytics/consent/user_consent_manager.h"
#include "model/root/Contexts.h"
#include "platform/engine/data_folder.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/main_thread.h"
#include "tests/support/output_dir.h"

namespace qb::testing {

class AnalyticsFixture : public ::testing::Test {
protected:
    AnalyticsFixture() {
        // The crash reporter names the save in the data folder; a test's folder is its own.
        engine::DataFolder::Override(OutputDir("analytics-data"));
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        Clear();
        GiveConsent();
    }
    ~AnalyticsFixture() override {
        Clear();
        UserConsentManager::ResetForTest();
        sdk::ConsentSdk::ResetForTest();
        sdk::MainThread::Clear();
        Contexts::sharedInstance(std::make_unique<Contexts>());
        engine::DataFolder::Override("");
    }
    /// Runs the consent step with the SDK's script (by default consent is not required).
    static void GiveConsent(const sdk::ConsentSdk::Script& script = {}) {
        ForgetConsent();
        sdk::ConsentSdk::SetScript(script);
        UserConsentManager::Instance().HandleGdpr({});
        while (sdk::MainThread::Pump() > 0) {}
    }
    /// A run in which the consent step has not ended.
    static void ForgetConsent() {
        sdk::MainThread::Clear();
        sdk::ConsentSdk::ResetForTest();
        UserConsentManager::ResetForTest();
    }
    static void Clear() {
        sdk::SdkCalls::ClearForTest();
        sdk::AppAnalyticsSdk::ClearForTest();
        sdk::AttributionSdk::ClearForTest();
        sdk::PerformanceTunerSdk::ClearForTest();
        sdk::CrashReports::ClearForTest();
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
};

}  // namespace qb::testing
