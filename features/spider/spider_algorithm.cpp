/*
 * Drives a spider from tile to tile until its counter runs out or no target is left. The end of a
 * turn and a hint both lead through JumpOnRandomTarget, which spends a count, ranks targets with
 * PickTarget and hands the first to Jump. Jump moves the lock and the feature, with Relocate
 * carrying the shared memento across. That memento is also the key under which the tile is held
 * locked, so it has to stay the same object throughout.
 */
#include "features/spider/spider_algorithm.h"

#include <algorithm>
#include <cstdint>

#include "board/field/level_runtime_balance.h"
#include "board/framework/feature_queries.h"
#include "core/random/rand.h"
#include "features/bonus/bonus_pawn.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/rope/rope_algorithm.h"

namespace qb {

void SpiderAlgorithm::Init(ITileFeature* feature, IField*, ITile* tile) const {
    if (auto* data = dynamic_cast<SpiderFeatureMemento*>(feature ? feature->Data() : nullptr))
        SetCounter(tile, *data, data->counter);
}

// The tile is held locked while the counter is above zero, with the memento's address naming the
// holder.
void SpiderAlgorithm::SetCounter(ITile* tile, SpiderFeatureMemento& data, int counter) {
    HoldLocked(tile, &data, counter > 0);
    data.counter = counter;
}

void SpiderAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    auto* spider = dynamic_cast<SpiderFeatureModel*>(feature);
    if (spider && ActivateReason::IsAlgorithm<HintAlgorithm>(reason)) {
        // Relocate swaps the spider's memento and takes the spider off the tile, so this copy
        // keeps the data alive for the write after the jump.
        std::shared_ptr<SpiderFeatureMemento> data = spider->sharedMemento();
        JumpOnRandomTarget(*data, field, tile);
        // Set after the jump, because JumpOnRandomTarget returns at once when the flag is up.
        // OnEndTurnAction lowers it again.
        data->movedThisTurn = true;  // on its new tile: no second jump at the end of this move
        return;
    }
    if (IsPickaxReason(reason)) {
        RemoveSpider(tile);
        return;
    }
    if (auto* s = dynamic_cast<ISpiderFeature*>(feature)) s->OnClicked();
    // The exception stops the activation; the hint and pickaxe branches return normally, so theirs
    // goes on.
    throw CancelPropagationException();
}

void SpiderAlgorithm::OnEndTurnAction(SpiderFeatureMemento& data, IField* field, ITile* tile) {
    JumpOnRandomTarget(data, field, tile);
    data.movedThisTurn = false;
}

void SpiderAlgorithm::JumpOnRandomTarget(SpiderFeatureMemento& data, IField* field, ITile* tile) {
    if (!tile || !tile->IsAvailable() || data.movedThisTurn) return;
    // A counter of 6 allows five jumps, down to 1; the next attempt removes the spider.
    if (data.counter < 2) {
        RemoveSpider(tile);
        return;
    }
    SetCounter(tile, data, data.counter - 1);
    int index = 0;
    if (field) {
        const auto& tiles = field->Tiles();
        // The seed mixes the tile's position with the counter already lowered: position 12 and a
        // counter going from 6 to 5 give 17. A tile not in the list counts as the list's size.
        index = static_cast<int>(std::find(tiles.begin(), tiles.end(), tile) - tiles.begin());
    }
    ITileModel* target = nullptr;
    for (ITileModel* m : PickTarget(field, index + data.counter))
        if (m != tile->Model()) {
            target = m;
            break;
        }
    // A null field also ends here, since PickTarget then returns an empty list.
    if (!target) {
        RemoveSpider(tile);
        return;
    }
    Jump(field, tile, target);
}

std::vector<ITileModel*> SpiderAlgorithm::PickTarget(IField* field, std::int32_t seed) {
    if (!field) return {};
    const LevelRuntimeBalance* balance = field->CurrentBalance();
    // The sum wraps as a 32-bit integer does: a large level seed plus the tile's own never
    // overflows into undefined behaviour.
    const std::uint32_t sum = static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(balance ? balance->seed : 0);
    Rand rand(static_cast<std::int32_t>(sum));
    struct Candidate {
        ITileModel* tile;
        bool plain;
        std::int32_t key;
    };
    std::vector<Candidate> kept;
    for (ITile* t : field->Tiles()) {
        ITileModel& m = *t->Model();
        if (!t->activeSelf() || !t->IsAvailable() || !IsColored(m) || HasSpider(m) || HasRope(m)) continue;
        // A key is drawn just for tiles that pass the filter, so one tile more or less shifts the
        // keys of those after it. The same field and seed give the same order.
        kept.push_back({&m, IsRegular(m, false) || HasFlipper(m), rand.Int()});
    }
    // Plain tiles with keys 9 and 4 and another with key 1 come out as 4, 9, 1. Equal keys keep
    // their field order.
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        if (a.plain != b.plain) return a.plain;
        return a.key < b.key;
    });
    std::vector<ITileModel*> out;
    out.reserve(kept.size());
    for (const Candidate& c : kept) out.push_back(c.tile);
    return out;
}

bool SpiderAlgorithm::Jump(IField* field, ITile* tile, ITileModel* target) {
    if (!tile || !target || target == tile->Model()) return false;
    auto* spider = FindOnTile<SpiderFeatureModel>(tile);
    if (!spider) return false;
    // The old tile's state lock is held until the jump has been shown; release gives it back, at
    // once if nothing moved.
    if (field) field->AcquireStateLock(tile);
    std::shared_ptr<SpiderFeatureMemento> data = spider->sharedMemento();
    HoldLocked(tile, data.get(), false);
    // From here on the code works through data and moved, as the old spider has left its tile.
    ISpiderFeature* moved = spider->Relocate(target);
    // The lock moves with the spider; another obstacle's lock on the old tile stays there.
    if (moved) HoldLocked(dynamic_cast<ITile*>(target), data.get(), data->counter > 0);
    auto release = [field, tile] {
        if (field) field->ReleaseStateLock(tile, false);
    };
    if (moved) moved->OnJump(release);
    else release();
    return moved != nullptr;
}

void SpiderAlgorithm::RemoveSpider(ITile* tile) {
    auto* spider = FindOnTile<SpiderFeatureModel>(tile);
    if (!spider) return;
    // The lock is given up under the spider's own memento, so this must happen while the spider is
    // still there to supply it.
    HoldLocked(tile, spider->Data(), false);
    tile->Model()->Listeners().RemoveFeatureListener(spider);
    spider->OnRemove();
}

ISpiderFeature* SpiderFeatureModel::Relocate(ITileModel* target) {
    auto* targetTile = dynamic_cast<ITile*>(target);
    if (!targetTile) return nullptr;
    // The new spider is made before anything changes, so a failure here leaves the old one whole,
    // memento included.
    std::unique_ptr<SpiderFeatureModel> made = MakeOn(targetTile);
    if (!made) return nullptr;
    // The same object is passed on, not a copy, so the lock key and counter carry over. It is set
    // before attaching, so the target does not receive a spider with a default counter.
    made->memento_ = memento_;
    // The old feature gets a fresh memento, so its Data() stays non-null and it no longer shares
    // the counter.
    memento_ = std::make_shared<SpiderFeatureMemento>();
    auto* moved = static_cast<SpiderFeatureModel*>(target->AttachFeature(std::move(made)));
    RemoveFromTile(tile_, this);
    return moved;
}

IFeatureAlgorithm* SpiderFeatureModel::Algorithm() {
    return const_cast<SpiderAlgorithm*>(FeatureAlgorithm::Find<SpiderAlgorithm>());
}

}  // namespace qb
