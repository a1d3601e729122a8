// The map's battle-pass button and the trigger action that shows the pass.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// ---- the map's button -----------------------------------------------------------------------

void BattlepassButtonBehaviour::Update() { UpdateIcon(); }

// Runs on every update, so the last visibility, count and end time are remembered and the
// interface is touched only when one of them changes.
void BattlepassButtonBehaviour::UpdateIcon() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    // The comparison relies on the order of the state enum: each state placed before Closed shows
    // the button. A new state must be put on the right side of Closed.
    const bool show = season && season->hasCompetitionState() && season->competitionState().value < State::Closed;
    // A negative count means no count has been drawn yet, so the visibility is applied even if it
    // happens to equal the remembered value.
    if (show != _shown || _shownCount < 0) {
        _shown = show;
        if (GameObject* b = _button.get()) b->SetActive(show);
    }
    if (!show) return;
    const int count = BattlePass::CountAvailableRewards(profile);
    if (count != _shownCount) {
        _shownCount = count;
        if (GameObject* badge = _infoObj.get()) badge->SetActive(count > 0);
        if (Text* label = _infoLbl.get()) label->text(std::to_string(count));
    }
    if (season->hasEndTime() && season->endTime().value != _end) {
        _end = season->endTime().value;
        if (TimePanel* timer = _timer.get()) timer->SetValue(_end);
    }
}

void BattlepassButtonBehaviour::UI_BattlePass_Click() {
    // Beside a level's celebration the button only catches the keys; the pass comes by the queue there.
    IApplicationService* app = ServicesInstance::Application();
    // A prefix test: rfind with position 0 can match only at the start of the scene name.
    if (app && app->CurrentScene().rfind("DevoVariz", 0) == 0) return;
    if (IUIFrame* frame = Frame()) frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>());
}

// ---- the trigger action ---------------------------------------------------------------------

ShowBattlePass::ShowBattlePass(Contexts* contexts, std::function<std::string()> currentScene)
    : UITriggerActionHandler(contexts), _currentScene(std::move(currentScene)) {}

// Outside the levels the pass is also shown for a season awaiting its first showing or already
// finished, not only for a newly reached stage.
bool ShowBattlePass::NeedShowInMeta() {
    ProfileContext& profile = contexts().profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (season && season->hasCompetitionState() &&
        (season->competitionState().NeedShowFirst() || season->competitionState().IsFinished()))
        return true;
    return BattlePass::NewStageOpened(profile);
}

// Returns true only when a window or panel was opened. In that case onNext has been handed to its
// close callback, so the queue goes on when the player closes it. The early refusals return false
// without calling onNext.
bool ShowBattlePass::HandleAction(ManageEntity*, std::function<void()> onNext) {
    std::string scene = _currentScene ? _currentScene() : std::string();
    // The supplied scene getter comes first; the application service is asked only when the getter
    // is absent or returns an empty name.
    if (scene.empty()) {
        ManageContext& manage = contexts().manage();
        if (manage.hasApplicationService() && manage.applicationService().instance)
            scene = manage.applicationService().instance->CurrentScene();
    }
    const bool core = scene.rfind("DevoVariz", 0) == 0;
    ProfileContext& profile = contexts().profile();
    // In a level scene only a newly reached stage justifies the pass; elsewhere the wider test
    // applies.
    if (core ? !BattlePass::NewStageOpened(profile) : !NeedShowInMeta()) return false;
    ProfileEntity* season = BattlePass::Entity(profile);
    IUIFrame* frame = _ui();
    if (!season || !season->hasCompetitionState() || !frame) return false;
    const State state = season->competitionState().value;
    // A season not yet introduced opens the about window as a preview in place of the pass itself.
    if (state == State::ShowFirst) {
        auto about = std::make_shared<UIBattlePassAboutProperties>();
        about->isPreview = true;
        about->OnClose(std::move(onNext));
        return frame->OpenWindow(ScreenIds::BattlePassAbout, about) != nullptr;
    }
    if (state != State::Activate && state != State::Active && state != State::Finished) return false;
    auto props = std::make_shared<UIBattlePassScreenProperties>();
    props->OnClose(std::move(onNext));
    return frame->ShowPanel(ScreenIds::BattlePassScreen, props) != nullptr;
}

}  // namespace qb
