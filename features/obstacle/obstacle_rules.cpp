/*
 * Small helpers the obstacles call to change the lock tag, test the field or store a memento; they
 * keep no state of their own.
 */
#include "features/obstacle/obstacle_rules.h"

#include <nlohmann/json.hpp>

#include "board/tile/tile_model.h"
#include "core/base/json_reader.h"
#include "features/bonus/bonus_pawn.h"
#include "features/hint/hint_algorithm.h"

namespace qb {

bool IsHintOrPickaxReason(const ActivateReason* reason) {
    // Hint activations are known by the algorithm that made the reason, so the power-up's caller
    // must pass a reason marked that way to get past obstacles.
    return ActivateReason::IsAlgorithm<HintAlgorithm>(reason) || IsPickaxReason(reason);
}

void HoldLocked(ITile* tile, const void* owner, bool hold) {
    if (!tile) return;
    // The owner serves as a key: hold and release must pass the same pointer.
    IFeatureTags& tags = tile->Model()->Tags();
    if (hold) tags.Ref(owner, FeatureTag::IsLocked, {});
    else tags.Deref(owner, FeatureTag::IsLocked, {});
}

bool CheckIfSoftLocked(IField* field) {
    if (!field) return false;
    for (ITile* t : field->Tiles())
        if (t->activeSelf() && t->IsAvailable() && !t->Model()->Tags().Has(FeatureTag::IsLocked)) return false;
    return true;
}

void RemoveFromTile(ITile* tile, ITileFeature* feature) {
    if (!tile || !feature) return;
    tile->Model()->RemoveFeature(feature);
}

// The inner pair becomes an object member, as in {"counter":4}.
std::string IntJson(const char* key, int value) { return nlohmann::ordered_json{{key, value}}.dump(); }
std::string BoolJson(const char* key, bool value) { return nlohmann::ordered_json{{key, value}}.dump(); }

void ReadInt(const std::string& json, const char* key, const char* source, int& value) {
    const nlohmann::json j = JsonReader::Parse(json, source);
    // The key is tested first, since indexing a const object by a missing key is undefined. A
    // value such as 4.5 or "4" is ignored and the caller's value stays.
    if (j.is_object() && j.contains(key) && j[key].is_number_integer()) value = j[key].get<int>();
}

void ReadBool(const std::string& json, const char* key, const char* source, bool& value) {
    const nlohmann::json j = JsonReader::Parse(json, source);
    // Takes true or false; a 0 or 1 leaves the value as it was.
    if (j.is_object() && j.contains(key) && j[key].is_boolean()) value = j[key].get<bool>();
}

}  // namespace qb
