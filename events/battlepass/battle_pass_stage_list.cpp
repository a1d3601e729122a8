// The stage list: the rows' scroll places, lines and sliders.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// Turns a stage into the scroll position that puts its row in the middle of the view. With a view
// 400 high, content 1000 high and a row centre at 500, the view's top must sit 300 down a range of
// 600, which gives 0.5. Rows near either end cannot be centred, so the clamp holds them at 1 or 0.
float UIBattlePassScreenController::StageScrollPosition(int stage) const {
    Transform* view = gameObject()->transform()->Find("Scroll");
    Transform* content = view ? view->Find("Content") : nullptr;
    if (!view || !content) return 1.f;
    const float v = static_cast<RectTransform*>(view)->rect().height;
    const float c = static_cast<RectTransform*>(content)->rect().height;
    // Content that fits has nothing to scroll, and the divisor c - v below would be zero or
    // negative.
    if (c <= v) return 1.f;
    // The row in the middle of the view; 1 is the top.
    const float middle = kRowHeight * (static_cast<float>(stage) + 0.5f);
    return std::clamp(1.f - (middle - v * 0.5f) / (c - v), 0.f, 1.f);
}

// Compares two progress values and animates the stages crossed between them. If stages 0 to 2 were
// complete at before and 0 to 4 are complete at now, rows 3 and 4 pop; equal values animate
// nothing.
void UIBattlePassScreenController::PopReachedStages(int before, int now) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config) return;
    BattlePassLadder ladder(season->battlePass());
    // The season's layout and the row objects have separate counts, so the smaller one ends the
    // loop.
    for (int i = 0; i < std::min(ladder.StageCount(), kRows); ++i) {
        if (ladder.IsStageCompleted(i, before) || !ladder.IsStageCompleted(i, now)) continue;
        // A stage just reached: its rewards can be taken, and its number jumps.
        const bool gold = BattlePass::IsGold(Profile());
        AnimationMakeItemEnable(i, false, 0.f);
        if (gold) AnimationMakeItemEnable(i, true, 0.f);
        Transform* badge = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(i) + "/Badge");
        if (!badge) continue;
        Handle<Transform> target = badge;
        auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                            [target](const float& t) {
                                                // Half a sine wave: the scale is 1 at t = 0, 1.3 at
                                                // t = 0.5 and 1 again at t = 1, so the badge ends at
                                                // normal size without a second tween.
                                                const float k = 1.f + 0.3f * std::sin(t * 3.14159265f);
                                                if (Transform* x = target.get()) x->localScale({k, k, 1.f});
                                            },
                                            1.f, 0.4f);
        pop->SetTarget(this);
    }
}

Transform* UIBattlePassScreenController::RowPart(int stage, const std::string& part) const {
    return gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/" + part);
}

// Puts the line straight into its resting state, full width or zero width, without a tween. It
// sets the same x anchors that AnimationLine moves and keeps the y anchors as they are.
void UIBattlePassScreenController::SetLineVisible(int stage, bool visible) {
    Transform* t = RowPart(stage, "Current");
    if (!t) return;
    auto* line = static_cast<RectTransform*>(t);
    line->anchorMin({0.f, line->anchorMin().y});
    line->anchorMax({visible ? 1.f : 0.f, line->anchorMax().y});
    t->gameObject()->SetActive(visible);
}

// The value moves the bottom anchor while the top one stays: 0.25 puts the bottom at 0.75, so the
// fill grows downwards. Values outside 0 to 1 are clamped.
void UIBattlePassScreenController::SetSlider(int stage, float value) {
    if (Transform* fill = RowPart(stage, "Slider/Fill")) {
        auto* r = static_cast<RectTransform*>(fill);
        r->anchorMin({0.f, 1.f - std::clamp(value, 0.f, 1.f)});
    }
}

// Moves one x anchor and holds the other. Showing from the left takes the right edge from 0 to 1,
// and showing from the right takes the left edge from 1 to 0. Hiding with fromLeft takes the left
// edge from 0 to 1, so the line empties towards the right; without it the right edge goes from 1
// to 0.
void UIBattlePassScreenController::AnimationLine(int stage, bool show, bool fromLeft, float pause) {
    Transform* t = RowPart(stage, "Current");
    if (!t) return;
    Handle<Transform> line(t);
    // Start anchors, and the edge that moves: growing from the left moves the right edge out,
    // from the right the left edge in; leaving, the edge on the far side follows.
    const float startMin = show && !fromLeft ? 1.f : 0.f;
    const float startMax = show ? (fromLeft ? 0.f : 1.f) : 1.f;
    const bool movesMin = show ? !fromLeft : fromLeft;
    const float target = show ? (fromLeft ? 1.f : 0.f) : (fromLeft ? 1.f : 0.f);
    auto grow = tween::Tweens::To<float>([] { return 0.f; },
                                         [line, startMin, startMax, movesMin, target](const float& k) {
                                             auto* r = static_cast<RectTransform*>(line.get());
                                             if (!r) return;
                                             // A line hidden earlier is inactive, so the tween
                                             // itself has to switch it on.
                                             r->gameObject()->SetActive(true);
                                             const float lo = movesMin ? startMin + (target - startMin) * k : startMin;
                                             const float hi = movesMin ? startMax : startMax + (target - startMax) * k;
                                             r->anchorMin({lo, r->anchorMin().y});
                                             r->anchorMax({hi, r->anchorMax().y});
                                         },
                                         1.f, 0.4f);
    grow->SetDelay(pause).SetTarget(this);
    if (!show)
        grow->OnComplete([line] {
            if (Transform* x = line.get()) x->gameObject()->SetActive(false);
        });
}

// Plays the move from one stage to a later one as a chain of delayed tweens. From 2 to 5, the line
// leaves row 2 at 0 s, the sliders of rows 2, 3 and 4 start at 0, 0.4 and 0.8 s, and the line
// enters row 5 at 1.6 s.
void UIBattlePassScreenController::AnimateRows(int from, int to) {
    _rowsAnimating = true;
    // The line leaves the old stage at once and comes into the new one after the rows between
    // have filled, 0.4 s each.
    AnimationLine(from, false, true, 0.f);
    AnimationLine(to, true, false, static_cast<float>(to - from + 1) * 0.4f);
    // The row at to is left out, because its own slider leads on to the stage after it.
    for (int s = from; s < to; ++s) {
        Transform* fill = RowPart(s, "Slider/Fill");
        if (!fill) continue;
        Handle<Transform> h(fill);
        auto up = tween::Tweens::To<float>([] { return 0.f; },
                                           [h](const float& v) {
                                               if (auto* r = static_cast<RectTransform*>(h.get())) r->anchorMin({0.f, 1.f - v});
                                           },
                                           1.f, 0.4f);
        up->SetDelay(static_cast<float>(s - from) * 0.4f).SetTarget(this);
    }
}

}  // namespace qb
