/*
 * Scores the open tiles of one solver step. PrepareWeights lets each weigher wipe and refill its
 * own array from the same frontier, then adds the arrays up tile by tile. The weighers read the
 * shared field and tray but write no weights except their own, so none sees another's score. A
 * NoMove is minus infinity and outlasts whatever finite weights the others add. The regular
 * weigher also walks below the frontier and keeps the tiles it reached, with their pick counts,
 * until its next search.
 */
#include "tools/bot/solver_weighers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "features/flipper/flipper_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "tools/bot/solver.h"

namespace qb::bot {
namespace {

constexpr auto kDistinguishable = ITileBase::Coverity::Distinguishable;

int TrayIndex(BotField& field, ITileModel* m) { return field.IndexOf(m); }

// An index outside the field, such as that of a tray tile the field does not know, counts as
// colourless (-1).
int ColorOf(BotField& field, int index) {
    return index >= 0 && index < field.TileCount() ? field.types()[static_cast<std::size_t>(index)] : -1;
}

}  // namespace

// The array is sized once, here, and later indexed by tile, so the field must keep its tile count
// while the weigher lives. The solver is held by reference and must outlive it.
FeatureWeigherBase::FeatureWeigherBase(Solver& solver)
    : solver_(solver), weights_(static_cast<std::size_t>(solver.field().TileCount()), 0.f) {}

// Needed before each Process: the weighers skip tiles they have no opinion on, and the shelf box
// rules add to what is there.
void FeatureWeigherBase::WipePreviousWeights() { std::fill(weights_.begin(), weights_.end(), 0.f); }

BotField& FeatureWeigherBase::field() { return solver_.field(); }

// ---- regular ------------------------------------------------------------------------------

void RegularWeighter::CachePotentialTiles(const std::vector<int>& candidates, int maxParents) {
    // Walks down from the service vertex and gathers, per tile, the set of vertices above it that
    // were passed. The set's size is the number of picks up to and including the tile, as the
    // service vertex stands in for the tile itself. A candidate has {service}, size 1; a tile
    // under candidates A and B gets {A, B, service}, size 3: two covers, then the tile.
    BotField& f = field();
    const int n = f.TileCount();
    const auto& graph = f.structure().graph();
    // The service vertex stands above the candidates; its edges are kept here instead of being
    // borrowed from the shared graph. A tile's parents are a small sorted list (the tray's free
    // slots bound the ones that matter), kept between steps to spare the allocations.
    const int tryIdx = f.TryIdx();
    parents_.resize(static_cast<std::size_t>(n));
    for (auto& p : parents_) p.clear();
    reached_.assign(static_cast<std::size_t>(n), 0);
    // Locks do not change within a step: asked once per tile, not once per way down.
    locked_.resize(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) locked_[static_cast<std::size_t>(t)] = f.IsLocked(t) ? 1 : 0;
    std::vector<int>& queue = queue_;
    queue.clear();
    queue.push_back(tryIdx);
    std::vector<int>& merged = merged_;
    std::vector<int>& own = own_;
    auto visit = [&](int v, int t) {
        // A locked tile is not reached, so nothing below is reached through it either. The range
        // test drops vertices that are no tiles.
        if (t < 0 || t >= n || locked_[static_cast<std::size_t>(t)]) return;
        auto& set = parents_[static_cast<std::size_t>(t)];
        reached_[static_cast<std::size_t>(t)] = 1;
        // set := set + {v} + own(v), sorted and without repeats.
        merged.clear();
        auto a = set.begin();
        auto b = own.begin();
        bool vDone = false;
        auto push = [&](int x) {
            if (merged.empty() || merged.back() != x) merged.push_back(x);
        };
        // Three-way merge that takes the smallest head each round and advances each source that
        // holds it. With set {2, 9}, own {9} and v = 5 it pushes 2, 5, 9. The condition leaves at
        // least one source open, so next is a real entry.
        while (a != set.end() || b != own.end() || !vDone) {
            int next = std::numeric_limits<int>::max();
            if (a != set.end()) next = std::min(next, *a);
            if (b != own.end()) next = std::min(next, *b);
            if (!vDone) next = std::min(next, v);
            push(next);
            if (a != set.end() && *a == next) ++a;
            if (b != own.end() && *b == next) ++b;
            if (!vDone && v == next) vDone = true;
        }
        // The merge keeps the whole old set, so an equal size means an equal set. A set already at
        // maxParents is not queued: anything below it needs at least one pick more. With a bound
        // of 3, a tile of size 3 can still be a potential, but its children would have 4.
        const bool grew = merged.size() != set.size();
        // The old buffer goes to merged and is reused by the next visit.
        set.swap(merged);
        // A tile waiting in the queue is read with its set as it is then, so once is enough; a
        // set that did not grow has nothing new to hand down.
        if (grew && !pending_[static_cast<std::size_t>(t)] && static_cast<int>(set.size()) < maxParents) {
            pending_[static_cast<std::size_t>(t)] = 1;
            queue.push_back(t);
        }
    };
    pending_.assign(static_cast<std::size_t>(n), 0);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int v = queue[head];
        // Cleared before the children are visited, so that a set which grows later can queue its
        // tile again.
        if (v != tryIdx) pending_[static_cast<std::size_t>(v)] = 0;
        if (v == tryIdx) {
            own.clear();
            for (int t : candidates) visit(v, t);
        } else {
            own = parents_[static_cast<std::size_t>(v)];
            for (int t : graph.OutBits(v)) visit(v, t);
        }
        // A deep level could queue a tile once per way down; the bound keeps a step finite.
        if (queue.size() > static_cast<std::size_t>(n) * 64) break;
    }
    // Both lists are parallel and in ascending tile index; the tie-break by first tile in Process
    // relies on that order.
    potentials_.clear();
    parentsCount_.clear();
    for (int t = 0; t < n; ++t) {
        const auto& set = parents_[static_cast<std::size_t>(t)];
        if (reached_[static_cast<std::size_t>(t)] && static_cast<int>(set.size()) <= maxParents) {
            potentials_.push_back(t);
            parentsCount_.push_back(static_cast<int>(set.size()));
        }
    }
}

void RegularWeighter::Process(const std::vector<int>& frontier) {
    BotField& f = field();
    ShelfCollectorBridge& tray = f.tray();
    const int free = tray.Free();
    std::vector<int> candidates;
    for (int t : frontier)
        if (!f.IsLocked(t)) candidates.push_back(t);
    // When the tray is nearly full, open bonuses that are not shelfable replace the whole
    // candidate list, if there are any.
    if (free <= 1) {
        std::vector<int> bonuses;
        for (int t : candidates)
            if (f.IsABonus(t) && !f.IsShelfable(t)) bonuses.push_back(t);
        if (!bonuses.empty()) candidates = bonuses;
    }
    // The free slots bound the picks. With 1 free, just the candidates themselves qualify; with 0
    // even a set of size 1 is too large, and no weight is written.
    CachePotentialTiles(candidates, free);
    if (potentials_.empty()) return;

    const int colorCount = std::max(1, static_cast<int>(f.colors().size()));
    // Tiles of a colour still missing for a triple: 1 with two on the tray, 3 with none.
    auto need = [&](int color) { return 3 - tray.shelf().CountOf(color); };
    std::vector<float> w(potentials_.size());
    for (std::size_t k = 0; k < potentials_.size(); ++k) {
        const int t = potentials_[k];
        const int p = parentsCount_[k];
        const int c = ColorOf(f, t);
        // The p - 1 covering tiles and the missing ones must all fit the free slots. With one of
        // the colour on the tray (need 2) and p = 2, 3 free slots are required, and the weight is
        // 1 / (2 * 2)^2 = 0.0625. Other tiles use the number of colours in place of the need: 8
        // colours and p = 2 give 1 / 256.
        if (!f.IsABonus(t) && !f.IsAFlipper(t) && f.IsVisible(t, kDistinguishable) && free >= need(c) + p - 1) {
            const int d = need(c) * p;
            w[k] = 1.f / static_cast<float>(d * d);
        } else {
            const int d = colorCount * p;
            w[k] = 1.f / static_cast<float>(d * d);
        }
    }

    // The colour whose reachable tiles add up to the most; ties: fewest still needed, then first seen.
    struct Group {
        double total = 0;
        int first = 0;
    };
    std::map<int, Group> groups;
    for (std::size_t k = 0; k < potentials_.size(); ++k) {
        const int c = ColorOf(f, potentials_[k]);
        auto [it, fresh] = groups.try_emplace(c);
        // Potentials come in ascending index, so the first one seen is the group's lowest tile.
        if (fresh) it->second.first = potentials_[k];
        it->second.total += w[k];
    }
    int chosen = 0;
    float best = -std::numeric_limits<float>::infinity();
    int bestNeed = 0, bestFirst = 0;
    bool any = false;
    for (const auto& [c, g] : groups) {
        // Summed as double but compared as float, so totals that differ by rounding alone can tie
        // and go on to the next criteria.
        const float total = static_cast<float>(g.total);
        // The 100 lies above a real need, which is at most 3, so colourless tiles lose a tie on
        // the total.
        const int n = c == -1 ? 100 : need(c);
        if (!any || total > best || (total == best && (n < bestNeed || (n == bestNeed && g.first < bestFirst)))) {
            any = true;
            chosen = c;
            best = total;
            bestNeed = n;
            bestFirst = g.first;
        }
    }
    // Tiles of the chosen colour that cannot be told apart counted towards the group's total but
    // get no weight. Covered tiles may get one here; PrepareWeights reads the frontier alone.
    for (std::size_t k = 0; k < potentials_.size(); ++k) {
        const int t = potentials_[k];
        weights_[static_cast<std::size_t>(t)] =
            ColorOf(f, t) == chosen && f.IsVisible(t, kDistinguishable) ? w[k] : 0.f;
    }
}

// ---- shelf box ----------------------------------------------------------------------------

void ShelfBoxWeigher::Process(const std::vector<int>& frontier) {
    // Applies its rules in two rounds: first for boxes lying on the tray, looking at their
    // neighbours there, then for open boxes on the frontier. Rules add up, so a tile named by two
    // of them gets 4.
    BotField& f = field();
    ShelfCollectorBridge& tray = f.tray();
    const int free = tray.Free();
    const int limit = tray.Limit();
    std::vector<int> boxes;
    for (int t : frontier)
        if (!f.IsLocked(t) && f.IsAShelfBox(t)) boxes.push_back(t);
    const std::vector<ITileModel*>& trayTiles = tray.Tiles();
    // Keeps the tray's positions, with a negative index for a tile not found, since the rules
    // below compare neighbours by position.
    std::vector<int> trayIdx;
    for (ITileModel* m : trayTiles) trayIdx.push_back(TrayIndex(f, m));
    int boxesInTray = 0;
    for (int i : trayIdx)
        if (i >= 0 && f.IsAShelfBox(i)) ++boxesInTray;
    if (boxes.empty() && boxesInTray == 0) return;

    // Colour groups of the open frontier, largest first (ties in order of appearance).
    std::vector<std::pair<int, std::vector<int>>> groups;
    for (int t : frontier) {
        if (f.IsLocked(t) || f.IsABonus(t) || f.IsAFlipper(t)) continue;
        const int c = ColorOf(f, t);
        auto it = std::find_if(groups.begin(), groups.end(), [c](const auto& g) { return g.first == c; });
        if (it == groups.end()) groups.emplace_back(c, std::vector<int>{t});
        else it->second.push_back(t);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    // The pointers handed out by this and firstNewTriple point into groups, which must not change
    // after the sort.
    auto similar = [&](int trayTile) -> const std::vector<int>* {
        const int c = ColorOf(f, trayTile);
        for (const auto& g : groups)
            if (g.first == c) return &g.second;
        return nullptr;
    };
    auto onTray = [&](int c) { return tray.shelf().CountOf(c) > 0; };
    // A colour absent from the tray that the open tiles can complete alone; the sort makes it the
    // largest such group.
    auto firstNewTriple = [&]() -> const std::vector<int>* {
        for (const auto& g : groups)
            if (g.second.size() >= 3 && !onTray(g.first)) return &g.second;
        return nullptr;
    };
    // Here a is the number of tiles the triple needs and b whether a box may go first. A box is
    // favoured if it fits beside them and a is 1 or 3: a = 1, b = 1 with 2 free slots weighs the
    // boxes, with 1 free slot the tiles. With a = 2 it is the tiles. Too few slots or too few open
    // tiles weigh nothing.
    auto setWeights = [&](const std::vector<int>* tiles, int a, int b) {
        if (!tiles || free < a || static_cast<int>(tiles->size()) < a) return;
        if (b >= 1 && a + b <= free && (a == 1 || a == 3)) {
            for (int box : boxes) weights_[static_cast<std::size_t>(box)] += SolverWeights::Strong;
        } else {
            for (int t : *tiles) weights_[static_cast<std::size_t>(t)] += SolverWeights::Strong;
        }
    };
    auto need = [&](int trayTile) { return 3 - tray.shelf().CountOf(ColorOf(f, trayTile)); };

    bool lastRuleDone = false;
    const int last = static_cast<int>(trayIdx.size()) - 1;
    if (boxesInTray > 0) {
        for (int p = 0; p <= last; ++p) {
            if (trayIdx[static_cast<std::size_t>(p)] < 0 || !f.IsAShelfBox(trayIdx[static_cast<std::size_t>(p)])) continue;
            if (p > 0) {
                const int prev = trayIdx[static_cast<std::size_t>(p - 1)];
                // To the left of a box, b is 0: the matching tiles are weighed, not another box.
                if (prev >= 0 && f.IsMatchable(prev)) setWeights(similar(prev), need(prev), 0);
            }
            if (p < last) {
                const int next = trayIdx[static_cast<std::size_t>(p + 1)];
                if (next >= 0 && f.IsMatchable(next)) {
                    // To the right, a box may go first if the neighbour is the last tray tile or
                    // shares its colour. For box, A, B, A the neighbour A matches the last A, so b
                    // is 1.
                    const int b = p + 1 == last ? 1 : (ColorOf(f, next) == ColorOf(f, trayIdx.back()) ? 1 : 0);
                    setWeights(similar(next), need(next), b);
                }
            }
        }
        // A box at the tray's end wants a new triple after it, which takes three slots. The flag
        // is set even if no such group exists, and it keeps the similar rule below from running.
        if (free > 2 && trayIdx.back() >= 0 && f.IsAShelfBox(trayIdx.back())) {
            setWeights(firstNewTriple(), 3, 0);
            lastRuleDone = true;
        }
    }
    if (boxes.empty()) return;
    if (free > 1) {
        if (!trayIdx.empty() && trayIdx.back() >= 0 && f.IsMatchable(trayIdx.back()))
            setWeights(similar(trayIdx.back()), need(trayIdx.back()), 1);
        // Three slots for the triple and one for the box: with more than 3 free, a + b = 4 fits,
        // so the boxes get the weight.
        if (!lastRuleDone && free > 3) {
            if (const std::vector<int>* g = firstNewTriple()) setWeights(g, 3, 1);
        }
    }
    // At most one slot taken: with a limit of 7, 6 free passes and 5 does not. This comes on top
    // of the weights above.
    if (free > limit - 2)
        for (int box : boxes) weights_[static_cast<std::size_t>(box)] += SolverWeights::Weak;
}

// ---- flipper, pickaxe, nailed rock --------------------------------------------------------

void FlipperWeigher::Process(const std::vector<int>& frontier) {
    // Either test is enough. With limit 7 and one flipper, a frontier of 10 passes the first (7 <
    // 10). A frontier of 7 fails it and passes the second with one colour on the tray (10.5 >= 7),
    // but not with two (10.5 < 14). Note that n counts locked tiles, while k does not.
    BotField& f = field();
    std::vector<int> flippers;
    for (int t : frontier)
        if (!f.IsLocked(t) && f.IsAFlipper(t)) flippers.push_back(t);
    if (flippers.empty()) return;
    const int n = static_cast<int>(frontier.size());
    const int k = static_cast<int>(flippers.size());
    const int limit = f.tray().Limit();
    const int colorsOnTray = static_cast<int>(f.tray().shelf().TileCounts().size());
    if (k * limit < n || static_cast<float>(k * limit) * 1.5f >= static_cast<float>(colorsOnTray * n))
        for (int t : flippers) weights_[static_cast<std::size_t>(t)] = SolverWeights::Strong;
}

void FlycatcherWeigher::Process(const std::vector<int>& frontier) {
    BotField& f = field();
    for (int t : frontier)
        if (!f.IsLocked(t) && f.IsAFlyCatcher(t)) weights_[static_cast<std::size_t>(t)] = SolverWeights::Weak;
}

void CurtainWeigher::Process(const std::vector<int>& frontier) {
    // Tiles that do not match keep the 0 from the wipe; the same goes for the flycatchers above.
    BotField& f = field();
    for (int t : frontier)
        if (!f.IsLocked(t) && f.IsACurtain(t)) weights_[static_cast<std::size_t>(t)] = SolverWeights::Weak;
}

void PickaxeWeigher::Process(const std::vector<int>& frontier) {
    // A target is a rock on the tray or, failing that, a plain or nailed one on an available,
    // unlocked tile. One hit is enough and ends the field scan, since the answer is the same for
    // each pickaxe.
    BotField& f = field();
    bool target = false;
    for (ITileModel* m : f.tray().Tiles()) {
        const int i = f.IndexOf(m);
        if (i >= 0 && HasRock(f.tile(i))) target = true;
    }
    if (!target)
        for (int i = 0; i < f.TileCount() && !target; ++i)
            if (f.IsAvailable(i) && !f.IsLocked(i) && (HasRock(f.tile(i)) || HasRockLocked(f.tile(i)))) target = true;
    for (int t : frontier)
        if (!f.IsLocked(t) && f.IsAPickax(t))
            weights_[static_cast<std::size_t>(t)] = target ? SolverWeights::Strong : SolverWeights::NoMove;
}

void RockLockedWeigher::Process(const std::vector<int>& frontier) {
    // Unlike the other weighers, this one does not skip locked tiles, so they are forbidden as
    // well.
    BotField& f = field();
    for (int t : frontier)
        if (f.IsARockLocked(t)) weights_[static_cast<std::size_t>(t)] = SolverWeights::NoMove;
}

std::vector<float> PrepareWeights(const std::vector<std::unique_ptr<FeatureWeigherBase>>& weighers,
                                  const std::vector<int>& frontier, int tileCount) {
    // Wiping must come right before Process, or the last step's weights would leak into this one.
    for (const auto& w : weighers) {
        w->WipePreviousWeights();
        w->Process(frontier);
    }
    std::vector<float> totals(static_cast<std::size_t>(tileCount), 0.f);
    // Entries off the frontier stay 0, even where a weigher wrote something. Minus infinity plus 2
    // is still minus infinity, so one NoMove settles the tile.
    for (int t : frontier) {
        float sum = 0.f;
        for (const auto& w : weighers) sum += w->Weights()[static_cast<std::size_t>(t)];
        totals[static_cast<std::size_t>(t)] = sum;
    }
    return totals;
}

}  // namespace qb::bot
