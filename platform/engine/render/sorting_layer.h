#pragma once
// Sorting layers: named, ordered bands drawn back to front. "Default" (id 0) always exists.
// Layers are added in drawing order; unknown names sort as "Default".
#include <string>
#include <vector>

namespace qb::engine {

class SortingLayer {
public:
    /// Sets the whole list, back to front; "Default" is kept (placed first when absent).
    static void SetLayers(const std::vector<std::string>& namesBackToFront);
    /// Appends a layer in front of the others; returns its id (an existing name keeps its id).
    static int Add(const std::string& name);
    /// The layer's id, or 0 ("Default") for an unknown name.
    static int NameToID(const std::string& name);
    static std::string IDToName(int id);
    /// Position in drawing order (0 is drawn first) of a layer by id; unknown ids give
    /// Default's value.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(const std::string& name) { return GetLayerValueFromID(NameToID(name)); }
    static const std::vector<std::string>& layers();
};

}  // namespace qb::engine
