#include "events/competition/competition_icons.h"

#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "events/competition/short_competition_screens.h"
#include "core/base/log.h"
#include "model/manage/services.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "ui/effects/fx_players.h"
#include "ui/widgets/time_panel.h"

namespace qb {

using namespace engine;
using State = CompetitionStateComponent::eState;

namespace {

void SetChildActive(GameObject* root, const std::string& path, bool active) {
    if (Transform* t = root->transform()->Find(path))
        if (t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
}

}  // namespace

void CompetitionIconBehaviour::Update() { Refresh(); }

void CompetitionIconBehaviour::Refresh() {
    ProfileEntity* c = Competition::GetCompetitionEntity(Contexts::sharedInstance().profile(), competitionType);
    const bool alive = c && c->hasCompetitionState() && c->competitionState().value < State::Closed;
    Transform* body = transform()->Find("Body");
    if (!body) return;
    if (alive != _shown) {
        // The icon pops in and shrinks away.
        if (alive) IconsTweensSO::Default().showIcon(body->gameObject());
        else IconsTweensSO::Default().hideIcon(body->gameObject());
        _shown = alive;
    }
    if (!alive) {
        _tracked = nullptr;
        ListenRank(nullptr);
        return;
    }
    const State state = c->competitionState().value;
    if (_tracked != c || (c->hasEndTime() && body->Find("Time") &&
                          body->Find("Time")->gameObject()->GetComponent<TimePanel>()->endTime() != c->endTime().value)) {
        // A new competition, or the race's own end once it has started.
        if (Transform* t = body->Find("Time"))
            if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
                if (c->hasEndTime()) timer->SetValue(c->endTime().value);
        _tracked = c;
    }
    if (competitionType != eCompetitionType::Short) return;
    const bool running = state == State::Activate || state == State::Active;
    const bool waiting = state == State::ShowFirst || state == State::NotActive;
    SetChildActive(body->gameObject(), "Place", running);
    SetChildActive(body->gameObject(), "Start", waiting);
    SetChildActive(body->gameObject(), "Time", !waiting);
    ListenRank(running ? Competition::CurPlayer(Contexts::sharedInstance().profile(), competitionType) : nullptr);
}

void CompetitionIconBehaviour::ListenRank(ProfileEntity* me) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (me == _rankEntry && (!me || profile.HasEntity(me))) return;
    if (_rankEntry && profile.HasEntity(_rankEntry) && _rankEntry->isEnabled() && _rankEntry->hasPlayerRankListener())
        _rankEntry->RemovePlayerRankListener(this, true);
    _rankEntry = me;
    if (!me) return;
    me->AddPlayerRankListener(this);
    ShowPlace(me->hasPlayerRank() ? me->playerRank().value : 0);
}

void CompetitionIconBehaviour::OnPlayerRank(ProfileEntity*, int value) { ShowPlace(value); }

void CompetitionIconBehaviour::ShowPlace(int rank) {
    Transform* body = transform()->Find("Body");
    if (Text* place = body ? popup_kit::FindText(body->gameObject(), "Place") : nullptr) {
        const std::string text = "#" + std::to_string(rank + 1);
        if (place->text() != text) place->text(text);
    }
}

void CompetitionIconBehaviour::OnDisable() { ListenRank(nullptr); }

void CompetitionIconBehaviour::UI_Competition_Click() {
    // The map's queue may have just opened the same screen: a second one would stack on it.
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    const std::string current = frame ? frame->CurrentWindow().value_or("") : std::string();
    for (const char* id : {"ShortCompetitionStartPopup", "ShortCompetitionBoard", "CompetitionBoard", "CompetitionInfo"})
        if (current == id) {
            Log::Info("Competition", std::string(id) + " is already open");
            return;
        }
    if (competitionType == eCompetitionType::Short) ShowShortCompetition::ShowWindowShort(nullptr);
    else ShowCompetition::ShowWindowLong(nullptr);
}

void AddCompetitionButtons(Transform* canvas) {
    if (!canvas)
        if (GameObject* found = GameObject::Find("Canvas")) canvas = found->transform();
    if (!canvas) return;
    RectTransform* holder = ui::AnchoredRect("CompetitionButtons", canvas, {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    const struct {
        eCompetitionType type;
        const char* name;
        const char* label;
        float x;
        Color color;
    } buttons[] = {
        // Side by side in the free strip between the map's first buildings.
        {eCompetitionType::Long, "Weekly", "competition.button.weekly", 400.f, Color::FromHex(0xF2A541)},
        {eCompetitionType::Short, "Race", "competition.button.race", 575.f, Color::FromHex(0x3D8BD9)},
    };
    for (const auto& b : buttons) {
        RectTransform* root = ui::AnchoredRect(b.name, holder, {0.f, 1.f}, {b.x, -300.f}, {165.f, 150.f});
        auto* icon = root->gameObject()->AddComponent<CompetitionIconBehaviour>();
        icon->competitionType = b.type;
        RectTransform* body = ui::StretchRect("Body", root);
        Button* button = ui::AddButton(body, Color::white(), "", 30.f);
        if (auto* bg = body->gameObject()->GetComponent<Image>()) {
            bg->sprite(ArtKit::RoundedPanel(30, b.color, Color(0.f, 0.f, 0.f, 0.3f), 5));
            bg->type(Image::Type::Sliced);
        }
        Handle<CompetitionIconBehaviour> handle(icon);
        button->onClick().AddListener([handle] {
            if (CompetitionIconBehaviour* i = handle.get()) i->UI_Competition_Click();
        });
        ui::AddLabel(ui::AnchoredRect("Label", body, {0.5f, 1.f}, {0.f, -40.f}, {165.f, 56.f}), CompetitionText(b.label), 32.f);
        RectTransform* time = ui::AnchoredRect("Time", body, {0.5f, 0.f}, {0.f, 35.f}, {165.f, 50.f});
        ui::AddLabel(time, "", 28.f);
        time->gameObject()->AddComponent<TimePanel>();
        if (b.type == eCompetitionType::Short) {
            ui::AddLabel(ui::AnchoredRect("Place", body, {0.5f, 0.5f}, {0.f, 0.f}, {165.f, 44.f}), "", 32.f);
            ui::AddLabel(ui::AnchoredRect("Start", body, {0.5f, 0.f}, {0.f, 35.f}, {165.f, 50.f}),
                         CompetitionText("competition.short.start"), 30.f);
        }
        body->gameObject()->SetActive(false);
        icon->Update();
    }
}

}  // namespace qb
