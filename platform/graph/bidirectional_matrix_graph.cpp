#include "platform/graph/bidirectional_matrix_graph.h"

namespace qb::graph {

BidirectionalMatrixGraph::BidirectionalMatrixGraph(int vertexCount) {
    if (vertexCount < 0) throw GraphException("negative vertex count");
    vertexCount_ = vertexCount;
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
    if (!ContainsVertex(source) || !ContainsVertex(target)) return false;
    return TestBit(out_.data() + static_cast<std::size_t>(source) * words_, target);
}

void BidirectionalMatrixGraph::AddEdge(int source, int target) {
    CheckVertex(source);
    CheckVertex(target);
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
    std::vector<int> sources(InBits(target).begin(), InBits(target).end());
    for (int s : sources) RemoveEdge(s, target);
}

void BidirectionalMatrixGraph::ClearOutEdges(int source) {
    std::vector<int> targets(OutBits(source).begin(), OutBits(source).end());
    for (int t : targets) RemoveEdge(source, t);
}

std::vector<Edge> BidirectionalMatrixGraph::Edges() const {
    std::vector<Edge> result;
    result.reserve(edgeCount_);
    for (int s = 0; s < vertexCount_; ++s)
        for (int t : OutBits(s)) result.push_back(Edge{s, t});
    return result;
}

}  // namespace qb::graph
