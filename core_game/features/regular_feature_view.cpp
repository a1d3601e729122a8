/*
 * Connects a plain coloured tile to the scene. Binding stores the field and tile and applies the
 * colour's style, a tap plays the effect and then hands over to the shared algorithm, and the
 * collector's notices hide the tile or bring it back. The factory at the end turns a stored type
 * name and JSON into a feature, trying the regular kind, then the special tiles, then the
 * obstacles.
 */
#include "core_game/features/regular_feature_view.h"

#include "board/framework/feature_kind.h"
#include "board/tile/tile_model.h"
#include "core/base/log.h"
#include "core_game/features/obstacle_views.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/field/field.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {

IFeatureAlgorithm* RegularFeature::Algorithm() {
    return const_cast<RegularAlgorithm*>(FeatureAlgorithm::Find<RegularAlgorithm>());
}

const FeatureKind& RegularFeature::Kind() const { return feature_kinds::Regular(); }

TileModel* RegularFeature::Model() {
    // A failed cast is remembered too, so a tile that is no TileModel is cast once and not on each
    // call.
    if (modelOf_ != tile_ || !tile_) {
        modelOf_ = tile_;
        model_ = dynamic_cast<TileModel*>(tile_);
    }
    return model_;
}

void RegularFeature::ApplyStyle() {
    auto* model = Model();
    if (!model) return;
    if (std::shared_ptr<TileStyle> style = ZRCoreOptions::GetStyleForRegularTile(memento_.color)) model->AddStyle(this, style, 0);
    else model->RemoveStyle(this);
}

RegularTileBehaviour::RegularTileBehaviour(IField* field, ITile* tile)
    : _field(field), _tile(tile), sceneField_(dynamic_cast<Field*>(field)), sceneTile_(dynamic_cast<Tile*>(tile)) {}

void RegularTileBehaviour::AttachTo(ITile* tile) {
    _tile = tile;
    sceneTile_ = dynamic_cast<Tile*>(tile);
}

void RegularTileBehaviour::Play() {
    if (sceneField_ && sceneTile_) sceneField_->tapBehaviour().OnTap(*sceneTile_);
}

void RegularFeature::Bind(IField* field, ITile* tile) {
    field_ = field;
    tile_ = tile;
    sceneField_ = dynamic_cast<Field*>(field);
    sceneTile_ = dynamic_cast<Tile*>(tile);
    ApplyStyle();
}

void RegularFeature::ActivateAction(const ActivateReason* reason) {
    if (!_behaviour) _behaviour.emplace(field_, tile_, sceneField_, sceneTile_);
    _behaviour->Play();
    Algorithm()->ActivateAction(this, field_, tile_, reason);
}

void RegularFeature::CollectedWith(ITileCollector*) {
    if (auto* t = Model()) t->SetActive(false);
}

void RegularFeature::DroppedFromCollector(ITileCollector*) {
    if (!tile_) return;
    tile_->Events().EnableEventsFor(this);
    if (field_) {
        // No work happens between taking the lock and releasing it: the pair is there for the
        // re-check that the release brings.
        field_->AcquireStateLock(tile_);
        field_->ReleaseStateLock(tile_, true);
        field_->FieldReaction("bulk2", 0.5f);
    }
    if (_behaviour) _behaviour->AttachTo(tile_);
}

std::unique_ptr<ITileFeature> MakeFeatureView(const std::string& typeName, const std::string& dataJson) {
    if (typeName == "RegularFeature") {
        auto f = std::make_unique<RegularFeature>();
        if (!dataJson.empty()) f->Data()->FromJson(dataJson);
        return f;
    }
    if (auto special = MakeSpecialTileView(typeName)) return special;  // no stored data of their own
    if (auto obstacle = MakeObstacleView(typeName)) {
        // An obstacle may have no memento, so Data() is tested before the JSON is read into it.
        if (!dataJson.empty())
            if (IFeatureMemento* m = obstacle->Data()) m->FromJson(dataJson);
        return obstacle;
    }
    Log::Warning("Features", "no view for the feature kind " + typeName + " in this build");
    return nullptr;
}

}  // namespace qb
