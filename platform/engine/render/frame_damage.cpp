#include "platform/engine/render/frame_damage.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/scene_renderer.h"

namespace qb::engine {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }

std::uint64_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Linear filtering and rounding to whole pixels reach a little past the vertices.
constexpr float kMargin = 2.f;
// Effects may draw beyond their quad (an outline grows it).
constexpr float kEffectMargin = 24.f;

struct Box {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    float area() const { return (x1 - x0) * (y1 - y0); }
    bool Touches(const Box& o, float gap) const {
        return o.x1 + gap > x0 && o.x0 - gap < x1 && o.y1 + gap > y0 && o.y0 - gap < y1;
    }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// Boxes kept apart: one that touches another merges with it; past the limit the pair whose
// union wastes least merges.
class Region {
public:
    bool empty() const { return boxes_.empty(); }
    const std::vector<Box>& boxes() const { return boxes_; }
    void Add(const Rect& r) {
        if (r.width <= 0.f || r.height <= 0.f) return;
        Add(Box{r.x, r.y, r.xMax(), r.yMax()});
    }
    void Add(Box b) {
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < boxes_.size(); ++i)
                if (boxes_[i].Touches(b, kJoinGap)) {
                    b = b.Union(boxes_[i]);
                    boxes_.erase(boxes_.begin() + std::ptrdiff_t(i));
                    merged = true;
                    break;
                }
        }
        boxes_.push_back(b);
        while (int(boxes_.size()) > FrameDamage::kMaxParts) {
            std::size_t bi = 0, bj = 1;
            float best = 1e30f;
            for (std::size_t i = 0; i < boxes_.size(); ++i)
                for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
                    const float waste = boxes_[i].Union(boxes_[j]).area() - boxes_[i].area() - boxes_[j].area();
                    if (waste < best) best = waste, bi = i, bj = j;
                }
            const Box u = boxes_[bi].Union(boxes_[bj]);
            boxes_.erase(boxes_.begin() + std::ptrdiff_t(bj));
            boxes_.erase(boxes_.begin() + std::ptrdiff_t(bi));
            Add(u);
        }
    }
    bool Overlaps(const Rect& r) const {
        const Box b{r.x, r.y, r.xMax(), r.yMax()};
        for (const Box& o : boxes_)
            if (o.Touches(b, 0.f)) return true;
        return false;
    }

private:
    static constexpr float kJoinGap = 8.f;
    std::vector<Box> boxes_;
};

}  // namespace

void FrameDamage::Take(const SceneRenderer& scene) { Take(scene.passes()); }

void FrameDamage::TakeFirst(const FrameDamage& from, std::size_t count) {
    count = std::min(count, from.items_.size());
    items_.assign(from.items_.begin(), from.items_.begin() + std::ptrdiff_t(count));
}

void FrameDamage::TakeFirst(const FrameDamage& from, std::size_t count, const std::vector<std::size_t>& except) {
    count = std::min(count, from.items_.size());
    items_.clear();
    std::size_t e = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (e < except.size() && except[e] == i) {
            ++e;
            continue;
        }
        items_.push_back(from.items_[i]);
    }
}

void FrameDamage::Take(const std::vector<DrawList>& passes) {
    items_.clear();
    std::uint64_t passIndex = 0;
    for (const DrawList& list : passes) {
        ++passIndex;
        const auto& vs = list.vertices();
        const auto& is = list.indices();
        const auto& cs = list.commands();
        // A command is drawn in one batch with its neighbours, and how the renderer draws a
        // batch depends on what it holds (a lone quad keeps its rounded size, a batch with a
        // mesh is drawn as triangles): a command whose batch changed so is drawn anew.
        std::uint64_t batchShape = 0;
        for (std::size_t ci = 0; ci < cs.size(); ++ci) {
            const DrawCommand& c = cs[ci];
            if (list.BatchStart(ci)) {
                std::size_t e = ci + 1;
                while (e < cs.size() && !list.BatchStart(e)) ++e;
                std::uint32_t vertices = 0;
                bool plain = true;
                for (std::size_t k = ci; k < e; ++k) {
                    vertices += cs[k].vertexCount;
                    plain = plain && cs[k].indexCount == 0;
                }
                batchShape = (vertices == 4 ? 1u : 0u) | (plain ? 2u : 0u);
            }
            std::uint64_t h = Mix(Mix(1469598103934665603ull, passIndex), batchShape);
            h = Mix(h, reinterpret_cast<std::uintptr_t>(c.texture));
            if (c.texture) h = Mix(h, c.texture->version());
            h = Mix(h, reinterpret_cast<std::uintptr_t>(c.material));
            if (c.material) h = Mix(h, c.material->version());
            h = Mix(h, std::uint64_t(c.blend));
            h = Mix(h, c.clipped ? 1 : 0);
            if (c.clipped) h = Mix(Mix(Mix(Mix(h, Bits(c.clip.x)), Bits(c.clip.y)), Bits(c.clip.width)), Bits(c.clip.height));
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            // The vertices' bits, a pair of floats at a time in two independent lanes (one
            // chain of eight steps per vertex was most of this function's time).
            std::uint64_t lane = h ^ 0x9e3779b97f4a7c15ull;
            for (std::uint32_t k = c.firstVertex; k < c.firstVertex + c.vertexCount && k < vs.size(); ++k) {
                const RenderVertex& v = vs[k];
                static_assert(sizeof(RenderVertex) == 8 * sizeof(float), "a vertex is eight floats");
                std::uint64_t w[4];
                std::memcpy(w, &v, sizeof w);
                h = Mix(Mix(h, w[0]), w[1]);
                lane = Mix(Mix(lane, w[2]), w[3]);
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
            h = Mix(h, lane ^ (lane >> 29));
            for (std::uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount && k < is.size(); ++k)
                h = Mix(h, std::uint64_t(std::uint32_t(is[k])));
            Item item;
            item.hash = h;
            item.readsBackdrop = c.material && c.material->effect() == Material::Effect::Blur;
            const float m = c.material ? kEffectMargin : kMargin;
            if (x1 >= x0) {
                x0 -= m, y0 -= m, x1 += m, y1 += m;
                if (c.clipped) {
                    x0 = std::max(x0, c.clip.x), y0 = std::max(y0, c.clip.y);
                    x1 = std::min(x1, c.clip.xMax()), y1 = std::min(y1, c.clip.yMax());
                }
                if (x1 > x0 && y1 > y0) item.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
            }
            items_.push_back(item);
        }
    }
}

std::vector<Rect> FrameDamage::DamageSince(const FrameDamage& before, Vector2 screen) const {
    const Rect whole(0.f, 0.f, screen.x, screen.y);
    Region dirty;
    const auto& olds = before.items_;
    // The items both frames begin with are matched to each other (each takes the first old
    // item of its hash, as the matching below would) and stay in order: only the rest is
    // matched by hash.
    std::size_t same = 0;
    while (same < olds.size() && same < items_.size() && olds[same].hash == items_[same].hash) ++same;
    // Match this frame's items to the earlier ones by hash, in order of appearance: the old
    // items sorted by hash and place, each hash's next unmatched one counted at its first.
    Scratch& k = scratch_;
    k.byHash.clear();
    for (std::size_t o = same; o < olds.size(); ++o) k.byHash.emplace_back(olds[o].hash, int(o));
    std::sort(k.byHash.begin(), k.byHash.end());
    k.taken.assign(k.byHash.size(), 0);
    k.oldMatched.assign(olds.size(), 0);
    k.matchedOld.clear();  // old index of each matched new item, in new order
    k.matchedNew.clear();
    for (std::size_t i = same; i < items_.size(); ++i) {
        const std::uint64_t h = items_[i].hash;
        const auto first = std::lower_bound(k.byHash.begin(), k.byHash.end(), std::pair<std::uint64_t, int>(h, -1));
        const std::size_t g = std::size_t(first - k.byHash.begin());
        const std::size_t at = g + std::size_t(g < k.taken.size() ? k.taken[g] : 0);
        if (at >= k.byHash.size() || k.byHash[at].first != h) {
            dirty.Add(items_[i].bounds);
            continue;
        }
        ++k.taken[g];
        const int o = k.byHash[at].second;
        k.oldMatched[std::size_t(o)] = 1;
        k.matchedOld.push_back(o);
        k.matchedNew.push_back(int(i));
    }
    for (std::size_t o = same; o < olds.size(); ++o)
        if (!k.oldMatched[o]) dirty.Add(olds[o].bounds);
    // Items kept in the same relative order are the longest increasing run of old indices; the
    // others moved in the drawing order and their rectangles are drawn again. (The shared
    // beginning is in order and before all of these, so it leaves the run as it is.)
    const int n = int(k.matchedOld.size());
    const auto& matchedOld = k.matchedOld;
    auto& tailIndex = k.tailIndex;
    auto& parent = k.parent;
    tailIndex.clear();
    parent.assign(std::size_t(n), -1);
    for (int q = 0; q < n; ++q) {
        auto pos = std::lower_bound(tailIndex.begin(), tailIndex.end(), matchedOld[std::size_t(q)],
                                    [&](int idx, int value) { return matchedOld[std::size_t(idx)] < value; });
        if (pos != tailIndex.begin()) parent[std::size_t(q)] = *(pos - 1);
        if (pos == tailIndex.end()) tailIndex.push_back(q);
        else *pos = q;
    }
    k.inOrder.assign(std::size_t(n), 0);
    for (int q = tailIndex.empty() ? -1 : tailIndex.back(); q >= 0; q = parent[std::size_t(q)]) k.inOrder[std::size_t(q)] = 1;
    for (int q = 0; q < n; ++q)
        if (!k.inOrder[std::size_t(q)]) {
            dirty.Add(items_[std::size_t(k.matchedNew[std::size_t(q)])].bounds);
            dirty.Add(olds[std::size_t(matchedOld[std::size_t(q)])].bounds);
        }
    if (dirty.empty()) return {};
    // A blur over a changed part reads everything under its whole area: redraw all of it.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Item& it : items_) {
            if (!it.readsBackdrop || !dirty.Overlaps(it.bounds)) continue;
            const std::size_t before_ = dirty.boxes().size();
            float areaBefore = 0.f;
            for (const Box& b : dirty.boxes()) areaBefore += b.area();
            dirty.Add(it.bounds);
            float areaAfter = 0.f;
            for (const Box& b : dirty.boxes()) areaAfter += b.area();
            if (dirty.boxes().size() != before_ || areaAfter > areaBefore + 0.5f) grown = true;
        }
    }
    std::vector<Rect> parts;
    float total = 0.f;
    for (const Box& b : dirty.boxes()) {
        const float x0 = std::max(0.f, std::floor(b.x0)), y0 = std::max(0.f, std::floor(b.y0));
        const float x1 = std::min(screen.x, std::ceil(b.x1)), y1 = std::min(screen.y, std::ceil(b.y1));
        if (x1 <= x0 || y1 <= y0) continue;
        parts.emplace_back(x0, y0, x1 - x0, y1 - y0);
        total += (x1 - x0) * (y1 - y0);
    }
    // Past half the screen a partial redraw saves little.
    if (total > 0.5f * screen.x * screen.y) return {whole};
    return parts;
}

}  // namespace qb::engine
