/*
 * Stores a regular tile's colour as JSON and carries its activation to the field. The model hands
 * its bound field and tile to an algorithm looked up by type, which locks the tile before asking
 * the field to collect it. The collected notice deactivates the tile model.
 */
#include "board/regular/regular_algorithm.h"

#include <nlohmann/json.hpp>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_kind.h"
#include "board/tile/tile_model.h"
#include "core/base/json_reader.h"

namespace qb {

std::string RegularFeatureMemento::ToJson() const { return nlohmann::ordered_json{{"color", color}}.dump(); }

void RegularFeatureMemento::FromJson(const std::string& json) {
    const nlohmann::json j = JsonReader::Parse(json, "regular memento");
    // A missing or non-string colour leaves the current one in place, so loading an empty object
    // changes nothing.
    if (j.contains("color") && j["color"].is_string()) color = j["color"].get<std::string>();
}

void RegularAlgorithm::ActivateAction(ITileFeature*, IField* field, ITile* tile, const ActivateReason* reason) const {
    // The pickaxe lives above this library; its algorithm is known here by its registry name.
    if (reason && reason->algorithm() && reason->algorithm()->TypeName() == "PickaxAlgorithm") return;
    if (!field || !tile) return;
    ScopedStateLock lock(*field, tile, true);
    // When the lock is not obtained this activation is dropped; nothing here retries it.
    if (!lock.held()) return;
    field->Collect(tile->Model());
}

IFeatureAlgorithm* RegularFeatureModel::Algorithm() {
    return const_cast<RegularAlgorithm*>(FeatureAlgorithm::Find<RegularAlgorithm>());
}

const FeatureKind& RegularFeatureModel::Kind() const { return feature_kinds::Regular(); }

void RegularFeatureModel::ActivateAction(const ActivateReason* reason) {
    Algorithm()->ActivateAction(this, field_, tile_, reason);
}

void RegularFeatureModel::CollectedWith(ITileCollector*) {
    if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(false);
}

}  // namespace qb
