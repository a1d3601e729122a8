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

#include <optional>

#include "platform/engine/object.h"

namespace qb::engine {
class CanvasGroup;
class CloneMap;
class GameObject;
class RectTransform;
class Transform;
}

namespace qb {

/// The settings asset as read once; it also keeps this run's pool of layouts.
LevelWinUISettingsSO& LevelWinSettings();
/// Drops the run's pool and its last layout, so that the next run in the process deals as a
/// fresh start does.
void ForgetLevelWinDeal();

class ProfileEntity;
class RewardPlate;

/// One tile of the field. A reward tile shows its goods on its reward plate, from which they
/// fly when the tile is taken.
class UILevelWinTile : public engine::Behaviour {
public:
    std::vector<LevelWinUISettingsSO::WeightedReward> _fixedRewards;
    float _upAutoCollectAnimTime = 0.2f, _upAnimTime = 0.25f, _fallAnimTime = 0.5f;
    engine::Handle<RewardPlate> _plate;

    virtual bool HasReward() const { return true; }
    /// Shows the goods on the plate; the amount only when above 1.
    void SetReward(const WithGoodsItem& item);
    /// A reward of the goods from "win_level_minigame", bound to the plate so that they fly
    /// from it; null without a reward.
    ProfileEntity* GiveReward();
    /// From the tile's own list when it has one.
    bool TryGetFixedReward(WithGoodsItem& out) const;
    void SetTop(bool top) { _top = top; }
    bool IsTop() const { return _top; }
    /// Half way up: a question mark turns over and shows its goods.
    virtual void Flip() {}
    const std::optional<WithGoodsItem>& rewardItem() const { return _rewardItem; }
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "UILevelWinTile"; }

protected:
    std::optional<WithGoodsItem> _rewardItem;
    bool _top = false;
};

/// An ad tile: no goods; it goes for a watched rewarded ad.
class UILevelWinTileAds final : public UILevelWinTile {
public:
    engine::Handle<engine::CanvasGroup> _mark;
    bool HasReward() const override { return false; }
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "UILevelWinTileAds"; }
};

/// A question-mark tile: its goods show only once it is taken and turns over.
class UILevelWinTilleQuestionMark final : public UILevelWinTile {
public:
    std::vector<engine::Handle<engine::GameObject>> _forwards;
    std::vector<engine::Handle<engine::GameObject>> _backwards;
    void Flip() override;
    bool flipped() const { return _flipped; }
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "UILevelWinTilleQuestionMark"; }

private:
    bool _flipped = false;
};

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
    /// Tile i as built (child order); null once it has gone.
    UILevelWinTile* tile(int i) const;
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
