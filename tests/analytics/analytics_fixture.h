#pragma once
// Fresh contexts with a current profile, and the SDK stand-ins emptied.
#include <gtest/gtest.h>

#include "model/root/Contexts.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/crash_reports.h"

namespace qb::testing {

class AnalyticsFixture : public ::testing::Test {
protected:
    AnalyticsFixture() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        Clear();
    }
    ~AnalyticsFixture() override {
        Clear();
        Contexts::sharedInstance(std::make_unique<Contexts>());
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
