#pragma once
// The keys bar's play from the keys the screen showed last to the keys held now: the bar fills
// stage by stage (then bank stage by bank stage), the stage plate punches to each new number, it
// fades into the diamond plate when the last stage is reached, and the diamond plate punches as
// each bank stage fills. One step lasts 0.5 s, less when there are many, so that the whole play
// stays near 2 s.
#include <vector>

#include "events/battlepass/battle_pass.h"

namespace qb {

struct KeysBarStep {
    enum class Kind {
        Fill,       ///< the bar moves to value of maximum over `time`
        Reset,      ///< the bar restarts at 0 of maximum
        StagePlate, ///< the stage plate punches; its number becomes `stage` halfway
        ToBank,     ///< the stage plate fades into the diamond plate
        BankPunch,  ///< the diamond plate punches
        Full,       ///< the bar is full: every bank stage is complete
    };
    Kind kind = Kind::Fill;
    float at = 0.f;
    float time = 0.f;
    int value = 0;
    int maximum = 0;
    int stage = 0;
};

struct KeysBarPlan {
    std::vector<KeysBarStep> steps;
    /// The length of one fill step.
    float stepTime = 0.f;
    /// When the last step has ended; 0 when nothing plays.
    float length = 0.f;
};

/// The bar's look for a number of keys, all at once.
struct KeysBarLook {
    bool bank = false;  ///< the diamond plate replaces the stage plate
    bool full = false;  ///< every bank stage complete
    int stage = 0;
    int value = 0;
    int maximum = 0;
};

KeysBarLook KeysBarAt(const IBattlePassSettings& layout, int keys);

/// The play from `shown` to `keys`; `fillTime` is one step, `plateTime` one plate punch.
KeysBarPlan PlanKeysBar(const IBattlePassSettings& layout, int shown, int keys, float fillTime = 0.5f,
                        float plateTime = 0.3f);

}  // namespace qb
