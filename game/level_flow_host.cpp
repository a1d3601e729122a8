/*
 * Answers the level flow's questions and carries out its requests by passing them on to the
 * application, input and UI services, which are looked up again on each call and not kept. A
 * missing service or window therefore leads to a fallback: an empty answer, a skipped request, or
 * a callback run at once so that the flow does not stall. Profile, live-ops and trigger calls go
 * through the contexts given to the constructor, which must outlive the host.
 */
#include "game/level_flow_host.h"

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/popups/more_lives_popup.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "model/liveops/level_stats.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/triggers/trigger_queue.h"

namespace qb {
namespace {

constexpr const char* kTag = "LevelFlow";

// The level-start, buy and lives windows open on the map too, before any core scene registered them.
void EnsureCoreScreens() {
    // The flag belongs to the process, not to one host, so a second host registers nothing again.
    // Once the constructor has run, the calls in the window methods return at the check.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreScreens(ScreenFactoryRegistry::Default());
    RegisterMoreLivesScreens(ScreenFactoryRegistry::Default());
}

}  // namespace

// The goods bar's hearts button opens the lives popup through the UI frame at any time: its
// factory is there before the UI first builds it.
GameLevelFlowHost::GameLevelFlowHost(Contexts& contexts) : _contexts(contexts) { EnsureCoreScreens(); }

// Null both without a UI service and when the service has no frame, so callers need only one
// check.
IUIFrame* GameLevelFlowHost::Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

// Without the application service the name is empty, which NextLevelSystem takes as being outside
// the core scene.
std::string GameLevelFlowHost::CurrentScene() {
    IApplicationService* app = ServicesInstance::Application();
    return app ? app->CurrentScene() : std::string();
}

void GameLevelFlowHost::SwitchScene(const std::string& sceneName) {
    IApplicationService* app = ServicesInstance::Application();
    if (!app) {
        Log::Error(kTag, "no application service to switch to " + sceneName);
        return;
    }
    app->SwitchScene(sceneName);
}

// With no application service or an empty action nothing is subscribed, and the action is dropped
// rather than run.
void GameLevelFlowHost::OnSceneReadyOnce(std::function<void()> action) {
    IApplicationService* app = ServicesInstance::Application();
    if (!app || !action) return;
    struct Once {
        std::function<void()> action;
        Event<std::string>* event = nullptr;
        Event<std::string>::Token token = 0;
        bool done = false;
    };
    // The token exists only after Subscribe returns, yet the handler needs it to unsubscribe.
    // Sharing the state lets the handler see the token written afterwards.
    auto once = std::make_shared<Once>();
    once->action = std::move(action);
    once->event = &app->sceneReady();
    std::weak_ptr<int> alive = _alive;
    // The handler owns the state; it unsubscribes itself (the event calls a copy of its list).
    once->token = once->event->Subscribe([once, alive](const std::string&) {
        // Unsubscribing does not shorten a list already being called, so the flag is what
        // guarantees a single run. It is set before the action, in case the action itself raises
        // scene-ready again.
        if (once->done) return;
        once->done = true;
        // Moved into a local so that the action and its captures are released when this call ends,
        // not with the shared state.
        std::function<void()> run = std::move(once->action);
        once->event->Unsubscribe(once->token);
        // With the host gone the handler still unsubscribes, but the action is skipped.
        if (!alive.expired() && run) run();
    });
}

void GameLevelFlowHost::InputEnabled(bool enabled) {
    if (IInputService* input = ServicesInstance::Input()) input->enabled(enabled);
}

bool GameLevelFlowHost::HasUI() { return Frame() != nullptr; }

// An empty string means either no UI or no current window; HasUI tells the two apart.
std::string GameLevelFlowHost::CurrentWindow() {
    IUIFrame* frame = Frame();
    if (!frame) return {};
    return frame->CurrentWindow().value_or(std::string());
}

void GameLevelFlowHost::OpenMoreLivesPopup(const UIMoreLivesPopupProperties& properties) {
    IUIFrame* frame = Frame();
    if (frame) EnsureCoreScreens();
    // A missing frame and a refused window share this branch. onCancel then runs before the method
    // returns, so the caller's state must be ready beforehand.
    if (!frame || !frame->OpenWindow("MoreLivesPopup", std::make_shared<UIMoreLivesPopupWindowProperties>(properties))) {
        Log::Warning(kTag, "no lives popup to ask for hearts; the level does not start");
        if (properties.onCancel) properties.onCancel();
    }
}

void GameLevelFlowHost::OpenLevelStartPopup(const std::string& screenId, const UILevelStartPopupProperties& properties) {
    IUIFrame* frame = Frame();
    if (frame) EnsureCoreScreens();
    auto record = std::make_shared<UILevelStartPopupWindowProperties>(properties);
    // The fallback is the reverse of the lives popup's: OnStart runs, again before this method
    // returns.
    if (!frame || !frame->OpenWindow(screenId, record)) {
        Log::Info(kTag, "no window " + screenId + "; the level starts at once");
        if (properties.OnStart) properties.OnStart();
    }
}

void GameLevelFlowHost::CloseAllWindows(bool animate) {
    if (IUIFrame* frame = Frame()) frame->CloseAllWindows(animate);
}

void GameLevelFlowHost::AllowRaycasting(bool enable) {
    if (IUIFrame* frame = Frame()) frame->AllowRaycasting(enable);
}

void GameLevelFlowHost::EmitActionAndContinue(LevelFlowAction action, std::function<void()> continuation,
                                              const std::string& reason) {
    // The action crosses by its number, so both enums must keep matching values. Reordering one
    // would queue a different action without a compile error.
    UITriggerQueueSystem::EmitActionAndContinue(_contexts, static_cast<UITriggerActionComponent::Type>(action),
                                                std::move(continuation), reason);
}

bool GameLevelFlowHost::IsHeartsAvailable() { return ProfileContextExtension::IsHeartsAvailable(_contexts.profile()); }

bool GameLevelFlowHost::IsImmortal() { return ProfileContextExtension::IsImmortal(_contexts.profile()); }

bool GameLevelFlowHost::LevelTriedBefore(const std::string& pack, int index) {
    // The group holds only entities with all three components, so the loop reads them without
    // checking. A matching level with a try count of 0 is not tried; with 1 it is.
    auto& group = _contexts.liveops().GetGroup(
        LiveopsMatcher::AllOf({LiveopsMatcher::LevelStats(), LiveopsMatcher::LevelInfo(), LiveopsMatcher::LevelTryCount()}));
    for (LiveopsEntity* e : group.GetEntities())
        if (e->levelInfo().levelPack == pack && e->levelInfo().levelIndex == index && e->levelTryCount().value > 0) return true;
    return false;
}

void GameLevelFlowHost::GoToMetaBuilding(const std::string& pack, int level) { AnalyticsHelpers::GoToMetaBuilding(pack, level); }

std::vector<PowerupOffer> GameLevelFlowHost::Level_Powerups(qb::ecs::Type type) {
    std::vector<PowerupOffer> offers;
    std::optional<PowerupOffers> balans = EconomySettings::GoodsBalans().Level_Powerups(type);
    if (!balans) return offers;
    for (const auto& item : *balans) {
        // Empty entries are skipped, so positions can shift: of three items with the second null,
        // two offers come back and the third item sits at index 1.
        if (!item) continue;
        PowerupOffer offer;
        offer.Amount = item->Amount();
        offer.Discount = item->Discount();
        offer.ForAd = item->ForAd();
        offer.Title = item->Title();
        offer.RewardedId = item->RewardedId();
        offer.priceType = item->Price().Type();
        offer.priceAmount = item->Price().Amount();
        offers.push_back(std::move(offer));
    }
    return offers;
}

void GameLevelFlowHost::OpenBuyPowerupWindow(const UIBuyPowerupWindowProperties& properties) {
    IUIFrame* frame = Frame();
    if (frame) EnsureCoreScreens();
    // Failure is only logged here; no callback from the properties is run.
    if (!frame || !frame->OpenWindow("BuyPowerupPopup", std::make_shared<UIBuyPowerupPopupProperties>(properties)))
        Log::Warning(kTag, "no power-up shop window");
}

void GameLevelFlowHost::OpenMarketWindow() {
    if (IUIService* ui = ServicesInstance::UI()) ui->ShowScreen(ProfileContextExtension::kMarketWindow);
}

void GameLevelFlowHost::TryShowRewarded(const std::string& placement, std::function<void(bool completed)> done) {
    // The wrapper captures a copy of done, leaving the original for the fallback below; moving it
    // in would leave nothing to report the failure with.
    if (!ShowCoreRewardedAd(placement, [done](bool completed) {
            if (done) done(completed);
        })) {
        Log::Info(kTag, "no rewarded ads (" + placement + ")");
        if (done) done(false);
    }
}

}  // namespace qb
