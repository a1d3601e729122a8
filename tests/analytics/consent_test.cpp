// The consent step over the consent SDK's stand-in: every outcome, the stored "cmpwas" and the
// privacy options button.
#include <gtest/gtest.h>

#include "analytics/consent/user_consent_manager.h"
#include "core/base/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/main_thread.h"

namespace qb {
namespace {

using Sdk = sdk::ConsentSdk;

class ConsentTest : public ::testing::Test {
protected:
    ConsentTest() {
        Sdk::ResetForTest();
        sdk::MainThread::Clear();
        UserConsentManager::ResetForTest();
    }
    ~ConsentTest() override {
        Sdk::ResetForTest();
        sdk::MainThread::Clear();
        UserConsentManager::ResetForTest();
    }
    /// Runs the flow to its end the way the frame loop does, pumping the main-thread queue.
    bool RunFlow() {
        // HandleGdpr answers through the main-thread queue, so the callback may need several
        // pumps. The limit of ten turns a flow that never ends into a false result instead of a
        // hang.
        bool confirmed = false;
        UserConsentManager::Instance().HandleGdpr([&] { confirmed = true; });
        for (int frame = 0; frame < 10 && !confirmed; ++frame) sdk::MainThread::Pump();
        return confirmed;
    }
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so the resets run while it exists.
    engine::HeadlessFixture fx;
};

TEST_F(ConsentTest, ARequiredConsentShowsTheFormStoresCmpwasAndIsSkippedNextRun) {
    // The script starts as Required with no update error and turns to Obtained through the form.
    Sdk::SetScript({Sdk::Status::Required, std::nullopt, Sdk::Status::Obtained, std::nullopt, std::nullopt});
    EXPECT_TRUE(RunFlow());
    EXPECT_EQ(Sdk::formsShown(), 1);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("cmpwas"));
    EXPECT_TRUE(UserConsentManager::Instance().NeedShowCMPButton());
    EXPECT_TRUE(UserConsentManager::Instance().PersonalisedAdsAllowed());
    // The next run: the status is obtained, so no update and no form.
    UserConsentManager::ResetForTest();
    EXPECT_TRUE(RunFlow());
    EXPECT_EQ(Sdk::updates(), 1);
    EXPECT_EQ(Sdk::formsShown(), 1);
    EXPECT_TRUE(UserConsentManager::Instance().cmpWas());
}

TEST_F(ConsentTest, WhereConsentIsNotRequiredNoFormShowsAndNothingIsStored) {
    EXPECT_TRUE(RunFlow());
    EXPECT_EQ(Sdk::updates(), 1);
    EXPECT_EQ(Sdk::formsShown(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("cmpwas"));
    EXPECT_FALSE(UserConsentManager::Instance().NeedShowCMPButton());
    LogCapture log;
    bool called = false;
    UserConsentManager::Instance().ShowCMPFromSettings([&](bool) { called = true; });
    sdk::MainThread::Pump();
    // Where no consent is required the callback is not called at all, not even with false.
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(" Settings: CMP does not required!"));
}

// The script says Required, yet no form is shown because the update failed first. The flow must
// still confirm, or the game would wait for it forever.
TEST_F(ConsentTest, AnUpdateErrorIsLoggedAndTheFlowStillEndsWithoutPersonalisedAds) {
    Sdk::SetScript({Sdk::Status::Required, Sdk::Error{3, "offline"}, Sdk::Status::Obtained, std::nullopt, std::nullopt});
    LogCapture log;
    EXPECT_TRUE(RunFlow());
    EXPECT_TRUE(log.Contains(" CMP flow error! Code 3. Message: offline"));
    EXPECT_EQ(Sdk::formsShown(), 0);
    EXPECT_FALSE(UserConsentManager::Instance().NeedShowCMPButton());
    EXPECT_FALSE(UserConsentManager::Instance().PersonalisedAdsAllowed());
}

TEST_F(ConsentTest, APrivacyOptionsErrorReportsFalse) {
    Sdk::SetStatus(Sdk::Status::Obtained);
    Sdk::SetScript({Sdk::Status::Obtained, std::nullopt, Sdk::Status::Obtained, std::nullopt, Sdk::Error{7, "closed"}});
    // Starts empty, so that a callback that never ran differs from one that reported false.
    std::optional<bool> shown;
    UserConsentManager::Instance().ShowCMPFromSettings([&](bool ok) { shown = ok; });
    sdk::MainThread::Pump();
    EXPECT_EQ(shown, false);
    EXPECT_TRUE(UserConsentManager::Instance().cmpHadError());
}

}  // namespace
}  // namespace qb
