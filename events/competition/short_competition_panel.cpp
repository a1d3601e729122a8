/*
 * Draws the race as a row of cells in rank order and animates the player's move since the last
 * drawing; a race not yet started gets an offer with a start button instead. OnPropertiesSet
 * drives it in a fixed order: finish old tweens, refresh bot scores and ranks, fill the cells,
 * take the pending gain, prepare the slide. The slide runs once the gained stars have landed, or
 * at the end of the in-transition when there are none. The previous rank and the pending gain live
 * on profile entities that the board reads too, so what is drawn here changes what the board
 * animates next.
 */
#include "events/competition/short_competition_panel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "events/competition/competition_scores.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "model/manage/services.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "platform/tween/tween.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/open_present.h"
#include "ui/widgets/time_panel.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using State = CompetitionStateComponent::eState;

namespace {

constexpr float kCellWidth = 188.f;
const Color kPlayerCell = Color::FromHex(0xFFD36B);
const Color kBotCell = Color::FromHex(0xFFF4DC);

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

}  // namespace

bool UIShortCompetitionPanel::NeedShowPanel() {
    ProfileEntity* race = Competition::ShortCompetitionEntity(Profile());
    if (!race || !race->hasCompetitionState()) return false;
    const State state = race->competitionState().value;
    return state == State::Activate || state == State::Active || state == State::Finished;
}

// The opener's test. Unlike NeedShowPanel it also lets through a race that has not started, which
// is why OnPropertiesSet needs its waiting layout.
bool UIShortCompetitionPanel::CanShowPanel() {
    ProfileEntity* race = Competition::ShortCompetitionEntity(Profile());
    if (!race || !race->hasCompetitionState()) return false;
    return race->competitionState().IsNewOrActive() || race->competitionState().IsFinished();
}

// Drops the tweens without completing them, while WhileHiding completes them. Both find the slide
// through the target that PrepareSlide's sequence sets.
UIShortCompetitionPanel::~UIShortCompetitionPanel() { tween::Tweens::Kill(this); }

// A slide cut short ends where it was going: the cells' order is the next showing's.
void UIShortCompetitionPanel::WhileHiding() { tween::Tweens::Kill(this, true); }

void UIShortCompetitionPanel::AddListeners() {
    Bind(this, "Strip/NotActive/StartButton", [](UIShortCompetitionPanel& c) { c.OnStartClick(); });
}

void UIShortCompetitionPanel::OnStartClick() {
    ProfileEntity* race = Competition::ShortCompetitionEntity(Profile());
    if (!race || !race->hasCompetitionState()) return;
    const State state = race->competitionState().value;
    // The state is checked again at the tap: a second tap finds the race already in Activate and
    // gives no second gift.
    if (state != State::NotActive && state != State::ShowFirst) return;
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    // The gift is asked for before the state changes, so without one the race keeps its state and
    // can be offered again. With a gift the race starts even if the window fails to show; that
    // failure is logged.
    if (std::shared_ptr<UIOpenPresentProperties> props = RaceStartGift("short_comp_win")) {
        if (!frame || !frame->ShowPanel("OpenPresent", props)) Log::Error("Competition", "the start gift could not be shown");
        race->ReplaceCompetitionState(State::Activate);
    } else {
        // Nothing to hand over: the race waits for a start gift to be configured.
        Log::Warning("Competition", "no start gift for the race; it does not start");
    }
    if (frame) frame->HidePanel(kScreenId);
}

void UIShortCompetitionPanel::OnPropertiesSet() {
    ProfileEntity* race = Competition::ShortCompetitionEntity(Profile());
    // With no race at all this is false and the cells layout is taken, so `race` can still be null
    // further down.
    const bool waiting = race && race->hasCompetitionState() &&
                         (race->competitionState().value == State::NotActive || race->competitionState().value == State::ShowFirst);
    SetActive(gameObject(), "Strip/NotActive", waiting);
    SetActive(gameObject(), "Strip/Cells", !waiting);
    SetActive(gameObject(), "Strip/Time", !waiting);
    if (waiting) {
        // The waiting layout returns before ranks, previous rank or pending gain are touched, so
        // they stay for a later drawing.
        SetActive(gameObject(), "Strip/Gain", false);
        return;
    }
    // A running slide holds the player's cell as last sibling and the others off their places.
    // Completing it first restores both, and the loop below relies on that when it takes child i
    // as place i.
    tween::Tweens::Kill(this, true);
    // The bots may have played since the race was last drawn.
    PlayerScoreSystem::UpdateBotsScores(Profile());
    // Follows the score update so that the sort below sees places that count the bots' latest
    // gains.
    PlayerRankSystem::UpdateAllRanks(Profile());
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    // Has to be read before the loop below overwrites the previous rank with the current one. -1
    // means no place has been recorded yet.
    const int seenAt = me && me->hasPlayerPrevRank() ? me->playerPrevRank().value : -1;
    std::vector<ProfileEntity*> players = Competition::Players(Profile(), eCompetitionType::Short);
    auto rank = [](ProfileEntity* p) { return p->hasPlayerRank() ? p->playerRank().value : 0; };
    // Ranks count from 0 and a player without one counts as 0. The stable sort leaves equal ranks
    // in the order Players returned them.
    std::stable_sort(players.begin(), players.end(), [&](ProfileEntity* a, ProfileEntity* b) { return rank(a) < rank(b); });
    Transform* cells = gameObject()->transform()->Find("Strip/Cells");
    GameObject* mine = nullptr;
    for (int i = 0; cells && i < cells->childCount(); ++i) {
        GameObject* cell = cells->GetChild(i)->gameObject();
        // Spare cells are hidden: with three players, Cell3 and Cell4 go dark. Players beyond the
        // last cell are not drawn, and if the player is among them `mine` stays null and no stars
        // fly.
        const bool used = i < static_cast<int>(players.size());
        cell->SetActive(used);
        if (!used) continue;
        ProfileEntity* p = players[static_cast<std::size_t>(i)];
        if (auto* bg = cell->GetComponent<Image>()) bg->color(p->isPlayer() ? kPlayerCell : kBotCell);
        if (Text* t = FindText(cell, "Place")) t->text(std::to_string(rank(p) + 1));
        if (Text* t = FindText(cell, "Name")) t->text(CompetitionPlayerName(p->playerInfo().id));
        if (Text* t = FindText(cell, "Score"))
            t->text(std::to_string(p->hasPlayerScore() ? p->playerScore().value : 0) + " " + Competition::ItemPicture(race));
        // The strip has shown the player's place: the board's next move starts from here.
        if (p->isPlayer()) {
            mine = cell;
            if (p->hasPlayerPrevRank()) p->ReplacePlayerPrevRank(rank(p));
            else p->AddPlayerPrevRank(rank(p));
        }
    }
    // The stars this level added, once.
    const int gained = race && race->hasCompetitionShowItems() ? race->competitionShowItems().value : 0;
    // Taken off the race once copied, so that neither the next strip nor the board counts the same
    // stars again.
    if (race && race->hasCompetitionShowItems()) race->RemoveCompetitionShowItems();
    SetActive(gameObject(), "Strip/Gain", gained > 0);
    if (Text* t = FindText(gameObject(), "Strip/Gain")) t->text("+" + std::to_string(gained) + " " + Competition::ItemPicture(race));
    // The player's cell then slides from where the strip last showed it to its place now.
    const int now = me && me->hasPlayerRank() ? me->playerRank().value : 0;
    // This call already moves the cells back to their old order; what it returns is the animation
    // to the new one. Without a recorded place, start and end are equal and the answer is null.
    std::function<void()> slide = PrepareSlide(seenAt < 0 ? now : seenAt, now);
    // With stars to show, the slide is handed on to run after the last one lands; otherwise it
    // waits for the strip to finish coming in.
    if (gained > 0 && mine) FlyGainedStars(mine, gained, slide);
    else if (slide) Once(this, &IUIScreenController::InTransitionFinished, [slide](UIShortCompetitionPanel&) { slide(); });
    const bool finished = race && race->hasCompetitionState() && race->competitionState().value == State::Finished;
    if (Transform* t = gameObject()->transform()->Find("Strip/Time"))
        if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
            if (race && race->hasEndTime()) timer->SetValue(race->endTime().value);
    // A finished race has no time left to show, so this overrides the activation made near the
    // top.
    SetActive(gameObject(), "Strip/Time", !finished);
}

// Expects the cells filled in the new order and at rest, since their present x positions are taken
// as the places to return to. `prev` and `cur` are 0-based ranks.
std::function<void()> UIShortCompetitionPanel::PrepareSlide(int prev, int cur) {
    Transform* cells = gameObject()->transform()->Find("Strip/Cells");
    const int n = cells ? cells->childCount() : 0;
    // A player placed beyond the last cell has nothing to slide.
    if (n == 0 || cur < 0 || cur >= n) return nullptr;
    // A start beyond the row is pulled to its end: with five cells, a previous rank of 7 starts
    // from cell 4.
    prev = std::clamp(prev, 0, n - 1);
    if (prev == cur) return nullptr;
    // Handles, because the returned function and its tweens run later, when a cell may be gone;
    // each use checks for null.
    std::vector<Handle<RectTransform>> cell;
    std::vector<float> home;
    for (int i = 0; i < n; ++i) {
        auto* r = static_cast<RectTransform*>(cells->GetChild(i));
        cell.emplace_back(r);
        home.push_back(r->anchoredPosition().x);
    }
    // The old order first: the player where it was seen, the cells it passed one place over.
    const int lo = std::min(prev, cur), hi = std::max(prev, cur), back = prev > cur ? -1 : 1;
    auto at = [](RectTransform* r, float x) { r->anchoredPosition({x, r->anchoredPosition().y}); };
    // Moving up from 3 to 1 gives lo 1, hi 3, back -1: cell 2 goes to place 1 and cell 3 to place
    // 2, where those players stood before, and the player's cell 1 goes to place 3. Moving down
    // uses back +1 in the same way.
    for (int i = lo; i <= hi; ++i)
        if (i != cur) at(cell[static_cast<std::size_t>(i)].get(), home[static_cast<std::size_t>(i + back)]);
    RectTransform* mine = cell[static_cast<std::size_t>(cur)].get();
    at(mine, home[static_cast<std::size_t>(prev)]);
    // From here until the sequence completes, child index and rank no longer match, so the code
    // below goes by the `cell` vector and not by GetChild.
    mine->SetSiblingIndex(n - 1);  // drawn above the cells it passes
    Handle<Text> place = FindText(mine->gameObject(), "Place");
    if (Text* t = place.get()) t->text(std::to_string(prev + 1));
    Handle<UIShortCompetitionPanel> self(this);
    return [self, cell, home, lo, hi, prev, cur, place] {
        UIShortCompetitionPanel* panel = self.get();
        if (!panel) return;
        // 0.15 seconds for each place passed: a move from 3 to 1 takes 0.3 seconds.
        const float d = 0.15f * static_cast<float>(hi - lo);
        auto seq = tween::Tweens::NewSequence();
        seq->SetTarget(panel);
        // A short pause in the old order. Everything inserted at 0.2 starts together when it ends,
        // so the cells and the place number move side by side.
        seq->AppendInterval(0.2f);
        for (int i = lo; i <= hi; ++i) {
            Handle<RectTransform> r = cell[static_cast<std::size_t>(i)];
            // Read when the slide starts, and captured by value so that the start stays fixed
            // while the setter moves the cell.
            const float from = r.get() ? r->anchoredPosition().x : 0.f, to = home[static_cast<std::size_t>(i)];
            seq->Insert(0.2f, tween::Tweens::To<float>([from] { return from; },
                                                       [r](const float& x) {
                                                           if (RectTransform* t = r.get()) t->anchoredPosition({x, t->anchoredPosition().y});
                                                       },
                                                       to, d));
        }
        // Counts the place number along with the move. The tween runs on 0-based ranks and is
        // rounded before 1 is added: going from 3 to 1, a value of 2.4 rounds to 2 and shows "3".
        seq->Insert(0.2f, tween::Tweens::To<float>([prev] { return static_cast<float>(prev); },
                                                   [place](const float& v) {
                                                       if (Text* t = place.get()) t->text(std::to_string(static_cast<int>(std::lround(v)) + 1));
                                                   },
                                                   static_cast<float>(cur), d));
        // Holds the finished order for a moment before the completion below.
        seq->AppendInterval(0.2f);
        Handle<RectTransform> mine = cell[static_cast<std::size_t>(cur)];
        seq->OnComplete([mine, place, cur] {
            // One cell was moved to the end, so putting it back at `cur` restores the whole
            // sibling order, and child i is place i again for the next drawing.
            if (RectTransform* r = mine.get()) r->SetSiblingIndex(cur);
            if (Text* t = place.get()) t->text(std::to_string(cur + 1));
        });
    };
}

// Replays a gain that the stored score already contains, then runs `then`, which may be empty. The
// cell's text is the thing that changes; the score itself is left alone.
void UIShortCompetitionPanel::FlyGainedStars(GameObject* cell, int gained, std::function<void()> then) {
    Handle<Text> score = FindText(cell, "Score");
    Transform* gain = gameObject()->transform()->Find("Strip/Gain");
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    if (!score.get() || !gain || !me) return;
    const int total = me->hasPlayerScore() ? me->playerScore().value : 0;
    const std::string glyph = Competition::ItemPicture(Competition::ShortCompetitionEntity(Profile()));
    std::function<void(int)> show = [score, total, gained, glyph](int v) {
        // With a total of 12 and 3 gained, 0 landed shows 9, 2 landed show 11, and a count above 3
        // is clamped and still shows 12.
        if (Text* t = score.get()) t->text(std::to_string(total - gained + std::clamp(v, 0, gained)) + " " + glyph);
    };
    // The cell already shows the full total from OnPropertiesSet; this winds it back before the
    // flight.
    show(0);
    // The level's stars fly from the "+N" into the player's cell, counted as they land, once
    // the strip has come in.
    auto effect = GoodsFx::Rewards().InstantiateEffect(std::make_shared<UIFollower>(gain),
                                                       std::make_shared<UIFollower>(score->transform()), gained,
                                                       [show](int delivered, float) { show(delivered); },
                                                       [show, gained, then] {
                                                           // Settles on the full total whatever the last
                                                           // landing reported, and lets the slide start after
                                                           // that.
                                                           show(gained);
                                                           if (then) then();
                                                       });
    effect->pieceGlyph = glyph;
    effect->pieceColor = Color::FromHex(0xF2B705);
    effect->Build(gameObject()->transform());
    Once(this, &IUIScreenController::InTransitionFinished, [effect](UIShortCompetitionPanel&) { effect->Play(); });
}

namespace {

// Builds the object tree that the controller searches by path, such as "Strip/Cells" or
// "Strip/NotActive/StartButton", so a name changed here has to change there too. "NotActive" and
// "Cells" share one area and OnPropertiesSet shows one of them at a time.
IUIScreenController* BuildPanel(const ScreenSpec& s, Transform* p) {
    // The root takes no taps: the celebration under it stays pressable.
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* strip = ui::AnchoredRect("Strip", root, {0.5f, 0.f}, {0.f, 170.f}, {1020.f, 290.f});
    Image* bg = ui::AddImage(strip, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(32, kFrame, kBorder, 6));
    bg->type(Image::Type::Sliced);
    RectTransform* title = ui::AnchoredRect("Title", strip, {0.f, 1.f}, {260.f, -42.f}, {480.f, 64.f});
    ui::AddLabel(title, CompetitionText("competition.short.title"), 46.f, kInk);
    RectTransform* time = ui::AnchoredRect("Time", strip, {1.f, 1.f}, {-250.f, -42.f}, {460.f, 64.f});
    ui::AddLabel(time, "", 40.f, kInk);
    time->gameObject()->AddComponent<TimePanel>();
    RectTransform* gain = ui::AnchoredRect("Gain", strip, {0.5f, 1.f}, {60.f, -42.f}, {200.f, 64.f});
    ui::AddLabel(gain, "", 44.f, kGreen);
    RectTransform* waiting = ui::AnchoredRect("NotActive", strip, {0.5f, 0.f}, {0.f, 100.f}, {1000.f, 180.f});
    Text* offer = ui::AddLabel(ui::AnchoredRect("Text", waiting, {0.f, 0.5f}, {330.f, 0.f}, {620.f, 170.f}),
                               CompetitionText("competition.short.text"), 40.f, kInk);
    offer->alignment(TextAnchor::MiddleLeft);
    Action(waiting, "StartButton", {-190.f, 0.f}, {320.f, 130.f}, kGreen, CompetitionText("competition.short.start"), {1.f, 0.5f});
    waiting->gameObject()->SetActive(false);
    RectTransform* cells = ui::AnchoredRect("Cells", strip, {0.5f, 0.f}, {0.f, 100.f}, {1000.f, 180.f});
    for (int i = 0; i < UIShortCompetitionPanel::kCells; ++i) {
        // Centres the row around 0 with a step of 188 + 8 = 196. Five cells stand at -392, -196,
        // 0, 196 and 392 and span 972, which fits the 1000 wide parent; more or wider cells would
        // need a new width.
        const float x = (static_cast<float>(i) - (UIShortCompetitionPanel::kCells - 1) * 0.5f) * (kCellWidth + 8.f);
        RectTransform* cell = ui::AnchoredRect("Cell" + std::to_string(i), cells, {0.5f, 0.5f}, {x, 0.f}, {kCellWidth, 172.f});
        // The sprite is filled white so that the image colour tints it; marking the player's cell
        // later takes a change of colour and no second sprite.
        Image* cellBg = ui::AddImage(cell, kBotCell, false);
        cellBg->sprite(ArtKit::RoundedPanel(20, Color::white(), kBorder, 3));
        cellBg->type(Image::Type::Sliced);
        ui::AddLabel(ui::AnchoredRect("Place", cell, {0.5f, 1.f}, {0.f, -30.f}, {170.f, 52.f}), "", 44.f, kInk);
        ui::AddLabel(ui::AnchoredRect("Name", cell, {0.5f, 0.5f}, {0.f, 0.f}, {180.f, 48.f}), "", 32.f, kInk);
        ui::AddLabel(ui::AnchoredRect("Score", cell, {0.5f, 0.f}, {0.f, 32.f}, {170.f, 52.f}), "", 38.f, kInk);
    }
    return Finish<UIShortCompetitionPanel>(root, s);
}

}  // namespace

void RegisterShortCompetitionPanel(ScreenFactoryRegistry& registry) {
    // The opener shows the panel by this same id.
    registry.Register(UIShortCompetitionPanel::kScreenId, [](const ScreenSpec& s, Transform* p) { return BuildPanel(s, p); });
}

}  // namespace qb
