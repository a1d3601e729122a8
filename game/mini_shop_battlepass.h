#pragma once
// The strip's battle-pass panel in the game: the live events tell the shop library when the gold
// pass is on sale and open its buy panel on a press.
namespace qb {

class ProfileContext;

/// A season runs and the player does not hold the gold pass.
bool GoldPassOnSale(ProfileContext& profile);
/// Hands the rule and the press to the mini-shop strip.
void InstallMiniShopBattlePass();

}  // namespace qb
