/*
 * Keeps one process-wide table that turns layer names into ids and ids into drawing positions. Ids
 * are indices into a list that only grows, so a stored id stays valid when the order changes.
 * SetLayers and Add edit the lists and then rebuild the cached positions that GetLayerValueFromID
 * reads.
 */
#include "platform/engine/render/sorting_layer.h"

#include <algorithm>

namespace qb::engine {

namespace {
struct Table {
    std::vector<std::string> names{"Default"};  // in drawing order
    std::vector<std::string> byId{"Default"};   // index is the id
    std::vector<int> valueById{0};
    // Recomputes the position of every id; an id whose name has left the drawing order gets
    // Default's position. With names {Back, Default, UI} and byId {Default, Back, UI}, valueById
    // becomes {1, 0, 2}.
    void Rebuild() {
        int def = int(std::find(names.begin(), names.end(), "Default") - names.begin());
        valueById.assign(byId.size(), def);
        for (std::size_t i = 0; i < byId.size(); ++i) {
            auto it = std::find(names.begin(), names.end(), byId[i]);
            if (it != names.end()) valueById[i] = int(it - names.begin());
        }
    }
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& namesBackToFront) {
    Table& t = T();
    std::vector<std::string> order;
    for (const auto& n : namesBackToFront)
        if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    if (std::find(order.begin(), order.end(), "Default") == order.end()) order.insert(order.begin(), "Default");
    t.names = order;
    for (const auto& n : order)
        if (std::find(t.byId.begin(), t.byId.end(), n) == t.byId.end()) t.byId.push_back(n);
    t.Rebuild();
}

int SortingLayer::Add(const std::string& name) {
    Table& t = T();
    auto it = std::find(t.byId.begin(), t.byId.end(), name);
    if (std::find(t.names.begin(), t.names.end(), name) == t.names.end()) t.names.push_back(name);
    // The id must be taken before push_back, which can invalidate the iterator. For a new name it
    // equals the old size, the index the name is about to get.
    int id = int(it - t.byId.begin());
    if (it == t.byId.end()) t.byId.push_back(name);
    t.Rebuild();
    return id;
}

int SortingLayer::NameToID(const std::string& name) {
    const Table& t = T();
    auto it = std::find(t.byId.begin(), t.byId.end(), name);
    return it == t.byId.end() ? 0 : int(it - t.byId.begin());
}

std::string SortingLayer::IDToName(int id) {
    const Table& t = T();
    return id >= 0 && id < int(t.byId.size()) ? t.byId[std::size_t(id)] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    const Table& t = T();
    if (id >= 0 && id < int(t.valueById.size())) return t.valueById[std::size_t(id)];
    return t.valueById[0];
}

const std::vector<std::string>& SortingLayer::layers() { return T().names; }

}  // namespace qb::engine
