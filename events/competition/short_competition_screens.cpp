#include "events/competition/short_competition_screens.h"

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/time_panel.h"
#include "platform/tween/tween.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using State = CompetitionStateComponent::eState;

namespace {

constexpr const char* kTag = "Competition";

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }
ProfileEntity* Race() { return Competition::ShortCompetitionEntity(Profile()); }

bool InCore() {
    IApplicationService* app = ServicesInstance::Application();
    return app && app->CurrentScene().rfind("DevoVariz", 0) == 0;
}

bool Open(const std::string& id, std::shared_ptr<IWindowProperties> props) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame || !frame->OpenWindow(id, std::move(props))) {
        Log::Error(kTag, id + " did not open");
        return false;
    }
    return true;
}

}  // namespace

// --- start popup ---------------------------------------------------------------------------

void UIShortCompetitionStartController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIShortCompetitionStartController& c) { c.UI_Close(); });
    Bind(this, "Frame/InfoButton", [](UIShortCompetitionStartController&) { ShowCompetitionInfo(eCompetitionType::Short); });
    Bind(this, "Frame/StartButton", [](UIShortCompetitionStartController& c) { c.UI_Start(); });
}

void UIShortCompetitionStartController::OnPropertiesSet() {
    ProfileEntity* race = Race();
    if (race && race->hasCompetitionState() && race->competitionState().value == State::ShowFirst)
        race->ReplaceCompetitionState(State::NotActive);
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    if (Text* t = FindText(gameObject(), "Frame/Players"))
        t->text(CompetitionText("competition.short.players") + " " +
                std::to_string(settings ? settings->PlayersCount() : 0));
    if (Text* t = FindText(gameObject(), "Frame/Length"))
        t->text(CompetitionText("competition.short.length") + " " +
                std::to_string(settings ? settings->LengthInMinutes() : 0) + " " + CompetitionText("competition.short.minutes"));
}

void UIShortCompetitionStartController::UI_Start() {
    ProfileEntity* race = Race();
    if (race && race->hasCompetitionState()) {
        const State state = race->competitionState().value;
        if (state == State::ShowFirst || state == State::NotActive) {
            if (const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short()) {
                if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
                if (auto gift = settings->GetStartReward(Rand::global())) {
                    std::vector<std::shared_ptr<IWithGoodsItem>> list;
                    for (const WithGoodsItem& g : *gift) list.push_back(std::make_shared<WithGoodsItem>(g));
                    IWithGoodsItemListExtensions::ToProfileEntityRewardList(Profile(), list, "short_comp_start", true);
                }
            }
            // The race starts whether or not a start gift is configured.
            race->ReplaceCompetitionState(State::Activate);
        }
    }
    UI_Close();
}

// --- short board ---------------------------------------------------------------------------

void UIShortCompetitionBoardController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIShortCompetitionBoardController& c) { c.OnCloseRequested(); });
    Bind(this, "Frame/InfoButton", [](UIShortCompetitionBoardController&) { ShowCompetitionInfo(eCompetitionType::Short); });
}

void UIShortCompetitionBoardController::OnPropertiesSet() {
    if (!_panels) _panels = HideMapPanels();
    ProfileEntity* race = Race();
    tween::Tweens::Kill(this, true);
    ProfileEntity* player = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    const int shownRank = player && player->hasPlayerPrevRank() ? player->playerPrevRank().value : -1;
    const int gained = race && race->hasCompetitionShowItems() ? race->competitionShowItems().value : 0;
    FillCompetitionRows(gameObject(), eCompetitionType::Short, CompetitionSettingsStore::Short());
    if (race && race->hasCompetitionShowItems()) race->RemoveCompetitionShowItems();
    const int rank = player && player->hasPlayerRank() ? player->playerRank().value : 0;
    PlayCompetitionMove(gameObject(), this, eCompetitionType::Short, shownRank < 0 ? rank : shownRank, rank, gained);
    const bool finished = race && race->hasCompetitionState() && race->competitionState().value == State::Finished;
    if (Transform* t = gameObject()->transform()->Find("Frame/Time"))
        if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
            if (race && race->hasEndTime()) timer->SetValue(race->endTime().value);
    SetActive(gameObject(), "Frame/Time", !finished);
    SetActive(gameObject(), "Frame/Result", finished);
    SetActive(gameObject(), "Frame/InfoButton", !finished);
    if (finished) {
        ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Short);
        const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
        const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
        const bool chest = settings && settings->GetChestByRank(rank) != PresentType::None;
        if (Text* result = FindText(gameObject(), "Frame/Result"))
            result->text(CompetitionText(chest ? "competition.short.result.chest" : "competition.short.result.none"));
    }
}

void UIShortCompetitionBoardController::OnCloseRequested() {
    ProfileEntity* race = Race();
    if (race && race->hasCompetitionState() && race->competitionState().value == State::Finished) {
        CloseFinishedCompetition(*this, *race, CompetitionSettingsStore::Short(), "short_comp_win");
    }
    UI_Close();
}

void UIShortCompetitionBoardController::WhileHiding() {
    // A move cut short ends where it was going: the rows' order is the next opening's.
    tween::Tweens::Kill(this, true);
    ShowMapPanels(_panels);
}

UIShortCompetitionBoardController::~UIShortCompetitionBoardController() { tween::Tweens::Kill(this); }

// --- trigger action --------------------------------------------------------------------------

bool ShowShortCompetition::NeedShowInCore() {
    ProfileEntity* race = Race();
    return race && race->hasCompetitionState() && race->competitionState().value == State::Finished;
}

bool ShowShortCompetition::NeedShowInMeta() {
    ProfileEntity* race = Race();
    if (!race || !race->hasCompetitionState()) return false;
    const State state = race->competitionState().value;
    return state == State::ShowFirst || state == State::Finished;
}

bool ShowShortCompetition::ShowWindowShort(std::function<void()> onClose) {
    ProfileEntity* race = Race();
    if (!race || !race->hasCompetitionState()) return false;
    switch (race->competitionState().value) {
        case State::ShowFirst:
        case State::NotActive: {
            auto props = std::make_shared<UIShortCompetitionStartProperties>();
            props->onClose = std::move(onClose);
            return Open("ShortCompetitionStartPopup", props);
        }
        case State::Activate:
        case State::Active:
        case State::Finished: {
            auto props = std::make_shared<UIShortCompetitionBoardProperties>();
            props->onClose = std::move(onClose);
            return Open("ShortCompetitionBoard", props);
        }
        default: return false;
    }
}

bool ShowShortCompetition::HandleAction(ManageEntity*, std::function<void()> onNext) {
    const bool need = InCore() ? NeedShowInCore() : NeedShowInMeta();
    return need && ShowWindowShort(std::move(onNext));
}

// --- the screens -----------------------------------------------------------------------------

namespace {

IUIScreenController* BuildStart(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, CompetitionText("competition.short.title"), true);
    Line(frame, "Picture", 250.f, 200.f, "🏁", 150.f);
    Line(frame, "Text", 50.f, 180.f, CompetitionText("competition.short.text"), 50.f);
    Line(frame, "Players", -110.f, 70.f, "", 46.f);
    Line(frame, "Length", -180.f, 70.f, "", 46.f);
    Action(frame, "StartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CompetitionText("competition.short.start"));
    BuildInfoButton(frame);
    return Finish<UIShortCompetitionStartController>(root, s);
}

IUIScreenController* BuildShortBoard(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {1000.f, 1100.f}, CompetitionText("competition.short.title"), true);
    RectTransform* time = ui::AnchoredRect("Time", frame, {0.5f, 1.f}, {0.f, -215.f}, {800.f, 70.f});
    ui::AddLabel(time, "", 48.f, kInk);
    time->gameObject()->AddComponent<TimePanel>();
    RectTransform* result = ui::AnchoredRect("Result", frame, {0.5f, 1.f}, {0.f, -230.f}, {900.f, 100.f});
    ui::AddLabel(result, "", 42.f, kInk);
    BuildCompetitionRows(frame, UIShortCompetitionBoardController::kRows, -330.f);
    BuildInfoButton(frame);
    return Finish<UIShortCompetitionBoardController>(root, s);
}

}  // namespace

void RegisterShortCompetitionScreens(ScreenFactoryRegistry& registry) {
    registry.Register("ShortCompetitionStartPopup", [](const ScreenSpec& s, Transform* p) { return BuildStart(s, p); });
    registry.Register("ShortCompetitionBoard", [](const ScreenSpec& s, Transform* p) { return BuildShortBoard(s, p); });
}

}  // namespace qb
