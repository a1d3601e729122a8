/*
 * Keeps one process-wide table of feature algorithms and hands out shared, const objects by C++
 * type or by stored name. A name leads to a type and a type to the object, which is built by its
 * factory on the first request and then kept. Both look-ups and registration take the same mutex,
 * so concurrent first requests still build one object. Text loading goes through the look-up by
 * name and adds a memento when there is text for one.
 */
#include "board/framework/feature_algorithm.h"

#include "board/regular/regular_algorithm.h"
#include "core/base/log.h"

namespace qb {
namespace {

// Every name in typeOfName also has an entry in factoryOfName; the look-up by name relies on this
// when it calls at(). The objects are owned through unique_ptr, so pointers handed out survive a
// rehash of the map.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<IFeatureAlgorithm>> byType;
    std::unordered_map<std::string, std::type_index> typeOfName;
    std::unordered_map<std::string, std::function<std::unique_ptr<IFeatureAlgorithm>()>> factoryOfName;
};

void AddBoardAlgorithms(Registry& r);

Registry& TheRegistry() {
    static Registry registry;  // initialised once, thread-safe
    // Filling works on the registry passed in; calling TheRegistry() from there would re-enter
    // this initialisation.
    static const bool filled = (AddBoardAlgorithms(registry), true);
    (void)filled;
    return registry;
}

// The board's own algorithms are findable by name from the start.
void AddBoardAlgorithms(Registry& r) {
    r.typeOfName.emplace(RegularAlgorithm::kTypeName, std::type_index(typeid(RegularAlgorithm)));
    r.factoryOfName.emplace(RegularAlgorithm::kTypeName, [] { return std::make_unique<RegularAlgorithm>(); });
}

}  // namespace

const IFeatureAlgorithm* FeatureAlgorithm::FindOrCreate(std::type_index type, const std::string& name,
                                                        const Factory& make) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return it->second.get();
    // The factory runs with the mutex held, and the mutex is not recursive, so an algorithm's
    // constructor must not call the registry.
    auto algorithm = make();
    const IFeatureAlgorithm* result = algorithm.get();
    r.byType.emplace(type, std::move(algorithm));
    r.typeOfName.emplace(name, type);
    if (!r.factoryOfName.count(name)) r.factoryOfName.emplace(name, make);
    return result;
}

void FeatureAlgorithm::RegisterFactory(const std::string& name, std::type_index type, Factory make) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace keeps an existing entry, so the first registration of a name wins and repeats change
    // nothing.
    r.typeOfName.emplace(name, type);
    r.factoryOfName.emplace(name, std::move(make));
}

const IFeatureAlgorithm* FeatureAlgorithm::Find(const std::string& typeName) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto name = r.typeOfName.find(typeName);
    if (name == r.typeOfName.end()) return nullptr;
    auto it = r.byType.find(name->second);
    if (it != r.byType.end()) return it->second.get();
    auto algorithm = r.factoryOfName.at(typeName)();
    const IFeatureAlgorithm* result = algorithm.get();
    r.byType.emplace(name->second, std::move(algorithm));
    return result;
}

AlgoData AlgoDataFromText(const std::string& typeName, const std::string& mementoJson) {
    const IFeatureAlgorithm* algorithm = FeatureAlgorithm::Find(typeName);
    if (!algorithm) {
        Log::Error("FeatureAlgorithm", "unknown algorithm type '" + typeName + "'");
        return AlgoData();
    }
    std::shared_ptr<IFeatureMemento> memento;
    if (!mementoJson.empty()) {
        // An algorithm that keeps no memento returns null here, and the text is then ignored.
        memento = algorithm->CreateDefaultData();
        if (memento) memento->FromJson(mementoJson);
    }
    return AlgoData(algorithm, std::move(memento));
}

}  // namespace qb
