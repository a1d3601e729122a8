/*
 * Declares the read-only contract of a level: its tile counts, mixing settings, cascade, motion
 * and mutations, with no state of its own. Apart from the destructor every member is pure virtual
 * and const, so an implementation must supply all of them. The enums carry explicit numbers, and
 * the mutation flags are the one set meant to be combined.
 */
#pragma once
// A level as the field, the features and the generator read it.
#include <cstdint>
#include <string>
#include <vector>

#include "board/tile/tile_interfaces.h"
#include "core/values/vec.h"

namespace qb {

// Powers of two, so values combine with the operators in level_runtime_balance.h: FlipHorizontal |
// Rotate90 is 5, and HasFlag(5, Rotate90) holds because 5 & 4 is 4.
enum class LevelMutateFlags : int { None = 0, FlipHorizontal = 1, FlipVertical = 2, Rotate90 = 4, Rotate180 = 8, TurnOutZ = 16 };
// Exclusive choices, not bits: OnFirst | ExceptFirst would be 5, which is OnLast.
enum class LevelAlterCascade : int { Copy = 0, ExceptFirst = 1, ExceptLast = 2, ExceptBoth = 3, OnFirst = 4, OnLast = 5, OnBoth = 6 };

class ILevel {
public:
    // The number is one less than the name says: v3 is stored as 2.
    enum class MixerVersion : int { v1 = 0, v2 = 1, v3 = 2, v4 = 3 };

    virtual ~ILevel() = default;
    virtual std::string name() const = 0;
    virtual bool IsTutorial() const = 0;
    virtual int tileTypesCount() const = 0;
    virtual int minTTypes() const = 0;
    virtual int maxTTypes() const = 0;
    virtual int mixGroup() const = 0;
    virtual int numMix() const = 0;
    virtual MixerVersion MixerVer() const = 0;
    virtual float GetDifficultyBy(float levelProgress) const = 0;
    virtual float tileZoom() const = 0;
    virtual LevelMutateFlags mutateFlags() const = 0;
    virtual int cascadeCount() const = 0;
    virtual Vec2 cascadeVector() const = 0;
    virtual float cascadeScale() const = 0;
    virtual float cascadeRotation() const = 0;
    virtual LevelAlterCascade cascadeAlterFeatures() const = 0;
    virtual bool IsCascadeAlterable(ITileModel& staticModel) const = 0;
    virtual bool dynamicLevel() const = 0;
    virtual Vec3 xSin() const = 0;
    virtual Vec3 ySin() const = 0;
    virtual Vec2 zPhase() const = 0;
    virtual float rotationDelta() const = 0;
    virtual Vec3 rotationSin() const = 0;
    virtual float zRotPhase() const = 0;
    virtual Vec3 fxCenterBackup() const = 0;
    virtual int TotalTiles() const = 0;
    virtual int RegularTiles() const = 0;
    virtual int BonusTiles() const = 0;
    virtual int NonRegularBaseTiles() const = 0;
    virtual std::vector<std::string> GetTileTypes(int difficulty, int seed) const = 0;
    /// Editor advice; an empty list means the level is valid.
    virtual std::vector<std::string> Validate() const = 0;
};

// Returns a string literal, so the caller must not free it.
const char* MixerVersionName(ILevel::MixerVersion v);

}  // namespace qb
