#pragma once
// The power-up counts of the current profile and the spends the buttons ask for: a use raises
// the use intent that the power-up spend system answers (with the buy window when none is
// owned). It listens to the four button power-ups on the current profile, so the counters follow
// spends, purchases and rewards. Without contexts (tools, headless play) LocalPowerUps keeps
// counts of its own.
#include <array>

#include "core_game/powerups/power_up.h"
#include "model/profile/ProfileComponents.h"

namespace qb {

class Contexts;
class ProfileEntity;

class PowerUpsBehaviour final : public IPowerUpsSource,
                                public IPowerupHintListener,
                                public IPowerupUndoListener,
                                public IPowerupRandListener,
                                public IPowerupDrop3Listener {
public:
    /// Registers as listener on the current profile (none without one: the counts still read 0).
    explicit PowerUpsBehaviour(Contexts& contexts);
    /// Unregisters from the profile it listened to, when that entity is still alive.
    ~PowerUpsBehaviour() override;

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

    void OnPowerupHint(ProfileEntity* entity, int amount) override;
    void OnPowerupUndo(ProfileEntity* entity, int amount) override;
    void OnPowerupRand(ProfileEntity* entity, int amount) override;
    void OnPowerupDrop3(ProfileEntity* entity, int amount) override;

    /// The profile entity listened to (null when none).
    const ProfileEntity* listening() const { return _listening; }

private:
    void AddListeners();
    void RemoveListeners();

    Contexts& _contexts;
    ProfileEntity* _listening = nullptr;
    /// The entity's creation index when registered: a pooled entity reused for another profile
    /// carries a new one, and must not lose listeners that are not ours.
    int _listeningIndex = -1;
};

class LocalPowerUps final : public IPowerUpsSource {
public:
    std::array<int, 4> counts{3, 3, 3, 3};
    int GetNumber(int type) const override { return type >= 0 && type < 4 ? counts[static_cast<std::size_t>(type)] : 0; }
    bool AttemptUse(int type) override {
        if (type < 0 || type >= 4 || counts[static_cast<std::size_t>(type)] <= 0) return false;
        --counts[static_cast<std::size_t>(type)];
        RaiseChanged();
        return true;
    }
    /// Sets a count and tells the buttons.
    void Set(int type, int count) {
        if (type < 0 || type >= 4) return;
        counts[static_cast<std::size_t>(type)] = count;
        RaiseChanged();
    }
};

}  // namespace qb
