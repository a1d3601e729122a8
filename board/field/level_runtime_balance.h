#pragma once
// The run-time balance of one play of a level: the generator's seed, the extra tile types, the
// mixing strength, the collector size the mixers assume, the colours and the mutations.
#include <string>
#include <vector>

#include "board/field/level_interfaces.h"

namespace qb {

struct LevelRuntimeBalance {
    int seed = 0;           ///< seed of the colour dealing and mixing
    int colorSeed = 0;      ///< always 0
    int difficulty = 0;     ///< extra tile types (may be negative)
    int nummix = 0;         ///< passes of mixer v1
    int slotsCount = 0;     ///< collector slots the mixers v3 and v4 assume
    std::vector<std::string> tileTypes;
    LevelMutateFlags mutateFlags = LevelMutateFlags::None;
    int tilesRegular = 0;
    int tilesBooster = 0;
    int tilesNonRegularBase = 0;

    int TilesTotal() const { return tilesRegular + tilesNonRegularBase; }
    int Colors() const { return static_cast<int>(tileTypes.size()); }
    const std::vector<std::string>& TileTypes() const { return tileTypes; }
};

inline LevelMutateFlags operator&(LevelMutateFlags a, LevelMutateFlags b) {
    return static_cast<LevelMutateFlags>(static_cast<int>(a) & static_cast<int>(b));
}
inline LevelMutateFlags operator|(LevelMutateFlags a, LevelMutateFlags b) {
    return static_cast<LevelMutateFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline LevelMutateFlags operator~(LevelMutateFlags a) { return static_cast<LevelMutateFlags>(~static_cast<int>(a)); }
inline bool HasFlag(LevelMutateFlags flags, LevelMutateFlags flag) { return (flags & flag) == flag; }

}  // namespace qb
