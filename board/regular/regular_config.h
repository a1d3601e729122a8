#pragma once
// The regular tile's settings: the palette of tile pictures (a picture's name is the colour's
// name) with priorities, and the clock-driven order in which the pictures are offered to the
// level generator. The order changes every PermutationPeriodSpan of local time and is the same
// for every player within one period.
#include <memory>
#include <string>
#include <vector>

#include "board/field/level_interfaces.h"
#include "board/framework/feature_config.h"
#include "board/tile/tile_style.h"
#include "core/random/rand.h"
#include "core/values/date_time.h"
#include "core/values/time_span.h"

namespace qb {

class IRegularFeatureConfig {
public:
    virtual ~IRegularFeatureConfig() = default;
    /// The most colours a level may use.
    virtual int DebugGetColorsLimit() const = 0;
    /// The style of a colour: editor and face picture by name, face animation Random.
    virtual std::shared_ptr<TileStyle> GetStyleFor(const std::string& color) const = 0;
    /// A uniformly random colour of the flat list; empty text for an empty palette.
    virtual std::string PickRandomColor(Rand& rnd) const = 0;
    /// At most 54 colour names: the flat list from index seed on, then the whole list.
    virtual std::vector<std::string> GetColorsForLevel(const ILevel& level, int seed) const = 0;
};

class RegularConfigSO final : public FeatureConfig, public IRegularFeatureConfig {
public:
    static constexpr int kColorsLimit = 54;

    struct SpriteWithPriority {
        SpritePtr sprite;
        int priority = 0;
    };

    /// The palette in stored order.
    std::vector<SpriteWithPriority> SpritePriority;
    /// Local time.
    DateTime PermutationPeriodOrigin{2023, 11, 2, 0, 0, 0, DateTimeKind::Local};
    /// Must be positive; a span of zero or less keeps the order of period 0 (logged).
    TimeSpan PermutationPeriodSpan = TimeSpan::FromHours(4);

    int DebugGetColorsLimit() const override { return kColorsLimit; }
    std::shared_ptr<TileStyle> GetStyleFor(const std::string& color) const override;
    std::string PickRandomColor(Rand& rnd) const override;
    std::vector<std::string> GetColorsForLevel(const ILevel& level, int seed) const override;

    /// The sprite of that name; none when the palette has none, two of one name throw.
    SpritePtr GetSpriteByName(const std::string& name) const;
    /// Sprites divided by priority groups (whole division), set when the flat list is built.
    int SpritesMeanGroupLength() const;
    /// The flat, ordered picture list, built on first use from the current local time and kept.
    const std::vector<SpritePtr>& SpritesFlatCache() const;
    /// The period number the flat list is seeded with at the current local time.
    std::int64_t CurrentPeriod() const;
    /// Forgets the flat list (the asset was reloaded).
    void ClearCache() const {
        flatCache_.reset();
        spritesMeanGroupLength_ = 1;
    }

private:
    mutable std::unique_ptr<std::vector<SpritePtr>> flatCache_;
    mutable int spritesMeanGroupLength_ = 1;
};

}  // namespace qb
