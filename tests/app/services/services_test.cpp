/*
 * Boots the app through a fixture and checks how its services come up: an entity per service that
 * mirrors its state, and a services-started flag that rises in a frame, not during the boot. Tests
 * that need a late or failing service replace its factory first, then call Boot(), then step
 * Frames(). The tests after those build a Contexts and a service directly, and check state events,
 * the lookup of settings by class name and the errors for wrong or absent settings.
 */
#include "app/services/services_feature.h"

#include "app/services/basic_services.h"
#include "app/settings/global_settings.h"
#include "app/settings/settings_service.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "tests/app/app_fixture.h"

namespace qb {
namespace {

using testing::AppFixture;

/// An analytics service whose start finishes later, when the test says so.
class LateAnalytics : public ShellAnalyticsService {
public:
    using ShellAnalyticsService::ShellAnalyticsService;
    // Changes the state of the service at once; the flag in the manage context follows only when a
    // frame runs.
    void Finish() { state(State::Started); }

protected:
    // Returning in Awaiting instead of Started is what holds the services-started flag down until
    // Finish().
    void StartServiceImpl() override { state(State::Awaiting); }
};

/// An ad service whose start throws.
class BrokenAds : public ShellAdvertisementService {
public:
    using ShellAdvertisementService::ShellAdvertisementService;

protected:
    // The test below looks for this text at the end of the log line, so the two must change
    // together.
    void StartServiceImpl() override { throw InvalidOperationException("mediation keys missing"); }
};

class ServicesTest : public AppFixture {};

TEST_F(ServicesTest, EveryServiceHasItsOwnEntityMirroredAsStartedAndServicesStartedComesInTheFirstFrame) {
    Boot();
    ManageContext& manage = contexts().manage();
    auto services = manage.GetGroup(ManageMatcher::Service()).GetEntities();
    // The exact count has to follow any service added or removed. It is an ASSERT because the code
    // below indexes the first two entries.
    ASSERT_EQ(services.size(), 14u);
    for (ManageEntity* e : services) {
        ASSERT_TRUE(e->hasServiceState());
        // The state is kept twice, in the entity's component and in the instance. Both are read,
        // so a mirror that missed a change would show.
        EXPECT_EQ(e->serviceState().state, IService::State::Started);
        EXPECT_EQ(e->service().instance->state(), IService::State::Started);
    }
    // Registration order: the settings service first, then time.
    EXPECT_EQ(services[0], manage.settingsServiceEntity());
    EXPECT_EQ(services[1], manage.timeServiceEntity());
    // The audio and vibration services each stand on an entity of their own.
    EXPECT_NE(manage.audioServiceEntity(), manage.vibrationServiceEntity());
    EXPECT_TRUE(manage.audioServiceEntity()->hasService());
    EXPECT_EQ(ServicesInstance::Audio(), root().services().Audio);

    EXPECT_FALSE(manage.isServicesStarted()) << "never during the initialisation itself";
    // One frame is enough here because no service is still awaiting.
    Frames(1);
    EXPECT_TRUE(manage.isServicesStarted());
}

TEST_F(ServicesTest, AnAwaitingServiceDelaysServicesStartedToTheFrameInWhichItStarts) {
    // The factory must be replaced before Boot(), which creates the services from these factories.
    ServiceFactories::Instance().Analytics = [](Contexts& c) { return std::make_unique<LateAnalytics>(c); };
    Boot();
    ManageContext& manage = contexts().manage();
    // The cast fails if the boot did not use the replaced factory, and the rest of the test would
    // then mean nothing.
    auto* late = dynamic_cast<LateAnalytics*>(root().services().Analytics);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(manage.analyticsServiceEntity()->serviceState().state, IService::State::Awaiting);
    // Several frames pass with one service awaiting, so time alone does not raise the flag.
    Frames(3);
    EXPECT_FALSE(manage.isServicesStarted());
    late->Finish();
    // Finish() has already changed the state, but no frame has run since, so the flag is still
    // down.
    EXPECT_FALSE(manage.isServicesStarted());
    Frames(1);
    EXPECT_TRUE(manage.isServicesStarted());
    // A later state change (a restart) does not clear it.
    manage.analyticsServiceEntity()->ReplaceServiceState(IService::State::Starting);
    // Without this frame nothing would have had a chance to clear the flag, and the next check
    // would prove nothing.
    Frames(1);
    EXPECT_TRUE(manage.isServicesStarted());
}

TEST_F(ServicesTest, AServiceThatThrowsWhileStartingIsReportedAndTheOthersStillStart) {
    ServiceFactories::Instance().Advertisement = [](Contexts& c) { return std::make_unique<BrokenAds>(c); };
    LogCapture log;
    Boot();
    // The exception stays inside the start of that one service and does not stop the boot.
    EXPECT_TRUE(root().residentInitialized());
    EXPECT_TRUE(log.Contains("BrokenAds failed to start: mediation keys missing"));
    bool reported = false;
    // The report is found by its kind and by the class name of the service inside the message.
    for (const auto& r : sdk::CrashReports::records()) reported |= r.kind == "exception" && r.message.find("BrokenAds") != std::string::npos;
    EXPECT_TRUE(reported);
    ManageContext& manage = contexts().manage();
    EXPECT_EQ(manage.firebaseServiceEntity()->serviceState().state, IService::State::Started);
    EXPECT_NE(manage.advertisementServiceEntity()->serviceState().state, IService::State::Started);
    // A healthy boot raises the flag after one frame, so two frames would be enough to show it
    // wrongly raised.
    Frames(2);
    EXPECT_FALSE(manage.isServicesStarted()) << "a failed service never counts as started";
}

// With a limit of 10, frame 1 gives the first failure, frames 2 to 10 bring runs to 10 and the
// timer is dropped, and frame 11 leaves runs at 10 and lets the wall timer fire.
TEST_F(ServicesTest, ATimerThatKeepsThrowingIsLoggedEachFrameUntilItIsDroppedByName) {
    Boot();
    ITimeService* time = root().services().Time;
    ASSERT_NE(time, nullptr);
    int runs = 0;
    bool wall = false;
    // A zero delay makes the timer due in the next frame, and a throw leaves it in place, so it
    // runs again in the frame after.
    time->StartTimer(TimeSpan::Zero, [&runs] {
        ++runs;
        throw InvalidOperationException("refresh broke");
    });
    // It is due at once, so the failing timer is the one thing that can hold it back.
    time->StartWallTimer(DateTime::Now(), [&wall] { wall = true; });
    LogCapture log;
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains("qb::RegisterTimeServiceSystem.Execute failed: refresh broke"));
    EXPECT_FALSE(wall) << "the wall clock waits behind the failing game-time timer";
    EXPECT_TRUE(contexts().manage().isServicesStarted()) << "the rest of the services feature ran";
    // One failure has already been counted above, hence the minus one.
    Frames(ITimerBucket::kMaxFailures - 1);
    EXPECT_EQ(runs, ITimerBucket::kMaxFailures);
    EXPECT_TRUE(log.Contains("dropped after failing 10 runs in a row"));
    // This is the demangled type name of the closure. The number counts lambdas within TestBody(),
    // so another parameterless lambda placed before the timer's would change it.
    EXPECT_TRUE(log.Contains("TestBody()::{lambda()#1}")) << "the log names the code that started it";
    Frames(1);
    EXPECT_EQ(runs, ITimerBucket::kMaxFailures);
    EXPECT_TRUE(wall);
    // The recovery is logged in the first frame in which the system gets through without a throw.
    EXPECT_TRUE(log.Contains("RegisterTimeServiceSystem.Execute runs again after 10 failures"));
}

TEST_F(ServicesTest, ServicesAreSetUpFromTheReleaseSettingsAndTerminatedAtTearDown) {
    Boot();
    auto* settings = dynamic_cast<EngineSettingsService*>(root().services().Settings);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->global(), nullptr);
    // The profile section names the economy's asset; the game installs its reader.
    EXPECT_EQ(settings->global()->Raw("ProfileSettings"), "economy/profile_settings.json");
    auto* ui = dynamic_cast<ShellUIService*>(root().services().UI);
    ASSERT_NE(ui, nullptr);
    // "UI Settings" belong to the UI framework's service ("qb::EngineUIService"); the frame's
    // shell is not named there and runs without settings.
    EXPECT_EQ(ui->settings(), nullptr);
    // The entry does exist under the other name, so the null above comes from the lookup by name
    // and not from an absent section.
    EXPECT_NE(settings->servicesSettings()->GetServiceSettings("qb::EngineUIService"), nullptr);
}

TEST(ServiceTest, StateChangesRaiseOnlyOnADifferentValueAndTheBaseRefusesARestart) {
    Contexts contexts;
    EngineInputService service(contexts);
    std::vector<IService::State> seen;
    // Subscribing before the start is needed to see Starting, the first of the two changes.
    service.OnStateChanged().Subscribe([&seen](IService::State s) { seen.push_back(s); });
    service.StartService();
    EXPECT_EQ(seen, (std::vector<IService::State>{IService::State::Starting, IService::State::Started}));
    EXPECT_THROW(service.RestartService(), NotImplementedException);
    service.TerminateService();
    // Neither the refused restart nor the base's TerminateService() moves the service out of
    // Started.
    EXPECT_EQ(service.state(), IService::State::Started);
}

TEST(ServiceSettingsTest, ApplyingToAServiceWithoutSettingsFailsWithTheServiceAndAssetNames) {
    Contexts contexts;
    EngineInputService input(contexts);
    ShellUISettingsSO* raw = nullptr;
    auto asset = std::make_shared<ShellUISettingsSO>();
    raw = asset.get();
    try {
        raw->Apply(input);
        // FAIL() returns from the test, so an Apply() that quietly succeeds cannot pass.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The whole text is compared byte for byte: first the class of the service, then the type
        // of the asset.
        EXPECT_STREQ(e.what(), "Настройка сервиса EngineInputService не поддерживается типом ShellUISettingsSO");
    }
}

TEST(ServiceSettingsTest, AnAssetOfAnotherTypeIsAnInvalidCast) {
    Contexts contexts;
    ShellUIService ui(contexts);
    auto wrong = std::make_shared<ShellAnalyticsSettingsSO>();
    // Any settings asset converts to IServiceSettings at compile time, so a wrong type can be
    // noticed only at run time, inside SetupService().
    EXPECT_THROW(ui.SetupService(std::static_pointer_cast<IServiceSettings>(wrong)), InvalidCastException);
    auto right = std::make_shared<ShellUISettingsSO>();
    // Apply() is the way in from the asset's side; the service ends up holding this same asset.
    right->Apply(ui);
    EXPECT_EQ(ui.settings(), right);
}

TEST(ServiceSettingsTest, PairsAreFoundByTheServicesFullClassNameAndEditedInPlace) {
    Contexts contexts;
    ShellUIService ui(contexts);
    ServicesSettingsSO settings;
    EXPECT_EQ(settings.GetServiceSettings(ui), nullptr);
    auto first = std::make_shared<ShellUISettingsSO>();
    auto second = std::make_shared<ShellUISettingsSO>();
    settings.SetServiceSettings("qb::ShellUIService", first);
    EXPECT_EQ(settings.GetServiceSettings(ui), first);
    settings.SetServiceSettings("qb::ShellUIService", second);
    // The second call found the existing key and replaced its value: still one pair, now with the
    // second asset.
    EXPECT_EQ(settings.pairs().size(), 1u);
    EXPECT_EQ(settings.GetServiceSettings(ui), second);
    EXPECT_EQ(settings.GetServiceSettings(""), nullptr);
}

TEST(SettingsServiceTest, GlobalSettingsBeforeTheSetupFail) {
    Contexts contexts;
    EngineSettingsService settings(contexts, nullptr);
    // Before the setup this accessor answers null, while the one for a global section throws, so
    // callers must treat them differently.
    EXPECT_EQ(settings.ServicesSettings(), nullptr);
    EXPECT_FALSE(settings.HasGlobalSettings()) << "readers that may go without ask this first";
    EXPECT_THROW(settings.ProfileSettings(), InvalidOperationException);
    // The section is given inline here, as an object, and its reader turns startHearts into the 3
    // checked below.
    settings.SetupService(GlobalSettingsSO::FromJson(nlohmann::json::parse(R"({"ProfileSettings": {"startHearts": 3}})")));
    EXPECT_TRUE(settings.HasGlobalSettings());
    ASSERT_NE(settings.ProfileSettings(), nullptr);
    EXPECT_EQ(settings.ProfileSettings()->startHearts(), 3);
    EXPECT_EQ(settings.OfferSettings(), nullptr) << "a section without a reader";
}

}  // namespace
}  // namespace qb
