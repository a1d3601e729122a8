#include "levels/structure/graph_extensions.h"

#include <algorithm>

#include "core/base/errors.h"

namespace qb {

std::vector<int> GraphExtensions::ImmediateDescendants(const StructureGraph& graph, int source) {
    const auto bits = graph.OutBits(source);
    return std::vector<int>(bits.begin(), bits.end());
}

GraphExtensions::DepthFirstWalk::DepthFirstWalk(const StructureGraph& graph, int source)
    : graph_(graph), source_(source) {}

std::optional<int> GraphExtensions::DepthFirstWalk::Next() {
    if (!started_) {
        started_ = true;
        if (graph_.IsVerticesEmpty()) return std::nullopt;
        if (!graph_.ContainsVertex(source_)) throw ArgumentException("The specified starting vertex doesn't exist.");
        stack_.reserve(graph_.VertexCount());
        visited_.assign(graph_.VertexCount(), false);
        stack_.push_back(source_);
    }
    if (pendingExpand_) {
        const int v = *pendingExpand_;
        pendingExpand_.reset();
        visited_[v] = true;
        for (int w : graph_.OutBits(v))
            if (!visited_[w]) stack_.push_back(w);
    }
    while (!stack_.empty()) {
        const int v = stack_.back();
        stack_.pop_back();
        if (visited_[v]) continue;
        pendingExpand_ = v;
        return v;
    }
    return std::nullopt;
}

std::vector<int> GraphExtensions::DepthFirstWalk::ToVector() {
    std::vector<int> out;
    while (auto v = Next()) out.push_back(*v);
    return out;
}

bool GraphExtensions::IsReachable(const StructureGraph& graph, int source, int target) {
    if (source == target) return graph.ContainsVertex(source);
    if (graph.IsVerticesEmpty()) return false;
    if (!graph.ContainsVertex(source)) throw ArgumentException("The specified starting vertex doesn't exist.");
    // Same membership answer as the lazy walk, on bit rows: mark on push, stop at the target.
    const int words = graph.WordsPerRow();
    std::vector<graph::BitWord> seen(words, 0);
    auto mark = [&](int v) { seen[v / graph::kBitsPerWord] |= graph::BitWord{1} << (v % graph::kBitsPerWord); };
    std::vector<int> stack;
    stack.push_back(source);
    mark(source);
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        const graph::BitWord* row = graph.OutBits(v).words();
        for (int i = 0; i < words; ++i) {
            graph::BitWord fresh = row[i] & ~seen[i];
            if (!fresh) continue;
            seen[i] |= fresh;
            while (fresh) {
                const int w = i * graph::kBitsPerWord + std::countr_zero(fresh);
                if (w == target) return true;
                stack.push_back(w);
                fresh &= fresh - 1;
            }
        }
    }
    return false;
}

void GraphExtensions::VisitTowers(const StructureGraph& graph, int start, const std::function<void(int, int)>& action) {
    if (graph.IsVerticesEmpty()) throw ArgumentException("Graph is empty!");
    if (!graph.ContainsVertex(start)) throw ArgumentException("Starting vertex doesn't belong to graph.");
    std::vector<int> level(graph.VertexCount(), -1);
    level[start] = 0;
    action(start, 0);
    std::vector<int> frontier{start};
    std::vector<int> next;
    int L = 1;
    while (!frontier.empty()) {
        next.clear();
        for (int v : frontier) {
            for (int w : graph.OutBits(v)) {
                if (level[w] < 0) {
                    action(w, L);
                    level[w] = L;
                    next.push_back(w);
                } else if (level[w] < L) {
                    level[w] = L;
                    next.push_back(w);
                    action(w, L);
                }
            }
        }
        ++L;
        frontier.swap(next);
        // A cycle reachable from the start would never settle: stop once no path can be longer.
        if (L > graph.VertexCount() + 1) break;
    }
}

void GraphExtensions::KahnsTopSort(const StructureGraph& graph, const PickBestVertice& pick, const EmitResult& emit) {
    const int n = graph.VertexCount();
    InDegreeMap inDegree(n, 0);
    ReadySet ready(true);
    for (int v = 0; v < n; ++v) {
        inDegree[v] = graph.InDegree(v);
        if (inDegree[v] == 0) ready.Add(v);
    }
    if (ready.Count() == 0) throw InvalidOperationException("Graph has a cycle.");
    int emitted = 0;
    for (int step = 0;; ++step) {
        if (step > n) throw InvalidOperationException("Graph has a cycle.");
        const int v = pick(ready, inDegree);
        ready.Remove(v);
        emit(v);
        ++emitted;
        for (int w : graph.OutBits(v)) {
            if (--inDegree[w] == 0) ready.Add(w);
        }
        if (ready.Count() == 0) {
            if (emitted >= n) return;
            throw InvalidOperationException("Graph has a cycle.");
        }
    }
}

std::vector<int> GraphExtensions::BreadthFirstWalk(const StructureGraph& graph, int root) {
    std::vector<int> result;
    if (graph.IsVerticesEmpty()) return result;
    if (!graph.ContainsVertex(root)) throw ArgumentException("The specified starting vertex doesn't exist.");
    std::vector<bool> visited(graph.VertexCount(), false);
    std::vector<int> queue;
    queue.reserve(graph.VertexCount());
    result.push_back(root);
    visited[root] = true;
    queue.push_back(root);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        for (int w : graph.OutBits(queue[head])) {
            if (visited[w]) continue;
            result.push_back(w);
            visited[w] = true;
            queue.push_back(w);
        }
    }
    return result;
}

std::vector<int> GraphExtensions::BreadthFirstEnumerate(const StructureGraph& graph, int root, int depth) {
    if (graph.IsVerticesEmpty()) throw ArgumentException("Graph is empty!");
    if (!graph.ContainsVertex(root)) throw ArgumentException("Starting vertex doesn't belong to graph.");
    std::vector<int> result;
    if (depth < 1) return result;
    std::vector<bool> seen(graph.VertexCount(), false);
    result.push_back(root);
    seen[root] = true;
    std::vector<int> frontier{root}, next;
    for (int level = 1; level <= depth && !frontier.empty(); ++level) {
        next.clear();
        for (int v : frontier) {
            for (int w : graph.OutBits(v)) {
                if (seen[w]) continue;
                result.push_back(w);
                seen[w] = true;
                next.push_back(w);
            }
        }
        frontier.swap(next);
    }
    return result;
}

std::vector<int> GraphExtensions::Neighbours(const StructureGraph& graph, int source) {
    std::vector<int> result;
    std::vector<bool> seen(graph.VertexCount(), false);
    for (int parent : graph.InBits(source)) {
        for (int w : graph.OutBits(parent)) {
            if (w == source || seen[w]) continue;
            seen[w] = true;
            result.push_back(w);
        }
    }
    return result;
}

bool GraphExtensions::IsTopologicalSorted(const StructureGraph& graph, int) {
    for (int v = 0; v < graph.VertexCount(); ++v)
        for (int w : graph.OutBits(v))
            if (!(w < v)) return false;
    return true;
}

}  // namespace qb
