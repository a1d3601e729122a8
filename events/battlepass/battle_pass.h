#pragma once
// The season's arithmetic over its layout (stages reached by keys, the bank after the last stage)
// and the lookups of the season entity and the player's key and ticket counters.
#include <string>

#include "events/battlepass/battle_pass_settings.h"

namespace qb {

class ProfileContext;
class ProfileEntity;
struct BattlePassComponent;

/// Stage and bank arithmetic of one layout; integer divisions by 0 give 0.
class BattlePassLadder {
public:
    explicit BattlePassLadder(const IBattlePassSettings* layout) : _layout(layout) {}
    explicit BattlePassLadder(const BattlePassComponent& pass);

    int StageCount() const { return _layout ? _layout->StageCount() : 0; }
    /// The highest stage whose TotalKeys <= keys; -1 when none.
    int GetStageByKeys(int keys) const;
    bool IsStageCompleted(int stage, int keys) const;
    /// Keys reach the last stage.
    bool IsStageMax(int keys) const;
    int KeysToStartBank() const;
    int GetBankKeys(int keys) const;
    int GetBankStage(int keys) const;
    bool IsBankMax(int keys) const;

private:
    const IBattlePassSettings* _layout;
};

/// The season: the one profile entity with `BattlePass`.
struct BattlePass {
    static constexpr const char* kType = "battlepass";

    /// The season entity; none when no season exists.
    static ProfileEntity* Entity(ProfileContext& profile);
    static ProfileEntity* Entity();
    /// Keys of the current profile entity (0 without one).
    static int Keys(ProfileContext& profile);
    static int Keys();
    /// The keys the screens last showed (0 without a season).
    static int KeysShown(ProfileContext& profile);
    static int KeysShown();
    /// The current profile entity holds a gold ticket.
    static bool IsGold(ProfileContext& profile);
    static bool IsGold();
    /// The entity flagged "LastBattlePassData" (made when missing).
    static ProfileEntity* GetLastDataEntity(ProfileContext& profile);
    /// Rewards the badge counts: reached and not taken (gold ones only with the gold pass), and
    /// the full bank for a gold player.
    static int CountAvailableRewards(ProfileContext& profile);
    /// The keys reached a stage the screen has not played yet (the season is Active).
    static bool NewStageOpened(ProfileContext& profile);
};

}  // namespace qb
