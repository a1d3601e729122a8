#pragma once
// Queries every Part uses to classify a tile and to find a feature or a listener on it.
#include <string>

#include "board/regular/regular_feature.h"
#include "board/tile/tile_interfaces.h"
#include "core/base/errors.h"

namespace qb {

inline bool IsLocked(ITileModel& m) { return m.Tags().Has(FeatureTag::IsLocked); }
inline bool IsGroupable(ITileModel& m) { return m.Tags().Has(FeatureTag::IsGroupable); }
inline bool IsMatchable(ITileModel& m) { return m.Tags().Has(FeatureTag::IsMatchable); }
inline bool IsShelfable(ITileModel& m) { return m.Tags().Has(FeatureTag::IsShelfable); }
inline bool HasRegular(ITileModel& m) {
    static const FeatureTag tag("IRegularFeature");
    return m.Tags().Has(tag);
}
/// A feature test by the feature interface's name tag ("IIceFeature").
inline bool HasFeatureTag(ITileModel& m, const std::string& interfaceName) { return m.Tags().Has(FeatureTag(interfaceName)); }

/// The tile carries a regular (coloured) feature.
bool IsColored(ITileModel& m);
/// No features (or, with onlyActive, no listeners), or each is regular or not a tile feature.
bool IsRegular(ITileModel& m, bool onlyActive);
/// No colour but some other feature (boom, hint, reshuffle, pickaxe, automove tiles).
bool IsBonus(ITileModel& m);
/// A coloured tile that also carries another feature (ice, rope, curtain, flipper, ...).
bool IsObstacle(ITileModel& m);

/// The regular feature's colour; a tile without one throws InvalidOperationException.
std::string GetColor(ITileModel& m);
/// The colour, or the empty text for a tile without regular feature.
std::string SafeGetColor(ITileModel& m);
/// SafeGetColor without the copy where the feature keeps its colour's name; otherwise the
/// copy is made in `scratch` and that is returned. Valid until the colour or scratch changes.
const std::string& SafeColorRef(ITileModel& m, std::string& scratch);
void SetColor(ITileModel& m, const std::string& color);

/// The single listener of kind T; none or several throw InvalidOperationException.
template <typename T>
T* GetFeatureListener(ITileFeatureListeners& listeners) {
    T* found = nullptr;
    for (ITileFeatureListener* l : listeners.AsEnumerable()) {
        if (!dynamic_cast<T*>(l)) continue;
        if (found) throw InvalidOperationException("Sequence contains more than one matching element");
        found = l->As<T>();
    }
    if (!found) throw InvalidOperationException("Sequence contains no matching element");
    return found;
}
template <typename T>
bool TryGetFeatureListener(ITileFeatureListeners& listeners, T*& listener) {
    listener = nullptr;
    bool seen = false;
    for (ITileFeatureListener* l : listeners.AsEnumerable()) {
        if (!dynamic_cast<T*>(l)) continue;
        if (seen) throw InvalidOperationException("Sequence contains more than one matching element");
        seen = true;
        listener = l->As<T>();
    }
    return listener != nullptr;
}
/// The last-added listener (served first by every broadcast) is a T.
template <typename T>
bool IsDominantFeatureListener(ITileFeatureListeners& listeners) {
    auto all = listeners.AsEnumerable();
    return !all.empty() && dynamic_cast<T*>(all.back()) != nullptr;
}
template <typename T>
void RemoveFeatureListener(ITileFeatureListeners& listeners) {
    listeners.RemoveFeatureListener(GetFeatureListener<T>(listeners));
}
/// Re-adds / removes the tile's feature of kind T as a listener; a disabled feature keeps its
/// tags and style but hears nothing.
template <typename T>
void EnableEventsFor(ITileModel& m) {
    m.Listeners().AddFeatureListener(m.Features().GetFeature<T>());
}
template <typename T>
void DisableEventsFor(ITileModel& m) {
    m.Listeners().RemoveFeatureListener(m.Features().GetFeature<T>());
}

}  // namespace qb
