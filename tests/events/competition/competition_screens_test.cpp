// The competition screens on the UI test bed with the shipped settings and texts: the race's
// start popup and both boards, pressed through the queued pointer input.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <set>

#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "events/competition/competition_scores.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "app/language/language.h"
#include "core/systems/feature.h"
#include "core/time/time_service.h"
#include "meta/dialogues/dialogue_systems.h"
#include "meta/dialogues/dialogue_window.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileEventSystems.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "events/competition/competition_settings.h"
#include "events/competition/short_competition_opener.h"
#include "events/competition/short_competition_panel.h"
#include "events/competition/short_competition_screens.h"
#include "core_game/popups/core_popups.h"
#include "ui/goods/open_present.h"
#include "ui/popups/popup_kit.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/ui/event_system.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/triggers/trigger_test_bed.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/image_from_uri.h"
#include "platform/engine/render/scene_renderer.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

class CompetitionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        auto settings = engine::AssetStore::Current().LoadText("settings/events/competitions.json");
        ASSERT_NE(settings, nullptr);
        CompetitionSettingsStore::Install(CompetitionAssets::FromJson(
            JsonReader::ParseOrdered(settings->text(), "competitions.json"), "competitions.json"));
        RegisterCompetitionScreens(ScreenFactoryRegistry::Default());
        RegisterShortCompetitionScreens(ScreenFactoryRegistry::Default());
        RegisterOpenPresentScreens(ScreenFactoryRegistry::Default());
        RegisterDialogueScreens(ScreenFactoryRegistry::Default());
        ui = testing::BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        service.frame = ui;
        contexts->manage().ReplaceUIService(&service);
        contexts->manage().SetTimeService(&time);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        LocalizationService::Instance().LoadLocale("en", en->text());
        LocalizationService::Instance().SelectLocale("en");
        dialogues->Emplace<DialogStartSystem>(*contexts);
        dialogues->Emplace<ManageEventSystems>(*contexts);
        dialogues->Emplace<ProfileEventSystems>(*contexts);
        dialogues->Initialize();
    }
    void TearDown() override {
        dialogues->TearDown();
        dialogues.reset();
        LocalizationService::ResetForTest();
        ui::Strings(nullptr);
        CompetitionSettingsStore::Reset();
    }
    ProfileContext& profile() { return contexts->profile(); }

    /// A competition of the type in `state` with its shipped players; the real player scores `score`.
    ProfileEntity* Make(eCompetitionType type, State state, int score) {
        const ICompetitionKindSettings* kind = type == eCompetitionType::Long
                                                   ? static_cast<const ICompetitionKindSettings*>(CompetitionSettingsStore::Long())
                                                   : CompetitionSettingsStore::Short();
        ProfileEntity* c = profile().CreateEntity();
        c->AddCompetitionId("test");
        c->AddCompetitionType(type);
        c->AddCompetition(kind->Competitions().front(), type, 0, 0);
        c->AddEndTime(DateTime::Now().AddMinutes(20));
        c->AddCompetitionState(state);
        Competition::CreatePlayers(profile(), *CompetitionSettingsStore::Players(), kind->PlayersCount(), "test", type, true,
                                   nullptr);
        Competition::CurPlayer(profile(), type)->ReplacePlayerScore(score);
        for (ProfileEntity* p : Competition::Players(profile(), type))
            if (!p->isPlayer()) p->ReplacePlayerScore(5);
        return c;
    }
    std::vector<std::string> RewardSources() {
        std::vector<std::string> sources;
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities())
            sources.push_back(e->hasRewardSource() ? e->rewardSource().value : "");
        return sources;
    }
    template <class T>
    IUIScreenController* Shown() {
        T* w = engine::GameObject::FindObjectOfType<T>();
        return w && w->IsVisible() ? w : nullptr;
    }
    void ClickOn(IUIScreenController* w, const std::string& path) { testing::ClickOn(bed, w, path); }
    /// Runs the frames with the dialogue requests answered, as the game's systems do.
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.1f) {
            dialogues->Execute();
            dialogues->Cleanup();
            time.UpdateTimers();
            bed.Run(0.1f);
        }
    }
    /// The dialogue on screen, once it has come in; none otherwise.
    UIDialogueWindowController* Dialogue() {
        auto* w = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    /// The dialogue `id` is on screen: it is tapped through to its end and has gone.
    void ReadDialogue(const std::string& id, const char* screenshot = nullptr) {
        Run(0.6f);
        UIDialogueWindowController* d = Dialogue();
        ASSERT_NE(d, nullptr) << "no dialogue " << id;
        ASSERT_NE(d->data(), nullptr);
        EXPECT_EQ(d->data()->id, id);
        if (screenshot) {
            Run(1.5f);
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/" + screenshot));
        }
        for (int taps = 0; taps < 12 && Dialogue(); ++taps) {
            ClickOn(d, "AnyClick");
            Run(0.5f);
        }
        EXPECT_EQ(Dialogue(), nullptr) << id << " was read to its end";
        Run(0.6f);
    }

    ManualClock clock;
    ScopedClock useClock{clock};
    // Outlives the screens, whose timers it holds.
    EngineTimeService time;
    Contexts* contexts = nullptr;
    // Fresh contexts only once the screens are gone: their behaviours let go of their listener
    // entities as the world is cleared.
    struct FreshContextsAtEnd {
        ~FreshContextsAtEnd() { Contexts::sharedInstance(std::make_unique<Contexts>()); }
    } freshContextsAtEnd;
    testing::UITestBed bed;
    // The dialogue systems watch the contexts: they go before the contexts are replaced.
    std::unique_ptr<Feature> dialogues = std::make_unique<Feature>();
    testing::FakeUIService service;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(CompetitionScreensTest, StartingTheRaceShowsTheRulesOnceThenTheGiftThenTheBoardAndWaitsWithoutAGift) {
    struct Case {
        const char* name;
        bool gift;
        bool rulesSeenBefore;
    } cases[] = {{"with a start gift", true, false}, {"without a gift", false, false}, {"rules seen from the popup before", true, true}};
    const CompetitionAssets shipped = CompetitionSettingsStore::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompetitionAssets assets = shipped;
        assets.shortSettings = std::make_shared<ShortCompetitionSettingsSO>(*shipped.shortSettings);
        if (!c.gift) assets.shortSettings->_startPresents.clear();
        CompetitionSettingsStore::Install(assets);
        ProfileEntity* race = Make(eCompetitionType::Short, State::ShowFirst, 0);
        int continued = 0;
        ASSERT_TRUE(ShowShortCompetition::ShowWindowShort([&continued] { ++continued; }));
        bed.Run(0.6f);
        EXPECT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup");
        EXPECT_EQ(race->competitionState().value, State::NotActive);
        if (c.gift && !c.rulesSeenBefore) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_start.png"));
        }
        if (c.rulesSeenBefore) {
            // The rules from the popup's "?" bring the popup back when they close.
            ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/InfoButton");
            bed.Run(0.6f);
            ASSERT_NE(Shown<UICompetitionInfoController>(), nullptr);
            ClickOn(Shown<UICompetitionInfoController>(), "Frame/OkButton");
            bed.Run(0.6f);
            ASSERT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup");
            EXPECT_EQ(continued, 0);
        }
        // The popup shows the rules on its first start only, however it was reached.
        const bool rulesFirst = !engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>()->infoShowed();
        ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/StartButton");
        bed.Run(0.6f);
        if (rulesFirst) {
            // The first start shows the rules, with the endless-hearts tip of the race.
            auto* info = Shown<UICompetitionInfoController>();
            ASSERT_NE(info, nullptr);
            engine::Transform* tip = info->screenObject()->transform()->Find("Frame/EndlessHearts");
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->gameObject()->activeSelf());
            EXPECT_EQ(race->competitionState().value, State::NotActive) << "not before the rules are read";
            ClickOn(info, "Frame/OkButton");
            bed.Run(0.6f);
        }
        EXPECT_EQ(Shown<UICompetitionInfoController>(), nullptr) << "the rules show once";
        if (!c.gift) {
            EXPECT_EQ(race->competitionState().value, State::NotActive) << "no gift, no race";
            EXPECT_EQ(continued, 1);
            EXPECT_TRUE(RewardSources().empty());
        } else {
            EXPECT_EQ(race->competitionState().value, State::Activate);
            EXPECT_EQ(RewardSources().size(), 2u) << "a power-up and the race's endless hearts";
            for (const std::string& source : RewardSources()) EXPECT_EQ(source, "short_comp_start");
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            EXPECT_EQ(continued, 0) << "the queue waits for the board";
            bed.Run(2.f);
            ClickOn(present, "Hint");
            bed.Run(3.f);
            IUIScreenController* board = Shown<UIShortCompetitionBoardController>();
            ASSERT_NE(board, nullptr) << "the gift leads to the board";
            EXPECT_EQ(continued, 0);
            ClickOn(board, "Frame/CloseButton");
            bed.Run(0.6f);
            EXPECT_EQ(continued, 1) << "the queue goes on when the board has closed";
        }
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
}

TEST_F(CompetitionScreensTest, AFinishedRaceShowsItsPlaceWithTheChestOrTheCatAndAnOpenBoardTurnsIntoTheResult) {
    struct Case {
        int score;  // the bots have 5
        const char* place;
        bool chest;
        const char* label;
    } cases[] = {{50, "1", true, "Claim"}, {0, "5", false, "Continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ProfileEntity* race = Make(eCompetitionType::Short, State::Active, c.score);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Short);
        me->ReplacePlayerPrevRank(me->playerRank().value);
        ASSERT_TRUE(ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Run(0.6f);
        IUIScreenController* board = Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        auto shown = [&](const std::string& path) {
            engine::Transform* t = board->screenObject()->transform()->Find(path);
            return t && t->gameObject()->activeInHierarchy();
        };
        EXPECT_TRUE(shown("Frame/Main"));
        EXPECT_FALSE(shown("Frame/Stats"));
        EXPECT_FALSE(shown("Frame/ClaimButton"));
        race->ReplaceCompetitionState(State::Finished);
        Run(0.3f);
        EXPECT_FALSE(shown("Frame/Main"));
        EXPECT_FALSE(shown("Frame/InfoButton"));
        EXPECT_TRUE(shown("Frame/Stats"));
        EXPECT_TRUE(shown("Frame/ClaimButton"));
        EXPECT_EQ(popup_kit::FindText(board->screenObject(), "Frame/Stats/Place/Number")->text(), c.place);
        EXPECT_EQ(shown("Frame/Stats/Chest"), c.chest);
        EXPECT_EQ(shown("Frame/Stats/Cat"), !c.chest);
        EXPECT_EQ(popup_kit::FindText(board->screenObject(), "Frame/ClaimButton/Label")->text(), c.label);
        if (c.chest) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_result.png"));
        }
        ClickOn(board, "Frame/ClaimButton");
        EXPECT_EQ(race->competitionState().value, State::Closed);
        if (c.chest) {
            EXPECT_TRUE(board->IsVisible()) << "the board stays a moment behind the chest";
            EXPECT_FALSE(RewardSources().empty());
            for (const std::string& source : RewardSources()) EXPECT_EQ(source, "big_competition");
        }
        Run(1.f);
        EXPECT_EQ(Shown<UIShortCompetitionBoardController>(), nullptr);
        if (c.chest) {
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            EXPECT_TRUE(present && present->IsVisible()) << "the chest window stays";
        }
        ui->CloseAllWindows(false);
        ui->HidePanel("OpenPresent");
        bed.Run(0.6f);
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
}

TEST_F(CompetitionScreensTest, ClosingAFinishedBoardHandsOverThePlacesChest) {
    struct Case {
        eCompetitionType type;
        int score;  // the bots have 5
        const char* source;
    } cases[] = {
        {eCompetitionType::Short, 50, "big_competition"},
        {eCompetitionType::Long, 50, "big_competition"},
        {eCompetitionType::Long, 0, nullptr},  // last place wins nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source ? c.source : "no chest");
        ProfileEntity* competition = Make(c.type, State::Finished, c.score);
        PlayerRankSystem::UpdateAllRanks(profile());
        // Seen at this place already: no move holds the close button.
        ProfileEntity* me = Competition::CurPlayer(profile(), c.type);
        me->ReplacePlayerPrevRank(me->playerRank().value);
        int continued = 0;
        auto next = [&continued] { ++continued; };
        const bool shown = c.type == eCompetitionType::Long ? ShowCompetition::ShowWindowLong(next)
                                                            : ShowShortCompetition::ShowWindowShort(next);
        ASSERT_TRUE(shown);
        bed.Run(0.6f);
        IUIScreenController* board = c.type == eCompetitionType::Long ? Shown<UICompetitionBoardController>()
                                                                      : Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        // Each place shows its chest on its shadow; a place without one shows none.
        std::vector<ChestWithShadow*> chests;
        engine::Transform* rows = board->screenObject()->transform()->Find("Frame/Rows");
        for (int i = 0; i < rows->childCount(); ++i)
            if (rows->GetChild(i)->gameObject()->activeSelf())
                chests.push_back(rows->GetChild(i)->Find("Chest")->gameObject()->GetComponent<ChestWithShadow>());
        ASSERT_GE(chests.size(), 2u);
        ASSERT_NE(chests.front(), nullptr);
        EXPECT_NE(chests.front()->type(), PresentType::None);
        EXPECT_TRUE(chests.front()->gameObject()->activeInHierarchy());
        if (!c.source) {
            EXPECT_EQ(chests.back()->type(), PresentType::None);
            EXPECT_FALSE(chests.back()->gameObject()->activeSelf());
        }
        if (c.type == eCompetitionType::Short) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_board.png"));
        }
        ClickOn(board, "Frame/CloseButton");
        if (!c.source && c.type == eCompetitionType::Long) {
            // Nothing won: once the board has gone the lose dialogue plays, and only after it the
            // contest is closed and the queue goes on.
            EXPECT_EQ(competition->competitionState().value, State::Finished);
            Run(0.6f);
            EXPECT_EQ(continued, 0);
            ReadDialogue("competition-lose", "competition_lose_dialogue.png");
        }
        EXPECT_EQ(competition->competitionState().value, State::Closed);
        const auto sources = RewardSources();
        Run(2.f);
        EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr);
        EXPECT_EQ(Shown<UIShortCompetitionBoardController>(), nullptr);
        if (c.source) {
            ASSERT_FALSE(sources.empty());
            for (const std::string& s : sources) EXPECT_EQ(s, c.source);
            // The chest opens in the chest window; the queue waits for it, not for the board.
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            ASSERT_EQ(present->Props()->Presents.size(), 1u);
            EXPECT_EQ(present->Props()->Presents[0].Rewards.size(), sources.size());
            EXPECT_EQ(continued, 0);
            if (c.type == eCompetitionType::Long) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_chest.png"));
            }
            ClickOn(present, "Hint");
            bed.Run(3.f);
            EXPECT_FALSE(present->IsVisible());
        } else {
            EXPECT_TRUE(sources.empty());
        }
        EXPECT_EQ(continued, 1);
        bed.Run(0.6f);
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

TEST_F(CompetitionScreensTest, OnTheMapTheWeeklyBoardComesWhenItHasSomethingToShow) {
    struct Case {
        State state;
        bool overtaken;
        bool shows;
    } cases[] = {
        {State::ShowFirst, false, true}, {State::Active, false, false}, {State::Active, true, true},
        {State::Finished, false, true},  {State::Closed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.overtaken);
        ProfileEntity* competition = Make(eCompetitionType::Long, c.state, 10);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
        me->ReplacePlayerPrevRank(me->playerRank().value - (c.overtaken ? 1 : 0));
        bool continued = false;
        ShowCompetition action;
        EXPECT_EQ(action.HandleAction(nullptr, [&] { continued = true; }), c.shows);
        // A new contest is introduced by its dialogue before the board comes.
        if (c.state == State::ShowFirst) {
            Run(0.3f);
            EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr);
            EXPECT_EQ(competition->competitionState().value, State::ShowFirst);
            ReadDialogue("competition-start");
        }
        bed.Run(0.6f);
        if (c.shows) {
            ASSERT_NE(Shown<UICompetitionBoardController>(), nullptr);
            EXPECT_EQ(competition->competitionState().value, c.state == State::ShowFirst ? State::Active : c.state);
            ui->CloseAllWindows(false);
            bed.Run(0.6f);
            EXPECT_TRUE(continued) << "the queue goes on once the board has closed";
        }
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

TEST_F(CompetitionScreensTest, TheCollectedItemsNoticeShowsTheCountAndTakesIt) {
    ProfileEntity* competition = Make(eCompetitionType::Long, State::Active, 6);
    competition->AddCompetitionShowItems(6);
    ASSERT_TRUE(ShowCompetition::ShowGetItems(nullptr));
    bed.Run(0.6f);
    auto* notice = engine::GameObject::FindObjectOfType<UICompetitionGetItemsController>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->shown(), 6);
    EXPECT_FALSE(competition->hasCompetitionShowItems());
    engine::Transform* count = notice->transform()->Find("Frame/Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->gameObject()->GetComponent<engine::Text>()->text(), "+6 ★");
}

TEST_F(CompetitionScreensTest, TheInfoButtonOpensTheContestsRules) {
    Make(eCompetitionType::Short, State::ShowFirst, 0);
    ASSERT_TRUE(ShowShortCompetition::ShowWindowShort(nullptr));
    bed.Run(0.6f);
    ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/InfoButton");
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "CompetitionInfo");
    IUIScreenController* info = Shown<UICompetitionInfoController>();
    ASSERT_NE(info, nullptr);
    auto text = [&](const std::string& path) {
        engine::Transform* t = info->screenObject()->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string();
    };
    EXPECT_EQ(text("Frame/TitleBand/Title"), "Star race");
    EXPECT_EQ(text("Frame/Tip1").rfind("Start the race", 0), 0u);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_info.png"));
    ClickOn(info, "Frame/OkButton");
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup") << "back to the popup it came from";
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST_F(CompetitionScreensTest, TheRacesStripShowsBesideTheWinCelebrationWhileARaceIsOn) {
    RegisterCoreScreens(ScreenFactoryRegistry::Default());
    RegisterShortCompetitionPanel(ScreenFactoryRegistry::Default());
    PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
    auto celebrate = [&] {
        auto props = std::make_shared<UICelebrationProperties>();
        props->stars = 3;
        ui->ShowPanel("LevelCelebrationPopup", props);
        bed.Run(0.6f);
        return ui->GetPanel("LevelCelebrationPopup");
    };
    auto strip = [&] { return Shown<UIShortCompetitionPanel>(); };
    auto text = [&](const std::string& path) {
        engine::Transform* t = strip()->screenObject()->transform()->Find("Strip/" + path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string("(none)");
    };

    struct Case {
        State state;
        bool waiting;  // not started: the strip offers its start button
    } cases[] = {{State::NotActive, true}, {State::ShowFirst, true}, {State::Active, false}, {State::Finished, false},
                 {State::Closed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const bool shown = c.state != State::Closed;
        ProfileEntity* race = Make(eCompetitionType::Short, c.state, 12);
        race->AddCompetitionShowItems(3);
        PlayerRankSystem::UpdateAllRanks(profile());
        // Last shown in the fourth place.
        Competition::CurPlayer(profile(), eCompetitionType::Short)->ReplacePlayerPrevRank(3);
        IUIScreenController* celebration = celebrate();
        ASSERT_NE(celebration, nullptr);
        ASSERT_EQ(strip() != nullptr, shown);
        // The short 540 x 960 display lifts the celebration by 0.3 of the 290 high strip.
        auto lift = [&] { return static_cast<engine::RectTransform*>(celebration->screenObject()->transform())->anchoredPosition().y; };
        EXPECT_NEAR(lift(), shown ? 87.f : 0.f, 0.01f);
        if (c.waiting) {
            auto visible = [&](const std::string& path) {
                engine::Transform* t = strip()->screenObject()->transform()->Find("Strip/" + path);
                return t && t->gameObject()->activeInHierarchy();
            };
            EXPECT_TRUE(visible("NotActive/StartButton"));
            EXPECT_FALSE(visible("Cells"));
            EXPECT_FALSE(visible("Time"));
            if (c.state == State::NotActive) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel_start.png"));
            }
            auto starts = [&] {
                const auto sources = RewardSources();
                return std::count(sources.begin(), sources.end(), "short_comp_win");
            };
            const auto before = starts();
            ClickOn(strip(), "Strip/NotActive/StartButton");
            EXPECT_EQ(race->competitionState().value, State::Activate);
            EXPECT_EQ(starts(), before + 2) << "the start gift's two goods";
            bed.Run(2.f);
            EXPECT_EQ(strip(), nullptr) << "the strip gives way to the start gift";
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            ClickOn(present, "Hint");
            bed.Run(3.f);
            EXPECT_FALSE(present->IsVisible());
        } else if (shown) {
            // The player leads with 12 against the bots' 5; this level's stars are counted once.
            EXPECT_EQ(text("Cells/Cell0/Name"), "You");
            auto x = [&](int i) {
                return static_cast<engine::RectTransform*>(strip()->screenObject()->transform()->Find("Strip/Cells/Cell" + std::to_string(i)))
                    ->anchoredPosition().x;
            };
            // The player's cell stands where the strip last showed it, the three it passed one
            // place over towards the front.
            const float firstSlot = x(1), seenSlot = x(0);
            EXPECT_EQ(text("Cells/Cell0/Place"), "4") << "where the strip last showed the player";
            EXPECT_GT(seenSlot, x(3));
            // The level's three stars fly from the "+3" into the player's cell, counted as they land.
            std::set<std::string> scores;
            for (int f = 0; f < 400 && text("Cells/Cell0/Score") != "12 ★"; ++f) {
                scores.insert(text("Cells/Cell0/Score"));
                bed.Step(1);
            }
            EXPECT_EQ(text("Cells/Cell0/Score"), "12 ★");
            EXPECT_GE(scores.size(), 2u) << "counted up from 9 as the stars land";
            EXPECT_TRUE(scores.count("9 ★") == 1 || scores.count("10 ★") == 1);
            // Then the player's cell slides sideways to the first place.
            bed.Run(1.f);
            EXPECT_EQ(text("Cells/Cell0/Place"), "1");
            EXPECT_FLOAT_EQ(x(0), firstSlot);
            EXPECT_FLOAT_EQ(x(3), seenSlot) << "the passed cells moved one place back";
            EXPECT_EQ(text("Cells/Cell1/Place"), "2");
            EXPECT_NE(text("Cells/Cell1/Name"), "You");
            EXPECT_EQ(text("Gain"), "+3 ★");
            EXPECT_FALSE(race->hasCompetitionShowItems());
            EXPECT_EQ(Competition::CurPlayer(profile(), eCompetitionType::Short)->playerPrevRank().value, 0);
            if (c.state == State::Active) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel.png"));
            }
        }
        // The continue button comes with the mini game, after the mascot and the stars.
        auto continueShown = [&] {
            engine::Transform* b = celebration->screenObject()->transform()->Find("Frame/ContinueButton");
            return b && b->gameObject()->activeInHierarchy();
        };
        for (int i = 0; i < 40 && !continueShown(); ++i) bed.Run(0.25f);
        if (strip()) {
            // The strip along the bottom leaves the continue button in sight.
            auto screenRect = [](engine::Transform* t) {
                auto* r = static_cast<engine::RectTransform*>(t);
                const engine::Vector3 lo = r->TransformPoint({r->rect().xMin(), r->rect().yMin(), 0.f});
                const engine::Vector3 hi = r->TransformPoint({r->rect().xMax(), r->rect().yMax(), 0.f});
                return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            };
            engine::Canvas::ForceUpdateCanvases();
            const engine::Rect button = screenRect(celebration->screenObject()->transform()->Find("Frame/ContinueButton"));
            const engine::Rect band = screenRect(strip()->screenObject()->transform()->Find("Strip"));
            EXPECT_FALSE(button.Overlaps(band)) << "continue at y " << button.y << ".." << button.yMax() << ", strip up to "
                                                << band.yMax();
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel_continue.png"));
        }
        ClickOn(celebration, "Frame/ContinueButton");
        // Continue first takes the mini game's rewards, then the celebration leaves.
        for (int i = 0; i < 40 && celebration->IsVisible(); ++i) bed.Run(0.25f);
        EXPECT_FALSE(celebration->IsVisible());
        EXPECT_EQ(strip(), nullptr) << "the strip goes with the celebration";
        EXPECT_NEAR(lift(), 0.f, 0.01f);
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
    RemoveShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// The bots' pictures: the shipped roster points at pictures the game ships, each shown over its
// disc; an https address that cannot be reached keeps the disc and its initial, logged once
// however often the board shows it. The player's own row keeps its disc.
TEST_F(CompetitionScreensTest, TheBoardShowsTheShippedPicturesAndAnUnreachableOneKeepsTheDisc) {
    // The board takes 15 of the roster's 20 at random: the unreachable picture goes to one on it.
    ProfileEntity* competition = Make(eCompetitionType::Long, State::Active, 9);
    PlayerRankSystem::UpdateAllRanks(profile());
    std::string botId;
    for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long))
        if (!p->isPlayer()) {
            botId = p->playerInfo().id;
            break;
        }
    ASSERT_FALSE(botId.empty());
    const std::string botName = CompetitionPlayerName(botId);
    auto json = JsonReader::ParseOrdered(engine::AssetStore::Current().LoadText("settings/events/competitions.json")->text(),
                                         "competitions.json");
    const std::string unreachable = "https://pictures.invalid/bot.png";
    for (auto& player : json["PlayersInfoSettings"]["Players"])
        if (player["Id"] == botId) player["Url"] = unreachable;
    CompetitionSettingsStore::Install(CompetitionAssets::FromJson(json, "competitions.json"));
    struct Unreachable : IPictureRequest {
        State Poll() override { return State::Failed; }
        const Bytes& bytes() const override { return none; }
        const std::string& error() const override { return message; }
        Bytes none;
        std::string message = "Could not resolve host: pictures.invalid";
    };
    std::vector<std::string> asked;
    ImageFromUri::RequestFactory() = [&](const std::string& uri) -> std::unique_ptr<IPictureRequest> {
        asked.push_back(uri);
        return std::make_unique<Unreachable>();
    };
    std::vector<std::string> errors;
    Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(ShowCompetition::ShowWindowLong(nullptr));
        bed.Run(0.6f);
        auto* board = engine::GameObject::FindObjectOfType<UICompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        engine::Transform* rows = board->screenObject()->transform()->Find("Frame/Rows");
        int shipped = 0, discs = 0;
        for (int i = 0; i < rows->childCount(); ++i) {
            engine::Transform* row = rows->GetChild(i);
            if (!row->gameObject()->activeSelf()) continue;
            const std::string name = row->Find("Name")->gameObject()->GetComponent<engine::Text>()->text();
            auto* picture = row->Find("Avatar/Picture")->gameObject()->GetComponent<ImageFromUri>();
            ASSERT_NE(picture, nullptr) << name;
            const bool shown = picture->image()->enabled() && picture->image()->texture();
            const std::string mark = row->Find("Avatar/Mark")->gameObject()->GetComponent<engine::Text>()->text();
            if (name == "You" || name == botName) {
                EXPECT_FALSE(shown) << name << ": the disc shows";
                EXPECT_EQ(mark, name == "You" ? "😺" : botName.substr(0, 1));
                ++discs;
            } else {
                EXPECT_TRUE(shown) << name << " has the picture the game ships";
                EXPECT_EQ(picture->uri().value_or("").rfind("file:ui/avatars/", 0), 0u) << name;
                ++shipped;
            }
        }
        EXPECT_EQ(discs, 2) << "the player and the unreachable picture";
        EXPECT_GT(shipped, 2);
        if (showing == 0) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_avatars.png"));
        }
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
    }
    Log::SetSink(old);
    ImageFromUri::RequestFactory() = StartPictureDownload;
    EXPECT_EQ(asked, (std::vector<std::string>{unreachable, unreachable})) << "only the https picture is downloaded";
    int logged = 0;
    for (const std::string& e : errors) logged += e.find("pictures.invalid") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1) << "the unreachable address is logged once";
    Competition::OnFinished(profile(), *competition);
    competition->Destroy();
}

TEST_F(CompetitionScreensTest, BothBoardsReplayTheNewStarsAndThePlayersClimb) {
    struct Case {
        eCompetitionType type;
        int seenAt;   // the place the board last showed (0-based)
        float home0;  // the first row's place on the board
    } cases[] = {{eCompetitionType::Long, 5, -320.f}, {eCompetitionType::Short, 4, -330.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Four new stars have lifted the player to the top.
        ProfileEntity* competition = Make(c.type, State::Active, 9);
        competition->AddCompetitionShowItems(4);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), c.type);
        ASSERT_EQ(me->playerRank().value, 0);
        me->ReplacePlayerPrevRank(c.seenAt);
        const bool weekly = c.type == eCompetitionType::Long;
        ASSERT_TRUE(weekly ? ShowCompetition::ShowWindowLong(nullptr) : ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Step(1);
        IUIScreenController* board = weekly ? static_cast<IUIScreenController*>(
                                                  engine::GameObject::FindObjectOfType<UICompetitionBoardController>())
                                            : engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        engine::Transform* rows = board->screenObject()->transform()->Find("Frame/Rows");
        auto row = [&](int i) { return static_cast<engine::RectTransform*>(rows->Find("Row" + std::to_string(i))); };
        auto text = [&](engine::RectTransform* r, const char* part) {
            return r->Find(part)->gameObject()->GetComponent<engine::Text>()->text();
        };
        auto closable = [&] {
            return board->screenObject()->transform()->Find("Frame/CloseButton")->gameObject()->GetComponent<engine::Button>()->interactable();
        };
        const float step = 80.f;
        engine::RectTransform* mine = row(0);
        ASSERT_EQ(text(mine, "Name"), "You");
        // Each bot's picture carries its initial.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(text(row(i), "Avatar/Mark"), text(row(i), "Name").substr(0, 1)) << i;
        // The old order first: the player where it was seen, the rows it passes one place higher each.
        EXPECT_FLOAT_EQ(mine->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt) * step);
        EXPECT_FLOAT_EQ(row(1)->anchoredPosition().y, c.home0);
        EXPECT_FLOAT_EQ(row(c.seenAt)->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt - 1) * step);
        EXPECT_EQ(text(mine, "Place"), std::to_string(c.seenAt + 1));
        EXPECT_EQ(text(mine, "Score"), "5 ★");
        EXPECT_FALSE(closable());
        if (weekly) {
            // The "+4" badge pops in and its stars fly into the score, which counts them as
            // they land; the rows keep still until the last one has landed.
            engine::Transform* badge = board->screenObject()->transform()->Find("Frame/Collected");
            ASSERT_NE(badge, nullptr);
            EXPECT_TRUE(badge->gameObject()->activeInHierarchy());
            EXPECT_EQ(badge->Find("Text")->gameObject()->GetComponent<engine::Text>()->text(), "+4");
            std::set<std::string> seen;
            int frames = 0;
            for (; frames < 400 && text(mine, "Score") != "9 ★"; ++frames) {
                seen.insert(text(mine, "Score"));
                if (frames == 50) {
                    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_board_stars.png"));
                }
                EXPECT_FLOAT_EQ(mine->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt) * step);
                bed.Step(1);
            }
            EXPECT_EQ(text(mine, "Score"), "9 ★");
            EXPECT_GT(seen.size(), 2u) << "the score climbs piece by piece";
            EXPECT_GT(frames, 30) << "the pieces take their flight";
            bed.Run(0.6f);
            // The player's row rises as a copy a little larger, above the board, counting places.
            engine::Transform* copy = board->screenObject()->transform()->Find("PlayerRowCopy");
            ASSERT_NE(copy, nullptr);
            EXPECT_NEAR(copy->localScale().x, 1.1f, 0.01f);
            EXPECT_FALSE(badge->gameObject()->activeInHierarchy()) << "the badge has gone";
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_board_move.png"));
            bed.Run(UICompetitionBoardController::MoveSeconds(c.seenAt, 0));
            EXPECT_EQ(board->screenObject()->transform()->Find("PlayerRowCopy"), nullptr) << "the copy goes after the move";
        } else {
            bed.Run(0.6f);
            EXPECT_EQ(text(mine, "Score"), "9 ★") << "the stars counted in before the move";
            bed.Run(UICompetitionBoardController::MoveSeconds(c.seenAt, 0));
        }
        for (int i = 0; i <= c.seenAt; ++i) EXPECT_FLOAT_EQ(row(i)->anchoredPosition().y, c.home0 - static_cast<float>(i) * step) << i;
        EXPECT_EQ(text(mine, "Place"), "1");
        EXPECT_EQ(mine->GetSiblingIndex(), 0);
        EXPECT_TRUE(closable());
        EXPECT_EQ(me->playerPrevRank().value, 0);
        EXPECT_FALSE(competition->hasCompetitionShowItems());
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST_F(CompetitionScreensTest, OnTheMapTheBoardsHideTheEdgePanelsWhileTheyShow) {
    const char* panels[] = {"TopPanel", "TopRightPanel", "TopLeftPanel", "BottomPanel"};
    for (eCompetitionType type : {eCompetitionType::Long, eCompetitionType::Short}) {
        SCOPED_TRACE(static_cast<int>(type));
        for (const char* p : panels) ui->ShowPanel(p);
        bed.Run(0.6f);
        for (const char* p : panels) ASSERT_TRUE(ui->IsPanelOpen(p, true)) << p;
        ProfileEntity* competition = Make(type, State::Active, 10);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), type);
        me->ReplacePlayerPrevRank(me->playerRank().value);
        const bool weekly = type == eCompetitionType::Long;
        ASSERT_TRUE(weekly ? ShowCompetition::ShowWindowLong(nullptr) : ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Run(1.5f);
        for (const char* p : panels) EXPECT_FALSE(ui->IsPanelOpen(p, true)) << p;
        IUIScreenController* board = weekly ? Shown<UICompetitionBoardController>() : Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        ClickOn(board, "Frame/CloseButton");
        bed.Run(1.f);
        EXPECT_FALSE(board->IsVisible());
        for (const char* p : panels) EXPECT_TRUE(ui->IsPanelOpen(p, true)) << p << " back after the board";
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST_F(CompetitionScreensTest, TheWeeklyBoardGivesWayToItsRulesAndComesBackAndAContestEndingUnderItHandsOverItsChest) {
    ProfileEntity* weekly = Make(eCompetitionType::Long, State::Active, 50);
    PlayerRankSystem::UpdateAllRanks(profile());
    ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
    me->ReplacePlayerPrevRank(me->playerRank().value);
    int continued = 0;
    ASSERT_TRUE(ShowCompetition::ShowWindowLong([&continued] { ++continued; }));
    bed.Run(0.6f);
    IUIScreenController* board = Shown<UICompetitionBoardController>();
    ASSERT_NE(board, nullptr);

    ClickOn(board, "Frame/InfoButton");
    bed.Run(0.6f);
    EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr) << "the board makes way";
    IUIScreenController* info = Shown<UICompetitionInfoController>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->screenObject()->transform()->Find("Frame/EndlessHearts")->gameObject()->activeSelf());
    ClickOn(info, "Frame/OkButton");
    bed.Run(0.6f);
    board = Shown<UICompetitionBoardController>();
    ASSERT_NE(board, nullptr) << "and comes back";
    EXPECT_EQ(continued, 0) << "the queue still waits for the board";

    weekly->ReplaceCompetitionState(State::Finished);
    Run(0.2f);
    EXPECT_FALSE(board->screenObject()->transform()->Find("Frame/InfoButton")->gameObject()->activeSelf());
    EXPECT_TRUE(board->IsVisible());
    Run(3.f);
    EXPECT_EQ(weekly->competitionState().value, State::Closed) << "the result is handed over by itself";
    auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
    ASSERT_TRUE(present && present->IsVisible());
    for (const std::string& source : RewardSources()) EXPECT_EQ(source, "big_competition");
    ClickOn(present, "Hint");
    bed.Run(3.f);
    EXPECT_EQ(continued, 1);
    Competition::OnFinished(profile(), *weekly);
    weekly->Destroy();
}

}  // namespace
}  // namespace qb
