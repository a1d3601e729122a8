// The diamond bank below the last stage.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// Paints the bank at rest for the given key count, which may be the shown count rather than the
// real one, as PlayBank relies on. The collected flag takes priority over the locked and filling
// texts.
void UIBattlePassScreenController::DrawBank(int keys) {
    Transform* root = gameObject()->transform();
    ProfileEntity* season = BattlePass::Entity(Profile());
    const BattlePassComponent* pass = season ? &season->battlePass() : nullptr;
    const IBattlePassSettings* layout = pass ? pass->config.get() : nullptr;
    if (!layout) return;
    BattlePassLadder ladder(layout);
    const bool gold = BattlePass::IsGold(Profile());
    const bool open = ladder.IsStageMax(keys);
    // Diamonds grow by whole bank stages and are capped by the bank's total. At bank stage 3 with
    // 50 per stage this is 150, or 120 if the total is 120.
    const int diamonds = std::min(layout->BankDiamonds(), ladder.GetBankStage(keys) * layout->BankDiamondsPerStage());
    std::string text;
    if (pass->_bankCollected) text = T("bank_collected");
    else if (!open) text = T(gold ? "bank_locked_gold" : "bank_locked", {layout->BankDiamonds()});
    else text = T(gold ? "bank_filling_gold" : "bank_filling", {layout->BankKeysPerStage(), layout->BankDiamondsPerStage()});
    SetText(root, "Scroll/Content/Bank/Text", text);
    SetText(root, "Scroll/Content/Bank/Progress", T("bank_progress", {diamonds, layout->BankDiamonds()}));
    // A layout with no bank diamonds draws an empty bar instead of dividing by zero.
    SetFill(root, "Scroll/Content/Bank/Bar/Fill",
            layout->BankDiamonds() > 0 ? static_cast<float>(diamonds) / layout->BankDiamonds() : 0.f);
    SetText(root, "Scroll/Content/Bank/Safe", pass->_bankCollected ? kSafeOpened : kSafe);
    // PlayBank shrinks the lock to scale 0 before hiding it, so the scale is restored here;
    // otherwise a lock shown again would have no size.
    if (Transform* lock = root->Find("Scroll/Content/Bank/Lock")) lock->localScale({1.f, 1.f, 1.f});
    SetActive(gameObject(), "Scroll/Content/Bank/Lock", !open);
    // The unlock animation squeezes and fades the bar and progress, and PlayBankCollected fades
    // all three parts to nothing. Scale and alpha are reset here, so that visibility depends only
    // on the SetActive calls below.
    for (const char* part : {"Scroll/Content/Bank/Bar", "Scroll/Content/Bank/Progress", "Scroll/Content/Bank/Collect"})
        if (Transform* t = root->Find(part)) {
            t->localScale({1.f, 1.f, 1.f});
            SetAlpha(t, 1.f);
        }
    SetActive(gameObject(), "Scroll/Content/Bank/Bar", open && !pass->_bankCollected);
    SetActive(gameObject(), "Scroll/Content/Bank/Progress", open && !pass->_bankCollected);
    // This uses the stored shown keys, not the keys argument, so the button appears under the same
    // condition that OnClickBankCollect accepts.
    SetActive(gameObject(), "Scroll/Content/Bank/Collect", open && !pass->_bankCollected && ladder.IsBankMax(pass->_keysShown));
}

// Animates the bank from the shown keys to the new ones and returns the time at which its last
// step ends, counted from now and including the pause. It returns 0 when there is nothing to play:
// no layout, a bank already collected, or no unlock and no new bank stage. When it does play, it
// leaves _bankPlaying set on return.
float UIBattlePassScreenController::PlayBank(int shown, int keys, float pause) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    const BattlePassComponent* pass = season ? &season->battlePass() : nullptr;
    const IBattlePassSettings* layout = pass ? pass->config.get() : nullptr;
    if (!layout || pass->_bankCollected) return 0.f;
    BattlePassLadder ladder(layout);
    // True only when this key gain crosses the last stage, so the lock opens once and not on later
    // gains.
    const bool unlock = ladder.IsStageMax(keys) && !ladder.IsStageMax(shown);
    const int perStage = layout->BankDiamondsPerStage();
    const int maximum = layout->BankDiamonds();
    // Both ends are counted in diamonds of completed bank stages. With 50 per stage, going from
    // bank stage 1 to 3 plays 50 to 150; keys gained inside one bank stage change neither end.
    const int from = std::min(maximum, ladder.GetBankStage(shown) * perStage);
    const int to = std::min(maximum, ladder.GetBankStage(keys) * perStage);
    if (!unlock && to <= from) return 0.f;
    Transform* root = gameObject()->transform();
    // The old state is drawn first, so that the animation starts from what the player last saw and
    // not from the new totals.
    DrawBank(shown);
    _bankPlaying = true;
    // The callbacks run after this method has returned, so they hold handles and look the object
    // up again on each step in place of keeping raw pointers.
    Handle<Transform> lock = root->Find("Scroll/Content/Bank/Lock");
    Handle<Transform> bar = root->Find("Scroll/Content/Bank/Bar");
    Handle<Transform> fill = root->Find("Scroll/Content/Bank/Bar/Fill");
    Handle<Transform> progress = root->Find("Scroll/Content/Bank/Progress");
    Handle<Transform> collect = root->Find("Scroll/Content/Bank/Collect");
    Handle<Text> label = Label(root, "Scroll/Content/Bank/Progress");
    const float grow = 0.5f;
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendInterval(pause);
    // The running start time of the next step. Each block inserts its tweens at t and then moves t
    // on by their length, so unlock, count and button follow one another.
    float t = pause;
    if (unlock) {
        // The lock swells and pops; the bar grows in from the left, fading in.
        SetText(root, "Scroll/Content/Bank/Text",
                T(BattlePass::IsGold(Profile()) ? "bank_filling_gold" : "bank_filling", {layout->BankKeysPerStage(), perStage}));
        // DrawBank has just hidden these parts because the shown keys were still below the last
        // stage. They are switched on fully transparent, so that they do not flash up before their
        // turn.
        for (const Handle<Transform>& h : {bar, progress})
            if (Transform* x = h.get()) {
                x->gameObject()->SetActive(true);
                SetAlpha(x, 0.f);
            }
        if (Transform* x = collect.get()) x->gameObject()->SetActive(false);
        auto swell = tween::Tweens::To<float>([] { return 0.f; },
                                              [lock](const float& k) {
                                                  if (Transform* x = lock.get()) {
                                                      // k covers 0.45 s, so k * 0.45 is the time in
                                                      // seconds. The scale rises from 1 to 2 in the first
                                                      // 0.3 s and falls from 2 to 0 in the remaining 0.15
                                                      // s; both formulas give 2 where they meet, so there
                                                      // is no jump.
                                                      const float s = k < 0.3f / 0.45f
                                                                          ? 1.f + tween::Evaluate(tween::Ease::InOutSine, k * 0.45f / 0.3f)
                                                                          : 2.f * (1.f - tween::Evaluate(tween::Ease::InSine, (k - 0.3f / 0.45f) * 0.45f / 0.15f));
                                                      x->localScale({s, s, 1.f});
                                                  }
                                              },
                                              1.f, 0.45f);
        swell->SetEase(tween::Ease::Linear).OnComplete([lock] {
            if (Transform* x = lock.get()) x->gameObject()->SetActive(false);
        });
        seq->Insert(t, swell);
        auto in = tween::Tweens::To<float>([] { return 0.f; },
                                           [bar, progress](const float& k) {
                                               for (const Handle<Transform>& h : {bar, progress})
                                                   if (Transform* x = h.get()) {
                                                       // Width starts at 0.01 rather than 0, and alpha is
                                                       // already full once k reaches 0.3, so most of the
                                                       // growth is seen at full opacity.
                                                       x->localScale({std::max(k, 0.01f), 1.f, 1.f});
                                                       SetAlpha(x, std::min(1.f, k / 0.3f));
                                                   }
                                           },
                                           1.f, grow);
        // The 0.45 s offset is the length of the lock's swell, so the bar appears only when the
        // lock has gone. Changing one duration means changing the other.
        seq->Insert(t + 0.45f, in);
        t += 0.45f + grow;
    }
    if (to > from) {
        // The count lives in shared storage because the getter and the setter both need it after
        // this method returns: the getter supplies the starting value and the setter writes each
        // step back.
        auto value = std::make_shared<float>(static_cast<float>(from));
        auto count = tween::Tweens::To<float>([value] { return *value; },
                                              [value, fill, label, maximum](const float& v) {
                                                  *value = v;
                                                  // The fill is drawn by moving its right anchor, as a
                                                  // share of the bar: 75 of 300 diamonds puts it at
                                                  // 0.25. The clamp keeps the fill inside the bar.
                                                  if (auto* r = static_cast<RectTransform*>(fill.get()))
                                                      r->anchorMax({maximum > 0 ? std::clamp(v / maximum, 0.f, 1.f) : 0.f, 1.f});
                                                  if (Text* x = label.get())
                                                      x->text(T("bank_progress", {static_cast<int>(std::nearbyint(v)), maximum}));
                                              },
                                              static_cast<float>(to), 0.5f);
        count->SetEase(tween::Ease::Linear);
        seq->Insert(t, count);
        t += 0.5f;
        // The button is switched on inside the tween, so it stays hidden until the count has
        // finished. With a pause of 0.2 s, an unlock and a full bank, the returned time is 0.2 +
        // 0.95 + 0.5 + 0.5 = 2.15 s.
        if (to >= maximum) {
            // Full: the collect button fades in.
            auto button = tween::Tweens::To<float>([] { return 0.f; },
                                                   [collect](const float& k) {
                                                       if (Transform* x = collect.get()) {
                                                           x->gameObject()->SetActive(true);
                                                           SetAlpha(x, k);
                                                       }
                                                   },
                                                   1.f, 0.5f);
            seq->Insert(t, button);
            t += 0.5f;
        }
    }
    return t;
}

// Shows the opened safe at once, then fades out the bar, progress and button. _bankPlaying stays
// set until the fade completes.
void UIBattlePassScreenController::PlayBankCollected() {
    Transform* root = gameObject()->transform();
    SetText(root, "Scroll/Content/Bank/Safe", kSafeOpened);
    SetText(root, "Scroll/Content/Bank/Text", T("bank_collected"));
    std::vector<Handle<Transform>> going;
    for (const char* part : {"Scroll/Content/Bank/Bar", "Scroll/Content/Bank/Progress", "Scroll/Content/Bank/Collect"})
        if (Transform* t = root->Find(part)) going.emplace_back(t);
    _bankPlaying = true;
    Handle<UIBattlePassScreenController> self(this);
    auto fade = tween::Tweens::To<float>([] { return 1.f; },
                                         [going](const float& k) {
                                             for (const Handle<Transform>& h : going) SetAlpha(h.get(), k);
                                         },
                                         0.f, 0.3f);
    fade->SetDelay(0.3f).SetTarget(this);
    fade->OnComplete([self] {
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        // The flag is cleared before the redraw, so that Redraw already sees the bank as no longer
        // playing. The handle check covers a screen destroyed during the fade.
        c->_bankPlaying = false;
        c->Redraw();
    });
}

// A bank that is not full, or is already collected, ignores the tap. A full bank without the gold
// ticket leads to the purchase instead, and nothing is paid or marked.
void UIBattlePassScreenController::OnClickBankCollect() {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (!season || !season->battlePass().config) return;
    BattlePassComponent& pass = season->battlePass();
    if (pass._bankCollected || !BattlePassLadder(pass).IsBankMax(pass._keysShown)) return;
    if (!BattlePass::IsGold(profile)) {
        UI_BattlePass_Buy();
        return;
    }
    // The whole bank total is paid, since only a full bank gets this far. Payment and the
    // collected mark happen in the same call, before any animation, so the outcome does not depend
    // on the screen staying open.
    PayRewards(profile, {WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, pass.config->BankDiamonds())},
               gameObject()->transform()->Find("Scroll/Content/Bank/Collect"));
    pass.OnBankCollected();
    PlayBankCollected();
    Redraw();
}

}  // namespace qb
