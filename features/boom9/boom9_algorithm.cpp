/*
 * Gathers up to nine tiles into a three by three block around the used bonus tile. Activation
 * takes the tile off the field, works out the block and flies the pawn to its centre, or dissolves
 * it when there is nothing to gather. On landing the tiles are chosen and moved, and the field's
 * lock stays until the coloured ones have come to rest.
 */
#include "features/boom9/boom9_algorithm.h"

#include <algorithm>
#include <limits>

#include "board/framework/feature_queries.h"

namespace qb {

// Lists the block by X from high to low, and within that by Y from low to high: index 0 is (+d,
// -d), 4 the centre, 8 (-d, +d). The block is then moved as a whole, so its spacing survives at
// the field's edge.
std::array<Vec3, 9> Boom9Algorithm::GetFieldPositions(IField* field, ITile* tile) {
    const float d = tile->fieldScale().X * kTilePositionConvert;
    const Vec3 c = tile->fieldPosition();
    std::array<Vec3, 9> positions;
    int k = 0;
    for (int a : {1, 0, -1})
        for (int b : {-1, 0, 1}) positions[k++] = c + Vec3(static_cast<float>(a) * d, static_cast<float>(b) * d, 0.f);
    if (!field) return positions;
    Limits x = Limits::Empty, y = Limits::Empty;
    for (const Vec3& p : positions) {
        x.MergeSelf(p.X - kTileDefaultScale).MergeSelf(p.X + kTileDefaultScale);
        y.MergeSelf(p.Y - kTileDefaultScale).MergeSelf(p.Y + kTileDefaultScale);
    }
    // Returns how far the block's middle lies outside its allowed range, to be subtracted later. A
    // block 6 long in limits 0..20 may have its middle in 3..17; a middle at 1 gives -2 and so
    // moves up by 2.
    auto shift = [](Limits block, Limits limits) {
        const float half = block.length() * 0.5f;
        const float lo = limits.min() + half, hi = limits.max() - half;
        const float mid = block.mid();
        if (mid < lo) return mid - lo;
        if (mid > hi) return mid - hi;
        return 0.f;
    };
    const Vec3 s(shift(x, field->xLimits()), shift(y, field->yLimits()), 0.f);
    for (Vec3& p : positions) p = p - s;
    return positions;
}

// Ranks shown, untied tiles by lower layer first, then by distance; the squared distance gives the
// same order without a root. Ties keep the field's order.
std::vector<ITile*> Boom9Algorithm::Candidates(IField* field, ITile* boom) {
    struct Entry {
        ITile* tile;
        int layer;
        float distance;
    };
    std::vector<Entry> entries;
    const Vec3 c = boom->fieldPosition();
    for (ITile* t : field->Tiles()) {
        if (t == boom || !t->activeSelf()) continue;
        if (t->Model()->Tags().Has(FeatureTag("IRopeFeature"))) continue;  // tied tiles never move
        const Vec3 d = t->fieldPosition() - c;
        entries.push_back({t, field->GetLayer(t), d.X * d.X + d.Y * d.Y + d.Z * d.Z});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.distance < b.distance;
    });
    std::vector<ITile*> out;
    for (const Entry& e : entries) {
        // Gather indexes the nine positions by candidate, so this cap also keeps it inside the
        // array.
        if (out.size() == 9) break;
        out.push_back(e.tile);
    }
    return out;
}

void Boom9Algorithm::Gather(IField* field, ITile* boom, const std::array<Vec3, 9>& positions) {
    const std::vector<ITile*> candidates = Candidates(field, boom);
    if (candidates.empty()) return;
    float z = std::numeric_limits<float>::infinity();
    for (ITile* t : candidates) z = std::min(z, t->fieldPosition().Z);
    z += -std::numeric_limits<float>::denorm_min();
    int k = 0;
    // Walks backwards, so the best-ranked candidate is moved last. With four candidates, positions
    // 0 to 3 are filled and the best one lands on 3.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it, ++k) {
        ITile* t = *it;
        PromisePtr arrived = field->MoveTileInStructureFinalizer(t);
        t->RepositionToTop(Vec3(positions[k].X, positions[k].Y, z), arrived, false);
    }
}

// Hidden and uncoloured tiles may still move without holding up the release.
bool Boom9Algorithm::AreTilesStatic(IField* field) {
    for (ITile* t : field->Tiles())
        if (t->activeSelf() && IsColored(*t->Model()) && t->IsMoving()) return false;
    return true;
}

void Boom9Algorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) return;
    if (!field || !tile) return;
    auto* boom = dynamic_cast<IBoom9Feature*>(feature);
    // The tile is taken out first, yet its position is still read below and again on landing, so
    // the pointer has to stay valid until then.
    field->DestroyTile(tile->Model());
    const std::array<Vec3, 9> positions = GetFieldPositions(field, tile);
    if (Candidates(field, tile).empty()) {
        if (boom) boom->DestroyBoom9(0.f);
        return;
    }
    // Averaged after the shift, so near an edge the pawn flies to the block's real middle, not to
    // the tile's own place.
    Vec3 centre = Vec3::Zero;
    for (const Vec3& p : positions) centre = centre + p;
    centre = centre * (1.f / 9.f);
    // Candidates are picked anew on landing, so the choice fits the field as it is then; the
    // positions are kept from the start.
    auto land = [field, tile, positions] { Gather(field, tile, positions); };
    if (boom) boom->FlyToFieldPosition(centre, land);
    else land();
}

IFeatureAlgorithm* Boom9FeatureModel::Algorithm() {
    return const_cast<Boom9Algorithm*>(FeatureAlgorithm::Find<Boom9Algorithm>());
}

void Boom9FeatureModel::ActivateAction(const ActivateReason* reason) { Algorithm()->ActivateAction(this, field_, tile_, reason); }

void Boom9FeatureModel::FlyToFieldPosition(Vec3 position, std::function<void()> onFinish) {
    // Copied to a local so that the condition, which the field keeps after landing, does not refer
    // to this model.
    IField* field = field_;
    FlyBonusTileUntil(field_, tile_, pawns_, position, std::move(onFinish),
                      [field] { return !field || Boom9Algorithm::AreTilesStatic(field); });
}

void Boom9FeatureModel::DestroyBoom9(float delay) { DissolveBonusTile(tile_, pawns_, delay); }

}  // namespace qb
