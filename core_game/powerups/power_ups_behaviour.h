#pragma once
// The power-up counts of the current profile and the spends the buttons ask for: a use raises
// the use intent that the power-up spend system answers (with the buy window when none is
// owned). Without contexts (tools, headless play) LocalPowerUps keeps counts of its own.
#include <array>

#include "core_game/powerups/power_up.h"

namespace qb {

class Contexts;

class PowerUpsBehaviour final : public IPowerUpsSource {
public:
    explicit PowerUpsBehaviour(Contexts& contexts) : _contexts(contexts) {}
    int GetNumber(int type) const override;
    /// Forced: an empty count still raises the intent, so the buy window opens.
    bool AttemptUse(int type) override;
    int GetUndoNumber() const { return GetNumber(0); }
    int GetReshuffleNumber() const { return GetNumber(1); }
    int GetHintNumber() const { return GetNumber(2); }
    int GetDrop3Number() const { return GetNumber(3); }
    /// Not forced: with no extra slot owned nothing happens.
    bool ExtraSlotAtStart();
    bool AttemptUseExtraSlot() { return true; }

private:
    Contexts& _contexts;
};

class LocalPowerUps final : public IPowerUpsSource {
public:
    std::array<int, 4> counts{3, 3, 3, 3};
    int GetNumber(int type) const override { return type >= 0 && type < 4 ? counts[static_cast<std::size_t>(type)] : 0; }
    bool AttemptUse(int type) override {
        if (type < 0 || type >= 4 || counts[static_cast<std::size_t>(type)] <= 0) return false;
        --counts[static_cast<std::size_t>(type)];
        return true;
    }
};

}  // namespace qb
