/*
 * Stores a directed graph as two bit matrices: out_ has a row of targets for each source, in_ a
 * row of sources for each target. An edge is one bit in both but counts once in edgeCount_, so a
 * change to one matrix needs the same change in the other and in the count.
 */
#include "platform/graph/bidirectional_matrix_graph.h"

#include <bit>

namespace qb::graph {

BidirectionalMatrixGraph::BidirectionalMatrixGraph(int vertexCount) {
    if (vertexCount < 0) throw GraphException("negative vertex count");
    vertexCount_ = vertexCount;
    // Rounds up to whole words: kBitsPerWord vertices take one word per row, one more takes two,
    // and none take zero.
    words_ = (vertexCount + kBitsPerWord - 1) / kBitsPerWord;
    out_.assign(static_cast<std::size_t>(vertexCount) * words_, 0);
    in_.assign(static_cast<std::size_t>(vertexCount) * words_, 0);
}

std::vector<int> BidirectionalMatrixGraph::Vertices() const {
    std::vector<int> result(vertexCount_);
    for (int i = 0; i < vertexCount_; ++i) result[i] = i;
    return result;
}

bool BidirectionalMatrixGraph::ContainsEdge(int source, int target) const {
    // An unknown vertex simply means no edge; the test also keeps the row pointer inside out_.
    if (!ContainsVertex(source) || !ContainsVertex(target)) return false;
    return TestBit(out_.data() + static_cast<std::size_t>(source) * words_, target);
}

void BidirectionalMatrixGraph::AddEdge(int source, int target) {
    CheckVertex(source);
    CheckVertex(target);
    // Tested before either bit is set, so the throw leaves both matrices and the count unchanged.
    if (TestBit(OutRow(source), target))
        throw GraphException("edge " + std::to_string(source) + "->" + std::to_string(target) + " already exists");
    SetBit(OutRow(source), target);
    SetBit(InRow(target), source);
    ++edgeCount_;
}

bool BidirectionalMatrixGraph::TryAddEdge(int source, int target) {
    CheckVertex(source);
    CheckVertex(target);
    if (TestBit(OutRow(source), target)) return false;
    SetBit(OutRow(source), target);
    SetBit(InRow(target), source);
    ++edgeCount_;
    return true;
}

bool BidirectionalMatrixGraph::RemoveEdge(int source, int target) {
    if (!ContainsEdge(source, target)) return false;
    ClearBit(OutRow(source), target);
    ClearBit(InRow(target), source);
    --edgeCount_;
    return true;
}

int BidirectionalMatrixGraph::RemoveInEdgeIf(int target, const std::function<bool(const Edge&)>& predicate) {
    // Collected first, because RemoveEdge clears bits in the very row being walked.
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
    BitWord* in = InRow(target);
    for (int w = 0; w < words_; ++w) {
        // bits is a copy, and bits & (bits - 1) drops its lowest set bit: 0b1100 yields bit 2,
        // then 0b1000 yields bit 3, then 0 ends the loop. The row itself is zeroed afterwards.
        for (BitWord bits = in[w]; bits; bits &= bits - 1) {
            ClearBit(OutRow(w * kBitsPerWord + std::countr_zero(bits)), target);
            --edgeCount_;
        }
        in[w] = 0;
    }
}

void BidirectionalMatrixGraph::ClearOutEdges(int source) {
    CheckVertex(source);
    BitWord* out = OutRow(source);
    for (int w = 0; w < words_; ++w) {
        for (BitWord bits = out[w]; bits; bits &= bits - 1) {
            ClearBit(InRow(w * kBitsPerWord + std::countr_zero(bits)), source);
            --edgeCount_;
        }
        out[w] = 0;
    }
}

std::vector<Edge> BidirectionalMatrixGraph::Edges() const {
    std::vector<Edge> result;
    result.reserve(edgeCount_);
    for (int s = 0; s < vertexCount_; ++s)
        for (int t : OutBits(s)) result.push_back(Edge{s, t});
    return result;
}

}  // namespace qb::graph
