#pragma once
// The level widget of the level-start windows: the number of the level about to be played,
// following the player's level while shown. A level past its pack's last one is a repeat pick:
// the title then shows no number.
#include <optional>
#include <string>

#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"

namespace qb {

/// What the widget shows: the level's number (-1 for none), its pack, and whether it lies past
/// the pack's last level.
struct CurrentLevelTitle {
    int index = -1;
    std::optional<std::string> pack;
    bool random = false;
};

class CurrentLevelController final : public engine::Behaviour, public IPermLevelListener {
public:
    /// With a current player who has a level: follows it from now on.
    void OnEnable() override;
    void OnDisable() override;
    void OnPermLevel(ProfileEntity* entity, int value) override;
    /// Shows a level; a pending level start names the level instead.
    void SetLevelNumber(int levelIndex, const std::optional<std::string>& levelPack);
    /// The level lies past its pack's last level. A missing pack name (or the classic pack) is
    /// the default pack, whose last level the core scene's options give; without those options,
    /// or for another pack, nothing is off limits.
    static bool IsOffLimits(const std::optional<std::string>& packName, int levelIndex);

    const CurrentLevelTitle& title() const { return title_; }
    std::string TypeName() const override { return "CurrentLevelController"; }

private:
    void StopListening();
    ProfileEntity* listening_ = nullptr;
    CurrentLevelTitle title_;
};

}  // namespace qb
