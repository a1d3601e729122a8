#pragma once
// What the obstacles over a coloured tile (ice, box, gift, flycatcher) share: the "locked" tag
// held in their memento's name, the power-ups that tear them off, the field's soft-lock test and
// the memento's JSON text.
#include <string>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_tags.h"
#include "board/tile/tile_interfaces.h"

namespace qb {

/// A hint or a pickaxe activated the tile: obstacles give way at once.
bool IsHintOrPickaxReason(const ActivateReason* reason);
/// Holds (true) or releases "locked" on the tile with owner as the holder.
void HoldLocked(ITile* tile, const void* owner, bool hold);
/// Every tile of the field that is shown and free to tap holds "locked" (true when there is none).
bool CheckIfSoftLocked(IField* field);
/// Removes the feature from its tile (listeners, tags, style) when it is still there.
void RemoveFromTile(ITile* tile, ITileFeature* feature);

/// The JSON text of a memento's single int or bool field.
std::string IntJson(const char* key, int value);
std::string BoolJson(const char* key, bool value);
/// Reads the field when present and of the right type; bad text throws FormatException.
void ReadInt(const std::string& json, const char* key, const char* source, int& value);
void ReadBool(const std::string& json, const char* key, const char* source, bool& value);

}  // namespace qb

namespace qb {

/// The model side of an obstacle on a tile: the field, the tile and the memento; empty hooks.
template <class TFeature, class TMemento>
class ObstacleFeatureModel : public TFeature {
public:
    ObstacleFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : field_(field), tile_(tile) {}
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }
    IFeatureMemento* Data() override { return &memento_; }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void OnAvailability(bool) override {}
    TMemento& memento() { return memento_; }
    ITile* tile() const { return tile_; }

protected:
    TMemento memento_;
    IField* field_;
    ITile* tile_;
};

/// The feature of type T on the tile, or null.
template <class T>
T* FindOnTile(ITile* tile) {
    if (!tile) return nullptr;
    for (ITileFeature* f : tile->Model()->Features().AsEnumerable())
        if (auto* t = dynamic_cast<T*>(f)) return t;
    return nullptr;
}

/// Rules of the obstacles that open and close (flycatcher, curtain): a closed one holds its tile
/// locked; the hint or the pickaxe opens it for good and takes its view away; a tap on a closed
/// one is refused.
template <class TView, class TMemento>
struct OpeningObstacle {
    static void SetPhase(ITile* tile, TMemento& data, bool opened) {
        HoldLocked(tile, &data, !opened);
        data.opened = opened;
    }
    static void RemoveFrom(TMemento& data, ITile* tile) {
        SetPhase(tile, data, true);
        TView* view = FindOnTile<TView>(tile);
        if (!view) return;
        tile->Model()->Listeners().RemoveFeatureListener(view);
        view->OnRemove();
    }
    /// False when the activation is refused (a tap on a closed one).
    static bool Activate(ITileFeature* feature, ITile* tile, const ActivateReason* reason) {
        auto* data = dynamic_cast<TMemento*>(feature ? feature->Data() : nullptr);
        if (!data) return true;
        if (IsHintOrPickaxReason(reason)) {
            RemoveFrom(*data, tile);
            data->toggledThisTurn = true;
            return true;
        }
        return data->opened;
    }
};

}  // namespace qb
