#pragma once
// The level-win mini game on the celebration panel: a hand-made layout of tiles, some covering
// others. A tile on top pays its goods when tapped ("win_level_minigame"); an ad tile goes for
// a watched rewarded ad; a question-mark tile hides its goods until it is taken. The continue
// button takes every reward tile that comes on top; the game reports once when it is over.
#include <functional>
#include <string>
#include <vector>

#include "economy/minigame/level_win_rules.h"
#include "platform/engine/component.h"

namespace qb::engine {
class RectTransform;
class Transform;
}

namespace qb {

/// The settings asset as read once; it also keeps this run's pool of layouts.
LevelWinUISettingsSO& LevelWinSettings();

class UILevelWinField final : public engine::Behaviour {
public:
    static constexpr const char* kAdsPlacement = "rewardedLevelWin";
    static constexpr const char* kRewardSource = "win_level_minigame";

    /// Deals a layout for the player's permanent level, fills and fits it and builds its tiles
    /// under holder. Null (logged) when no layout can be loaded.
    static UILevelWinField* CreateField(engine::RectTransform* holder, int permLevel);

    /// Starts the game: onTilesEmpty runs once when it is over. In the player's first game
    /// ever a hand points at the first reward tile on top.
    void Create(std::function<void()> onAppear, std::function<void()> onTilesEmpty);
    /// The continue button: takes every reward tile on top, pass after pass, then ends.
    void CollectAllRewards();
    /// A player's tap on tile i (child order).
    void Tap(int i);

    const std::string& levelName() const { return _levelName; }
    int countAds() const { return _countAds; }
    bool ended() const { return _ended; }
    int tilesLeft() const;
    bool IsTop(int i) const { return i >= 0 && i < static_cast<int>(_top.size()) && _top[i]; }
    const std::vector<level_win::FilledTile>& filled() const { return _filled; }
    /// Tiles are still coming in (taps wait for them).
    bool Appearing() const;
    /// Seconds until the taken tiles still in the air have fallen.
    float FlyingFor() const;
    /// Shakes started on covered tiles.
    int shakes() const { return _shakes; }
    /// The tile the first-time hand points at (-1 while no hand shows).
    int handAt() const { return _handAt; }
    std::string TypeName() const override { return "UILevelWinField"; }

private:
    void Take(int i);
    void Shake(int i);
    /// The flying copy of tile i (null without the tile).
    engine::Transform* FlyAway(int i, float delay);
    void UpdateTiles();
    void InvokeOnTilesEmpty();
    void HideHand();

    std::string _levelName;
    std::vector<LevelWinTileDef> _tiles;
    std::vector<level_win::FilledTile> _filled;
    std::vector<bool> _active;
    std::vector<bool> _top;
    std::function<void()> _onTilesEmpty;
    int _countAds = 0;
    bool _ended = false;
    bool _collecting = false;
    bool _adPending = false;
    int _handAt = -1;
    int _shakes = 0;
    int _collected = 0;
};

}  // namespace qb
