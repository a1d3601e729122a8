/*
 * Collects the shown coloured tiles, locks the field's state, swaps colours between the tiles and
 * lets the lock go once the field is at rest. The power-up runs these steps in one go; the bonus
 * tile locks first, flies to the centre and swaps on landing. One tile list must serve all the
 * steps, because its first tile is the lock's key.
 */
#include "features/reshuffle/reshuffle_algorithm.h"

#include "board/framework/feature_queries.h"
#include "core/base/log.h"

namespace qb {

std::vector<ITile*> ReshuffleAlgorithm::GetTiles(IField* field) {
    std::vector<ITile*> result;
    if (!field) return result;
    for (ITile* tile : field->Tiles())
        if (tile && tile->activeSelf() && IsColored(*tile->Model())) result.push_back(tile);
    return result;
}

bool ReshuffleAlgorithm::BeginReshuffle(IField* field, const std::vector<ITile*>& tiles) {
    if (!field || tiles.empty() || !field->IsReshuffleStatic()) return false;
    return field->AcquireStateLock(tiles.front());
}

void ReshuffleAlgorithm::ReshuffleTiles(const std::vector<ITile*>& tiles) {
    const int n = static_cast<int>(tiles.size());
    if (n == 0) return;
    const int k = n / 3;
    for (int i = 0; i < n; ++i) {
        // The partner lies a third of the list further on, plus one: with n = 7, k is 2, so tile 0
        // swaps with 3 and tile 6 wraps round to 2. Later swaps work on what earlier ones left, so
        // the order of i matters.
        const int j = (i + 1 + k) % n;
        tiles[i]->ShuffleWith(tiles[j], Phase(i, n), Phase(j, n));
    }
}

void ReshuffleAlgorithm::FinishReshuffle(IField* field, const std::vector<ITile*>& tiles) {
    if (!field || tiles.empty()) return;
    field->ReleaseStateLockOnCondition(tiles.front(), [field] { return field->IsReshuffleStatic(); });
}

void ReshuffleAlgorithm::Activate(IField* field) {
    const std::vector<ITile*> tiles = GetTiles(field);
    if (!BeginReshuffle(field, tiles)) return;
    ReshuffleTiles(tiles);
    FinishReshuffle(field, tiles);
}

void ReshuffleAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) return;
    if (!field || !tile) return;
    // Comes before BeginReshuffle, so the tile is spent even when no reshuffle can begin.
    field->DestroyTile(tile->Model());
    const std::vector<ITile*> tiles = GetTiles(field);
    auto* reshuffle = dynamic_cast<IReshuffleFeature*>(feature);
    if (!BeginReshuffle(field, tiles)) {
        if (reshuffle) reshuffle->DestroyReshuffle(0.f);
        return;
    }
    // Holds its own copy of the list, since the flight can outlast this call. It must run, or the
    // lock taken above is never released.
    auto land = [field, tiles] {
        ReshuffleTiles(tiles);
        FinishReshuffle(field, tiles);
    };
    if (!reshuffle) {
        Log::Error("ReshuffleAlgorithm", "the feature is no reshuffle feature; the tiles are reshuffled at once");
        land();
        return;
    }
    reshuffle->FlyToFieldCenter(land);
}

IFeatureAlgorithm* ReshuffleFeatureModel::Algorithm() {
    return const_cast<ReshuffleAlgorithm*>(FeatureAlgorithm::Find<ReshuffleAlgorithm>());
}

void ReshuffleFeatureModel::ActivateAction(const ActivateReason* reason) {
    Algorithm()->ActivateAction(this, field_, tile_, reason);
}

Vec3 ReshuffleFeatureModel::FieldCenterLocal(const IFieldView& field) {
    const Vec3 world = field.FieldCenter(), origin = field.position(), scale = field.scale();
    // A collapsed axis keeps the centre on the field's origin rather than at infinity.
    auto local = [](float w, float o, float s) { return s != 0.f ? (w - o) / s : 0.f; };
    // With world 5, origin 1 and scale 2 the local coordinate is 2.
    return Vec3(local(world.X, origin.X, scale.X), local(world.Y, origin.Y, scale.Y), 0.f);
}

void ReshuffleFeatureModel::FlyToFieldCenter(std::function<void()> onFinish) {
    const Vec3 centre = field_ ? FieldCenterLocal(*field_) : Vec3::Zero;
    FlyBonusTile(field_, tile_, pawns_, centre, std::move(onFinish));
}

void ReshuffleFeatureModel::DestroyReshuffle(float delay) { DissolveBonusTile(tile_, pawns_, delay); }

}  // namespace qb
