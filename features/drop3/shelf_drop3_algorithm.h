#pragma once
// The drop-three power-up: up to three tiles leave the tray and go back to the field, on top of
// everything, in three small stacks along the field's lower edge. Drops within one level pile up
// on the stacks instead of covering each other.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/tile/tile_view_constants.h"
#include "board/framework/feature_algorithm.h"

namespace qb {

/// One stack: the tiles put on it with the field position given to each, oldest first.
struct StackData {
    std::vector<std::pair<ITile*, Vec3>> _stackedTiles;
    Vec3 Pos;
};

/// The stacks of one level.
class TileStacksData {
public:
    /// Stacks one tile step apart, centred on the field's lower edge; the step is the first
    /// tile's field scale x times 2.44140625.
    explicit TileStacksData(IField& field);

    /// Forgets tiles that left the field list, were collected again or were moved.
    void Validate(IField& field);
    /// The base when the stack is empty, else its last tile raised by the stack shift.
    Vec3 GetTopPos(int stackIndex) const;
    /// Puts tile i on the i-th lowest stack (ties by stack index) and returns the places given.
    std::vector<Vec3> AddTiles(IField& field, const std::vector<ITile*>& tiles);

    const StackData& stack(int index) const { return _stacks.at(index); }
    float stackShift() const { return _stackShift; }

private:
    std::vector<StackData> _stacks;  // always ShelfDrop3Algorithm::StackWidth
    float _stackShift = 0.f;
};

class IShelfDrop3Feature : public ITileFeature {};

class ShelfDrop3Algorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "ShelfDrop3Algorithm";
    static constexpr int StackWidth = 3;
    /// Field position units per unit of tile scale.
    static constexpr float TilePositionConvert = TileViewConstants::TilePositionConvert;

    const std::string& TypeName() const override { return kTypeName; }
    /// No tile carries this feature.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    /// Every tile of the level has appeared: fresh stacks for this field.
    static void OnStartLevel(IField* field);
    /// The level is complete: the stacks are forgotten.
    static void OnFinishLevel();
    /// The power-up: the last three tray tiles, rightmost first, go onto the stacks. Without a
    /// running level or with an empty tray it logs and does nothing.
    static void Apply(IField* field, const ActivateReason* reason);
    /// The running level's stacks, or null between levels.
    static TileStacksData* tileStacks() { return _tileStacks.get(); }

private:
    // Main thread only: the solver never drops tiles.
    static inline std::unique_ptr<TileStacksData> _tileStacks;
};

}  // namespace qb
