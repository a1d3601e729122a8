#pragma once
// A UI test bed for the competition screens with the shipped settings and texts, and the steps
// the tests share (dialogues read through, rewards listed, screens found).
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
#include "ui/widgets/tooltip.h"
#include "platform/engine/ui/scroll_rect.h"
#include "events/competition/competition_item.h"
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
    /// As Make, with the ranks brought up to date and the player's place already seen: its board
    /// replays no climb.
    ProfileEntity* MakeSeen(eCompetitionType type, State state, int score) {
        ProfileEntity* c = Make(type, state, score);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), type);
        me->ReplacePlayerPrevRank(me->playerRank().value);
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
    /// The screen the next bed is made on: a phone held upright unless a suite says otherwise.
    static engine::EngineSettings& BedScreen() {
        static engine::EngineSettings screen;
        return screen;
    }
    testing::UITestBed bed{BedScreen()};
    // The dialogue systems watch the contexts: they go before the contexts are replaced.
    std::unique_ptr<Feature> dialogues = std::make_unique<Feature>();
    testing::FakeUIService service;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

}  // namespace
}  // namespace qb
