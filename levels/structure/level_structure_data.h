#pragma once
// The stored form of a level structure: flat arrays an asset or a save can hold, and the rebuild
// of a live structure from a filled copy. The game never fills one itself.
#include <optional>
#include <string>
#include <vector>

#include "board/field/level_structure_view.h"
#include "core/values/vec.h"

namespace qb {

class LevelStructureMutable;

struct SerializeCopycat {
    struct Node {
        std::vector<int> n;          ///< side neighbours
        std::vector<std::string> f;  ///< algorithm type name of each feature
        std::vector<std::string> d;  ///< memento JSON of each feature, empty without one
    };
    std::vector<int> source;
    std::vector<int> target;
    std::vector<int> layers;
    std::vector<bool> removed;   ///< its length is the tile count
    std::optional<std::vector<Vec3>> pos;
    std::optional<std::vector<Vec3>> scale;
    std::vector<int> coverity;   ///< Coverity numbers
    std::vector<Node> nodes;

    /// Our JSON form, the field names as keys; bad text throws FormatException.
    static SerializeCopycat FromJson(const std::string& text);
    std::string ToJson() const;
    /// A copy of a structure (tools and tests; the game never writes one).
    static SerializeCopycat From(IReadOnlyLevelStructure& structure);
};

/// The base of both structure classes: the stored copy and its rebuild after loading.
class LevelStructureData {
public:
    virtual ~LevelStructureData() = default;
    virtual void OnBeforeSerialize() {}
    /// Rebuilds Deserialize() from _serialize.
    virtual void OnAfterDeserialize();
    virtual IReadOnlyLevelStructure& Serialize() = 0;
    /// The structure that receives the rebuild; the read-only view throws NotImplementedException.
    virtual LevelStructureMutable& Deserialize() = 0;

    SerializeCopycat _serialize;
};

/// Fills s from the copy: positions and scales (Zero/One when either array is absent), layers,
/// removed flags, coverity, the graph of n + 2 vertices, frozen neighbour sets and the feature
/// descriptions. Tile bases are not restored. A bad or duplicate edge throws the graph's error
/// with the structure partly rebuilt.
void RebuildStructure(const SerializeCopycat& copy, LevelStructureMutable& s);

}  // namespace qb
