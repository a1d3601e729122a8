/*
 * Drives what follows a won, lost or abandoned level: it opens popups one after another, tells the
 * field how the level finished and creates intent entities in the manage context. A loss walks a
 * queue of popups until a spend is accepted or the queue runs out and the lost popup appears;
 * leaving from pause walks a chain of warnings instead. Field, contexts, host, settings and the
 * window callbacks may each be absent, and the flow then takes a shorter route or stops. Callbacks
 * that come back to the flow later first test a weak pointer to alive_, since popups and triggers
 * can outlast it.
 */
#include "core_game/screen/core_screen_flow.h"

#include "core/base/log.h"
#include "core_game/flow/manage_context_extension.h"
#include "core_game/popups/core_popups.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/liveops/level_stats.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "ui/framework/ui_settings.h"

namespace qb {
namespace {
constexpr const char* kTag = "DevoVarizBehaviour";
// Reason text given to the host with the after-lose trigger, for exits from the lost popup and
// from pause alike.
constexpr const char* kLevelLostReason = "Запущена последовательность выхода из уровня при проигрыше";

/// Holds the flow's routines; destroying it cancels what still waits.
class CoreFlowRoutines final : public engine::Behaviour {};

// Returns the first short competition found, or null when there is none. The group asks for both
// components, so competitionType can be read without a check.
ProfileEntity* ShortCompetition(ProfileContext& profile) {
    for (ProfileEntity* e :
         profile.GetGroup(ProfileMatcher::AllOf({ProfileMatcher::Competition(), ProfileMatcher::CompetitionType()})).GetEntities())
        if (e->competitionType().value == eCompetitionType::Short) return e;
    return nullptr;
}

// The callback is taken by value so the coroutine keeps its own copy across the waits. With zero
// steps it runs without waiting.
engine::Routine AfterFixedSteps(int steps, std::function<void()> then) {
    for (int i = 0; i < steps; ++i) co_await engine::WaitForFixedUpdate();
    then();
}
}  // namespace

// The order of the entries is the order of showing, and the first popup is there for every loss. A
// mortal player who has moved, with a streak of 2, a gift size of 3 and 4 items collected for the
// short competition, gets four: LevelCleanupPopup, LevelCleanupLoseHeart,
// LevelCleanupLoseWinstreakProgress and LevelCleanupLoseCompetitionProgress.
std::vector<std::string> BuildLevelFailedQueue(const LevelFailedFacts& f) {
    std::vector<std::string> queue{"LevelCleanupPopup"};
    if (!f.immortal && f.firstMoveDone) queue.push_back("LevelCleanupLoseHeart");
    // No streak, nothing to lose, whatever the gift size (0 would warn on every loss).
    if (f.winStreak > 0 && f.winStreak >= f.winStreakForGift) queue.push_back("LevelCleanupLoseWinstreak");
    else if (f.winStreak > 0) queue.push_back("LevelCleanupLoseWinstreakProgress");
    if (f.hasShortCompetition && f.competitionCollectedOnLevel > 0) queue.push_back("LevelCleanupLoseCompetitionProgress");
    return queue;
}

// The four pointers are borrowed and may be null. The host is also captured by callbacks that can
// run after this flow, so it has to outlive them.
CoreScreenFlow::CoreScreenFlow(ICoreLevel* field, Contexts* contexts, ILevelFlowHost* host, const IDevoVarizSettings* settings)
    : field_(field), contexts_(contexts), host_(host), settings_(settings) {}

CoreScreenFlow::~CoreScreenFlow() {
    // The routines object is made on first need, so there may be none to destroy.
    if (engine::Behaviour* routines = routines_.get()) engine::GameObject::Destroy(routines->gameObject());
}

// Collects the facts for both the loss queue and the pause warnings, so the two judge a streak by
// the same numbers. Without contexts the streak is 0, and without settings the gift size is 3.
LevelFailedFacts CoreScreenFlow::FailedFacts() const {
    LevelFailedFacts f;
    f.immortal = host_ && host_->IsImmortal();
    f.firstMoveDone = field_ && field_->IsFirstMoveDone();
    f.winStreak = contexts_ ? ManageContextExtension::CurrentWinStreak(*contexts_) : 0;
    f.winStreakForGift = settings_ ? settings_->winStreakForGift() : 3;
    // The long and the short competition each carry their own count: the warning is the race's.
    if (ProfileEntity* race = contexts_ ? ShortCompetition(contexts_->profile()) : nullptr) {
        f.hasShortCompetition = true;
        if (race->hasCompetitionCollectedOnLevel()) f.competitionCollectedOnLevel = race->competitionCollectedOnLevel().value;
    }
    return f;
}

// Stars, pack and level are copied onto the entity, so both contexts and field are needed; if
// either is missing, no intent is made at all.
void CoreScreenFlow::LevelWinIntent() {
    if (!contexts_ || !field_) return;
    ManageEntity* e = contexts_->manage().CreateEntity();
    e->isLevelWinIntent(true);
    e->AddStars(field_->HowManyStars());
    e->AddLevelPack(field_->LevelsPackName());
    e->AddLevel(field_->LevelIndex());
}

void CoreScreenFlow::NextLevelIntent() {
    if (!contexts_ || !field_) return;
    ManageEntity* e = contexts_->manage().CreateEntity();
    e->isNextLevelIntent(true);
    e->AddLevelPack(field_->LevelsPackName());
    e->AddLevel(field_->LevelIndex());
}

void CoreScreenFlow::LevelCompleteMenu() {
    // The intent goes first, so it takes its stars and level before the field is told to finish.
    LevelWinIntent();
    if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Win);
    if (host_) {
        // The empty continuation leaves what follows to the host's queue, and the return keeps the
        // celebration below from opening as well.
        host_->EmitActionAndContinue(LevelFlowAction::AfterLevelWin, {}, "Запуск очереди в конце уровня");
        return;
    }
    // No trigger queue around the scene (tools, headless play): the celebration, then the next level.
    std::weak_ptr<int> alive = alive_;
    ShowLevelWinPopup([this, alive] {
        if (!alive.expired()) NextLevelIntent();
    });
}

// False means that no panel was shown and onCompleted was not called. Otherwise onCompleted is
// handed to the panel as its close callback.
bool CoreScreenFlow::ShowLevelWinPopup(std::function<void()> onCompleted) {
    if (!showPanel) return false;
    auto props = std::make_shared<UICelebrationProperties>();
    props->OnClose(std::move(onCompleted));
    props->stars = field_ ? field_->HowManyStars() : 0;
    props->score = field_ ? field_->Score() : 0;
    ProfileEntity* current = contexts_ ? contexts_->profile().currentEntity() : nullptr;
    // Without a profile (tools, headless play) the level being played stands in for it.
    const int perm = current && current->hasPermLevel() ? current->permLevel().value : (field_ ? field_->LevelIndex() : 0);
    // With a minimum of 10, level 9 sets showCatOnly and level 10 does not. Without settings it
    // stays false.
    props->showCatOnly = settings_ && perm < settings_->minLevelForStarsAndDiamondsReward();
    props->profile = contexts_ ? &contexts_->profile() : nullptr;
    showPanel("LevelCelebrationPopup", props);
    return true;
}

void CoreScreenFlow::LevelFailedMenu() {
    // The facts are taken once, at the moment of the loss, so the list does not change while its
    // popups are shown.
    failedQueue_ = BuildLevelFailedQueue(FailedFacts());
    ShowNextFailed();
}

// Shows the front popup and is called again on each refusal, until the queue is empty and the lost
// popup takes over. Without a window opener the remaining entries are dropped and that last step
// comes at once.
void CoreScreenFlow::ShowNextFailed() {
    if (failedQueue_.empty() || !openWindow) {
        failedQueue_.clear();
        ShowLevelLostPopup();
        return;
    }
    const std::string id = failedQueue_.front();
    // Removed before the properties are filled, because CloseMinishop relies on it: an empty queue
    // now means that this popup is the last one.
    failedQueue_.erase(failedQueue_.begin());
    auto props = std::make_shared<UILevelCleanupPopupProperties>();
    props->CloseMinishop = failedQueue_.empty();
    std::weak_ptr<int> alive = alive_;
    props->OnSpendAction = [this, alive](bool result) {
        if (alive.expired()) return;
        if (!result) {
            ShowNextFailed();
            return;
        }
        // An accepted spend revives the level, so the warnings still queued no longer apply.
        failedQueue_.clear();
        if (contexts_) {
            AnalyticsHelpers::Field_Cleanup(*contexts_);
            AnalyticsHelpers::Field_ResultWindow(*contexts_, {}, AnalyticsHelpers::ResultWindow::Lose,
                                                 AnalyticsHelpers::ResultAction::Revive);
        }
        // Either the manage callback or the field continues the level, never both, so it is not
        // continued twice.
        if (manage) manage("ContinueGameAfterFailed");
        else if (field_) field_->ContinueGameAfterFailed();
    };
    // Shown after the level has gone (the scene ended first), it must not charge.
    props->Payable = [alive] { return !alive.expired(); };
    UseSpendActionProtocol(contexts_ ? &contexts_->profile() : nullptr, *props);
    Open(id, props);
}

// An empty name means no map scene is known; callers test for it before switching.
std::string CoreScreenFlow::MetaScene() const {
    if (contexts_ && contexts_->profile().hasCurrentMetaScene()) return contexts_->profile().currentMetaScene().sceneName;
    return std::string();
}

// With a host the continuation is handed over together with the after-lose trigger, so it may run
// much later or after this flow is gone. Without a host it runs at once.
void CoreScreenFlow::AfterLoseThen(std::function<void()> continuation, const std::string& reason) {
    if (host_) host_->EmitActionAndContinue(LevelFlowAction::AfterLevelLose, std::move(continuation), reason);
    else if (continuation) continuation();
}

// The lost intent is made in every case where contexts exist, even before the first move. If no
// move was made there is no popup: the field finishes as Leave and the host returns to the map
// scene if one is known.
void CoreScreenFlow::ShowLevelLostPopup() {
    const std::string meta = MetaScene();
    if (contexts_) contexts_->manage().CreateEntity()->isLevelLostIntent(true);
    if (!(field_ && field_->IsFirstMoveDone())) {
        if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Leave);
        if (host_ && !meta.empty()) host_->SwitchScene(meta);
        return;
    }
    if (!openWindow) {
        Log::Warning(kTag, "no UI: the level-lost popup is skipped");
        return;
    }
    auto props = std::make_shared<UILevelLostPopupProperties>();
    std::weak_ptr<int> alive = alive_;
    props->OnReplay = [this, alive] {
        if (alive.expired()) return;
        Log::Info(kTag, "Field_ResultWindow Lose Restart");
        if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Lose);
        auto restart = [this, alive] {
            if (!alive.expired()) RestartIntent();
        };
        // Level-design mode skips the after-lose trigger and restarts directly.
        if (levelDesignMode) restart();
        else AfterLoseThen(restart, kLevelLostReason);
    };
    props->OnExit = [this, alive, meta] {
        if (alive.expired()) return;
        Log::Info(kTag, "Field_ResultWindow Lose ReturnHome");
        if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Lose);
        // Copied to a local so the continuation captures the host and not this flow, which may be
        // gone when the triggers are done.
        ILevelFlowHost* host = host_;
        AfterLoseThen(
            [host, meta] {
                if (host && !meta.empty()) host->SwitchScene(meta);
            },
            kLevelLostReason);
    };
    Open("LevelLostPopup", props);
}

void CoreScreenFlow::RegisterScreens() { RegisterCoreScreens(ScreenFactoryRegistry::Default()); }

// The answer is passed on without a lifetime guard, so the caller has to make sure it can still
// run late. Without a window opener it is never called.
void CoreScreenFlow::OpenAddSlotOffer(std::function<void(bool result)> answer) {
    if (!openWindow) return;
    auto props = std::make_shared<UILevelAddSlotPopupProperties>();
    props->OnSpendAction = std::move(answer);
    std::weak_ptr<int> alive = alive_;
    props->Payable = [alive] { return !alive.expired(); };
    UseSpendActionProtocol(contexts_ ? &contexts_->profile() : nullptr, *props);
    Open("LevelAddSlotPopup", props);
}

void CoreScreenFlow::ShowPausePopup() {
    if (!openWindow) return;
    // A repeated pause request while the popup is already the current window opens no second one.
    if (host_ && host_->CurrentWindow() == "PauseCorePopup") return;
    // Leaving costs a heart once the first move is made; the popup holds the board, so what
    // holds now holds when a button is pressed.
    const bool heartLost = field_ && field_->IsFirstMoveDone();
    auto props = std::make_shared<UIPauseMetaPopupProperties>();
    std::weak_ptr<int> alive = alive_;
    props->OnRestart = [this, alive, heartLost] {
        if (alive.expired()) return;
        Log::Info(kTag, "PauseCorePopup Restart");
        WarningChain(
            [this, alive, heartLost] {
                if (!alive.expired()) RestartFromPause(heartLost);
            },
            heartLost);
    };
    props->OnExit = [this, alive, heartLost] {
        if (alive.expired()) return;
        Log::Info(kTag, "PauseCorePopup Home");
        WarningChain(
            [this, alive, heartLost] {
                if (!alive.expired()) LeaveFromPause(heartLost);
            },
            heartLost);
    };
    Open("PauseCorePopup", props);
}

// Asks about the heart first, then about the streak, and runs exitAction only when each warning
// shown was confirmed. An immortal player, or one who has not moved yet, skips the heart question
// but is still asked about the streak.
void CoreScreenFlow::WarningChain(std::function<void()> exitAction, bool heartLost) {
    const bool immortal = host_ && host_->IsImmortal();
    if (immortal || !heartLost) {
        WarnWinStreak(std::move(exitAction));
        return;
    }
    std::weak_ptr<int> alive = alive_;
    OpenExitWarning("LevelExitHeartPopup", [this, alive, exitAction] {
        if (!alive.expired()) WarnWinStreak(exitAction);
    });
}

// With a gift size of 3, a streak of 0 exits at once, a streak of 2 opens the progress warning and
// a streak of 3 opens the full one.
void CoreScreenFlow::WarnWinStreak(std::function<void()> exitAction) {
    const LevelFailedFacts facts = FailedFacts();
    // Nothing to lose without a streak, whatever the gift size (a gift size of 0 would
    // otherwise warn on every exit).
    if (facts.winStreak <= 0) exitAction();
    else if (facts.winStreak >= facts.winStreakForGift) OpenExitWarning("LevelExitLoseWinstreak", std::move(exitAction));
    else OpenExitWarning("LevelExitLoseWinstreakProgress", std::move(exitAction));
}

// Without UI the exit goes ahead unasked; otherwise the player could not leave the level.
void CoreScreenFlow::OpenExitWarning(const std::string& id, std::function<void()> onExit) {
    if (!openWindow) {
        Log::Warning(kTag, "no UI: " + id + " is skipped");
        onExit();
        return;
    }
    auto props = std::make_shared<UILevelExitHeartPopupProperties>();
    props->OnExit = std::move(onExit);
    Open(id, props);
}

// Calls openWindow without a check, so every caller tests it beforehand.
void CoreScreenFlow::Open(const std::string& id, const std::shared_ptr<WindowProperties>& properties) {
    // A window of this level still waiting in the queue when the level ends is dropped: shown
    // later it would stand over the map, or over the level played next.
    properties->Owner(alive_);
    openWindow(id, properties);
}

// The intent needs both contexts and host; with either missing, the plain "RestartLevel" command
// stands in, if a manage callback is set.
void CoreScreenFlow::RestartIntent() {
    if (contexts_ && host_) ManageContextExtension::ReStartLevelIntent(contexts_->manage(), *host_);
    else if (manage) manage("RestartLevel");
}

// The field is finished and the loss recorded at once, while the restart itself waits for two
// physics steps and then for any after-lose triggers. The flow may end during either wait, so
// alive is tested again at each stage.
void CoreScreenFlow::RestartFromPause(bool heartLost) {
    if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Restart);
    if (contexts_) contexts_->manage().CreateEntity()->isLevelLostIntent(true);
    std::weak_ptr<int> alive = alive_;
    AfterTwoPhysicsSteps([this, alive, heartLost] {
        if (alive.expired()) return;
        LevelLostSequence(
            [this, alive] {
                if (!alive.expired()) RestartIntent();
            },
            heartLost);
    });
}

// Unlike a restart this does not wait for physics steps. The scene name is read up front and the
// final callback holds only that and the host, so it does not need this flow.
void CoreScreenFlow::LeaveFromPause(bool heartLost) {
    const std::string meta = MetaScene();
    if (field_) field_->LevelFinishGracefully(ICoreLevel::Finish::Leave);
    if (contexts_) contexts_->manage().CreateEntity()->isLevelLostIntent(true);
    ILevelFlowHost* host = host_;
    LevelLostSequence(
        [host, meta] {
            if (!host) return;
            if (meta.empty()) Log::Error(kTag, "no map scene to return to");
            else host->SwitchScene(meta);
        },
        heartLost);
}

// Only a lost heart counts as a loss for the host's triggers; leaving before the first move goes
// straight to the end action.
void CoreScreenFlow::LevelLostSequence(std::function<void()> end, bool heartLost) {
    if (heartLost) AfterLoseThen(std::move(end), kLevelLostReason);
    else end();
}

// The object carrying the coroutine is made on first use and shared by later calls; it is made
// anew if the handle finds it gone.
void CoreScreenFlow::AfterTwoPhysicsSteps(std::function<void()> then) {
    engine::Behaviour* routines = routines_.get();
    if (!routines) {
        routines = engine::GameObject::Create("CoreScreenFlowRoutines")->AddComponent<CoreFlowRoutines>();
        routines_ = routines;
    }
    // The callback is passed as a copy, not moved, because the fallback below still needs it when
    // the coroutine does not start.
    if (!routines->StartCoroutine(AfterFixedSteps(2, then))) {
        Log::Error(kTag, "the restart routine did not start; restarting at once");
        then();
    }
}

}  // namespace qb
