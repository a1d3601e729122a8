/*
 * Walks, orders and measures a directed graph whose edges are read as rows of bits, with vertex
 * numbers doubling as indexes into per-call arrays for visited marks, levels and in-degrees. The
 * graph is only read here, so it has to stay alive and unchanged while a walk or sort is running.
 * The longest-path levels come from the post-order run backwards, while the tower visit reaches
 * the same distances round by round and also copes with cycles. The post-order keeps its scratch
 * per thread, so repeated calls reuse the memory. Missing start vertices are not treated alike:
 * some functions throw, others return false.
 */
#include "levels/structure/graph_extensions.h"

#include <algorithm>
#include <bit>

#include "core/base/errors.h"

namespace qb {

std::vector<int> GraphExtensions::ImmediateDescendants(const StructureGraph& graph, int source) {
    const auto bits = graph.OutBits(source);
    return std::vector<int>(bits.begin(), bits.end());
}

// Keeps a reference to the graph, so the graph must outlive the walk. Nothing is checked until the
// first Next.
GraphExtensions::DepthFirstWalk::DepthFirstWalk(const StructureGraph& graph, int source)
    : graph_(graph), source_(source) {}

std::optional<int> GraphExtensions::DepthFirstWalk::Next() {
    if (!started_) {
        // Set before the check below can throw, so a further Next after the exception finds an
        // empty stack and reports the end of the walk.
        started_ = true;
        if (graph_.IsVerticesEmpty()) return std::nullopt;
        if (!graph_.ContainsVertex(source_)) throw ArgumentException("The specified starting vertex doesn't exist.");
        stack_.reserve(graph_.VertexCount());
        visited_.assign(graph_.VertexCount(), false);
        stack_.push_back(source_);
    }
    // The vertex handed out last time is expanded only now, so a consumer that stops never pays
    // for reading its out-edges. It must happen before the next pop, or its children would come
    // out too late in the order.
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
        // Marking happens on expansion, not on push, so two parents can both push the same vertex.
        // The later copies are dropped here, and the stack can grow past the reserved size.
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
    // A vertex reaches itself without any edge; for equal arguments that are not in the graph the
    // answer is false, not an exception.
    if (source == target) return graph.ContainsVertex(source);
    if (graph.IsVerticesEmpty()) return false;
    if (!graph.ContainsVertex(source)) throw ArgumentException("The specified starting vertex doesn't exist.");
    if (!graph.ContainsVertex(target)) return false;  // the walk never meets it
    // The same yes/no as the walk, searched from both ends at once on bit rows: forward over
    // out-edges from the source, backward over in-edges from the target, one vertex each in
    // turn. The answer is yes exactly when the two marked sets meet; no as soon as either side
    // has run out. On the field the source lies above the target, and the few tiles above the
    // target settle it long before the whole cone below the source is walked.
    const int words = graph.WordsPerRow();
    // One allocation holds both mark sets: the first half belongs to the forward search, the
    // second to the backward one.
    std::vector<graph::BitWord> seen(static_cast<std::size_t>(words) * 2, 0);
    graph::BitWord* fwd = seen.data();
    graph::BitWord* bwd = seen.data() + words;
    auto mark = [](graph::BitWord* bits, int v) { bits[v / graph::kBitsPerWord] |= graph::BitWord{1} << (v % graph::kBitsPerWord); };
    std::vector<int> fwdStack{source}, bwdStack{target};
    mark(fwd, source);
    mark(bwd, target);
    // Marks the fresh vertices of one row on this side; true when one is marked on the other.
    auto expand = [&](const graph::BitRange range, graph::BitWord* mine, const graph::BitWord* theirs, std::vector<int>& stack) {
        const graph::BitWord* row = range.words();
        for (int k = 0; k < range.wordCount(); ++k) {
            // A row stores only a window of words, so k counts within the window while i is the
            // position in the full-width mark sets.
            const int i = range.firstWord() + k;
            graph::BitWord fresh = row[k] & ~mine[i];
            if (!fresh) continue;
            // Tested before marking: a shared bit proves a path, so the unfinished marks and stack
            // no longer matter.
            if (fresh & theirs[i]) return true;
            mine[i] |= fresh;
            while (fresh) {
                stack.push_back(i * graph::kBitsPerWord + std::countr_zero(fresh));
                fresh &= fresh - 1;
            }
        }
        return false;
    };
    // An empty stack means that side's set is complete without touching the other, so no path
    // exists even if the other side still has work.
    while (!fwdStack.empty() && !bwdStack.empty()) {
        const int f = fwdStack.back();
        fwdStack.pop_back();
        if (expand(graph.OutBits(f), fwd, bwd, fwdStack)) return true;
        const int b = bwdStack.back();
        bwdStack.pop_back();
        if (expand(graph.InBits(b), bwd, fwd, bwdStack)) return true;
    }
    return false;
}

// Depth-first search with an explicit stack, so long paths cannot exhaust the call stack. With
// edges 0->1, 0->2 and 1->2 and start 0, post becomes 2, 1, 0. The starts are used as indexes
// unchecked and are not compared with limit. On false, post holds only a partial order.
bool GraphExtensions::PostOrder(const StructureGraph& graph, std::span<const int> starts, int limit,
                                std::vector<int>& post) {
    struct Frame {
        int v;
        int word;  // index into the row's stored words
        int words;
        int first;
        graph::BitWord rest;
        const graph::BitWord* row;
    };
    thread_local std::vector<Frame> stack;
    thread_local std::vector<unsigned char> state;  // 0 unseen, 1 on the path, 2 done
    post.clear();
    state.assign(graph.VertexCount(), 0);
    auto push = [&](int v) {
        const graph::BitRange bits = graph.OutBits(v);
        state[v] = 1;
        stack.push_back(Frame{v, 0, bits.wordCount(), bits.firstWord(), bits.wordCount() > 0 ? bits.words()[0] : 0,
                              bits.words()});
    };
    for (int start : starts) {
        if (state[start] != 0) continue;
        // An earlier call that returned false may have left frames in the thread's stack.
        stack.clear();
        push(start);
        while (!stack.empty()) {
            // Moves on to the next word with unread edges; rest still at zero means the row is
            // used up and the vertex is done.
            Frame& f = stack.back();
            while (f.rest == 0 && ++f.word < f.words) f.rest = f.row[f.word];
            if (f.rest == 0) {
                state[f.v] = 2;
                post.push_back(f.v);
                stack.pop_back();
                continue;
            }
            const int w = (f.first + f.word) * graph::kBitsPerWord + std::countr_zero(f.rest);
            // The edge is consumed before the push, so the frame resumes at its next child.
            f.rest &= f.rest - 1;
            // State 1 means w is on the current path, so this edge closes a cycle; a self-loop is
            // caught the same way.
            if (w >= limit || state[w] == 1) return false;
            if (state[w] == 0) push(w);  // f may move: not used after this
        }
    }
    return true;
}

bool GraphExtensions::LongestPathLevels(const StructureGraph& graph, int start, std::vector<int>& level) {
    const int n = graph.VertexCount();
    level.assign(n, -1);
    if (!graph.ContainsVertex(start)) return false;
    // The structure is finalised after every move, and the solver's worker keeps its own scratch.
    thread_local std::vector<int> post;
    if (!PostOrder(graph, std::span<const int>(&start, 1), n, post)) return false;
    // Relaxing in topological order settles each vertex before any edge leaves it.
    level[start] = 0;
    // With edges 0->1, 0->2 and 1->2 the reversed order is 0, 1, 2: vertex 2 first gets level 1
    // from 0, then 2 from 1.
    for (auto it = post.rbegin(); it != post.rend(); ++it) {
        const int next = level[*it] + 1;
        for (int w : graph.OutBits(*it))
            if (level[w] < next) level[w] = next;
    }
    return true;
}

// With edges 0->1, 0->2 and 1->2 the reports are (0,0), (1,1), (2,1), (2,2). A vertex is reported
// at most once per round, because its level then equals L.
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

// The pick function must return a member of the ready set. Since a cycle may only show up once the
// ready vertices run out, emit can already have been called for part of the graph when the
// exception is thrown.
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
        // Picks from the ready set emit a new vertex each step and finish within n steps; the
        // bound ends the loop if pick returns something else.
        if (step > n) throw InvalidOperationException("Graph has a cycle.");
        const int v = pick(ready, inDegree);
        ready.Remove(v);
        emit(v);
        ++emitted;
        for (int w : graph.OutBits(v)) {
            if (--inDegree[w] == 0) ready.Add(w);
        }
        if (ready.Count() == 0) {
            // Nothing is ready: either all vertices are out, or the rest wait on in-edges that a
            // cycle keeps unconsumed.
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
            // Marked when queued rather than when expanded, so a vertex with several parents
            // enters the queue once.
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
    // A depth below 1 gives an empty result, without even the root; depth 1 gives the root and its
    // direct targets.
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
            // The source is a target of each of its parents, so it has to be left out explicitly.
            if (w == source || seen[w]) continue;
            seen[w] = true;
            result.push_back(w);
        }
    }
    return result;
}

// The strict comparison also rejects self-loops. When it holds, numbers fall along every path, as
// in 2->1->0, so the graph has no cycle.
bool GraphExtensions::IsTopologicalSorted(const StructureGraph& graph, int) {
    for (int v = 0; v < graph.VertexCount(); ++v)
        for (int w : graph.OutBits(v))
            if (!(w < v)) return false;
    return true;
}

}  // namespace qb
