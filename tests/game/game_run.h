#pragma once
// One headless run of the whole game on a data folder, and test fixtures that give each test a
// fresh data folder under /tmp and a run on it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "analytics/consent/user_consent_manager.h"
#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core_game/popups/consent_window.h"
#include "events/competition/competition_board.h"
#include "events/competition/short_competition_screens.h"
#include "monetization/ads/no_interstitials.h"
#include "monetization/ads/test_ad_window.h"
#include "monetization/offer_chain/offer_chain_window.h"
#include "monetization/offers/offer_views.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "ui/goods/open_present.h"
#include "core_game/popups/level_popups.h"
#include "meta/dialogues/dialogue_window.h"
#include "model/manage/ui_triggers.h"
#include "events/battlepass/battle_pass_screen.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "game/game.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/sdk/consent_sdk.h"
#include "monetization/piggy/piggy_windows.h"
#include "tests/app/app_fixture.h"
#include "tests/game/scripted_player.h"
#include "tests/support/manual_clock.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {

/// The game installed on a headless engine with a fixed level seed; torn down with it.
/// The object at `path` under the map's "Canvas" is the top-most raycast target under its centre,
/// so nothing covers it; with `orChild` a hit on one of its children counts too.
inline bool OnTopOfCanvas(const std::string& path, bool orChild = false) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
    auto* rect = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
    if (!rect || !rect->gameObject()->activeInHierarchy() || !engine::EventSystem::current()) return false;
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector2 c = rect->rect().center();
    const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0.f});
    engine::PointerEventData data;
    data.position = {at.x, at.y};
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll(data, hits);
    return !hits.empty() &&
           (hits.front().gameObject == rect->gameObject() || (orChild && hits.front().gameObject->transform()->IsChildOf(rect)));
}

class GameRun {
public:
    /// `extra`: further launch arguments after the seed (`--levelindex 5`); `width` x `height`:
    /// the screen's pixels.
    explicit GameRun(const std::string& dataDir, const std::string& seed = "12345", std::vector<std::string> extra = {},
                     int width = 540, int height = 960)
        : wall(StartedNow()), engine(Settings(dataDir, &wall, width, height)) {
        std::vector<std::string> args{"--levelseed", seed};
        args.insert(args.end(), extra.begin(), extra.end());
        ResetFrame(args, dataDir);
        ForgetConsent();
        Game::Install(engine.engine(), args);
    }
    ~GameRun() {
        if (RootController::HasInstance()) RootController::Instance().TearDown();
        engine.Shutdown();
        RootController::Destroy();
        Game::Reset();
        ResetFrame();
        ForgetConsent();
    }
    /// The consent step's answer lives as long as the process, a run of the game in a test no longer.
    static void ForgetConsent() {
        UserConsentManager::ResetForTest();
        sdk::ConsentSdk::ResetForTest();
    }
    /// The time of the clock the test put in place; without one a Thursday noon, when no weekly
    /// contest starts for a new player, so a run's road and the timers, offers and day changes
    /// drawn in its screenshots do not depend on when or where it runs.
    static ManualClock StartedNow() {
        ManualClock clock;
        if (dynamic_cast<SystemClock*>(&Clock())) clock.SetLocalNow(DateTime(2026, 1, 8, 12, 0, 0, DateTimeKind::Local));
        else clock.SetUtcNow(DateTime::UtcNow());
        return clock;
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    static engine::EngineSettings Settings(const std::string& dataDir, IClock* wallClock = nullptr, int width = 540,
                                           int height = 960) {
        engine::EngineSettings s;
        s.headless = true;
        s.screenWidth = width;
        s.screenHeight = height;
        s.dataDir = dataDir;
        s.wallClock = wallClock;
        return s;
    }
    std::string Scene() {
        IApplicationService* app = ServicesInstance::Application();
        return app ? app->CurrentScene() : std::string();
    }
    ProfileEntity* Current() {
        return RootController::HasInstance() ? Contexts::sharedInstance().profile().currentEntity() : nullptr;
    }
    int Level() {
        ProfileEntity* c = Current();
        return c && c->hasPermLevel() ? c->permLevel().value : -1;
    }
    int Hearts() {
        ProfileEntity* c = Current();
        return c && c->hasHearts() ? c->hearts().amount : -1;
    }
    /// Steps until done() or the frame budget runs out; answers done(). On the way the player
    /// presses the celebration's continue whenever it is up (unless pressCelebrationContinue is
    /// off), and every showing of the celebration is counted.
    template <class F>
    bool StepUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            WatchConsent();
            WatchDialogue();
            WatchEventBoards();
            WatchOffers();
            WatchCelebration();
            WatchBattlePass();
            WatchRewardScreens();
            WatchTestAd();
            engine.Step();
            ++steps;
        }
        return done();
    }
    /// Queues a click at the centre of the UI object at `path` under `screen`, through the
    /// engine's pointer input; false when it is missing or inactive.
    bool ClickUI(engine::Component* screen, const std::string& path) {
        engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
        auto* rect = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
        if (!rect || !rect->gameObject()->activeInHierarchy()) return false;
        // While the map camera eases (the finger framing a building) the UI takes no taps: a
        // player waits for it.
        engine::Handle<engine::RectTransform> handle(rect);
        for (int i = 0; i < 120 && !UIClicksAllowed(Contexts::sharedInstance().manage()); ++i) engine.Step();
        if (!handle || !rect->gameObject()->activeInHierarchy()) return false;
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0.f});
        engine.Click(at.x, at.y);
        return true;
    }
    /// The map's play button is the top-most target under its centre (no panel covers it).
    bool MapPlayOnTop() { return OnTopOfCanvas("BottomPanel/Play"); }
    /// The celebration panel when it is up and has come in, else null.
    UILevelCelebrationController* CelebrationUp() {
        auto* c = engine::GameObject::FindObjectOfType<UILevelCelebrationController>();
        return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
    }
    /// The celebration once its continue button is offered (with the mini game), else null.
    UILevelCelebrationController* CelebrationContinueUp() {
        UILevelCelebrationController* c = CelebrationUp();
        engine::Transform* b = c ? c->transform()->Find("Frame/ContinueButton") : nullptr;
        return b && b->gameObject()->activeInHierarchy() ? c : nullptr;
    }
    void WatchCelebration() {
        auto* c = engine::GameObject::FindObjectOfType<UILevelCelebrationController>();
        const bool shown = c && c->IsVisible();
        if (shown && !celebrationShown_) ++celebrations;
        celebrationShown_ = shown;
        if (!pressCelebrationContinue || !shown || steps < celebrationPressedAt_ + 30) return;
        if (CelebrationUp() && ClickUI(c, "Frame/ContinueButton")) celebrationPressedAt_ = steps;
    }
    /// A new player accepts the consent window once it has come in (unless acceptConsent is off).
    void WatchConsent() {
        if (!acceptConsent || steps < consentPressedAt_ + 30) return;
        auto* w = engine::GameObject::FindObjectOfType<UIGDPRWindow>();
        if (w && w->IsVisible() && !w->IsAnimated() && ClickUI(w, "Frame/AcceptButton")) consentPressedAt_ = steps;
    }
    /// A character speaking: the player taps through the sentences (unless readDialogues is off).
    void WatchDialogue() {
        if (!readDialogues || steps < dialogueTappedAt_ + 20) return;
        auto* w = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        if (w && w->IsVisible() && !w->IsAnimated() && ClickUI(w, "AnyClick")) dialogueTappedAt_ = steps;
    }
    /// A competition board or the race's start popup that comes up by itself is closed by its ✕
    /// (unless closeEventBoards is off).
    void WatchEventBoards() {
        if (!closeEventBoards || steps < boardClosedAt_ + 30) return;
        auto close = [&](auto* w) {
            if (w && w->IsVisible() && !w->IsAnimated() && ClickUI(w, "Frame/CloseButton")) boardClosedAt_ = steps;
        };
        close(engine::GameObject::FindObjectOfType<UICompetitionBoardController>());
        close(engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>());
        close(engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>());
    }
    /// The battle pass, when the queue shows it (a season runs on the real date), is closed
    /// once it has come in, as a player who only plays levels does; a press of play it took
    /// is made again (PlayPressStands).
    void WatchBattlePass() {
        if (steps < passPressedAt_ + 30) return;
        auto* s = engine::GameObject::FindObjectOfType<UIBattlePassScreenController>();
        if (s && s->IsVisible() && !s->IsAnimated() && ClickUI(s, "Header/CloseButton")) passPressedAt_ = steps;
        auto* a = engine::GameObject::FindObjectOfType<UIBattlePassAboutController>();
        if (a && a->IsVisible() && !a->IsAnimated() && ClickUI(a, "Frame/CloseButton")) passPressedAt_ = steps;
        auto* i = engine::GameObject::FindObjectOfType<UIBattlePassInfoController>();
        if (i && i->IsVisible() && !i->IsAnimated() && ClickUI(i, "Frame/OkButton")) passPressedAt_ = steps;
    }
    /// A press of play at `pressedAt` still stands: no battle pass, event board or offer came up
    /// and was closed since.
    bool PlayPressStands(bool pressed, int pressedAt) const {
        return pressed && passPressedAt_ < pressedAt && boardClosedAt_ < pressedAt && offerClosedAt_ < pressedAt &&
               adClosedAt_ < pressedAt;
    }
    /// The player closes an offer that pops up once it has come in (unless declineOffers is off).
    void WatchOffers() {
        if (!declineOffers || steps < offerClosedAt_ + 30) return;
        auto* w = engine::GameObject::FindObjectOfType<UIOfferFirstDealController>();
        if (w && w->IsVisible() && !w->IsAnimated() && ClickUI(w, "Frame/CloseButton")) offerClosedAt_ = steps;
        auto* noAds = engine::GameObject::FindObjectOfType<UIOfferNoInterstitialsController>();
        if (noAds && noAds->IsVisible() && !noAds->IsAnimated() && ClickUI(noAds, "Frame/CloseButton")) offerClosedAt_ = steps;
        // The piggy bank, full after a run of wins: left unbroken.
        for (IUIScreenController* piggy : {static_cast<IUIScreenController*>(engine::GameObject::FindObjectOfType<UIPiggyBuyPopupController>()),
                                           static_cast<IUIScreenController*>(engine::GameObject::FindObjectOfType<UIPiggyFullWindowController>())})
            if (piggy && piggy->IsVisible() && !piggy->IsAnimated() && ClickUI(dynamic_cast<engine::Component*>(piggy), "Frame/CloseButton"))
                offerClosedAt_ = steps;
        auto* chain = engine::GameObject::FindObjectOfType<UIOfferChainWindowController>();
        if (chain && chain->IsVisible() && !chain->IsAnimated() && ClickUI(chain, "Frame/CloseButton")) offerClosedAt_ = steps;
    }
    /// The map's reward screens take a player's plain choices once they have come in: the free
    /// chest of the daily bonus, the tap that takes opened chests, the wheel's free spin and then
    /// its close.
    void WatchRewardScreens() {
        if (!takeRewardScreens || steps < rewardPressedAt_ + 30) return;
        auto up = [](auto* c) { return c && c->IsVisible() && !c->IsAnimated(); };
        bool pressed = false;
        auto* chests = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        if (up(chests) && chests->_tapButton && chests->_tapButton->interactable())
            pressed = ClickUI(chests, "Hint");
        else if (auto* bonus = engine::GameObject::FindObjectOfType<UIDailyBonusController>(); up(bonus))
            pressed = ClickUI(bonus, "Frame/OpenOneButton");
        else if (auto* wheel = engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>(); up(wheel))
            pressed = ClickUI(wheel, wheel->state() == UIWheelOfFortuneController::State::FreeWait ? "Frame/SpinButton" : "Frame/CloseButton");
        if (pressed) rewardPressedAt_ = steps;
    }
    /// One of those screens is showing (coming in or going included).
    static bool RewardScreenUp() {
        auto shown = [](auto* c) { return c && c->IsVisible(); };
        return shown(engine::GameObject::FindObjectOfType<UIOpenPresentWindow>()) ||
               shown(engine::GameObject::FindObjectOfType<UIDailyBonusController>()) ||
               shown(engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>());
    }
    /// An interstitial that comes up is closed once its countdown allows, as a player does.
    void WatchTestAd() {
        if (!closeAds || steps < adClosedAt_ + 30) return;
        auto* ad = engine::GameObject::FindObjectOfType<UITestAdWindow>();
        if (ad && ad->IsVisible() && !ad->IsAnimated() && ClickUI(ad, "CloseButton")) adClosedAt_ = steps;
    }
    /// The window on top ("" when none).
    std::string Window() {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        return frame ? frame->CurrentWindow().value_or(std::string()) : std::string();
    }
    /// The core scene plays `level`, its field not won yet.
    bool PlaysLevel(int level, int frames = 600) {
        return StepUntil([&] { return Scene() == "DevoVariz" && CoreFieldLevel() == level && !CoreFieldWon(); }, frames);
    }
    /// The same, pressing start on the win-streak gift notice when it asks, and play on the map
    /// when a win has brought the player back there; counts the gift presses.
    bool PlaysLevelPressingGiftStart(int level, int& giftStarts, int frames = 1200) {
        bool playPressed = false;
        int playPressedAt = 0;
        return StepUntil([&] {
            // Once per visit: play goes on through the start popups.
            // A reward screen over the map takes a press meant for play: play again once it has gone.
            if (Scene().rfind("Builder", 0) != 0 || RewardScreenUp()) playPressed = false;
            else if (!PlayPressStands(playPressed, playPressedAt) && Window().empty() && MapPlayOnTop()) {
                engine::GameObject* canvas = engine::GameObject::Find("Canvas");
                playPressed = canvas && ClickUI(canvas->transform(), "BottomPanel/Play");
                playPressedAt = steps;
            }
            if (Window() == "LevelStartCatsGift")
                if (auto* gift = engine::GameObject::FindObjectOfType<UILevelStartCatsGiftInfoPopup>();
                    // Pressed once it has come in, as a player would (a close during the
                    // opening is not taken).
                    gift && gift->IsVisible() && !gift->IsAnimated() &&
                    gift->result() == UILevelStartCatsGiftInfoPopup::Result::None) {
                    gift->UI_Start();
                    ++giftStarts;
                }
            return Scene() == "DevoVariz" && CoreFieldLevel() == level && !CoreFieldWon();
        }, frames);
    }
    /// The scripted player taps until the field is won; `careful`: the careful player.
    bool WinLevel(bool careful = false, int frames = 4000) {
        return StepUntil([careful] {
            if (careful) PlayCarefulMove();
            else TapFirstAvailable();
            return CoreFieldWon();
        }, frames);
    }

    /// The run's wall clock starts at a fixed moment and then stands still unless the test moves it:
    /// how many ads, offers and timers come up never depends on how fast the machine runs frames.
    ManualClock wall;
    /// Wins levels until the stars bring the player to `map`, answers the consent window, and waits
    /// until the map takes the pointer (the panels settled, the finger's framing done), then
    /// `settleFrames` more.
    ::testing::AssertionResult ReachMap(const std::string& map, int settleFrames = 5) {
        for (int level = 1; level <= 10 && Scene() != map; ++level) {
            if (!PlaysLevel(level) || !WinLevel(true)) return ::testing::AssertionFailure() << "level " << level;
            if (!StepUntil([&] { return Scene() == map || CoreFieldLevel() == level + 1; }, 1500))
                return ::testing::AssertionFailure() << "after level " << level;
        }
        ProfileContext& profile = Contexts::sharedInstance().profile();
        auto camera = [] { return Contexts::sharedInstance().game().cameraEntity(); };
        if (!StepUntil([&] { return Scene() == map && camera() && ProfileFlags::IsSet(profile, ProfileFlags::GdprAccepted()) &&
                                    Window().empty(); }, 1500))
            return ::testing::AssertionFailure() << "scene '" << Scene() << "', window '" << Window() << "'";
        if (!StepUntil([&] { return ServicesInstance::Input() && ServicesInstance::Input()->enabled() && !camera()->isAnimated() &&
                                    camera()->isInteractive(); }, 300))
            return ::testing::AssertionFailure() << "the map takes no input";
        engine.Step(settleFrames);
        return ::testing::AssertionSuccess();
    }

    engine::HeadlessFixture engine;
    int steps = 0;
    /// Showings of "LevelCelebrationPopup" seen by StepUntil.
    int celebrations = 0;
    bool pressCelebrationContinue = true;
    bool acceptConsent = true;
    bool closeEventBoards = true;
    bool closeAds = true;
    bool readDialogues = true;
    bool declineOffers = true;
    bool takeRewardScreens = true;

private:
    int dialogueTappedAt_ = -1000;
    bool celebrationShown_ = false;
    int celebrationPressedAt_ = -1000;
    int consentPressedAt_ = -1000;
    int boardClosedAt_ = -1000;
    int adClosedAt_ = -1000;
    int passPressedAt_ = -1000;
    int offerClosedAt_ = -1000;
    int rewardPressedAt_ = -1000;
};

/// A test with a fresh data folder of its own (`dataDir`), removed with its files afterwards;
/// logs are quiet unless QB_LOG is set.
class GameDataTest : public ::testing::Test {
protected:
    /// `prefix` names the folder under /tmp, to tell a test's leftovers apart.
    explicit GameDataTest(std::string prefix = "qb_game") : prefix_(std::move(prefix)) {}

    void SetUp() override {
        Log::SetQuiet(std::getenv("QB_LOG") == nullptr);
        std::string pattern = "/tmp/" + prefix_ + "_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
        }
        Log::SetQuiet(false);
    }

    std::string dataDir;

private:
    std::string prefix_;
};

/// The same with a run of the game on the folder (`run`), started before the test; a test may
/// stop it (run.reset()) and start another (run.emplace(dataDir)).
class GameRunTest : public GameDataTest {
protected:
    using GameDataTest::GameDataTest;

    void SetUp() override {
        GameDataTest::SetUp();
        if (HasFatalFailure()) return;
        run.emplace(dataDir);
    }
    void TearDown() override {
        run.reset();
        GameDataTest::TearDown();
    }

    std::optional<GameRun> run;
};

}  // namespace qb::testing
