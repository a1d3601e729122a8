/*
 * Runs a real AdvertisementService between controllable neighbours. SetUp installs the services it
 * reads into new contexts, Start creates and starts it, and the test then drives it with frames
 * and pointer clicks. Results come back through callbacks, through the id of the open window and
 * through ManageEntity notices that carry AdInfo. The contexts hold plain pointers to fixture
 * members, while the mediation, consent and main-thread state is static and outlives a test, so
 * SetUp resets it each time. Start has to run before a test uses `service`.
 */
#pragma once
// The ad service on a UI test bed: a UI service over the bed's frame, the engine's time service
// stepped with the frames, the main-thread queue pumped each frame, the consent and mediation
// stand-ins reset, and a profile that is ready.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/consent/user_consent_manager.h"
#include "app/application/application_service.h"
#include "core/time/time_service.h"
#include "core_game/popups/core_popups.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/ads/advertisement_service.h"
#include "monetization/ads/test_ad_window.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/main_thread.h"
#include "services/service_interfaces.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/manual_clock.h"

namespace qb::testing {

// Hands out the bed's frame without owning it. Panel, screen and toast calls do nothing, and the
// panel calls return null, so windows are reached through the frame alone.
class BedUIService : public IUIService {
public:
    explicit BedUIService(UIFrame* frame) : _frame(frame) {}
    IUIFrame* ui() override { return _frame; }
    bool HasFrame() override { return _frame != nullptr; }
    IUIPanel* ShowPanel(const std::string&, std::any) override { return nullptr; }
    IUIPanel* HidePanel(const std::string&) override { return nullptr; }
    void ShowScreen(const std::string&) override {}
    void ShowAndroidToastMessage(const std::string&) override {}
    void GotoRateApp() override {}

private:
    UIFrame* _frame;
};

/// Reachability and the scene the test sets; only what the ad service reads.
class FakeNetwork : public IApplicationService {
public:
    qb::Version Version() override { return {}; }
    void SwitchScene(const std::string&) override {}
    void AppendScene(const std::string&) override {}
    void RemoveScene(const std::string&) override {}
    std::string CurrentScene() override { return scene; }
    void SelectLanguage(const std::string&) override {}
    void NotifyAppPause(bool) override {}
    bool IsNetworkConnected() override { return online; }
    // The load, added, removed and locale events share one object that this class never invokes.
    // `ready` and `network` are separate because Enter and Set raise them.
    Event<std::string>& sceneLoad() override { return text; }
    Event<std::string>& sceneAdded() override { return text; }
    Event<std::string>& sceneRemoved() override { return text; }
    Event<std::string>& sceneReady() override { return ready; }
    Event<>& quit() override { return none; }
    Event<bool>& pause() override { return flag; }
    Event<std::string>& locale() override { return text; }
    Event<bool>& onNetworkStateChanged() override { return network; }
    void Set(bool value) {
        // The value changes before the event goes out, so a listener that asks IsNetworkConnected
        // gets the new state. The event is sent even if the value stays the same.
        online = value;
        network.Invoke(value);
    }

    /// Arrives in `name` as the application does.
    void Enter(const std::string& name) {
        // Set before the event, so a listener that reads CurrentScene already finds the new scene.
        scene = name;
        ready.Invoke(name);
    }

    bool online = true;
    std::string scene;
    Event<std::string> text, ready;
    Event<> none;
    Event<bool> flag, network;
};

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Queued callbacks, scripts and consent left by an earlier test would otherwise act on
        // this one.
        sdk::MainThread::Clear();
        sdk::AdMediation::ResetForTest();
        sdk::ConsentSdk::ResetForTest();
        UserConsentManager::ResetForTest();
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddHearts(0);
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        RegisterTestAdWindow(ScreenFactoryRegistry::Default());
        frame = BuildGameUI(bed);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `frame`
        // without checking it.
        ASSERT_NE(frame, nullptr);
        // ClickOn works through the pointer, which needs an event system with an input module to
        // turn it into UI events.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        uiService = std::make_unique<BedUIService>(frame);
        contexts->manage().ReplaceUIService(uiService.get());
        contexts->manage().ReplaceTimeService(&time);
        contexts->manage().ReplaceApplicationService(&network);
        settings = std::make_shared<AdvertisementSettingsSO>();
        // The log test searches for this key and the rewarded unit id, and the link test expects
        // this host, so a change here has to be made there too.
        settings->_MediationKey = "test-key";
        settings->_MediationRewardedUnitId = "rewarded-unit";
        settings->_MediationInterstitialUnitId = "inter-unit";
        settings->_webHost = "https://host.test";
    }
    void TearDown() override {
        // The service goes first, while the UI, time and network objects it was given are still
        // alive.
        service.reset();
        // These hooks are global and may refer to `strings` or to callbacks a test installed, so
        // they are cleared before the fixture goes.
        ui::Strings(nullptr);
        SetCoreRewardedAds({});
        sdk::AdMediation::SetPresenter({});
        sdk::AdMediation::ResetForTest();
        sdk::MainThread::Clear();
        UserConsentManager::ResetForTest();
    }
    /// One frame: the engine, the game-time timers and the main-thread queue.
    void Frame(int frames = 1) {
        // The queue is pumped last, so callbacks posted during the step or by the timers run
        // within the same frame.
        for (int i = 0; i < frames; ++i) {
            bed.Step(1);
            time.UpdateTimers();
            sdk::MainThread::Pump();
        }
    }
    // Counts 60 frames to the second and rounds to the nearest: 0.6 s gives 36 frames and 1.5 s
    // gives 90. `wall` is not moved here; a test does that with AdvanceWall.
    void Seconds(float s) { Frame(static_cast<int>(s * 60.f + 0.5f)); }
    /// Starts the service with the profile ready; `accepted`: the consent flag is already saved.
    void Start(bool accepted) {
        // Saved before the service exists, so start-up already finds the answer and does not open
        // the consent window.
        if (accepted) ProfileFlags::SetOnce(contexts->profile(), ProfileFlags::GdprAccepted());
        contexts->profile().isProfileReady(true);
        service = std::make_unique<AdvertisementService>(*contexts);
        service->SetupService(settings);
        // Registered before StartService, so code that looks the service up during start-up finds
        // it.
        contexts->manage().ReplaceAdvertisementService(service.get());
        service->StartService();
        Frame(3);
    }
    /// The frame's end for the ad notices.
    void EndFrame() {
        // The fixture's Frame does not remove notices. A test calls this so that its next count
        // covers only what comes afterwards.
        for (ManageEntity* e : Notices()) e->Destroy();
    }
    // Returns a copy, so EndFrame can destroy entities without changing the group it is walking.
    std::vector<ManageEntity*> Notices() {
        std::vector<ManageEntity*> out;
        for (ManageEntity* e : contexts->manage().GetGroup(ManageMatcher::AdInfo()).GetEntities()) out.push_back(e);
        return out;
    }
    void ClickOn(IUIScreenController* w, const std::string& path) {
        engine::Transform* t = w->screenObject()->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        // Brings the layout up to date first; otherwise the corners could describe an earlier
        // position.
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite each other, so half their sum is the centre.
        const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        auto* canvas = t->gameObject()->GetComponentInParent<engine::Canvas>();
        const engine::Vector2 at =
            engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, middle);
        // The click goes to a point on the screen and not to the object, so whatever lies on top
        // at that point gets it.
        bed.fx().Click(at.x, at.y);
        Frame(2);
    }
    // No open window becomes an empty string, so tests can compare the result directly.
    std::string Window() { return frame->CurrentWindow().value_or(std::string()); }

    ManualClock wall;
    ScopedClock useWall{wall};
    UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<BedUIService> uiService;
    EngineTimeService time;
    FakeNetwork network;
    std::shared_ptr<AdvertisementSettingsSO> settings;
    // Declared last and therefore destroyed first, ahead of the objects it works with.
    std::unique_ptr<AdvertisementService> service;
};

}  // namespace qb::testing
