/*
 * Turns a number of keys into what the keys bar shows, either at once (KeysBarAt) or as a timed
 * list of steps between two key counts (PlanKeysBar). Both ask BattlePassLadder for stages and
 * bank stages and touch no UI.
 */
#include "events/battlepass/battle_pass_keys_bar.h"

#include <algorithm>

namespace qb {

KeysBarLook KeysBarAt(const IBattlePassSettings& layout, int keys) {
    BattlePassLadder ladder(&layout);
    KeysBarLook look;
    look.bank = ladder.IsStageMax(keys);
    // Clamped so that a negative stage from the ladder still gives a valid index for Stage below.
    look.stage = std::max(ladder.GetStageByKeys(keys), 0);
    if (!look.bank) {
        if (layout.StageCount() == 0) return look;
        look.value = keys - layout.Stage(look.stage).TotalKeys();
        look.maximum = layout.Stage(look.stage).NextStageKeys();
        return look;
    }
    look.full = ladder.IsBankMax(keys);
    look.maximum = layout.BankKeysPerStage();
    // Keys inside the current bank stage: with 10 keys per stage, 23 bank keys and bank stage 2,
    // the value is 3. A full bank shows the maximum instead.
    look.value = look.full ? look.maximum : ladder.GetBankKeys(keys) - ladder.GetBankStage(keys) * look.maximum;
    return look;
}

KeysBarPlan PlanKeysBar(const IBattlePassSettings& layout, int shown, int keys, float fillTime, float plateTime) {
    KeysBarPlan plan;
    if (shown >= keys || layout.StageCount() == 0) return plan;
    using Kind = KeysBarStep::Kind;
    BattlePassLadder ladder(&layout);
    // Stage and bank stage rises together. With fillTime 0.5 and 8 rises, 4 s exceeds 2 s, so each
    // fill takes 0.25 s.
    const int n = (ladder.GetStageByKeys(keys) - ladder.GetStageByKeys(shown)) +
                  (ladder.GetBankStage(keys) - ladder.GetBankStage(shown));
    // Many steps share about 2 s between them.
    const float T = n > 0 && fillTime * static_cast<float>(n) > 2.f ? 2.f / static_cast<float>(n) : fillTime;
    plan.stepTime = T;
    // Plates start before the fill ends: at 0.3 s a plate begins 0.18 s early and ends 0.12 s
    // after it, which is why length takes the later end.
    const float early = 0.6f * plateTime;
    float t = 0.f;
    auto add = [&plan](KeysBarStep step) {
        plan.length = std::max(plan.length, step.at + step.time);
        plan.steps.push_back(step);
    };
    const int count = layout.StageCount();
    for (int i = 0; i < count; ++i) {
        const int total = layout.Stage(i).TotalKeys();
        const int next = layout.Stage(i).NextStageKeys();
        // Leaves out stages already passed at `shown`, not yet reached by `keys`, or without a
        // next stage to fill towards.
        if (shown >= total + next || keys < total || next < 1) continue;
        const int diff = keys - total;
        // A stage starting at 10 that needs 5 more keys, with 18 held, fills to 5 of 5; the stage
        // from 15 then fills to 3.
        add({Kind::Fill, t, T, std::min(diff, next), next, i});
        t += T;
        if (diff < next) continue;
        const int following = i + 1;
        if (following < count - 1) {
            add({Kind::StagePlate, t - early, plateTime, 0, 0, following});
            add({Kind::Reset, t, 0.f, 0, layout.Stage(following).NextStageKeys(), following});
        } else if (following == count - 1) {
            add({Kind::ToBank, t - early, plateTime, 0, 0, following});
            add({Kind::Reset, t, 0.f, 0, layout.BankKeysPerStage(), following});
        }
    }
    if (ladder.GetBankStage(keys) > ladder.GetBankStage(shown)) {
        const int g = ladder.GetBankKeys(shown), h = ladder.GetBankKeys(keys), P = layout.BankKeysPerStage();
        for (int j = 0; j < layout.BankStages(); ++j) {
            const int l = j * P;
            // With 10 keys per bank stage, going from 4 to 23 bank keys fills stages 0 and 1 to 10
            // and stage 2 to 3.
            if (g >= l + P) continue;
            if (h <= l) break;
            add({Kind::Fill, t, T, std::min(h - l, P), P, j});
            add({Kind::BankPunch, t + T - early, plateTime, 0, 0, j});
            t += T;
            if (h < l + P) continue;
            if (j < layout.BankStages() - 1) add({Kind::Reset, t, 0.f, 0, P, j});
            else add({Kind::Full, t, 0.f, P, P, j});
        }
    }
    plan.length = std::max(plan.length, t);
    return plan;
}

}  // namespace qb
