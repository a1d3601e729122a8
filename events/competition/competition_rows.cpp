// The rows of both competition boards: how they are built, filled and scrolled, and the climb
// they replay when a board opens.
#include "events/competition/competition_board.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/time_service.h"
#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_item.h"
#include "model/manage/ManageContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_rect.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/open_present.h"
#include "platform/tween/tween.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/image_from_uri.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/time_panel.h"
#include "ui/widgets/tooltip.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

// Chests 3, 2 and 1 have colours of their own, and None is fully transparent. The remaining types,
// the gift box among them, share one violet.
Color ChestColor(PresentType chest) {
    switch (chest) {
        case PresentType::Chest_3: return Color::FromHex(0xF2B705);
        case PresentType::Chest_2: return Color::FromHex(0xB8C4CC);
        case PresentType::Chest_1: return Color::FromHex(0xC7814A);
        case PresentType::None: return Color(0.f, 0.f, 0.f, 0.f);
        default: return Color::FromHex(0x8E6CC9);
    }
}



/// The "+N" badge of a board ("Frame/Collected"): it pops in, its pieces fly into the player's
/// score, which counts them as they land, and it fades away. Answers when the last has landed.
float PlayCollectedBadge(Transform* badge, const void* target, Transform* to, const std::function<void(int)>& show, int gained,
                         const std::string& glyph) {
    // The times run from the start of the sequence: fade in until 0.2 s, pop until 0.5 s, then the
    // pieces fly for `fly` seconds, and the badge fades for 0.3 s and is switched off. The lambdas
    // hold handles and test them at each step, so a step whose object is gone does nothing.
    Handle<GameObject> badgeObject = badge->gameObject();
    badge->gameObject()->SetActive(true);
    if (Text* t = FindText(badge->gameObject(), "Text")) t->text("+" + std::to_string(gained));
    if (Text* t = FindText(badge->gameObject(), "Icon")) t->text(glyph);
    // The badge starts at no size and fully clear, so nothing flashes before the first step of the
    // tweens.
    badge->localScale({0.f, 0.f, 1.f});
    Handle<CanvasGroup> group = badge->gameObject()->GetComponent<CanvasGroup>();
    if (CanvasGroup* g = group.get()) g->alpha(0.f);
    // The pieces leave from the badge's icon, or from the badge itself if it has none. The last
    // callback shows the full gain, so the score ends exact whatever the single deliveries
    // reported.
    Transform* icon = badge->Find("Icon");
    auto effect = GoodsFx::Rewards().InstantiateEffect(std::make_shared<UIFollower>(icon ? icon : badge),
                                                       std::make_shared<UIFollower>(to), gained,
                                                       [show](int delivered, float) { show(delivered); },
                                                       [show, gained] { show(gained); });
    effect->pieceGlyph = glyph;
    effect->pieceColor = Color::FromHex(0xF2B705);
    effect->Build();
    const float fly = effect->EffectTime();
    Handle<Transform> scaled = badge;
    auto fade = [group](float from, float to, float seconds) {
        return tween::Tweens::To<float>([from] { return from; },
                                        [group](const float& a) {
                                            if (CanvasGroup* g = group.get()) g->alpha(a);
                                        },
                                        to, seconds);
    };
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(target);
    seq->Insert(0.f, fade(0.f, 1.f, 0.2f));
    auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                        [scaled](const float& k) {
                                            if (Transform* t = scaled.get()) t->localScale({k, k, 1.f});
                                        },
                                        1.f, 0.5f);
    // OutBack runs a little past full size before it settles, which gives the pop.
    pop->SetEase(tween::Ease::OutBack);
    seq->Insert(0.f, pop);
    seq->InsertCallback(0.5f, [effect] { effect->Play(); });
    seq->Insert(0.5f + fly, fade(1.f, 0.f, 0.3f));
    seq->InsertCallback(0.8f + fly, [badgeObject] {
        if (GameObject* go = badgeObject.get()) go->SetActive(false);
    });
    // The 0.3 s fade is not counted, so the caller may start moving rows while the badge is still
    // going out.
    return 0.5f + fly;
}

}  // namespace

// Replays the player's way from place `prev` to place `cur`, both counted from 0, and returns the
// seconds it takes. The rows must already be filled in the current order, because their present
// positions are taken as the final ones. First the gain is counted into the score, which takes
// `start` seconds; then the rows are put back into the old order and slide home. Without a change
// of place just the first part plays.
float PlayCompetitionMove(GameObject* screen, const void* target, eCompetitionType type, int prev, int cur, int gained) {
    Transform* rows = CompetitionRows(screen);
    // `cur` is used as an index into the rows, so a place outside the list plays nothing and
    // returns 0.
    if (!rows || cur < 0 || cur >= rows->childCount()) return 0.f;
    std::vector<RectTransform*> row;
    std::vector<float> home;
    for (int i = 0; i < rows->childCount(); ++i) {
        row.push_back(static_cast<RectTransform*>(rows->GetChild(i)));
        home.push_back(row.back()->anchoredPosition().y);
    }
    // The rows are collected before any reordering, so these indices keep meaning places after the
    // player's row is moved among its siblings below.
    RectTransform* mine = row[static_cast<std::size_t>(cur)];
    Handle<Text> score = FindText(mine->gameObject(), "Score");
    Handle<Text> place = FindText(mine->gameObject(), "Place");
    Transform* badge = screen->transform()->Find("Frame/Collected");
    if (badge) badge->gameObject()->SetActive(false);
    float start = 0.f;
    if (gained > 0 && score.get()) {
        // The score counts the new stars in, as they arrive.
        ProfileEntity* me = Competition::CurPlayer(Profile(), type);
        // The stored score already includes the gain, so the text starts below it and climbs: with
        // a total of 120 and 15 gained it shows 105 first and 120 at the end. The clamp keeps a
        // delivered count outside 0 to 15 from leaving that range.
        const int total = me && me->hasPlayerScore() ? me->playerScore().value : 0;
        const std::string glyph = Competition::ItemPicture(Competition::GetCompetitionEntity(Profile(), type));
        std::function<void(int)> show = [score, total, gained](int v) {
            if (Text* t = score.get()) t->text(std::to_string(total - gained + std::clamp(v, 0, gained)));
        };
        show(0);
        if (badge) {
            Transform* item = mine->Find("ScorePlate/Item");
            start = PlayCollectedBadge(badge, target, item ? item : score->transform(), show, gained, glyph);
        } else {
            // A board without the badge counts the gain up in place over half a second, with no
            // flying pieces.
            tween::Tweens::To<float>([] { return 0.f; }, [show](const float& v) { show(static_cast<int>(v)); },
                                     static_cast<float>(gained), 0.5f)
                ->SetTarget(target);
            start = 0.5f;
        }
    }
    // Unlike `cur`, an old place outside the list is pulled to its nearest end, so a player last
    // seen below the last row climbs from that row.
    prev = std::clamp(prev, 0, rows->childCount() - 1);
    Handle<Button> close = FindButton(screen, "Frame/CloseButton");
    if (prev == cur) {
        // No row moves, but the close button is held until the count has ended. It is disabled
        // just when there is a wait, since that wait is what enables it again.
        if (start > 0.f && close.get()) {
            close->interactable(false);
            auto wait = tween::Tweens::NewSequence();
            wait->SetTarget(target);
            wait->AppendInterval(start);
            wait->OnComplete([close] {
                if (Button* b = close.get()) b->interactable(true);
            });
        }
        return start;
    }

    // The old order first: the player where it was seen, the rows it passed one place over.
    const int lo = std::min(prev, cur), hi = std::max(prev, cur), back = prev > cur ? -1 : 1;
    auto at = [](RectTransform* r, float y) { r->anchoredPosition({r->anchoredPosition().x, y}); };
    // For a climb from 5 to 2, `back` is -1: the rows now at 3, 4 and 5 go to the homes of 2, 3
    // and 4, and the player's row takes home 5. For a fall from 2 to 5 it is +1, and rows 2 to 4
    // go to homes 3 to 5. Skipping `cur` keeps i + back between lo and hi.
    for (int i = lo; i <= hi; ++i) {
        if (i == cur) continue;
        at(row[static_cast<std::size_t>(i)], home[static_cast<std::size_t>(i + back)]);
    }
    at(mine, home[static_cast<std::size_t>(prev)]);
    if (place.get()) place->text(std::to_string(prev + 1));
    mine->SetSiblingIndex(rows->childCount() - 1);  // drawn above the rows it passes
    if (close.get()) close->interactable(false);

    // MoveSeconds covers the whole move: 0.2 s for the copy to grow, `d` for the slide and 0.2 s
    // for it to shrink back. A change to either 0.2 s must be made in this 0.4 as well.
    const float d = UICompetitionBoardController::MoveSeconds(prev, cur) - 0.4f;
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(target);
    seq->AppendInterval(start + 0.2f);
    // A copy of the player's row stands out above the board, a little larger, while the row
    // moves; it follows the row and counts the places down.
    auto lift = std::make_shared<Handle<GameObject>>();
    Handle<RectTransform> mineHandle = mine;
    Handle<Transform> screenRoot = screen->transform();
    // The copy is made only when the sequence reaches `start`, but the tweens that use it are set
    // up now. They share one slot through `lift` and look into it at each step; while it is empty
    // they leave the copy alone.
    auto copyRect = [lift]() -> RectTransform* {
        GameObject* go = lift->get();
        return go ? static_cast<RectTransform*>(go->transform()) : nullptr;
    };
    auto scaleCopy = [copyRect](float from, float to) {
        return tween::Tweens::To<float>([from] { return from; },
                                        [copyRect](const float& k) {
                                            if (RectTransform* r = copyRect()) r->localScale({k, k, 1.f});
                                        },
                                        to, 0.2f);
    };
    seq->InsertCallback(start, [lift, mineHandle, screenRoot] {
        RectTransform* r = mineHandle.get();
        Transform* parent = screenRoot.get();
        if (!r || !parent) return;
        GameObject* copy = GameObject::Instantiate(r->gameObject(), parent, true);
        copy->name("PlayerRowCopy");
        *lift = copy;
    });
    seq->Insert(start, scaleCopy(1.f, 1.1f));
    for (int i = lo; i <= hi; ++i) {
        Handle<RectTransform> r = row[static_cast<std::size_t>(i)];
        // The loop above has already put the rows in their old places, so `from` is the old
        // position and `home` the final one.
        const float from = r->anchoredPosition().y, to = home[static_cast<std::size_t>(i)];
        const bool player = i == cur;
        seq->Insert(start + 0.2f, tween::Tweens::To<float>([from] { return from; },
                                                           [r, player, copyRect](const float& y) {
                                                               RectTransform* t = r.get();
                                                               if (!t) return;
                                                               t->anchoredPosition({t->anchoredPosition().x, y});
                                                               // The copy hangs under the screen and the row under
                                                               // the list, so their anchored positions can't be
                                                               // compared; the world position is handed over
                                                               // instead. This also keeps the copy on its row while
                                                               // the list scrolls.
                                                               if (RectTransform* c = player ? copyRect() : nullptr)
                                                                   c->position(t->position());
                                                           },
                                                           to, d));
    }
    seq->Insert(start + 0.2f, tween::Tweens::To<float>([prev] { return static_cast<float>(prev); },
                                                       [place, copyRect](const float& v) {
                                                           // The place is tweened as a fraction and rounded, so
                                                           // the number changes halfway between two places.
                                                           // Climbing from 5, a value of 4.6 still shows 6, and
                                                           // 4.4 shows 5.
                                                           const std::string shown = std::to_string(static_cast<int>(std::lround(v)) + 1);
                                                           if (Text* t = place.get()) t->text(shown);
                                                           if (RectTransform* c = copyRect())
                                                               if (Text* t = FindText(c->gameObject(), "Place")) t->text(shown);
                                                       },
                                                       static_cast<float>(cur), d));
    // The list follows the player's row from its old place to its new one.
    if (const std::optional<float> from = CompetitionScrollPosition(rows, prev), to = CompetitionScrollPosition(rows, cur);
        from && to) {
        // The scroll runs over the same `d` seconds as the rows. A list that fits its view has no
        // scroll position and gets no tween.
        Handle<ScrollRect> scroll = rows->parent()->gameObject()->GetComponent<ScrollRect>();
        seq->Insert(start + 0.2f, tween::Tweens::To<float>([v = *from] { return v; },
                                                           [scroll](const float& v) {
                                                               if (ScrollRect* r = scroll.get()) r->verticalNormalizedPosition(v);
                                                           },
                                                           *to, d));
    }
    // The copy settles back as the rows arrive; the sequence ends with it.
    seq->Insert(start + 0.2f + d, scaleCopy(1.1f, 1.f));
    seq->OnComplete([mineHandle, close, place, cur, lift] {
        // The row goes back to its own place among its siblings, because FillCompetitionRows takes
        // the child's index for the place in the order. Left last, it would be filled with another
        // player's data at the next fill. The place is written once more so that it ends exact.
        if (RectTransform* r = mineHandle.get()) r->SetSiblingIndex(cur);
        if (Text* t = place.get()) t->text(std::to_string(cur + 1));
        if (Button* b = close.get()) b->interactable(true);
        if (GameObject* copy = lift->get()) Object::Destroy(copy);
        *lift = nullptr;
    });
    return start + UICompetitionBoardController::MoveSeconds(prev, cur);
}


// A board keeps its rows either in a scrolled list or directly in the frame. The scrolled layout
// is tried first; a screen with neither gives null.
Transform* CompetitionRows(GameObject* screen) {
    if (!screen) return nullptr;
    if (Transform* t = screen->transform()->Find("Frame/List/Rows")) return t;
    return screen->transform()->Find("Frame/Rows");
}

// Returns the normalized scroll position, where 1 is the top and 0 the bottom, or nothing if the
// rows are not in a scroll view or need no scrolling. It assumes rows of the fixed height stacked
// from the content's top.
std::optional<float> CompetitionScrollPosition(Transform* rows, int rank) {
    auto* content = dynamic_cast<RectTransform*>(rows);
    ScrollRect* scroll = content && content->parent() ? content->parent()->gameObject()->GetComponent<ScrollRect>() : nullptr;
    if (!scroll) return std::nullopt;
    RectTransform* view = scroll->viewport() ? scroll->viewport() : static_cast<RectTransform*>(scroll->transform());
    const float C = content->rect().height, V = view->rect().height;
    // This also keeps C - V, the divisor below, above zero.
    if (C <= V) return std::nullopt;
    // The row in the middle of the view, as far as the list goes.
    const float y = (V - kCompetitionRowHeight) * 0.5f / (C - V) + 1.f - kCompetitionRowHeight * static_cast<float>(rank) / (C - V);
    // With content 1600 high and a view of 800, rank 10 gives 720 * 0.5 / 800 + 1 - 800 / 800 =
    // 0.45. Rank 0 gives 1.45 and rank 19 gives -0.45; the clamp turns these into the two ends, so
    // the first and last rows can't reach the middle.
    return std::clamp(y, 0.f, 1.f);
}

void ScrollCompetitionRowsTo(Transform* rows, int rank) {
    const std::optional<float> y = CompetitionScrollPosition(rows, rank);
    if (!y) return;
    if (ScrollRect* scroll = rows->parent()->gameObject()->GetComponent<ScrollRect>()) {
        // Movement left over from a drag would carry the list on from the new position, so it is
        // stopped first.
        scroll->StopMovement();
        scroll->verticalNormalizedPosition(*y);
    }
}

// Writes the players into the existing rows and creates none: rows left over are hidden, and
// players beyond the last row are not shown. It also overwrites the player's previous rank with
// the current one, so a caller that wants to replay the move from that value must read it before
// this call.
void FillCompetitionRows(GameObject* screen, eCompetitionType type, const ICompetitionKindSettings* settings,
                         const UICompetitionBoardData& data) {
    Transform* rows = CompetitionRows(screen);
    if (!rows) return;
    // The sort below is stable and counts a missing rank as 0, so players with equal or missing
    // ranks keep the order they arrive in here.
    std::vector<ProfileEntity*> players = Competition::PlayersSorted(Profile(), type);
    ProfileEntity* competition = Competition::GetCompetitionEntity(Profile(), type);
    // The rows show the current order; the player's shown place is caught up at once.
    std::stable_sort(players.begin(), players.end(), [](ProfileEntity* a, ProfileEntity* b) {
        return (a->hasPlayerRank() ? a->playerRank().value : 0) < (b->hasPlayerRank() ? b->playerRank().value : 0);
    });
    for (int i = 0; i < rows->childCount(); ++i) {
        GameObject* row = rows->GetChild(i)->gameObject();
        if (i >= static_cast<int>(players.size())) {
            row->SetActive(false);
            continue;
        }
        row->SetActive(true);
        ProfileEntity* p = players[static_cast<std::size_t>(i)];
        // A player without a rank takes the row's index, so the row still shows a place and the
        // chest that goes with it.
        const int rank = p->hasPlayerRank() ? p->playerRank().value : i;
        if (auto* item = row->GetComponent<CompetitionItem>())
            item->SetData(p, data, settings ? settings->GetChestByRank(rank) : PresentType::None, competition);
        if (p->isPlayer()) {
            if (p->hasPlayerPrevRank()) p->ReplacePlayerPrevRank(rank);
            else p->AddPlayerPrevRank(rank);
        }
    }
}

// Builds `count` rows with neutral pictures; the real texts and looks come with
// FillCompetitionRows. Row i stands at firstRowY - i * 80 and is 72 high, which leaves a gap of 8:
// with firstRowY at -40, row 2 stands at -200. `height` becomes the content's height that the
// scroll position is worked out from.
RectTransform* BuildCompetitionRows(RectTransform* parent, int count, float firstRowY, RectTransform* tipParent, float height) {
    ToolTip* tip = nullptr;
    RectTransform* rows = ui::AnchoredRect("Rows", parent, {0.5f, 1.f}, {0.f, 0.f}, {880.f, height});
    // With the pivot at the top the content hangs down from its parent's upper edge. The position
    // is set again after the pivot, so that it holds for the new one.
    rows->pivot({0.5f, 1.f});
    rows->anchoredPosition({0.f, 0.f});
    for (int i = 0; i < count; ++i) {
        RectTransform* row = ui::AnchoredRect("Row" + std::to_string(i), rows, {0.5f, 1.f},
                                              {0.f, firstRowY - i * kCompetitionRowHeight}, {880.f, kCompetitionRowHeight - 8.f});
        auto* item = row->gameObject()->AddComponent<CompetitionItem>();
        Image* bg = ui::AddImage(row, Color::white(), false);
        bg->sprite(UICompetitionBoardData::Default().panelBot);
        bg->type(Image::Type::Sliced);
        item->_panel = bg;
        Image* placePlate = ui::AddImage(ui::AnchoredRect("PlacePlate", row, {0.f, 0.5f}, {60.f, 0.f}, {60.f, 60.f}),
                                         Color::white(), false);
        placePlate->sprite(ArtKit::Circle(60, Color::FromHex(0xF3E3C3)));
        item->_placePlate = placePlate;
        RectTransform* place = ui::AnchoredRect("Place", row, {0.f, 0.5f}, {60.f, 0.f}, {100.f, 64.f});
        ui::AddLabel(place, "{0}", 40.f, kInk)->alignment(TextAnchor::MiddleCenter);
        item->_place = place->gameObject()->AddComponent<CounterBehaviour>();
        Image* ring = ui::AddImage(ui::AnchoredRect("AvatarFrame", row, {0.f, 0.5f}, {150.f, 0.f}, {70.f, 70.f}),
                                   Color::white(), false);
        ring->sprite(UICompetitionBoardData::Default().frameBot);
        item->_frame = ring;
        RectTransform* avatar = ui::AnchoredRect("Avatar", row, {0.f, 0.5f}, {150.f, 0.f}, {60.f, 60.f});
        Image* disc = ui::AddImage(avatar, Color::white(), false);
        disc->sprite(ArtKit::Circle(60, Color::white()));
        item->_avatar = disc;
        Text* mark = ui::AddLabel(ui::StretchRect("Mark", avatar), "", 36.f, Color::white());
        mark->alignment(TextAnchor::MiddleCenter);
        item->_avatarMark = mark;
        // The player's picture over the disc; without one the disc and the initial show.
        item->_icon = ui::StretchRect("Picture", avatar)->gameObject()->AddComponent<ImageFromUri>();
        // A bot's first name over its last.
        Text* name = ui::AddLabel(ui::AnchoredRect("Name", row, {0.f, 0.5f}, {400.f, 0.f}, {400.f, 72.f}), "", 30.f, kInk);
        name->alignment(TextAnchor::MiddleLeft);
        item->_playerName = name;
        RectTransform* plate = ui::AnchoredRect("ScorePlate", row, {1.f, 0.5f}, {-215.f, 0.f}, {190.f, 56.f});
        Image* plateImg = ui::AddImage(plate, Color::white(), false);
        plateImg->sprite(UICompetitionBoardData::Default().scorePlateBot);
        plateImg->type(Image::Type::Sliced);
        item->_scorePlate = plateImg;
        // Where the items collected since the last showing fly to.
        item->_item = ui::AddLabel(ui::AnchoredRect("Item", plate, {1.f, 0.5f}, {-32.f, 0.f}, {52.f, 52.f}), "", 38.f,
                                   Color::FromHex(0xF2B705));
        // The score belongs to the row, while the item belongs to the plate. PlayCompetitionMove
        // looks them up as "Score" and "ScorePlate/Item", and the place as "Place", so these names
        // and parents must stay as they are.
        RectTransform* score = ui::AnchoredRect("Score", row, {1.f, 0.5f}, {-240.f, 0.f}, {130.f, 56.f});
        ui::AddLabel(score, "{0}", 40.f, kInk)->alignment(TextAnchor::MiddleRight);
        item->_points = score->gameObject()->AddComponent<CounterBehaviour>();
        // The place's chest stands on its shadow; a tap shows what it holds.
        ChestWithShadow* chest = BuildChestFigure(row, "Chest", {-60.f, 0.f}, 64.f, {1.f, 0.5f});
        // The chest is drawn as a figure: a clear plate over its square takes the tap.
        ui::AddImage(static_cast<RectTransform*>(chest->transform()), Color(0.f, 0.f, 0.f, 0.f), true);
        // The listener holds a handle instead of a plain pointer, so a tap after the row is gone
        // does nothing.
        Handle<CompetitionItem> handle = item;
        chest->gameObject()->AddComponent<Button>()->onClick().AddListener([handle] {
            if (CompetitionItem* it = handle.get()) it->OnChestClick();
        });
        item->_chest = chest;
    }
    // Above the rows, so that it is built after them.
    if (tipParent) {
        // One bubble serves all the rows, and it exists only after them, hence the second pass
        // that hands it out. Without `tipParent` the rows have no bubble, and a tap on a chest
        // does nothing.
        tip = BuildCompetitionTooltip(tipParent);
        for (int i = 0; i < rows->childCount(); ++i)
            if (auto* item = rows->GetChild(i)->gameObject()->GetComponent<CompetitionItem>()) item->_tooltip = tip;
    }
    return rows;
}

// The measures are drawn for a chest of 64 and scaled by `k`. A size of 96 gives k = 1.5, a shadow
// 87 by 18 and a box 75 by 69.
ChestWithShadow* BuildChestFigure(RectTransform* parent, const std::string& name, Vector2 position, float size, Vector2 anchor) {
    const float k = size / 64.f;
    RectTransform* chestRoot = ui::AnchoredRect(name, parent, anchor, position, {size, size});
    Image* shadow = ui::AddImage(ui::AnchoredRect("Shadow", chestRoot, {0.5f, 0.f}, {0.f, 12.f * k}, {58.f * k, 12.f * k}),
                                 Color(0.f, 0.f, 0.f, 1.f), false);
    // The round sprite is stretched into a wide, low rectangle, which makes the shadow an ellipse.
    shadow->sprite(ArtKit::Circle(static_cast<int>(58.f * k), Color(0.f, 0.f, 0.f, 0.3f)));
    Image* chest = ui::AddImage(ui::AnchoredRect("Icon", chestRoot, {0.5f, 0.5f}, {0.f, 6.f * k}, {50.f * k, 46.f * k}),
                                Color::white(), false);
    chest->sprite(ArtKit::RoundedPanel(12, Color::white(), Color(0.f, 0.f, 0.f, 0.3f), 3));
    chest->type(Image::Type::Sliced);
    auto* icon = chestRoot->gameObject()->AddComponent<ChestWithShadow>();
    icon->_chest = chest;
    icon->_chestShadow = shadow;
    // The figure carries a colour for each of these types, so a row can change its chest without
    // being rebuilt. None is left out and has no entry of its own.
    for (PresentType type : {PresentType::Giftbox, PresentType::Chest_1, PresentType::Chest_2, PresentType::Chest_3,
                             PresentType::Chest_4, PresentType::Chest_5, PresentType::Chest_6, PresentType::Chest_7})
        icon->_looks[type] = ChestColor(type);
    return icon;
}

}  // namespace qb
