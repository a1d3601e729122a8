/*
 * Keeps each edge twice, as a target bit in the source's out-row and as a source bit in the
 * target's in-row, so either direction can be walked without a search. The mutators change both
 * tables and edgeCount_ together; changing one alone breaks lookups, degrees or equality.
 * Rows::Set widens a row when a new bit needs it, which can move the row or repack the pool, so a
 * BitRange or iterator taken before an insert may point at old storage. FromSortedEdges bypasses
 * Set and sizes both pools once.
 */
#include "foundation/graph/bidirectional_matrix_graph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

namespace qb::graph {

// Handles three cases: an empty row, a word already inside the row's span, and a span that must
// grow. The caller has checked v and bit; neither is bounded here.
void BidirectionalMatrixGraph::Rows::Set(int v, int bit) {
    Row& r = rows[static_cast<std::size_t>(v)];
    // For example, bit 130 lies in word 2 (130 / 64) at position 2 (130 % 64).
    const int w = bit / kBitsPerWord;
    const BitWord mask = BitWord{1} << (bit % kBitsPerWord);
    // An empty row owns no words, so it can start with one word at the pool's end. A dropped row
    // also comes through here; its old words are already counted in unused.
    if (r.count == 0) {
        r.first = w;
        r.count = 1;
        r.at = pool.size();
        pool.push_back(mask);
        return;
    }
    if (w >= r.first && w < r.first + r.count) {
        pool[r.at + static_cast<std::size_t>(w - r.first)] |= mask;
        return;
    }
    // The new span covers the old words and w. With words 3..4 stored (first 3, count 2) and w =
    // 1, first becomes 1, count becomes max(5, 2) - 1 = 4, and the old words move up by shift = 2.
    const int first = std::min(r.first, w);
    const int count = std::max(r.first + r.count, w + 1) - first;
    const std::size_t shift = static_cast<std::size_t>(r.first - first);
    if (r.at + static_cast<std::size_t>(r.count) == pool.size()) {
        // The last row widens where it is.
        pool.resize(r.at + static_cast<std::size_t>(count), 0);
        if (shift > 0) {
            // Old and new places can overlap, hence memmove. The front words still hold the old
            // bits afterwards and must be zeroed, or the row would gain edges it never had.
            std::memmove(pool.data() + r.at + shift, pool.data() + r.at, static_cast<std::size_t>(r.count) * sizeof(BitWord));
            std::fill_n(pool.data() + r.at, shift, BitWord{0});
        }
    } else {
        const std::size_t at = pool.size();
        pool.resize(at + static_cast<std::size_t>(count), 0);
        // Source and target are taken from pool.data() after the resize, since growing the vector
        // may move its storage. The old copy stays behind and is counted as unused.
        std::copy_n(pool.data() + r.at, r.count, pool.data() + at + shift);
        unused += static_cast<std::size_t>(r.count);
        r.at = at;
    }
    r.first = first;
    r.count = count;
    pool[r.at + static_cast<std::size_t>(w - first)] |= mask;
    // The floor of 64 words spares small pools from frequent packing. With 200 words in the pool,
    // 100 unused ones are kept and 101 trigger Pack. Words left by Drop also count, but they wait
    // until some row next widens.
    if (unused > 64 && unused * 2 > pool.size()) Pack();
}

// Copies the live words in vertex order and rewrites each row's offset; first and count stay as
// they are. The reserve is exact because the row counts add up to pool.size() - unused.
void BidirectionalMatrixGraph::Rows::Pack() {
    std::vector<BitWord> packed;
    packed.reserve(pool.size() - unused);
    for (Row& r : rows) {
        const std::size_t at = packed.size();
        packed.insert(packed.end(), pool.begin() + static_cast<std::ptrdiff_t>(r.at),
                      pool.begin() + static_cast<std::ptrdiff_t>(r.at + static_cast<std::size_t>(r.count)));
        r.at = at;
    }
    pool.swap(packed);
    unused = 0;
}

BidirectionalMatrixGraph::BidirectionalMatrixGraph(int vertexCount) {
    if (vertexCount < 0) throw GraphException("negative vertex count");
    vertexCount_ = vertexCount;
    // Rounds up: 64 vertices need one word, 65 need two, and none need zero.
    words_ = (vertexCount + kBitsPerWord - 1) / kBitsPerWord;
    out_.rows.resize(static_cast<std::size_t>(vertexCount));
    in_.rows.resize(static_cast<std::size_t>(vertexCount));
}

BidirectionalMatrixGraph BidirectionalMatrixGraph::FromSortedEdges(int vertexCount, const std::vector<Edge>& edges) {
    BidirectionalMatrixGraph g(vertexCount);
    // Each row's span of words, as the edges are checked: out-rows from their first and last
    // target, in-rows from their first and last source (sources come in ascending order).
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        g.CheckVertex(e.Source);
        g.CheckVertex(e.Target);
        // Strict order refuses repeats as well. The spans below rely on it: a smaller word
        // arriving after first was set would fall outside the row.
        if (k > 0 && !(edges[k - 1].Source < e.Source || (edges[k - 1].Source == e.Source && edges[k - 1].Target < e.Target)))
            throw GraphException("edge " + std::to_string(e.Source) + "->" + std::to_string(e.Target) +
                                 " is repeated or out of order");
        Row& o = g.out_.rows[static_cast<std::size_t>(e.Source)];
        const int tw = e.Target / kBitsPerWord;
        if (o.count == 0) o.first = tw;
        // Each edge overwrites the count, so the last one decides. Targets 10, 70 and 200 of one
        // source lie in words 0, 1 and 3, giving first 0 and count 4.
        o.count = tw - o.first + 1;
        Row& i = g.in_.rows[static_cast<std::size_t>(e.Target)];
        const int sw = e.Source / kBitsPerWord;
        if (i.count == 0) i.first = sw;
        i.count = sw - i.first + 1;
    }
    // Running totals of the counts place the rows back to back, so the pool starts with no unused
    // words. Rows without edges take no space.
    for (Rows* rows : {&g.out_, &g.in_}) {
        std::size_t at = 0;
        for (Row& r : rows->rows) {
            r.at = at;
            at += static_cast<std::size_t>(r.count);
        }
        rows->pool.assign(at, 0);
    }
    for (const Edge& e : edges) {
        const Row& o = g.out_.rows[static_cast<std::size_t>(e.Source)];
        g.out_.pool[o.at + static_cast<std::size_t>(e.Target / kBitsPerWord - o.first)] |= BitWord{1} << (e.Target % kBitsPerWord);
        const Row& i = g.in_.rows[static_cast<std::size_t>(e.Target)];
        g.in_.pool[i.at + static_cast<std::size_t>(e.Source / kBitsPerWord - i.first)] |= BitWord{1} << (e.Source % kBitsPerWord);
    }
    g.edgeCount_ = static_cast<int>(edges.size());
    return g;
}

std::vector<int> BidirectionalMatrixGraph::Vertices() const {
    std::vector<int> result(vertexCount_);
    for (int i = 0; i < vertexCount_; ++i) result[i] = i;
    return result;
}

bool BidirectionalMatrixGraph::ContainsEdge(int source, int target) const {
    // Unlike AddEdge, a bad vertex gives false here. The check must come first because Test
    // indexes rows without one.
    if (!ContainsVertex(source) || !ContainsVertex(target)) return false;
    return out_.Test(source, target);
}

void BidirectionalMatrixGraph::AddEdge(int source, int target) {
    CheckVertex(source);
    CheckVertex(target);
    // Tested before either Set, so a refused edge leaves both tables and the count unchanged.
    if (out_.Test(source, target))
        throw GraphException("edge " + std::to_string(source) + "->" + std::to_string(target) + " already exists");
    out_.Set(source, target);
    in_.Set(target, source);
    ++edgeCount_;
}

bool BidirectionalMatrixGraph::TryAddEdge(int source, int target) {
    CheckVertex(source);
    CheckVertex(target);
    if (out_.Test(source, target)) return false;
    out_.Set(source, target);
    in_.Set(target, source);
    ++edgeCount_;
    return true;
}

bool BidirectionalMatrixGraph::RemoveEdge(int source, int target) {
    if (!ContainsEdge(source, target)) return false;
    out_.Clear(source, target);
    in_.Clear(target, source);
    --edgeCount_;
    return true;
}

int BidirectionalMatrixGraph::RemoveInEdgeIf(int target, const std::function<bool(const Edge&)>& predicate) {
    // Matches are gathered first, so the predicate sees the graph before any removal and the
    // walked row does not change under the iterator. A bad target throws from InBits.
    std::vector<int> doomed;
    for (int s : InBits(target))
        if (predicate(Edge{s, target})) doomed.push_back(s);
    for (int s : doomed) RemoveEdge(s, target);
    return static_cast<int>(doomed.size());
}

int BidirectionalMatrixGraph::RemoveOutEdgeIf(int source, const std::function<bool(const Edge&)>& predicate) {
    std::vector<int> doomed;
    for (int t : OutBits(source))
        if (predicate(Edge{source, t})) doomed.push_back(t);
    for (int t : doomed) RemoveEdge(source, t);
    return static_cast<int>(doomed.size());
}

void BidirectionalMatrixGraph::ClearInEdges(int target) {
    CheckVertex(target);
    // Only the mirror bits are cleared one by one; the row itself is dropped whole after the walk
    // that reads it. A self-loop loses its out-bit here, so ClearEdges, which clears the out-edges
    // next, does not count it twice.
    for (int s : in_.Bits(target)) {
        out_.Clear(s, target);
        --edgeCount_;
    }
    in_.Drop(target);
}

void BidirectionalMatrixGraph::ClearOutEdges(int source) {
    CheckVertex(source);
    for (int t : out_.Bits(source)) {
        in_.Clear(t, source);
        --edgeCount_;
    }
    out_.Drop(source);
}

std::vector<Edge> BidirectionalMatrixGraph::Edges() const {
    std::vector<Edge> result;
    result.reserve(edgeCount_);
    for (int s = 0; s < vertexCount_; ++s)
        for (int t : OutBits(s)) result.push_back(Edge{s, t});
    return result;
}

bool BidirectionalMatrixGraph::operator==(const BidirectionalMatrixGraph& other) const {
    if (vertexCount_ != other.vertexCount_ || edgeCount_ != other.edgeCount_) return false;
    for (int v = 0; v < vertexCount_; ++v) {
        // Equal rows may store different spans, since removing an edge does not narrow its row.
        // Comparing over the union of both spans, with Word giving zero outside the stored part,
        // makes words 0..3 with only word 0 set equal to a row holding word 0 alone. In-rows
        // mirror out-rows and need no comparison.
        const BitRange a = out_.Bits(v), b = other.out_.Bits(v);
        const int lo = std::min(a.firstWord(), b.firstWord());
        const int hi = std::max(a.firstWord() + a.wordCount(), b.firstWord() + b.wordCount());
        for (int w = lo; w < hi; ++w)
            if (a.Word(w) != b.Word(w)) return false;
    }
    return true;
}

}  // namespace qb::graph
