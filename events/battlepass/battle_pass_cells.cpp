// The reward cells: their states, taps, tips, claim animations and the gold locks.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

void UIBattlePassScreenController::ShakeLock(int stage) {
    Transform* lock = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/Gold/Lock");
    if (!lock) return;
    Handle<Transform> target = lock;
    // The swing is targeted at the lock, not at the controller, so this ends only an earlier swing
    // of the same lock and quick repeated taps do not run two at once.
    tween::Tweens::Kill(lock, true);
    // A short swing to either side that dies away.
    auto swing = tween::Tweens::To<float>([] { return 0.f; },
                                          [target](const float& t) {
                                              // Four full swings in 0.6 s, with the (1 - t) factor
                                              // damping them. The first peak, at t = 1/16, is 20 *
                                              // 0.9375 = 18.75 degrees, and the angle returns to 0
                                              // at the end.
                                              const float angle = 20.f * std::sin(t * 8.f * 3.14159265f) * (1.f - t);
                                              if (Transform* x = target.get()) x->localEulerAngles({0.f, 0.f, angle});
                                          },
                                          1.f, 0.6f);
    swing->SetEase(tween::Ease::Linear).SetTarget(lock);
}

LotState UIBattlePassScreenController::StateOf(int stage, bool gold) const {
    return StateAt(stage, gold, BattlePass::Keys(Profile()));
}

// Works for any key count, so a cell's state can also be asked for keys other than the current
// ones. Too few keys give Locked even before the collected mark is looked at. Active says nothing
// about the gold ticket: callers must check that separately for gold cells, as OnClickLot does.
LotState UIBattlePassScreenController::StateAt(int stage, bool gold, int keys) const {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config) return LotState::Locked;
    const BattlePassComponent& pass = season->battlePass();
    if (!BattlePassLadder(pass).IsStageCompleted(stage, keys)) return LotState::Locked;
    return pass.IsCollected(stage, gold) ? LotState::Collected : LotState::Active;
}

void UIBattlePassScreenController::FlyLock(int stage, float pause) {
    Transform* lock = RowPart(stage, "Gold/Lock");
    Transform* cell = RowPart(stage, "Gold");
    // An already hidden lock has nothing to fly off, so a repeated call makes no second copy.
    if (!lock || !cell || !lock->gameObject()->activeSelf()) return;
    // A copy of the lock jumps off to the right, spinning, swelling and fading; the lock itself
    // goes at once.
    auto* from = static_cast<RectTransform*>(lock);
    // The copy takes the lock's anchors, position and size under the same cell, so it starts
    // exactly where the lock was.
    RectTransform* copy = ui::AnchoredRect("LockFlight", static_cast<RectTransform*>(cell), from->anchorMin(),
                                           from->anchoredPosition(), from->sizeDelta());
    Text* glyph = ui::AddLabel(copy, "🔒", 56.f, kInk);
    lock->gameObject()->SetActive(false);
    Handle<RectTransform> h(copy);
    Handle<Text> text(glyph);
    const Vector2 start = copy->anchoredPosition();
    auto flight = tween::Tweens::To<float>([] { return 0.f; },
                                           [h, text, start](const float& e) {
                                               RectTransform* r = h.get();
                                               if (!r) return;
                                               // A parabola that is 0 at both ends and 400 at e =
                                               // 0.5. With the steady drift added, the copy is then
                                               // 500 to the right of its start and 525 above it.
                                               const float jump = 4.f * e * (1.f - e) * 400.f;
                                               r->anchoredPosition({start.x + 1000.f * e, start.y + 250.f * e + jump});
                                               r->localEulerAngles({0.f, 0.f, -80.f * std::min(e / 0.6f, 1.f)});
                                               float k = 0.5f;
                                               // The scale goes from 1 to 3 by e = 0.3, then down
                                               // to 0.5 by e = 0.6, and stays there. Both formulas
                                               // give 3 at e = 0.3, so the size does not jump.
                                               if (e < 0.3f) k = 1.f + 2.f * tween::Evaluate(tween::Ease::OutSine, e / 0.3f);
                                               else if (e < 0.6f) k = 3.f - 2.5f * tween::Evaluate(tween::Ease::InSine, (e - 0.3f) / 0.3f);
                                               r->localScale({k, k, 1.f});
                                               if (Text* t = text.get()) {
                                                   Color c = t->color();
                                                   // Opaque until e = 0.3 and fully faded by 0.6, so
                                                   // the rest of the flight is not seen.
                                                   c.a = e < 0.3f ? 1.f : std::max(0.f, 1.f - (e - 0.3f) / 0.3f);
                                                   t->color(c);
                                               }
                                           },
                                           1.f, 1.f);
    // The easing is linear because the step function shapes its own curves from e; over a duration
    // of 1 s, e is also the time in seconds.
    flight->SetEase(tween::Ease::Linear).SetDelay(pause + 0.13f).SetTarget(this);
    // The copy exists only for this flight and is destroyed when it ends.
    flight->OnComplete([h] {
        if (RectTransform* r = h.get()) Object::Destroy(r->gameObject());
    });
}

// Chooses the text key that explains why a cell cannot be taken. The result is empty only for a
// reward that can be taken, and OnClickLot pays that one without asking for a tip.
std::string UIBattlePassScreenController::TipFor(LotState state, bool gold, bool hasGold) {
    switch (state) {
        case LotState::Collected: return "UI_ALREADY_COLLECTED";
        case LotState::Locked: return gold && !hasGold ? "BATTLEPASS_TIP_UNLOCK_AND_BUY" : "BATTLEPASS_TIP_MORE_KEYS";
        case LotState::Active: return gold && !hasGold ? "BATTLEPASS_TIP_BUY_PREMIUM" : std::string();
    }
    return std::string();
}

// Handles a tap on a reward cell in one of three ways: a cell that cannot be taken explains
// itself, a chest goes through the chest window, and a plain good is paid directly. Both claims
// mark the cell before starting the collect animation and the redraw.
void UIBattlePassScreenController::OnClickLot(int stage, bool gold) {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (!season || !season->battlePass().config || stage >= season->battlePass().config->StageCount()) return;
    const LotState state = StateOf(stage, gold);
    const bool hasGold = BattlePass::IsGold(profile);
    // Active means only that the keys suffice and the cell is not taken, so a gold cell without
    // the ticket has to be turned away here as well.
    if (state != LotState::Active || (gold && !hasGold)) {
        // A cell that cannot be taken says why, above itself.
        const std::string cell = "Scroll/Content/Row" + std::to_string(stage) + (gold ? "/Gold" : "/Base");
        Transform* t = gameObject()->transform()->Find(cell);
        if (ToolTip* tip = Tip(); tip && t) {
            // A chest not yet taken also lists what is inside.
            const IBattlePassItemPart& part = gold ? season->battlePass().config->Stage(stage).Gold()
                                                   : season->battlePass().config->Stage(stage).Common();
            const bool contents = part.ChestType() != PresentType::None && state != LotState::Collected;
            // The list is written on each of these taps, empty when there is nothing to list, so
            // the contents of a chest tapped earlier do not stay in the bubble. The bubble is
            // fitted by the same flag.
            SetText(gameObject()->transform(), "ToolTip/Bubble/Items", contents ? GoodsText(part.Reward()) : std::string());
            FitTipBubble(gameObject()->transform(), contents);
            tip->SetText(TipFor(state, gold, hasGold));
            tip->HandleClick(std::to_string(stage) + "_base", static_cast<RectTransform*>(t));
        }
        // The lock shakes for any gold cell tapped without the ticket, whether or not the stage
        // has been reached, and even when no tip could be shown.
        if (gold && !hasGold) ShakeLock(stage);
        return;
    }
    const IBattlePassItemParams& params = season->battlePass().config->Stage(stage);
    const IBattlePassItemPart& part = gold ? params.Gold() : params.Common();
    if (part.ChestType() != PresentType::None) {
        // A chest opens in the chest window, flying from the cell; its goods are granted and the
        // cell marked taken now, in the same step.
        std::vector<std::shared_ptr<IWithGoodsItem>> list;
        for (const WithGoodsItem& item : part.Reward())
            if (!item.isFree()) list.push_back(std::make_shared<WithGoodsItem>(item));
        auto props = std::make_shared<UIOpenPresentProperties>();
        Transform* chest = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + (gold ? "/Gold/Chest" : "/Base/Chest"));
        props->AddPresent(part.ChestType(), chest,
                          IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, RewardSourceIds::BattlePass, true));
        // The mark does not wait for the window. If the window cannot be shown, only an error is
        // logged and the cell stays taken.
        season->battlePass().SetCollected(stage, gold);
        IUIFrame* frame = Frame();
        if (!frame || !frame->ShowPanel("OpenPresent", props)) Log::Error(kTag, "the chest window could not be shown");
        Log::Info(kTag, std::string("stage ") + std::to_string(stage) + (gold ? " gold" : " base") + " chest claimed");
        AnimationCollectItem(stage, gold);
        Redraw();
        return;
    }
    // The cell's good is paid, and the cell is marked taken in the same step, so that no save can
    // hold the one without the other.
    PayRewards(profile, PlainCellGoods(part.Reward()), RowPart(stage, gold ? "Gold/Goods" : "Base/Goods"));
    season->battlePass().SetCollected(stage, gold);
    Log::Info(kTag, std::string("stage ") + std::to_string(stage) + (gold ? " gold" : " base") + " reward claimed");
    // The animation comes before the redraw because it first enters the cell in _ticksComing, so
    // Redraw runs with that entry already present.
    AnimationCollectItem(stage, gold);
    Redraw();
}

// Pops the claim label in after the pause.
void UIBattlePassScreenController::AnimationMakeItemEnable(int stage, bool gold, float pause) {
    Transform* status = RowPart(stage, gold ? "Gold/Status" : "Base/Status");
    if (!status) return;
    Handle<Transform> s(status);
    // The label is shrunk at once, outside the tween, so that it is not visible at full size while
    // the delay runs.
    status->localScale({0.f, 0.f, 1.f});
    auto grow = tween::Tweens::To<float>([] { return 0.f; },
                                         [s](const float& k) {
                                             if (Transform* x = s.get()) {
                                                 // OutBack overshoots 1 before settling, which gives
                                                 // the pop. Alpha uses the plain k instead, so it
                                                 // stays between 0 and 1.
                                                 const float e = tween::Evaluate(tween::Ease::OutBack, k);
                                                 x->localScale({e, e, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                         },
                                         1.f, 0.3f);
    grow->SetEase(tween::Ease::Linear).SetDelay(pause).SetTarget(this);
}

// Swaps the claim label for the tick in two tweens of 0.3 s, the second delayed until the first is
// over. While the label shrinks, the cell's key stays in _ticksComing.
void UIBattlePassScreenController::AnimationCollectItem(int stage, bool gold) {
    Transform* status = RowPart(stage, gold ? "Gold/Status" : "Base/Status");
    Transform* tick = RowPart(stage, gold ? "Gold/Tick" : "Base/Tick");
    if (!status || !tick) return;
    // One number for each cell: base cells get even keys and gold cells odd ones, so stage 3 gives
    // 6 for base and 7 for gold.
    const int key = stage * 2 + (gold ? 1 : 0);
    _ticksComing.push_back(key);
    Handle<Transform> s(status), t(tick);
    // The tick is switched on now but has no size and no opacity, so nothing is seen until its
    // delayed tween starts.
    tick->gameObject()->SetActive(true);
    tick->localScale({0.f, 0.f, 1.f});
    SetAlpha(tick, 0.f);
    // The claim label goes over 0.3 s; the tick comes in over the next 0.3 s.
    auto hide = tween::Tweens::To<float>([] { return 1.f; },
                                         [s](const float& k) {
                                             if (Transform* x = s.get()) {
                                                 x->localScale({k, k, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                         },
                                         0.f, 0.3f);
    hide->SetTarget(this);
    Handle<UIBattlePassScreenController> self(this);
    // The label regains its normal scale even if the controller is gone, since only the label's
    // own handle is needed for that. The key is removed before Redraw, so the redraw no longer
    // finds this tick pending.
    hide->OnComplete([self, s, key] {
        if (Transform* x = s.get()) x->localScale({1.f, 1.f, 1.f});
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        std::erase(c->_ticksComing, key);
        c->Redraw();
    });
    auto show = tween::Tweens::To<float>([] { return 0.f; },
                                         [s, t](const float& k) {
                                             if (Transform* x = t.get()) {
                                                 const float e = tween::Evaluate(tween::Ease::OutBack, k);
                                                 x->localScale({e, e, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                             // The first tween left the label fully transparent,
                                             // so its alpha is brought back along with the tick.
                                             SetAlpha(s.get(), k);
                                         },
                                         1.f, 0.3f);
    // The delay equals the length of the label's tween above; the two must change together, or the
    // tick would overlap the label or come late.
    show->SetEase(tween::Ease::Linear).SetDelay(0.3f).SetTarget(this);
}

// A tap on a stage that is already reached, or whose badge is not found, only closes whatever tip
// is open.
void UIBattlePassScreenController::OnClickMiddle(int stage) {
    ToolTip* tip = Tip();
    if (!tip) return;
    ProfileEntity* season = BattlePass::Entity(Profile());
    const bool reached = season && season->battlePass().config &&
                         BattlePassLadder(season->battlePass()).IsStageCompleted(stage, BattlePass::Keys(Profile()));
    Transform* badge = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/Badge");
    if (reached || !badge) {
        tip->HideTooltip();
        return;
    }
    // An unreached stage's number tells how to reach it.
    FitTipBubble(gameObject()->transform(), false);
    tip->SetText("BATTLEPASS_COLLECT_KEYS_TO_UNLOCK");
    tip->HandleClick(std::to_string(stage) + "_middle", static_cast<RectTransform*>(badge));
}

}  // namespace qb
