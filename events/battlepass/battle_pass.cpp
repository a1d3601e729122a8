/*
 * Turns a key count into battle pass progress and answers the questions the button and the screen
 * ask about the season. The ladder holds only a pointer to the layout and works out stages and
 * bank from the keys passed in, so the same sums serve both the player's real keys and the keys
 * last shown. The lookups read the season entity for layout and progress, and the current profile
 * entity for keys and gold ticket. The reward count and the new-stage check combine the two.
 */
#include "events/battlepass/battle_pass.h"

#include <algorithm>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"

namespace qb {

// The ladder keeps a bare pointer taken from the config, so it must not outlive that config. A
// null config gives a ladder with no stages and an empty bank.
BattlePassLadder::BattlePassLadder(const BattlePassComponent& pass) : _layout(pass.config.get()) {}

int BattlePassLadder::GetStageByKeys(int keys) const {
    int stage = -1;
    // There is no early exit, so the last matching index wins, which is the highest reached stage.
    // With totals 5, 12 and 20, 13 keys give stage 1 and 4 keys give -1.
    for (int i = 0; i < StageCount(); ++i)
        if (_layout->Stage(i).TotalKeys() <= keys) stage = i;
    return stage;
}

bool BattlePassLadder::IsStageCompleted(int stage, int keys) const {
    return stage >= 0 && stage < StageCount() && keys >= _layout->Stage(stage).TotalKeys();
}

// The count check matters because KeysToStartBank returns 0 for an empty layout, which would
// otherwise make any non-negative key count look like the last stage.
bool BattlePassLadder::IsStageMax(int keys) const { return StageCount() > 0 && keys >= KeysToStartBank(); }

int BattlePassLadder::KeysToStartBank() const { return StageCount() > 0 ? _layout->Stage(StageCount() - 1).TotalKeys() : 0; }

int BattlePassLadder::GetBankKeys(int keys) const {
    if (!_layout) return 0;
    // Only keys beyond the last stage count, clamped between 0 and the bank's capacity. With the
    // last stage at 100 and 5 bank stages of 10 keys, 137 keys give 37 and 170 keys give 50.
    return std::min(_layout->BankStages() * _layout->BankKeysPerStage(), std::max(0, keys - KeysToStartBank()));
}

int BattlePassLadder::GetBankStage(int keys) const {
    if (!_layout) return 0;
    const int per = _layout->BankKeysPerStage();
    return std::min(_layout->BankStages(), std::max(0, per == 0 ? 0 : GetBankKeys(keys) / per));
}

bool BattlePassLadder::IsBankMax(int keys) const {
    if (!_layout) return false;
    const int per = _layout->BankKeysPerStage();
    return (per == 0 ? 0 : GetBankKeys(keys) / per) >= _layout->BankStages();
}

ProfileEntity* BattlePass::Entity(ProfileContext& profile) {
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::BattlePass()).GetEntities()) return e;
    return nullptr;
}
ProfileEntity* BattlePass::Entity() { return Entity(Contexts::sharedInstance().profile()); }

int BattlePass::Keys(ProfileContext& profile) {
    ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr;
    return current && current->hasBattlePassKey() ? current->battlePassKey().amount : 0;
}
int BattlePass::Keys() { return Keys(Contexts::sharedInstance().profile()); }

int BattlePass::KeysShown(ProfileContext& profile) {
    ProfileEntity* season = Entity(profile);
    return season ? season->battlePass()._keysShown : 0;
}
int BattlePass::KeysShown() { return KeysShown(Contexts::sharedInstance().profile()); }

bool BattlePass::IsGold(ProfileContext& profile) {
    ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr;
    return current && current->hasBattlePassTicket() && current->battlePassTicket().amount > 0;
}
bool BattlePass::IsGold() { return IsGold(Contexts::sharedInstance().profile()); }

ProfileEntity* BattlePass::GetLastDataEntity(ProfileContext& profile) {
    return ProfileFlags::GetOrCreate(profile, ProfileFlags::LastBattlePassData());
}

int BattlePass::CountAvailableRewards(ProfileContext& profile) {
    ProfileEntity* season = Entity(profile);
    if (!season || !season->battlePass().config) return 0;
    const BattlePassComponent& pass = season->battlePass();
    BattlePassLadder ladder(pass);
    const int keys = Keys(profile);
    const bool gold = IsGold(profile);
    int count = 0;
    for (int i = 0; i < ladder.StageCount(); ++i) {
        if (!ladder.IsStageCompleted(i, keys)) continue;
        if (!pass.IsCollected(i, false)) ++count;
        if (gold && !pass.IsCollected(i, true)) ++count;
    }
    // The bank is tested against the shown keys, not the real ones, the same test that DrawBank
    // and OnClickBankCollect use, so the badge and the collect button agree.
    if (!pass._bankCollected && gold && ladder.IsBankMax(pass._keysShown)) ++count;
    return count;
}

bool BattlePass::NewStageOpened(ProfileContext& profile) {
    ProfileEntity* season = Entity(profile);
    if (!season || !season->hasCompetitionState() || !season->competitionState().IsActive()) return false;
    if (!season->battlePass().config) return false;
    const IBattlePassSettings& layout = *season->battlePass().config;
    const int keys = Keys(profile);
    const int shown = season->battlePass()._keysShown;
    if (keys <= shown) return false;
    // The first pass over lower totals moves reached up to the stage already shown; a later stage
    // within the real keys is then new. With totals 0, 10 and 20 and 4 keys shown, 12 keys give
    // true at stage 1, while 9 keys give false.
    int reached = 0;
    for (int i = 0; i < layout.StageCount(); ++i) {
        const int total = layout.Stage(i).TotalKeys();
        if (total <= shown) reached = i;
        else if (i > reached && total <= keys) return true;
    }
    return false;
}

}  // namespace qb
