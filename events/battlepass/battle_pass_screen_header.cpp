// The screen's header: the keys bar and the new keys counting in.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// Returns how long the whole animation runs, in seconds, so that a caller can wait for it, or 0
// with nothing drawn when there is no season, no layout or no new key. The screen is first redrawn
// at the old count; the bar, the bank, the rows and the count then run side by side, and the
// longest of them decides the result.
float UIBattlePassScreenController::PlayNewKeys(int shown, int keys) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config || shown >= keys) return 0.f;
    BattlePassLadder ladder(season->battlePass());
    const int from = std::max(ladder.GetStageByKeys(shown), 0);
    // Both stages are raised to at least 0 before they are subtracted. Going from stage 2 to stage
    // 4 makes the time below (4 - 2 + 2) * 0.4 = 1.6 s; staying within one stage gives 0.6 s.
    const int to = std::max(ladder.GetStageByKeys(keys), 0);
    // 0.4 s for each stage reached, the keys bar filling all along; at least a short count.
    const float seconds = to > from ? static_cast<float>(to - from + 2) * 0.4f : 0.6f;
    Transform* view = gameObject()->transform()->Find("Scroll");
    Handle<ScrollRect> scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    const float start = scroll.get() ? scroll->verticalNormalizedPosition() : 1.f;
    const float end = to > from ? StageScrollPosition(to) : start;
    // The old count is put back first: the count's setter below compares against _drawnKeys to
    // tell whether another whole key has come.
    _drawnKeys = shown;
    Redraw();
    const float bar = std::max(PlayKeysBar(shown, keys), PlayBank(shown, keys, to > from ? seconds : 0.f));
    if (to > from) AnimateRows(from, to);
    // The setter can run after this call has returned, so it holds a handle and looks the
    // controller up on each run instead of keeping a bare pointer.
    Handle<UIBattlePassScreenController> self(this);
    auto count = tween::Tweens::To<float>([shown] { return static_cast<float>(shown); },
                                          [self, shown, keys, scroll, start, end](const float& v) {
                                              UIBattlePassScreenController* c = self.get();
                                              if (!c) return;
                                              // The tween ends half a key beyond the target, so
                                              // cutting to int still reaches the last key if the
                                              // float falls slightly short, and the clamp takes
                                              // off the excess. From 10 to 13 keys the value runs
                                              // up to 13.5; at 12.7 the count is 12 and t is 0.9.
                                              const int now = std::clamp(static_cast<int>(v), shown, keys);
                                              const float t = keys > shown ? static_cast<float>(v - shown) / static_cast<float>(keys - shown) : 1.f;
                                              if (ScrollRect* r = scroll.get(); r && end != start)
                                                  r->verticalNormalizedPosition(start + (end - start) * std::clamp(t, 0.f, 1.f));
                                              // The list scrolls on every update, but the redraw
                                              // waits for a new whole key.
                                              if (now == c->_drawnKeys) return;
                                              // The reached stages are found between the old and
                                              // the new count, so this has to come before
                                              // _drawnKeys is overwritten.
                                              c->PopReachedStages(c->_drawnKeys, now);
                                              c->_drawnKeys = now;
                                              c->Redraw();
                                          },
                                          static_cast<float>(keys) + 0.5f, seconds);
    count->SetEase(tween::Ease::Linear).SetTarget(this);
    if (!ladder.IsStageMax(keys) || !scroll.get()) return std::max(seconds, bar);
    // The last stage reached: after the rows the list goes on down to the bank.
    const float rowsEnd = to > from ? seconds : 0.f;
    auto down = tween::Tweens::To<float>([scroll] { return scroll.get() ? scroll->verticalNormalizedPosition() : 0.f; },
                                         [scroll](const float& v) {
                                             if (ScrollRect* r = scroll.get()) r->verticalNormalizedPosition(v);
                                         },
                                         0.f, 0.5f);
    // The count tween writes the same scroll position while rows are climbed, so this one is
    // delayed until that has ended. With no row climbed the count leaves the scroll alone and the
    // delay is 0.
    down->SetEase(tween::Ease::InOutCubic).SetDelay(rowsEnd).SetTarget(this);
    // With 1.6 s of rows the scroll to the bank ends at 2.1 s, which is the result unless the bar
    // or the bank takes longer.
    return std::max({seconds, rowsEnd + 0.5f, bar});
}

// Draws the bar at rest for a key count. Without a layout it draws a default KeysBarLook.
void UIBattlePassScreenController::DrawKeysBar(int keys) {
    Transform* root = gameObject()->transform();
    ProfileEntity* season = BattlePass::Entity(Profile());
    const IBattlePassSettings* layout = season ? season->battlePass().config.get() : nullptr;
    // Keys gathered towards the next stage, then, on the diamond plate, towards the next bank stage.
    const KeysBarLook look = layout ? KeysBarAt(*layout, keys) : KeysBarLook{};
    SetText(root, "Header/KeysBar/Stage", std::to_string(look.stage));
    SetText(root, "Header/KeysBar/Text", look.full ? T("keys_full") : T("keys_progress", {look.value, look.maximum}));
    // A maximum of 0 gives an empty bar instead of a division by zero; 3 keys of 12 give 0.25.
    SetFill(root, "Header/KeysBar/Fill",
            look.full ? 1.f : (look.maximum > 0 ? static_cast<float>(look.value) / look.maximum : 0.f));
    // Scale, alpha and the active flag are all set again because the punches and the fade of
    // PlayKeysBar change them, and an animation cut short would leave them halfway.
    EachStagePlatePart(root, [&look](Transform* t) {
        t->localScale({1.f, 1.f, 1.f});
        SetAlpha(t, look.bank ? 0.f : 1.f);
        t->gameObject()->SetActive(!look.bank);
    });
    if (Transform* diamond = root->Find("Header/KeysBar/Diamond")) {
        diamond->localScale({1.f, 1.f, 1.f});
        SetAlpha(diamond, look.bank ? 1.f : 0.f);
        diamond->gameObject()->SetActive(look.bank);
    }
}

// Turns the steps planned by PlanKeysBar into one tween sequence and returns the plan's length.
// With no layout or no steps it returns 0 and leaves both the bar and _barPlaying untouched.
float UIBattlePassScreenController::PlayKeysBar(int shown, int keys) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    const IBattlePassSettings* layout = season ? season->battlePass().config.get() : nullptr;
    if (!layout) return 0.f;
    const KeysBarPlan plan = PlanKeysBar(*layout, shown, keys);
    if (plan.steps.empty()) return 0.f;
    DrawKeysBar(shown);
    _barPlaying = true;
    Transform* root = gameObject()->transform();
    Handle<Transform> bar = root->Find("Header/KeysBar/Fill");
    Handle<Text> text = Label(root, "Header/KeysBar/Text");
    Handle<Text> number = Label(root, "Header/KeysBar/Stage");
    Handle<Transform> diamond = root->Find("Header/KeysBar/Diamond");
    std::vector<Handle<Transform>> plate;
    EachStagePlatePart(root, [&plate](Transform* t) { plate.emplace_back(t); });
    // The bar's value in keys, and the keys it counts to.
    auto state = std::make_shared<std::pair<float, int>>(0.f, 1);
    {
        const KeysBarLook look = KeysBarAt(*layout, shown);
        *state = {static_cast<float>(look.value), std::max(look.maximum, 1)};
    }
    // The text shows the rounded value while the fill follows the exact one: 7.6 of 20 reads as 8,
    // with the anchor at 0.38. The division relies on every write to the maximum keeping it at 1
    // or more.
    auto show = [bar, text, state] {
        const int value = static_cast<int>(std::nearbyint(state->first));
        if (Text* t = text.get()) t->text(T("keys_progress", {value, state->second}));
        if (auto* r = static_cast<RectTransform*>(bar.get()))
            r->anchorMax({std::clamp(state->first / static_cast<float>(state->second), 0.f, 1.f), 1.f});
    };
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    using Kind = KeysBarStep::Kind;
    const float c = 0.3f;
    for (const KeysBarStep& step : plan.steps) {
        switch (step.kind) {
            case Kind::Fill: {
                const int maximum = std::max(step.maximum, 1);
                const float to = static_cast<float>(step.value);
                auto fill = tween::Tweens::To<float>([state] { return state->first; },
                                                     [state, show](const float& v) {
                                                         state->first = v;
                                                         show();
                                                     },
                                                     to, step.time);
                fill->SetEase(tween::Ease::Linear);
                // The maximum changes when this fill starts, not here in the loop: all steps are
                // built before the first one plays, so the last maximum would otherwise apply to
                // the whole animation.
                fill->OnStart([state, maximum] { state->second = maximum; });
                seq->Insert(step.at, fill);
                break;
            }
            case Kind::Reset:
                seq->InsertCallback(step.at, [state, show, step] {
                    *state = {0.f, std::max(step.maximum, 1)};
                    show();
                });
                break;
            case Kind::Full:
                // Writes the label and the anchor directly and leaves the shared state as it is,
                // so a later step that calls show() replaces the full look.
                seq->InsertCallback(step.at, [bar, text] {
                    if (Text* t = text.get()) t->text(T("keys_full"));
                    if (auto* r = static_cast<RectTransform*>(bar.get())) r->anchorMax({1.f, 1.f});
                });
                break;
            case Kind::StagePlate: {
                seq->Insert(step.at, PunchScale(plate, 0.3f, step.time));
                const int n = step.stage;
                // The number changes halfway through the punch: a step at 1.0 s lasting 0.3 s
                // swaps it at 1.15 s.
                seq->InsertCallback(step.at + step.time * 0.5f, [number, n] {
                    if (Text* t = number.get()) t->text(std::to_string(n));
                });
                break;
            }
            case Kind::ToBank: {
                // The stage plate gives way to the diamond plate.
                if (Transform* d = diamond.get()) {
                    // This runs while the sequence is being built, ahead of the step's own time;
                    // alpha 0 keeps the active diamond invisible until the fade.
                    d->gameObject()->SetActive(true);
                    SetAlpha(d, 0.f);
                }
                seq->Insert(step.at, PunchScale(plate, 0.3f, step.time));
                seq->Insert(step.at, PunchScale({diamond}, 0.3f, step.time));
                auto fade = tween::Tweens::To<float>([] { return 0.f; },
                                                     [plate, diamond](const float& k) {
                                                         // One value drives both sides of the cross-fade: at
                                                         // 0.25 the plate has alpha 0.75 and the diamond
                                                         // 0.25.
                                                         for (const Handle<Transform>& h : plate) SetAlpha(h.get(), 1.f - k);
                                                         SetAlpha(diamond.get(), k);
                                                     },
                                                     1.f, step.time);
                // The plate is switched off only once it has faded out; DrawKeysBar switches it on
                // again for a count outside the bank.
                fade->OnComplete([plate] {
                    for (const Handle<Transform>& h : plate)
                        if (Transform* x = h.get()) x->gameObject()->SetActive(false);
                });
                seq->Insert(step.at, fade);
                break;
            }
            case Kind::BankPunch:
                // This punch lasts a fixed 0.3 s and does not use the step's own time.
                seq->Insert(step.at, PunchScale({diamond}, 0.3f, c));
                break;
        }
    }
    return plan.length;
}

}  // namespace qb
