/*
 * Builds the game's popup queue as a list of rules, each one handler composed of filters and
 * actions. The constructor replaces missing plug-ins with handlers that take nothing, assembles
 * the rules from shared pieces, then registers the emitters, the queue, one trigger system per
 * rule and the clean-up systems. Filters read the trigger and the contexts when they are tested,
 * so a rule built once follows the current state. Actions answer true when they take a trigger and
 * see to it that onNext runs. Showings are recorded with a time and a level sum, which the spacing
 * filters later compare with the present.
 */
#include "ui/triggers/trigger_rules.h"

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/values/date_time.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/cooldowns.h"
#include "model/manage/cvar.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "platform/engine/scene.h"
#include "services/application_service.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/triggers/trigger_queue.h"
#include "ui/triggers/ui_systems.h"

namespace qb {

namespace {
constexpr const char* kTag = "UITrigger";

// A text shorter than the prefix compares unequal, and an empty prefix matches any text. The
// prefix "Builder" accepts "Builder" and "Builder_2" but not "Build".
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Turns a null plug-in into a refusing handler, so the lists given to All and Sequence get no null
// entry from it.
UITriggerHandlerPtr OrNothing(const UITriggerHandlerPtr& handler) { return handler ? handler : TakesNothing(); }

using UT = UITriggers;
}  // namespace

UITriggerHandlerPtr TakesNothing() {
    return UITriggers::Filter([](ManageEntity*) { return false; });
}

std::vector<PresentGoods> MapFinishGoods() {
    // One draw picks the power-up to leave out and advances the shared generator, so two calls may
    // give different presents. With r = 2 the result is 100 diamonds, then one each of
    // PowerupRandComponent, PowerupHintComponent and PowerupDrop3Component.
    const int r = Rand::global().Int(4);
    std::vector<PresentGoods> goods{{"DiamondsComponent", 100}};
    const char* powerups[] = {"PowerupRandComponent", "PowerupHintComponent", "PowerupUndoComponent",
                              "PowerupDrop3Component"};
    for (int i = 0; i < 4; ++i)
        if (i != r) goods.push_back({powerups[i], 1});
    return goods;
}

// The progress measure behind the "N levels ago" filters. Both counters are added, so progress in
// either one moves it on: 12 and 3 give 15. Without a current profile entity it is 0.
int LevelIndexSum(Contexts& contexts) {
    ProfileEntity* current = contexts.profile().currentEntity();
    if (current == nullptr) return 0;
    return (current->hasPermLevel() ? current->permLevel().value : 0) +
           (current->hasPermLevelB() ? current->permLevelB().value : 0);
}

void RememberAutoshowShown(Contexts& contexts, const std::string& autoshowId) {
    // An existing record for the id is overwritten, so it holds the latest showing and not a
    // history.
    LiveopsEntity* e = GetEntityWithAutoshowShown(contexts.liveops(), autoshowId);
    if (e == nullptr) e = contexts.liveops().CreateEntity();
    e->ReplaceAutoshowShown(autoshowId, DateTime::Now(), LevelIndexSum(contexts));
}

// Writes what IfOfferShownNLevelsAgo and IfOfferShownTimespanAgo read back. Both values are
// replaced together, so a new showing restarts the level gap and the time gap at once.
void RememberOfferShown(Contexts& contexts, const OfferID& offer) {
    LiveopsEntity* e = GetEntityWithOfferShown(contexts.liveops(), offer);
    if (e == nullptr) e = contexts.liveops().CreateEntity();
    e->ReplaceOfferShown(offer, DateTime::Now(), LevelIndexSum(contexts));
}

// ---- actions ----

bool GoToNextLevel::HandleAction(ManageEntity*, std::function<void()> onNext) {
    // With no plug-in, or when it answers false, the trigger is refused and onNext stays uncalled.
    // Otherwise the intent is raised before onNext runs, so the next step starts with it in place.
    if (!nextLevelIntent_ || !nextLevelIntent_()) return false;
    if (onNext) onNext();
    return true;
}

bool ShowRateAppPopup::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileEntity* offer = GetEntityWithOffer(_contexts->profile(), _offerId);
    // These guards hold even if the handler is used without the WhenOfferIsActive filter: the
    // offer must exist, be active and not carry the bought flag.
    if (offer == nullptr || !offer->hasOffer() || !offer->isActive()) return false;
    if (ProfileFlags::IsSet(_contexts->profile(), ProfileFlags::OfferBought(_offerId))) return false;
    // Written after the guards, so a refused attempt does not restart the offer's level spacing.
    RememberOfferShown(*_contexts, _offerId);
    auto props = std::make_shared<UIRateAppPopupProperties>();
    // The callback keeps a raw this, so the handler has to outlive the open popup.
    props->OnRate = [this](float value) { Rate(value); };
    props->OnClose(std::move(onNext));
    IUIFrame* ui = _ui();
    return ui != nullptr && ui->OpenWindow(ScreenIds::RateAppPopup, props) != nullptr;
}

// A rating of 0.9 opens the store page and sets the bought flag, after which HandleAction refuses
// this offer. A rating of 0.6, or exactly 0.8, deactivates the offer, so it is refused until
// something activates it again. A rating of 0 changes nothing, and the offer can come back once
// its level spacing has passed.
void ShowRateAppPopup::Rate(float value) {
    if (value > 0.8f) {
        ManageContext& manage = _contexts->manage();
        IUIService* service = manage.hasUIService() ? manage.uIService().instance : nullptr;
        if (service != nullptr) service->GotoRateApp();
        else Log::Warning(kTag, "rate the app: no UI service to open the store page");
        ProfileFlags::SetOnce(_contexts->profile(), ProfileFlags::OfferBought(_offerId));
    } else if (value > 0.f) {
        if (ProfileEntity* offer = GetEntityWithOffer(_contexts->profile(), _offerId)) offer->isActive(false);
    }
}

bool ShowMessagePopup::HandleAction(ManageEntity*, std::function<void()> onNext) {
    auto props = std::make_shared<MessageBoxProperties>();
    props->text = _message;
    auto accept = _onAccept;
    // Captures a copy of the accept function and not this, so the open box does not depend on the
    // handler's lifetime. An empty function makes accepting do nothing.
    props->OnAccept = [accept]() {
        if (accept) accept();
    };
    // The box continues the queue when it closes, like every action that answers true.
    props->OnClose(std::move(onNext));
    IUIFrame* ui = _ui();
    return ui != nullptr && ui->OpenWindow(ScreenIds::MessageBox, props) != nullptr;
}

bool ShowMessageActionPopup::HandleAction(ManageEntity* trigger, std::function<void()> onNext) {
    // The continuation is reachable from two places, the box's close callback and the direct call
    // below. Both share this one slot, so whichever comes first uses it up and the queue is not
    // advanced twice.
    auto once = std::make_shared<std::function<void()>>(std::move(onNext));
    auto next = [once]() {
        // The slot is emptied before the call, so a nested call of next finds nothing to run. The
        // explicit null is needed because a moved-from std::function is left in an unspecified
        // state.
        auto call = std::move(*once);
        *once = nullptr;
        if (call) call();
    };
    // It always takes the trigger: when no box could open, the queue goes on at once.
    if (!ShowMessagePopup::HandleAction(trigger, next)) next();
    return true;
}

// ---- the feature ----

std::string UITriggerFeature::CurrentSceneName() const {
    // The plug-in's answer is final, even when it is an empty name; the later sources are tried
    // only when no plug-in is set.
    if (plugins_.CurrentSceneName) return plugins_.CurrentSceneName();
    ManageContext& manage = _contexts->manage();
    if (manage.hasApplicationService() && manage.applicationService().instance != nullptr)
        return manage.applicationService().instance->CurrentScene();
    if (engine::Scene* scene = engine::SceneManager::Current().GetActiveScene()) return scene->name();
    return {};
}

UITriggerHandlerPtr UITriggerFeature::OnAction(int action) const {
    return UT::Filter([action](ManageEntity* t) {
        return t->hasUITriggerAction() && static_cast<int>(t->uITriggerAction().value) == action;
    });
}

// Both names are matched as prefixes. An empty previous accepts any origin, including an unknown
// one; a non-empty previous needs a known old scene. With "Builder" and "Preloader", a switch from
// "Preloader" to "Builder" passes, while a first load with an empty old name does not.
UITriggerHandlerPtr UITriggerFeature::OnSceneSwitched(std::string scene, std::string previous) const {
    return UT::Filter([scene, previous](ManageEntity* t) {
        if (!t->hasUITriggerScene() || !StartsWith(t->uITriggerScene().newName, scene)) return false;
        if (previous.empty()) return true;
        const std::string& old = t->uITriggerScene().oldName;
        return !old.empty() && StartsWith(old, previous);
    });
}

UITriggerHandlerPtr UITriggerFeature::WhenCurrentSceneIs(std::string scene) const {
    // The scene is asked for at test time, not when the rule is built. The lambda holds this, so
    // the filter must not be used after the feature is gone.
    return UT::Filter([this, scene](ManageEntity*) { return StartsWith(CurrentSceneName(), scene); });
}

// Closed means that the hiding transition is over too: a screen that is invisible but still
// animating does not match yet. The id is compared in full here, not as a prefix.
UITriggerHandlerPtr UITriggerFeature::WhenScreenClosed(std::string screenId) const {
    return UT::Filter([screenId](ManageEntity* t) {
        return !t->isUIVisible() && !t->isUIAnim() && t->hasUIScreen() && t->uIScreen().screenId == screenId;
    });
}

UITriggerHandlerPtr UITriggerFeature::OnAllQueuesEmpty() const {
    return UT::Filter([](ManageEntity* t) { return t->isUITriggerQueueEmpty(); });
}

UITriggerHandlerPtr UITriggerFeature::WhenNoActivePopups(bool checkLevelStartIntent) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, checkLevelStartIntent](ManageEntity* t) {
        // A trigger that is itself a visible screen is refused before the UI is asked at all.
        if (t->isUIVisible()) return false;
        ManageContext& manage = contexts->manage();
        // The check is optional because a level start may be pending just when a rule is meant to
        // run; the "before level start" rule passes false.
        if (checkLevelStartIntent && manage.isLevelStartIntent()) return false;
        // Without a UI service or frame nothing could be shown, so that counts as a refusal and
        // not as "no popups".
        if (!manage.hasUIService() || manage.uIService().instance == nullptr) return false;
        IUIFrame* ui = manage.uIService().instance->ui();
        if (ui == nullptr || ui->CurrentWindow()) return false;
        if (ui->IsPanelOpen(ScreenIds::OpenPresent, true)) return false;
        // A dialogue that is requested but not yet open also blocks, which keeps a popup from
        // getting in ahead of it.
        return manage.GetGroup(ManageMatcher::StartDialogueIntent()).count() == 0;
    });
}

UITriggerHandlerPtr UITriggerFeature::WhenOfferIsActive(OfferID offer) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, offer](ManageEntity*) {
        // Looked up again at each test, so no entity pointer is kept between triggers. A missing
        // offer counts as inactive.
        ProfileEntity* e = GetEntityWithOffer(contexts->profile(), offer);
        return e != nullptr && e->isActive();
    });
}

UITriggerHandlerPtr UITriggerFeature::IfKeyCanBeShown(std::string key) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, key](ManageEntity*) { return CanShowAfterCooldown(contexts->manage(), key); });
}

// A filter used for its side effect: it lets every trigger through, and being reached is what
// starts the cooldown. Its place in a handler list therefore matters. IfKeyCanBeShown with the
// same key is its counterpart.
UITriggerHandlerPtr UITriggerFeature::SetKeyWaitTimeSpan(std::string key, TimeSpan span) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, key, span](ManageEntity*) {
        SetCooldown(contexts->manage(), key, span);
        return true;
    });
}

// Passes when each listed offer is at least the given number of levels old. An offer shown at
// level sum 20 with a gap of 5 blocks up to 24 and passes at 25. Offers without a record do not
// block, so an empty list passes.
UITriggerHandlerPtr UITriggerFeature::IfOfferShownNLevelsAgo(int levels, std::vector<OfferID> offers) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, levels, offers](ManageEntity*) {
        // Kept in long long so that adding the gap to a stored sum cannot overflow int.
        const long long sum = LevelIndexSum(*contexts);
        for (const auto& id : offers) {
            LiveopsEntity* e = GetEntityWithOfferShown(contexts->liveops(), id);
            if (e != nullptr && e->hasOfferShown() && sum < static_cast<long long>(e->offerShown().levelIndexSum) + levels)
                return false;
        }
        return true;
    });
}

// One offer that is too recent is enough to refuse. The end of the span is inclusive: at exactly
// timestamp + span the offer no longer blocks.
UITriggerHandlerPtr UITriggerFeature::IfOfferShownTimespanAgo(TimeSpan span, std::vector<OfferID> offers) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, span, offers](ManageEntity*) {
        for (const auto& id : offers) {
            LiveopsEntity* e = GetEntityWithOfferShown(contexts->liveops(), id);
            if (e != nullptr && e->hasOfferShown() && DateTime::Now() < e->offerShown().timestamp + span) return false;
        }
        return true;
    });
}

// The same arithmetic as for offers, on autoshow records: shown at sum 7 with a gap of 3, an id
// blocks at 9 and passes at 10.
UITriggerHandlerPtr UITriggerFeature::IfAutoshowShownNLevelsAgo(int levels, std::vector<std::string> ids) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, levels, ids](ManageEntity*) {
        const long long sum = LevelIndexSum(*contexts);
        for (const auto& id : ids) {
            LiveopsEntity* e = GetEntityWithAutoshowShown(contexts->liveops(), id);
            if (e != nullptr && e->hasAutoshowShown() &&
                sum < static_cast<long long>(e->autoshowShown().levelIndexSum) + levels)
                return false;
        }
        return true;
    });
}

// An id that has no record yet does not block, so a first showing needs no preparation.
UITriggerHandlerPtr UITriggerFeature::IfAutoshowShownTimespanAgo(TimeSpan span, std::vector<std::string> ids) const {
    Contexts* contexts = _contexts;
    return UT::Filter([contexts, span, ids](ManageEntity*) {
        for (const auto& id : ids) {
            LiveopsEntity* e = GetEntityWithAutoshowShown(contexts->liveops(), id);
            if (e != nullptr && e->hasAutoshowShown() && DateTime::Now() < e->autoshowShown().timestamp + span)
                return false;
        }
        return true;
    });
}

UITriggerFeature::UITriggerFeature(Contexts& contexts, UITriggerPlugins plugins)
    : _contexts(&contexts), plugins_(std::move(plugins)) {
    using Type = UITriggerActionComponent::Type;
    // Refers to the member, because the constructor parameter has already been moved from at this
    // point.
    const auto& p = plugins_;
    auto offerPopup = [&](const OfferID& offer, const char* screen) {
        return p.ShowOfferPopup ? OrNothing(p.ShowOfferPopup(offer, screen)) : TakesNothing();
    };
    auto interstitial = [&](const char* placement) {
        return p.ShowInterstitial ? OrNothing(p.ShowInterstitial(placement)) : TakesNothing();
    };

    // Shared handlers: their state (the rotation, the pause) is shared by the rules using them.
    const UITriggerHandlerPtr showCompetition = OrNothing(p.ShowCompetition);
    const UITriggerHandlerPtr showShortCompetition = OrNothing(p.ShowShortCompetition);
    const UITriggerHandlerPtr showBattlePass = OrNothing(p.ShowBattlePass);
    const UITriggerHandlerPtr showNoInterstitialsOffer =
        UT::All({UT::Describe("Окно выключения интеров."), OrNothing(p.ShowNoInterstitialsOffer)});
    // Read once, while the rules are built; the value is copied into the cooldown filter, so a
    // later change does not reach it. A value of 300 gives a five-minute pause, and 0 is used when
    // none is set.
    const int delay = CVar::Declare(contexts.manage(), "offers_autoshow_delay_sec").ValueOrDefault(0);
    // The first and last entries use the same key: the first asks whether the pause is over, the
    // last starts a new one. Between them, the general offer popup alternates with the chain
    // offer, which also needs its offer to be active.
    const UITriggerHandlerPtr showOneOfOffers = UT::All(
        {IfKeyCanBeShown(autoshowId_Offers),
         UT::OneByOne({UT::AutoPopup(autoshowId_Offers),
                       UT::All({WhenOfferIsActive(offerId_ChainOffer), offerPopup(offerId_ChainOffer, ScreenIds::OfferChain)})}),
         SetKeyWaitTimeSpan(autoshowId_Offers, TimeSpan::FromSeconds(delay))});
    const UITriggerHandlerPtr mapCompleted =
        UT::All({UT::Describe("Переход на следующую карту"), OrNothing(p.ShowMetaSceneCompleted)});
    const UITriggerHandlerPtr dailyBonus = UT::All({UT::Describe("Дэйлик"), OrNothing(p.ShowDailyBonus)});

    const UITriggerHandlerPtr onBeforeLevelStart =
        UT::All({WhenNoActivePopups(false), OnAction(static_cast<int>(Type::BeforeLevelStart))});
    const UITriggerHandlerPtr onGameStart = UT::All({WhenNoActivePopups(true), OnSceneSwitched("Builder", "Preloader")});
    const UITriggerHandlerPtr onGotoMeta = UT::All({WhenNoActivePopups(true), OnSceneSwitched("Builder", "DevoVariz")});
    // The filters copy the offer id, so changing offerId_RateApp after construction does not alter
    // this rule. The popup's own showing record is what the five-level gap is measured from.
    const UITriggerHandlerPtr rateApp =
        UT::All({WhenOfferIsActive(offerId_RateApp), IfOfferShownNLevelsAgo(5, {offerId_RateApp}),
                 std::make_shared<ShowRateAppPopup>(&contexts, offerId_RateApp)});

    rules_.push_back(UT::All({UT::Describe("Между уровнями, перед меню старта уровня"), onBeforeLevelStart,
                              WhenCurrentSceneIs("DevoVariz"), UT::Sequence({showNoInterstitialsOffer, showOneOfOffers})}));
    // The offers are separate steps here and do not go through showOneOfOffers, so that handler's
    // cooldown filters have no say at game start.
    rules_.push_back(UT::All(
        {UT::Describe("На старте игры"), WhenNoActivePopups(true), onGameStart,
         UT::Sequence({mapCompleted, showNoInterstitialsOffer, dailyBonus, UT::AutoPopup(autoshowId_Offers),
                       UT::All({WhenOfferIsActive(offerId_ChainOffer), offerPopup(offerId_ChainOffer, ScreenIds::OfferChain)}),
                       UT::All({WhenOfferIsActive(offerId_Moneybox), offerPopup(offerId_Moneybox, ScreenIds::PiggyBuyPopup)}),
                       showCompetition, showShortCompetition, showBattlePass})}));
    rules_.push_back(UT::All({UT::Describe("После симуляции победы в миниигре"),
                              OnAction(static_cast<int>(Type::AfterMiniGameSkip)),
                              UT::Sequence({UT::All({UT::Describe("Показ интера после постройки"),
                                                     interstitial("interstitialAfterBuilding")}),
                                            mapCompleted})}));
    // Runs on the way back from a level scene, unlike the start rule, which needs "Preloader" as
    // the old scene. This is also the rule that can ask for a rating.
    rules_.push_back(UT::All({UT::Describe("Показ окна оффера в мете"), onGotoMeta,
                              UT::Sequence({mapCompleted, showNoInterstitialsOffer, dailyBonus, rateApp, showOneOfOffers,
                                            showCompetition, showShortCompetition, showBattlePass})}));
    // The next-level intent is the last step, behind the win popup, the competitions and the
    // interstitial. Moved forward, it would request the next level while those steps were still to
    // come.
    rules_.push_back(UT::All(
        {OnAction(static_cast<int>(Type::AfterLevelWin)), WhenCurrentSceneIs("DevoVariz"),
         UT::Sequence({UT::All({UT::Describe("Показ окна победы на уровне"), OrNothing(p.ShowLevelWinPopup)}),
                       UT::All({UT::Describe("Показ свиньи копилки после победы на уровне"), OrNothing(p.ShowPiggyBankInCore)}),
                       showCompetition, showShortCompetition, showBattlePass,
                       UT::All({UT::Describe("Показ интера после победы на уровне"), interstitial("interstitialAfterWin")}),
                       UT::All({UT::Describe("Намерение перейти к следующему уровню"),
                                std::make_shared<GoToNextLevel>(&contexts, p.NextLevelIntent)})})}));
    rules_.push_back(UT::All({UT::Describe("Показ интера после проигрыша на уровне"),
                              OnAction(static_cast<int>(Type::AfterLevelLose)), WhenCurrentSceneIs("DevoVariz"),
                              interstitial("interstitialAfterLose")}));
    // The function itself is handed over, not its result, so the random power-up is drawn when the
    // plug-in calls it and not while the rules are built.
    rules_.push_back(UT::All({UT::Describe("Переход к новой карте"),
                              OnAction(static_cast<int>(Type::BeforeGotoNextBuilderScene)),
                              p.ShowPresentDialog ? OrNothing(p.ShowPresentDialog("map_finish", &MapFinishGoods))
                                                  : TakesNothing()}));
    // Two ways in: arriving in a "Builder" scene from anywhere, or already being there when the
    // dialogue window has fully closed or the queues have run empty.
    rules_.push_back(UT::All(
        {UT::Describe("Палец-указатель на постройки"),
         UT::Any({OnSceneSwitched("Builder"),
                  UT::All({WhenCurrentSceneIs("Builder"), UT::Any({WhenScreenClosed(ScreenIds::DialogueWindow), OnAllQueuesEmpty()})})}),
         WhenNoActivePopups(true), OrNothing(p.TutorialPointer)}));

    // These pointers back the accessors, which dereference them without a check, so each has to be
    // set before the constructor ends.
    sceneEmitter_ = &Emplace<UIEmitterSceneReadySystem>(contexts);
    screenEmitter_ = &Emplace<UIEmitterScreenSystem>(contexts);
    lockSystem_ = &Emplace<UILockRequestSystem>(contexts);
    backButton_ = &Emplace<UIBackButtonSystem>(contexts);
    Emplace<UITriggerQueueSystem>(contexts);
    // One trigger system per rule, registered in the order of rules_, after the queue system and
    // before the hold and clean-up systems.
    for (const auto& rule : rules_) Emplace<UITriggerSystem>(contexts, rule);
    hold_ = &Emplace<UITriggerQueueHoldSystem>(contexts);
    Emplace<UITriggerCleanupCallbackSystem>(contexts);
    Emplace<UITriggerDestroySkippedSystem>(contexts);
}

}  // namespace qb
