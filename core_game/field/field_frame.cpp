// The field's per-frame table of tiles: which tiles sleep, wait on their idle clock or step, the
// poses copied for the touch pass, the tiles whose views changed, and the availability pass.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/collections/small_sort.h"
#include "core_game/field/field.h"
#include "platform/tween/tween.h"

namespace qb {

// ---- frame ----------------------------------------------------------------------------------

void Field::Step(float dt) {
    Update(dt);
    if (Paused) return;
    gameTime_ += dt;
    starsBar_.Update(dt);
    if (tileAsleep_.size() != _tiles.size()) WakeAll();
    // Tiles at rest sleep until they change (ITileOwner::TileChanged): the step costs what moves.
    // Free tiles waiting on their idle picture (most of an open board) leave the field only
    // their clock to move; the tile takes it back when it is due or when anything changes.
    const auto* removed = structure_ ? &structure_->removed() : nullptr;
    const std::size_t removedCount = removed ? removed->size() : 0;
    const bool clocksRest = tween::Tweens::AmbientResting();
    const std::size_t n = _tiles.size();
    std::uint8_t* const rests = tileAsleep_.data();
    constexpr std::uint64_t kEightAsleep = 0x0101010101010101ull * kAsleep;
    for (std::size_t i = 0; i < n; ++i) {
        // Eight sleepers at a time: most of a covered board.
        if ((i & 7u) == 0 && i + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, rests + i, sizeof eight);
            if (eight == kEightAsleep) {
                i += 7;
                continue;
            }
        }
        std::uint8_t& rest = rests[i];
        if (rest == kAsleep) continue;
        if (rest == kIdleClock) {
            // Taking a tile off the board or putting it back wakes it (MoveInStructure).
            if (clocksRest) continue;
            const float next = Tile::IdleClockStep(idleClock_[i], dt);
            if (next < 0.f) {
                idleClock_[i] = next;
                continue;
            }
            Wake(i);  // due: the tile steps itself this frame
        }
        const bool off = i < removedCount && (*removed)[i];
        Tile& t = *_tiles[i];
        if (!t.activeSelf()) {
            rest = kAsleep;  // showing it again wakes it
            continue;
        }
        const unsigned before = t.poseVersion();
        t.Update(dt, gameTime_, off);
        if (t.poseVersion() != before) {
            CopyPlaneBox(i);
            MarkViewChanged(static_cast<int>(i));
        } else if (t.CanSleep()) {
            rest = kAsleep;
            TightenBoxGroupOf(i);
        } else if (keepIdleClocks_ && t.WaitsOnIdleClockOnly()) {
            rest = kIdleClock;
            idleClock_[i] = t.idleClock();
            TightenBoxGroupOf(i);
        }
    }
    if (collector_) collector_->Update(dt);
}

void Field::CheckTilesIntersectNow() {
    _bCheckTilesIntersect = false;
    if (!structure_) return;
    const auto& g = structure_->graph();
    const int n = TileCount();
    const int words = g.WordsPerRow();
    // Which tiles are shown: kept by TileChanged (showing or hiding a tile tells it) once built.
    std::vector<graph::BitWord>& active = availabilityActive_;
    if (!activeKnown_ || active.size() != static_cast<std::size_t>(words)) {
        active.assign(static_cast<std::size_t>(words), 0);
        for (int i = 0; i < n; ++i)
            if (_tiles[i]->activeSelf()) active[i / graph::kBitsPerWord] |= graph::BitWord{1} << (i % graph::kBitsPerWord);
        activeKnown_ = true;
    }
    const auto& layers = structure_->layers();
    auto check = [&](int i) {
        Tile& t = *_tiles[i];
        bool available = t.activeSelf();
        if (available) {
            available = !g.InBits(i).Meets(active.data());
        }
        t.LayerOrder(-layers[i]);
        t.IsAvailable(available);
    };
    // A tile's answer changes only when the edges into it or its layer changed (the structure
    // lists those) or a tile covering it came or went: the rest keep what the last pass gave.
    std::vector<int>& dirty = availabilityDirty_;
    const bool listed = structure_->TakeChanged(dirty) && availabilityStructure_ == structure_.get() &&
                        availabilityLastActive_.size() == active.size();
    if (listed) {
        for (int w = 0; w < words; ++w) {
            graph::BitWord flipped = active[w] ^ availabilityLastActive_[w];
            while (flipped) {
                const int i = w * graph::kBitsPerWord + std::countr_zero(flipped);
                flipped &= flipped - 1;
                dirty.push_back(i);
                for (int covered : g.OutBits(i)) dirty.push_back(covered);
            }
        }
        // Topmost first. A tap lists a handful: sorted in place, without the general sort's code.
        StableSortSmall(std::span<int>(dirty), std::greater<int>());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        for (int i : dirty)
            if (i >= 0 && i < n) check(i);
    } else {
        for (int i = n - 1; i >= 0; --i) check(i);
    }
    availabilityStructure_ = structure_.get();
    availabilityLastActive_ = active;
}

void Field::TileChanged(const ITileModel* tile, int indexHint) {
    if (tearingDown_) return;  // tiles dying with the field tell nothing
    const int i = indexHint >= 0 && indexHint < TileCount() && static_cast<const ITileModel*>(_tiles[indexHint].get()) == tile
                      ? indexHint
                      : IndexOf(tile);
    if (activeKnown_ && i >= 0) {
        const auto w = static_cast<std::size_t>(i / graph::kBitsPerWord);
        const graph::BitWord bit = graph::BitWord{1} << (i % graph::kBitsPerWord);
        if (w < availabilityActive_.size()) {
            if (_tiles[static_cast<std::size_t>(i)]->activeSelf()) availabilityActive_[w] |= bit;
            else availabilityActive_[w] &= ~bit;
        }
    }
    if (i < 0 || i >= static_cast<int>(tileAsleep_.size())) return;  // not (yet) one of the field's tiles
    Wake(static_cast<std::size_t>(i));
    MarkViewChanged(i);
}

void Field::GrowBoxGroup(BoxGroup& g, const PlaneBox& b) {
    if (std::isnan(b.x) || std::isnan(b.y) || std::isnan(b.sx) || std::isnan(b.sy)) {
        // A NaN never sets a tile aside, so its group is never passed over.
        constexpr float inf = std::numeric_limits<float>::infinity();
        g = {-inf, inf, -inf, inf, inf, inf, true};
        return;
    }
    if (b.x < g.x0 || b.x > g.x1 || b.y < g.y0 || b.y > g.y1 || b.sx > g.sx || b.sy > g.sy) g.loose = true;
    g.x0 = std::min(g.x0, b.x);
    g.x1 = std::max(g.x1, b.x);
    g.y0 = std::min(g.y0, b.y);
    g.y1 = std::max(g.y1, b.y);
    g.sx = std::max(g.sx, b.sx);
    g.sy = std::max(g.sy, b.sy);
}

void Field::TightenBoxGroup(std::size_t group) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    BoxGroup& g = boxGroups_[group];
    g = {inf, -inf, inf, -inf, -inf, -inf, false};
    const std::size_t end = std::min(planeBoxes_.size(), (group + 1) * kBoxGroup);
    bool poisoned = false;
    for (std::size_t i = group * kBoxGroup; i < end; ++i) {
        GrowBoxGroup(g, planeBoxes_[i]);
        poisoned = poisoned || g.x0 == -inf;
    }
    g.loose = poisoned;  // a NaN box keeps it open; the next rest looks again
}

void Field::MarkViewChanged(int index) {
    if (index < 0 || index >= static_cast<int>(viewChangedMark_.size())) return;
    auto& mark = viewChangedMark_[static_cast<std::size_t>(index)];
    if (mark) return;
    mark = 1;
    viewChanged_.push_back(index);
}

void Field::ClearViewChangedTiles() {
    for (int i : viewChanged_)
        if (i >= 0 && i < static_cast<int>(viewChangedMark_.size())) viewChangedMark_[static_cast<std::size_t>(i)] = 0;
    viewChanged_.clear();
}

void Field::Wake(std::size_t index) {
    if (tileAsleep_[index] == kIdleClock) _tiles[index]->idleClock(idleClock_[index]);
    tileAsleep_[index] = kAwake;
}

void Field::WakeAll() {
    // The clocks kept go back to their tiles, unless the tiles are new ones.
    if (tileAsleep_.size() == _tiles.size())
        for (std::size_t i = 0; i < tileAsleep_.size(); ++i) Wake(i);
    tileAsleep_.assign(_tiles.size(), kAwake);
    idleClock_.assign(_tiles.size(), 0.f);
    planeBoxes_.resize(_tiles.size());
    boxGroups_.clear();
    for (std::size_t i = 0; i < _tiles.size(); ++i) CopyPlaneBox(i);
    boxGroups_.resize((_tiles.size() + kBoxGroup - 1) / kBoxGroup);
    for (std::size_t g = 0; g < boxGroups_.size(); ++g) TightenBoxGroup(g);
    viewChangedMark_.assign(_tiles.size(), 0);
    viewChanged_.clear();
    for (int i = 0; i < TileCount(); ++i) MarkViewChanged(i);
}

}  // namespace qb
