/*
 * Chooses a colour and a count from the tray, then finds matching field tiles and activates them.
 * GetPotentialTiles makes the choice, HintedTiles holds it, and Enumerate applies it to the field
 * through EnumerateFieldTiles. The power-up runs this chain at once through Apply. The bonus tile
 * runs it when its flight lands, so the tiles are looked up again at that moment.
 */
#include "features/hint/hint_algorithm.h"

#include <algorithm>
#include <climits>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"

namespace qb {

std::vector<ITile*> HintedTiles::Enumerate() const {
    std::vector<ITile*> result;
    // A count of zero or less means nothing to do; GetPotentialTiles can yield one when the tray
    // already holds three of the colour.
    if (!field_ || color_.empty() || wanted_ <= 0) return result;
    for (ITile* tile : HintAlgorithm::EnumerateFieldTiles(field_)) {
        if (SafeGetColor(*tile->Model()) != color_) continue;
        result.push_back(tile);
        if (static_cast<int>(result.size()) >= wanted_) break;
    }
    return result;
}

// Needs a non-null field, which is read unchecked; the callers here test it first or rely on their
// own caller having done so.
std::vector<ITile*> HintAlgorithm::EnumerateFieldTiles(IField* field) {
    struct Candidate {
        ITile* tile;
        int index;
        bool availableRegular;
        bool regular;
        int layer;
        bool obstacle;
    };
    const std::vector<ITile*>& tiles = field->Tiles();
    IReadOnlyLevelStructure* structure = field->CurrentLevelStructure();
    std::vector<Candidate> candidates;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        ITile* tile = tiles[i];
        if (!tile || !tile->activeSelf()) continue;
        ITileModel& m = *tile->Model();
        if (!IsColored(m)) continue;
        const bool regular = IsRegular(m, false);
        // A tile with no entry in the level structure gets the largest layer number and so sorts
        // behind its equals that have one.
        int layer = INT_MAX;
        if (structure && i < static_cast<int>(structure->layers().size())) layer = structure->layers()[i];
        candidates.push_back({tile, i, tile->IsAvailable() && regular, regular, layer, IsObstacle(m)});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.availableRegular != b.availableRegular) return a.availableRegular;
        if (a.regular != b.regular) return a.regular;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.obstacle != b.obstacle) return !a.obstacle;
        // Indexes are unique, so this last test leaves no ties and the order is fully determined.
        return a.index > b.index;
    });
    std::vector<ITile*> ordered;
    ordered.reserve(candidates.size());
    for (const Candidate& c : candidates) ordered.push_back(c.tile);
    return ordered;
}

HintedTiles HintAlgorithm::GetPotentialTiles(IField* field, const std::string& color) {
    std::vector<std::string> tray;
    if (ITileCollector* shelf = field->ShelfCollector()) {
        for (ITileModel* m : shelf->Tiles())
            if (m && IsColored(*m)) tray.push_back(GetColor(*m));
    }
    std::string current = color;
    int wanted;
    if (!current.empty()) {
        // With one tile of the colour in the tray, 3 - 1 = 2 are wanted.
        wanted = 3 - static_cast<int>(std::count(tray.begin(), tray.end(), current));
    } else {
        // From the right end: the last run of one or two tiles of one colour wants completing;
        // runs of three or more are complete triples waiting to leave.
        int counter = 3;
        // The counter is what the current run still lacks. For a tray A A B B B the scan from the
        // right takes B to 2, 1, 0, passes on to A at 2 and ends at 1: one A is wanted. For A B it
        // stops at A with B at 2, so two B are wanted.
        for (auto it = tray.rbegin(); it != tray.rend(); ++it) {
            if (*it == current) {
                --counter;
            } else if (counter == 1 || counter == 2) {
                break;
            } else {
                current = *it;
                counter = 2;
            }
        }
        // An empty tray, or one of complete runs alone, leaves no run to finish; the first tile in
        // hint order then sets the colour and a whole triple is wanted.
        if (counter != 1 && counter != 2) {
            const std::vector<ITile*> order = EnumerateFieldTiles(field);
            current = order.empty() ? std::string() : GetColor(*order.front()->Model());
            counter = 3;
        }
        wanted = counter;
    }
    if (current.empty()) return HintedTiles(field, std::string(), 0);
    return HintedTiles(field, current, wanted);
}

void HintAlgorithm::ActivateHintedTiles(IField* field, const ActivateReason* reason, const std::vector<ITile*>& list) {
    if (!field) return;
    field->SkipLevelFailed([&] {
        for (ITile* tile : list) field->ActivateTile(tile, reason);
    });
}

void HintAlgorithm::ActivateHintedTiles(IField* field, const ActivateReason* reason, const HintedTiles& list) {
    // Enumerated into a plain list before the first activation, so changes the activations make to
    // the field do not alter which tiles are visited.
    ActivateHintedTiles(field, reason, list.Enumerate());
}

void HintAlgorithm::Apply(IField* field, const ActivateReason* reason, const std::string& color) {
    if (!field) return;
    ActivateHintedTiles(field, reason, GetPotentialTiles(field, color));
}

void HintAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    // Returns without cancelling, so the hint is not spent by a pickaxe.
    if (IsPickaxReason(reason)) return;
    if (!field || !tile) return;
    field->DestroyTile(tile->Model());
    // Chosen after DestroyTile, so the search reads the field as that call left it.
    const HintedTiles list = GetPotentialTiles(field, std::string());
    const std::vector<ITile*> now = list.Enumerate();
    auto* hint = dynamic_cast<IHintFeature*>(feature);
    if (now.empty()) {
        if (hint) hint->DestroyHint(0.f);
        return;
    }
    // Copies the list, not the tiles in "now": colour and count stay fixed during the flight,
    // while the tiles are picked on landing and may differ from the flight's target.
    auto land = [field, feature, list] {
        // Marks the activations as coming from the hint, which is what IsHintOrPickaxReason tests
        // to make obstacles give way.
        const ActivateReason why = ActivateReason::Algorithm<HintAlgorithm>(feature, nullptr);
        ActivateHintedTiles(field, &why, list);
    };
    if (!hint) {
        Log::Error("HintAlgorithm", "the feature is no hint feature; the tiles are activated at once");
        land();
        return;
    }
    hint->FlyToTarget(now.front(), land);
}

IFeatureAlgorithm* HintFeatureModel::Algorithm() {
    return const_cast<HintAlgorithm*>(FeatureAlgorithm::Find<HintAlgorithm>());
}

void HintFeatureModel::ActivateAction(const ActivateReason* reason) {
    Algorithm()->ActivateAction(this, field_, tile_, reason);
}

void HintFeatureModel::FlyToTarget(ITile* target, std::function<void()> onFinish) {
    FlyBonusTile(field_, tile_, pawns_, target ? target->fieldPosition() : Vec3::Zero, std::move(onFinish));
}

void HintFeatureModel::DestroyHint(float delay) { DissolveBonusTile(tile_, pawns_, delay); }

}  // namespace qb
