/*
 * Scores stones, picks one for a pickaxe and carries out the strike. A strike takes a state lock
 * under the pickaxe's tile and marks its target, then hands a landing callback to the feature's
 * FlyToTarget; the callback breaks the stone and undoes both holds, at once when there is no pawn.
 * The soft-lock watch runs on the same searches, but counts covered stones too before it lets a
 * pickaxe dissolve.
 */
#include "features/pickax/pickax_algorithm.h"

#include <algorithm>

#include "board/framework/feature_queries.h"
#include "board/tile/tile_model.h"
#include "features/rock/rock_algorithm.h"

namespace qb {
namespace {

// A strike holds this tag on its target until landing, so GetClosingRockLocked does not offer that
// stone to a second pickaxe.
const FeatureTag kIsDestroying("is_destroying");

ITile* AsTile(ITileModel* m) { return dynamic_cast<ITile*>(m); }

}  // namespace

int PickaxAlgorithm::GetPriority(ITile* tile, bool shouldBeAvailable) {
    if (!tile || !tile->activeSelf() || (shouldBeAvailable && !tile->IsAvailable())) return -1;
    ITileModel& m = *tile->Model();
    // This test stands before the rock tests, so a locked or gift-wrapped stone scores 0 when it
    // must be available.
    if (shouldBeAvailable && (IsLocked(m) || HasGift(m))) return 0;
    if (HasRockLocked(m)) return kNailedPriority;
    if (HasRock(m)) return kFlyingPriority;
    return 0;
}

std::vector<ITile*> PickaxAlgorithm::GetTargetTiles(IField* field, const std::function<int(ITile*)>& priority) {
    std::vector<std::pair<int, ITile*>> scored;
    for (ITile* t : field->Tiles()) {
        const int p = priority(t);
        if (p > 0) scored.emplace_back(p, t);
    }
    // Equal priorities keep the field's list order, so the choice is repeatable: tiles A to D
    // scoring 10000, 0, 1000000, 10000 come out as C, A, D.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ITile*> out;
    for (const auto& s : scored) out.push_back(s.second);
    return out;
}

ITile* PickaxAlgorithm::GetTileOnField(IField* field, bool shouldBeAvailable) {
    const std::vector<ITile*> targets =
        GetTargetTiles(field, [shouldBeAvailable](ITile* t) { return GetPriority(t, shouldBeAvailable); });
    return targets.empty() ? nullptr : targets.front();
}

ITile* PickaxAlgorithm::GetTileInCollector(IField* field) {
    for (ITileCollector* c : field->Collectors()) {
        if (!c) continue;
        for (ITileModel* m : c->Tiles())
            if (m && HasRock(*m))
                if (ITile* t = AsTile(m)) return t;
    }
    return nullptr;
}

bool PickaxAlgorithm::CheckIfNoTargets(IField* field) {
    return !GetTileInCollector(field) && !GetTileOnField(field, false);
}

bool PickaxAlgorithm::DoesTileHaveTarget(ITileModel& m) { return HasRock(m) || HasRockLocked(m); }

// Climbs from the tile through Parents: a covered tile gives way to its parents, an uncovered one
// is returned if it qualifies and dropped if not. The tile must not be null.
ITile* PickaxAlgorithm::GetClosingRockLocked(ITile* tile) {
    // An open set in slots: an added element takes the slot freed last, else a new one at the
    // end; the first element is the one in the lowest occupied slot.
    std::vector<ITileModel*> slots{tile->Model()};
    std::vector<std::size_t> freed;
    auto contains = [&](ITileModel* m) { return std::find(slots.begin(), slots.end(), m) != slots.end(); };
    auto add = [&](ITileModel* m) {
        if (!m || contains(m)) return;
        if (!freed.empty()) {
            slots[freed.back()] = m;
            freed.pop_back();
        } else {
            slots.push_back(m);
        }
    };
    while (true) {
        std::size_t i = 0;
        while (i < slots.size() && !slots[i]) ++i;
        if (i == slots.size()) return nullptr;
        ITileModel* m = slots[i];
        ITile* t = AsTile(m);
        if (t && !t->IsAvailable()) {
            for (ITileModel* parent : m->Parents()) add(parent);
        } else if (t && HasRockLocked(*m) && !m->Tags().Has(kIsDestroying)) {
            return t;
        }
        // Freed only after the parents are in, so they never take this slot. Covered T with
        // parents P and Q goes from [T] to [T, P, Q] to [-, P, Q]; if P has parents R and S, R
        // fills slot 0 and is looked at next.
        slots[i] = nullptr;
        freed.push_back(i);
    }
}

bool PickaxAlgorithm::CheckIfAllPickaxesLockedByRocks(IField* field) {
    for (ITile* t : field->Tiles()) {
        if (!t->activeSelf() || !HasPickax(*t->Model())) continue;
        // A stone already being struck no longer counts as closing, so while one pickaxe flies,
        // others shut in by that stone alone make this false and stay put. With no shown pickaxe
        // the answer is true.
        if (t->IsAvailable() || !GetClosingRockLocked(t)) return false;
    }
    return true;
}

void PickaxAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    ActivateAction(feature, field, tile, nullptr, reason);
}

void PickaxAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, ITile* target,
                                     const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) return;
    if (!field || !tile) return;
    if (!target) target = GetTileInCollector(field);
    if (!target) target = GetTileOnField(field, true);
    // Thrown before the lock, the tag and DestroyTile, so a refused tap changes nothing.
    if (!target) throw WrongTapException();
    field->AcquireStateLock(tile);
    field->DestroyTile(tile->Model());
    target->Model()->Tags().Ref(tile, kIsDestroying, {});
    auto land = [feature, field, tile, target] {
        // A shown target is activated with a reason naming this algorithm, so its own feature
        // breaks it. A stone in the tray had its field tile hidden by CollectedWith and is
        // destroyed directly.
        if (target->activeSelf()) {
            const ActivateReason why = ActivateReason::Algorithm<PickaxAlgorithm>(feature, nullptr);
            field->ActivateTile(target, &why);
        } else {
            field->DestroyTile(target->Model());
        }
        target->Model()->Tags().Deref(tile, kIsDestroying, {});
        field->ReleaseStateLock(tile, true);
    };
    if (auto* pick = dynamic_cast<IPickaxFeature*>(feature)) pick->FlyToTarget(target, land);
    else land();
}

void PickaxAlgorithm::ResolveSoftlock(ITileFeature* feature, IField* field, ITile* tile) const {
    if (!field || !tile) return;
    if (tile->IsAvailable()) {
        if (!CheckIfNoTargets(field)) return;
        if (!tile->activeSelf()) return;
        field->DestroyTile(tile->Model());
        if (auto* pick = dynamic_cast<IPickaxFeature*>(feature)) pick->DestroyPickax(0.f);
        return;
    }
    // A spent pickaxe (hidden, on its way or gone) breaks nothing more.
    if (!tile->activeSelf() || !CheckIfAllPickaxesLockedByRocks(field)) return;
    // Naming the stone skips the usual choice, which would prefer a tray stone and leave this one
    // in place.
    if (ITile* stone = GetClosingRockLocked(tile)) ActivateAction(feature, field, tile, stone, nullptr);
}

IFeatureAlgorithm* PickaxFeatureModel::Algorithm() {
    return const_cast<PickaxAlgorithm*>(FeatureAlgorithm::Find<PickaxAlgorithm>());
}

void PickaxFeatureModel::ActivateWithCollector(const ActivateReason* reason, ITile* target) {
    FeatureAlgorithm::Find<PickaxAlgorithm>()->ActivateAction(this, field_, tile_, target, reason);
}

void PickaxFeatureModel::ResolveSoftlock() { FeatureAlgorithm::Find<PickaxAlgorithm>()->ResolveSoftlock(this, field_, tile_); }

void PickaxFeatureModel::FlyToTarget(ITile* target, std::function<void()> onFinish) {
    IField* field = field_;
    ITile* tile = tile_;
    if (field) field->AcquireStateLock(tile);
    // Captures copies rather than this, and releases the flight's own lock even if onFinish
    // throws. ActivateAction's lock under the same key is released separately, inside onFinish.
    auto land = [field, tile, onFinish = std::move(onFinish)] {
        try {
            if (onFinish) onFinish();
        } catch (...) {
            if (field) field->ReleaseStateLock(tile, true);
            throw;
        }
        if (field) field->ReleaseStateLock(tile, true);
    };
    IBonusPawn* pawn = MakeBonusPawn(tile, pawns_);
    if (!pawn) {
        land();
        return;
    }
    if (field && target && field->GetCollectorTileIn(target->Model())) FollowInCollector(pawn, target);
    else if (target) pawn->TargetFieldPos(target->fieldPosition());
    pawn->Activate(land);
}

void PickaxFeatureModel::DestroyPickax(float delay) { DissolveBonusTile(tile_, pawns_, delay); }

}  // namespace qb
