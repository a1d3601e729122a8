#pragma once
// The level-win mini game's rules: which hand-made layout the player gets (dealt without
// repeats from the layouts of the player's level window), which tile covers which, how many ad
// tiles lie above each tile, each reward tile's goods by that count, the question-mark tiles,
// and the fit and quarter turn of the layout in its holder.
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/goods/with_goods_item.h"

namespace qb {

class Rand;

/// One tile of a layout, in the layout's child order (the last child is drawn on top).
struct LevelWinTileDef {
    enum class Kind { Reward, Ads };
    struct WeightedReward {
        int _weight = 100;
        WithGoodsItem _reward;
    };
    Kind kind = Kind::Reward;
    float x = 0.f, y = 0.f;
    float width = 200.f, height = 200.f;
    /// When not empty the tile's goods come from this list.
    std::vector<WeightedReward> fixedRewards;
};

struct LevelWinLayout {
    static constexpr const char* kFolder = "UILevels/";
    std::string name;
    std::vector<LevelWinTileDef> tiles;
    /// A layout without tiles, or with a bad tile, is refused (none, logged).
    static std::optional<LevelWinLayout> FromJson(const nlohmann::json& json, const std::string& name);
};

class LevelWinUISettingsSO {
public:
    static constexpr const char* kAsset = "settings/level_win_minigame.json";
    using WeightedReward = LevelWinTileDef::WeightedReward;
    enum class LevelType { None = 0, Simple = 1, Hard = 2, SuperSimple = 3 };

    struct LevelIncludeSettings {
        int _fromLevel = 0;
        int _toLevel = INT_MAX;
        int FromLevel() const { return _fromLevel; }
        bool CanInclude(int level) const { return _fromLevel <= level && level < _toLevel; }
    };
    struct QuestionMarkSettings {
        int fromLevel = 0;
        int count = 0;
    };
    struct RewardLevel {
        std::vector<WeightedReward> _rewards;
        /// By weight; 1 diamond for an empty list.
        WithGoodsItem PickReward() const;
    };
    /// The panel's and the tiles' sounds, and the tiles' particle effects.
    enum class ILevelWinUISounds { TileTap = 0, TileWrongTap = 1, TileFly = 2, TileLanding = 3, StaFly = 4, StarLanding = 5, RewardTextShow = 6 };
    enum class ILevelWinUITileParticles { TileTap = 0, TileUp = 1 };
    struct SoundSettings {
        std::string _audioClip;
        float _volume = 1.f;
        const std::string& AudioClip() const { return _audioClip; }
        float Volume() const { return _volume; }
    };

    /// Bad parts are logged and replaced by the built-in ones; the layouts' names must exist
    /// under UILevels/ (checked where they are loaded).
    static LevelWinUISettingsSO FromJson(const nlohmann::json& json, std::string_view origin);
    static LevelWinUISettingsSO BuiltIn();

    /// Entry n of the reward levels, the last one past the end; none without levels.
    const RewardLevel* GetRewardsByCountAdsAbove(int n) const;
    /// Deals the next layout for permanent level L without repeating the last one while the
    /// window holds another.
    std::string SelectLevel(int L);
    /// The question-mark count of the last entry from L on (0 without one).
    int QuestionMarkCount(int L) const;
    /// None when the map has no entry for the kind.
    const SoundSettings* GetSoundSettings(ILevelWinUISounds sound) const;
    /// The effect's name (reward_fx's bursts), none when the map has no entry for the kind.
    const std::string* GetSoundSettings(ILevelWinUITileParticles particle) const;

    std::vector<std::pair<LevelType, LevelIncludeSettings>> _levelIncludeSettings;
    std::vector<std::pair<std::string, LevelType>> _levels;
    std::vector<QuestionMarkSettings> _questionMarkShowSettings;
    std::vector<RewardLevel> _rewards;
    std::vector<std::pair<ILevelWinUISounds, SoundSettings>> _soundSettings;
    std::vector<std::pair<ILevelWinUITileParticles, std::string>> _particleSettings;
    /// The pool still to be dealt and the layout dealt last, for this run only.
    std::optional<std::vector<std::string>> _possibleLevels;
    std::string lastLevel;
};

namespace level_win {

/// A tile's box: centred on it, 90 % of its size; touching boxes overlap.
bool Overlap(const LevelWinTileDef& a, const LevelWinTileDef& b);

/// What filling a layout gives each tile, in the layout's child order.
struct FilledTile {
    int countAdsAbove = 0;
    std::optional<WithGoodsItem> reward;
    bool questionMark = false;
};
/// Covers, ad counts, rewards and question marks for permanent level L; `rand` is the game's
/// generator (the question marks).
std::vector<FilledTile> FillLevel(const std::vector<LevelWinTileDef>& tiles, const LevelWinUISettingsSO& settings, int L,
                                  Rand& rand);

/// Tile i (in child order) is on top unless an active tile later in the list overlaps it.
std::vector<bool> TopStates(const std::vector<LevelWinTileDef>& tiles, const std::vector<bool>& active);

/// The layout centred on its origin and the scale that fits it into a holder (at most 1.4);
/// positions are moved in place.
float AlignAndScale(std::vector<LevelWinTileDef>& tiles, float holderWidth, float holderHeight);
/// Turns every position by -90 * quarter degrees about the view axis.
void Rotate(std::vector<LevelWinTileDef>& tiles, int quarter);

}  // namespace level_win
}  // namespace qb
