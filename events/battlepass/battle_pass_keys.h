#pragma once
// The pass's key counter: the goods counter of the battle-pass keys. Keys won fly into it and it
// counts them up as they land. It stands on the battle-pass button (which comes beside the level's
// celebration when the level pays keys) and on the pass's header.
#include "ui/goods/goods_counters.h"

namespace qb {

class IUIFrame;

class BattlePassKeyController final : public GoodsItemEffectBehaviour {
public:
    /// `showsValue` false: a landing place only, for a label its screen draws itself.
    explicit BattlePassKeyController(bool showsValue = true);
    std::string TypeName() const override { return "BattlePassKeyController"; }
};

/// Beside the celebration of a level that pays battle-pass keys: the battle-pass button comes up
/// to catch them (shown true), and goes again with the celebration (shown false).
void ShowKeyCounterBesideCelebration(IUIFrame& frame, bool shown);

}  // namespace qb
