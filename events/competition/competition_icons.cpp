/*
 * Builds the map's competition buttons and keeps them in step with the profile.
 * AddCompetitionButtons makes a root that carries the behaviour and a child named Body that holds
 * what the player sees. Update polls the competition entity through Refresh, while the race's
 * place number is pushed by a rank listener on the player's own entry. Refresh finds the parts by
 * their object names, so a name changed in the builder has to change in the lookups too. A press
 * goes to the screen of the button's own competition type, unless a competition screen is already
 * open.
 */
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
#include "ui/widgets/hotbar_button.h"
#include "ui/widgets/time_panel.h"

namespace qb {

using namespace engine;
using State = CompetitionStateComponent::eState;

namespace {

// Runs on each refresh, so SetActive is called just when the state differs. A path that isn't
// found is skipped.
void SetChildActive(GameObject* root, const std::string& path, bool active) {
    if (Transform* t = root->transform()->Find(path))
        if (t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
}

}  // namespace

void CompetitionIconBehaviour::Update() { Refresh(); }

// A competition counts as alive in any state below Closed, so one that has ended but isn't closed
// yet keeps its button. The checks run in order: visibility first, then the timer, then the parts
// that the race alone has.
void CompetitionIconBehaviour::Refresh() {
    ProfileEntity* c = Competition::GetCompetitionEntity(Contexts::sharedInstance().profile(), competitionType);
    const bool alive = c && c->hasCompetitionState() && c->competitionState().value < State::Closed;
    Transform* body = transform()->Find("Body");
    if (!body) return;
    // The tween starts on a change of visibility, not on each update, which would restart it
    // continually.
    if (alive != _shown) {
        // The icon pops in and shrinks away.
        if (alive) IconsTweensSO::Default().showIcon(body->gameObject());
        else IconsTweensSO::Default().hideIcon(body->gameObject());
        _shown = alive;
    }
    if (!alive) {
        // Forgetting the entity makes the next competition set its timer again, even if it turns
        // up at the same address.
        _tracked = nullptr;
        ListenRank(nullptr);
        return;
    }
    const State state = c->competitionState().value;
    // _tracked is compared as an address and never dereferenced. The end time is compared as well
    // because the same entity can get another one; an entity first tracked without an end time is
    // also picked up here once it has one.
    if (_tracked != c || (c->hasEndTime() && body->Find("Time") &&
                          body->Find("Time")->gameObject()->GetComponent<TimePanel>()->endTime() != c->endTime().value)) {
        // A new competition, or the race's own end once it has started.
        if (Transform* t = body->Find("Time"))
            if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
                if (c->hasEndTime()) timer->SetValue(c->endTime().value);
        _tracked = c;
    }
    if (competitionType != eCompetitionType::Short) return;
    // Activate and Active both show the place. A state that is neither running nor waiting, yet
    // still below Closed, leaves the time plate without badge or hint.
    const bool running = state == State::Activate || state == State::Active;
    // The start hint stands on the plate only while the race waits for its start.
    const bool waiting = state == State::NotActive;
    SetChildActive(body->gameObject(), "PlaceBadge", running);
    SetChildActive(body->gameObject(), "Place", running);
    if (Transform* item = body->Find("Disc/Icon/Item"))
        if (auto* picture = item->gameObject()->GetComponent<Text>()) Competition::SetTileToImage(c, picture);
    SetChildActive(body->gameObject(), "Start", waiting);
    SetChildActive(body->gameObject(), "Time", !waiting);
    // Outside the running states null is passed, which takes the listener off the old entry.
    ListenRank(running ? Competition::CurPlayer(Contexts::sharedInstance().profile(), competitionType) : nullptr);
}

// Moves the listener from the old entry to the new one. It is called on each refresh, so the same
// entry still held by the profile returns early and isn't subscribed twice.
void CompetitionIconBehaviour::ListenRank(ProfileEntity* me) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (me == _rankEntry && (!me || profile.HasEntity(me))) return;
    // The old entry may have left the profile since the last refresh, so HasEntity must come
    // first: the later checks dereference the pointer.
    if (_rankEntry && profile.HasEntity(_rankEntry) && _rankEntry->isEnabled() && _rankEntry->hasPlayerRankListener())
        _rankEntry->RemovePlayerRankListener(this, true);
    _rankEntry = me;
    if (!me) return;
    me->AddPlayerRankListener(this);
    // The place is written at once rather than at the next rank change. An entry without a rank
    // yet is shown as rank 0, that is "1".
    ShowPlace(me->hasPlayerRank() ? me->playerRank().value : 0);
}

void CompetitionIconBehaviour::OnPlayerRank(ProfileEntity*, int value) { ShowPlace(value); }

// Ranks count from zero and the badge from one: rank 2 reads "3". The label is touched just when
// its text changes.
void CompetitionIconBehaviour::ShowPlace(int rank) {
    Transform* body = transform()->Find("Body");
    if (Text* place = body ? popup_kit::FindText(body->gameObject(), "Place") : nullptr) {
        const std::string text = std::to_string(rank + 1);
        if (place->text() != text) place->text(text);
    }
}

// Takes this component off the entry's listeners. Since _rankEntry becomes null as well, a later
// refresh of a running race subscribes afresh.
void CompetitionIconBehaviour::OnDisable() { ListenRank(nullptr); }

void CompetitionIconBehaviour::UI_Competition_Click() {
    // The map's queue may have just opened the same screen: a second one would stack on it.
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    const std::string current = frame ? frame->CurrentWindow().value_or("") : std::string();
    // The list covers both competitions, so pressing the race's button while the weekly board is
    // the current window does nothing either. With no frame or no current window nothing matches
    // and the screen is opened.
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
    // The hot bar's left column, under the pass's button; its slots stand from the safe area's
    // top-left corner.
    RectTransform* holder = AddHotbarHolder(canvas, "CompetitionButtons");
    const struct {
        eCompetitionType type;
        const char* name;
        int order;
        HotbarArt art;
    } buttons[] = {
        // The weekly contest: its trophy.
        {eCompetitionType::Long, "Weekly", 10, {Color::FromHex(0xE8892B), Color::FromHex(0xFFE08A), {{"🏆", 100.f, {0.f, 4.f}}}}},
        // The race: its flag; the item it collects goes on the flag's foot.
        {eCompetitionType::Short, "Race", 11, {Color::FromHex(0x2F7FD1), Color::FromHex(0xBFE3FF), {{"🏁", 96.f, {-8.f, 8.f}}}}},
    };
    for (const auto& b : buttons) {
        RectTransform* root = ui::AnchoredRect(b.name, holder, {0.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
        auto* icon = root->gameObject()->AddComponent<CompetitionIconBehaviour>();
        // Set before the Update call at the end of the loop, because the field defaults to Long
        // and Refresh uses it to pick the entity.
        icon->competitionType = b.type;
        RectTransform* body = ui::AnchoredRect("Body", root, {0.5f, 0.5f}, {0.f, 0.f}, kHotbarSlotSize);
        auto* slot = root->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Left, b.order);
        slot->shownBy = body->gameObject();
        HotbarButtonParts parts = BuildHotbarButton(body, b.art);
        // The click listener holds a handle, not the raw pointer, so a press after the component
        // has gone finds null and does nothing.
        Handle<CompetitionIconBehaviour> handle(icon);
        parts.button->onClick().AddListener([handle] {
            if (CompetitionIconBehaviour* i = handle.get()) i->UI_Competition_Click();
        });
        AddHotbarPlate(body);
        AddHotbarPlateText(body, "Time")->gameObject()->AddComponent<TimePanel>();
        if (b.type == eCompetitionType::Short) {
            // Parented to the button's icon, which is why Refresh looks for it under
            // "Disc/Icon/Item".
            RectTransform* item = ui::AnchoredRect("Item", parts.icon, {0.5f, 0.5f}, {36.f, -34.f}, {64.f, 64.f});
            ui::AddLabel(item, "", 50.f)->raycastTarget(false);
            // The player's place on a gold badge while the race runs; before it, the start hint.
            AddHotbarBadgeDisc(body, "PlaceBadge", Color::FromHex(0xF2B705))->gameObject()->SetActive(false);
            Text* place = ui::AddLabel(ui::AnchoredRect("Place", body, {0.5f, 1.f}, kHotbarBadgeAt, {62.f, 62.f}), "", 28.f);
            place->fontStyle(FontStyle::Bold);
            place->raycastTarget(false);
            AddHotbarPlateText(body, "Start", CompetitionText("competition.short.start"));
        }
        // Body starts hidden to agree with _shown being false. The Update that follows then pops
        // in a competition that is already alive, and plays no hide tween when there is none.
        body->gameObject()->SetActive(false);
        icon->Update();
    }
}

}  // namespace qb
