#pragma once
// The level structure as features and the field read it: tiles are vertices 0..n-1 in spawned
// order (bottom to top), the root is n; an edge u -> v means tile u lies directly on tile v;
// layer 0 is the uncovered top, -1 a removed tile.
#include <string>
#include <utility>
#include <vector>

#include "board/framework/slot_order.h"
#include "board/framework/tile_feature_listener.h"
#include "board/tile/tile_interfaces.h"
#include "core/values/vec.h"
#include "foundation/graph/bidirectional_matrix_graph.h"

namespace qb {

/// A tile's side neighbours, in the order the set keeps them.
using IntSet = SlotIntSet;

/// Per-tile neighbour sets; a live object refreshes an entry on every read.
class INeighbours {
public:
    virtual ~INeighbours() = default;
    virtual int Count() const = 0;
    virtual const IntSet& operator[](int index) = 0;
    /// Forgets index: removes it from every set it is in and clears its entry.
    virtual void Discard(int index) = 0;
};

class IReadOnlyLevelStructure {
public:
    using PosAndScale = std::pair<Vec3, Vec3>;
    using FeatureList = std::vector<AlgoData>;

    virtual ~IReadOnlyLevelStructure() = default;
    virtual const graph::BidirectionalMatrixGraph& graph() const = 0;
    virtual const std::vector<bool>& removed() const = 0;
    virtual const std::vector<int>& layers() const = 0;
    virtual const std::vector<PosAndScale>& fieldPosAndScale() const = 0;
    virtual const std::vector<ITileBase::Coverity>& coverity() const = 0;
    virtual INeighbours& neighbours() = 0;
    /// The feature descriptions per tile; null unless the spawner filled them.
    virtual const std::vector<FeatureList>* features() const = 0;
    virtual int RootIdx() const = 0;
    virtual int TryIdx() const = 0;
};

}  // namespace qb
