#pragma once
// Walks and sorts over the structure graph. Their visiting orders are part of the contract:
// with the pick function and the seed they decide which level the generator produces.
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "board/framework/slot_order.h"
#include "foundation/graph/bidirectional_matrix_graph.h"

namespace qb {

using StructureGraph = graph::BidirectionalMatrixGraph;

class GraphExtensions {
public:
    /// The targets of the source's out-edges, in out-edge order.
    static std::vector<int> ImmediateDescendants(const StructureGraph& graph, int source);

    /// Lazy depth-first walk: the source first; the child pushed last (the highest) is popped
    /// first; each vertex once. A consumer that stops early stops the walk early.
    class DepthFirstWalk {
    public:
        /// An empty graph walks nothing; a source not in the graph throws ArgumentException
        /// on the first Next.
        DepthFirstWalk(const StructureGraph& graph, int source);
        /// The next vertex, or nothing when the walk is over.
        std::optional<int> Next();
        /// Every vertex the walk produces, in order.
        std::vector<int> ToVector();

    private:
        const StructureGraph& graph_;
        int source_;
        bool started_ = false;
        std::optional<int> pendingExpand_;
        std::vector<int> stack_;
        std::vector<bool> visited_;
    };

    /// Whether target is produced by DepthFirstWalk(graph, source) (stops at the first hit).
    static bool IsReachable(const StructureGraph& graph, int source, int target);

    /// Level-by-level walk reporting each vertex when first found and again whenever a longer
    /// path reaches it; the last report carries its greatest distance from start.
    static void VisitTowers(const StructureGraph& graph, int start, const std::function<void(int, int)>& action);
    /// What VisitTowers' last report per vertex says, straight away: level[v] is the greatest
    /// distance from start to v, -1 where start does not reach. False (level unspecified) when a
    /// cycle is reachable from start, or start is not a vertex; VisitTowers then gives the answer.
    static bool LongestPathLevels(const StructureGraph& graph, int start, std::vector<int>& level);
    /// The vertices reached from `starts` (a start already reached is passed over) in depth-first
    /// post-order into `post`; reversed, a topological order of the reached part. False on a cycle
    /// or on an edge to a vertex at or past `limit`. The scratch stays with the thread.
    static bool PostOrder(const StructureGraph& graph, std::span<const int> starts, int limit, std::vector<int>& post);

    /// The vertices with no unconsumed in-edge and not emitted yet, in slot order.
    using ReadySet = SlotOrderedSet<int>;
    /// Unconsumed in-edges of each vertex, indexed by vertex (emitted ones stay at 0).
    using InDegreeMap = std::vector<int>;
    using PickBestVertice = std::function<int(const ReadySet&, const InDegreeMap&)>;
    using EmitResult = std::function<void(int)>;
    /// Kahn's topological sort with a caller's choice among the ready vertices; a cycle (or an
    /// empty graph) throws InvalidOperationException "Graph has a cycle.".
    static void KahnsTopSort(const StructureGraph& graph, const PickBestVertice& pick, const EmitResult& emit);

    static std::vector<int> BreadthFirstWalk(const StructureGraph& graph, int root);
    /// The root and the vertices at distances 1..depth, each once, in discovery order.
    static std::vector<int> BreadthFirstEnumerate(const StructureGraph& graph, int root, int depth);
    /// The vertices that share a direct in-neighbour with source, first occurrence kept.
    static std::vector<int> Neighbours(const StructureGraph& graph, int source);
    /// Every edge leads to a lower vertex (rootIdx takes no part).
    static bool IsTopologicalSorted(const StructureGraph& graph, int rootIdx);
};

/// The same sort over the simpler graph view of the mixers.
struct KahnsTopSort {
    static void GetTopSort(const StructureGraph& graph, const GraphExtensions::PickBestVertice& pick,
                           const GraphExtensions::EmitResult& emit) {
        GraphExtensions::KahnsTopSort(graph, pick, emit);
    }
};

}  // namespace qb
