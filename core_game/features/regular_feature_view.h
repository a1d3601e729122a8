#pragma once
// The regular feature as it lives on a field tile: the colour in its memento, the tap that
// sends the tile to the tray (through the shared RegularAlgorithm), and the view's reactions to
// the tray's notices (hide on collection, show again and re-check the field on a give-back).
#include <memory>
#include <optional>
#include <string>

#include "board/field/field_interfaces.h"
#include "board/regular/regular_algorithm.h"

namespace qb {

class Field;
class Tile;
class TileModel;

/// A feature view that needs the field and its tile; the field binds it after spawning.
class IFieldBoundFeature {
public:
    virtual ~IFieldBoundFeature() = default;
    virtual void Bind(IField* field, ITile* tile) = 0;
};

/// The tap effect of a regular tile: made on the tile's first activation, it plays the tap's sound
/// and click through the field, follows the tile back from the tray, and goes with the match.
class RegularTileBehaviour {
public:
    RegularTileBehaviour(IField* field, ITile* tile);
    /// With the scene's field and tile already found behind the interfaces (null when not scene ones).
    RegularTileBehaviour(IField* field, ITile* tile, Field* sceneField, Tile* sceneTile)
        : _field(field), _tile(tile), sceneField_(sceneField), sceneTile_(sceneTile) {}
    void Play();
    /// Back on the field after an undo.
    void AttachTo(ITile* tile);
    ITile* tile() const { return _tile; }

private:
    IField* _field;
    ITile* _tile;
    // The scene's field and tile behind the interfaces, found when they are given (every tap plays).
    Field* sceneField_ = nullptr;
    Tile* sceneTile_ = nullptr;
};

class RegularFeature final : public IRegularFeature, public IFieldBoundFeature {
public:
    explicit RegularFeature(std::string color = "") : memento_(std::move(color)) {}

    std::string Color() override { return memento_.color; }
    const std::string* ColorName() const override { return &memento_.color; }
    /// Writing the colour also re-applies the colour's look from the tiles definition.
    void Color(const std::string& color) override {
        memento_.color = color;
        ApplyStyle();
    }

    IFeatureMemento* Data() override { return &memento_; }
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override;
    void Bind(IField* field, ITile* tile) override;
    /// The colour's picture from the installed tiles definition as this feature's style layer.
    void ApplyStyle();
    IField* field() const { return field_; }

    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    bool HasTurnActions() const override { return false; }
    void OnAvailability(bool) override {}
    /// The tap effect and sound, then the shared algorithm.
    void ActivateAction(const ActivateReason* reason) override;
    /// The tray shows the tile from now on: the field tile hides.
    void CollectedWith(ITileCollector* collector) override;
    /// Back on the field: listens again, makes the field re-check its tiles, wobbles the field.
    void DroppedFromCollector(ITileCollector* collector) override;
    /// Matched: the tap effect goes.
    void MatchedInCollector(ITileCollector*, const std::vector<ITile*>&) override { _behaviour.reset(); }
    const RegularTileBehaviour* tapEffect() const { return _behaviour ? &*_behaviour : nullptr; }

private:
    /// The tile as a tile model (null when it is not one), found once per tile.
    TileModel* Model();

    RegularFeatureMemento memento_;
    IField* field_ = nullptr;
    ITile* tile_ = nullptr;
    ITile* modelOf_ = nullptr;  // the tile model_ was found for
    TileModel* model_ = nullptr;
    // The scene's field and tile behind field_ and tile_, found when bound: every tap's first
    // activation of its tile would otherwise cast both on cold type data.
    Field* sceneField_ = nullptr;
    Tile* sceneTile_ = nullptr;
    // In place: the tap that makes it allocates nothing.
    std::optional<RegularTileBehaviour> _behaviour;
};

/// A feature view from a level asset's stored feature: its type name and its data (JSON
/// object text). Null, logged, for a kind this build has no view for.
std::unique_ptr<ITileFeature> MakeFeatureView(const std::string& typeName, const std::string& dataJson);

}  // namespace qb
