/*
 * Answers questions about feature types by name and makes features through factories kept in one
 * mutex-guarded table. Names are cut to the part after the last dot before a lookup, so qualified
 * and short spellings meet in the same entry. Questions about kinds go to feature_kinds without
 * taking the registry lock.
 */
#include "levels/tiles/feature_types.h"

#include <mutex>
#include <unordered_map>

#include "board/regular/regular_algorithm.h"
#include "core/base/errors.h"

namespace qb {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, FeatureTypes::Factory> factories;
};

Registry& TheRegistry() {
    // Built on first use and never deleted, so code running in static destructors at exit can
    // still reach it.
    static Registry* registry = [] {
        auto* r = new Registry();
        r->factories.emplace("RegularFeature", [](const FeatureContext& c) {
            return std::unique_ptr<ITileFeature>(new RegularFeatureModel("", c.field, c.tile));
        });
        return r;
    }();
    return *registry;
}

}  // namespace

std::string FeatureTypes::ShortName(const std::string& name) {
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

void FeatureTypes::Register(const std::string& className, Factory make) {
    const FeatureKind* kind = feature_kinds::FindByName(ShortName(className));
    // An interface name also finds a kind, so the type name is compared too: "IIceFeature" is
    // refused, since a factory belongs to a class.
    if (!kind || kind->typeName != ShortName(className))
        throw ArgumentException("'" + className + "' is not a tile feature class");
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.factories[kind->typeName] = std::move(make);
}

void FeatureTypes::Unregister(const std::string& className) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.factories.erase(ShortName(className));
}

bool FeatureTypes::CanCreate(const std::string& className) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.factories.count(ShortName(className)) != 0;
}

std::unique_ptr<ITileFeature> FeatureTypes::Create(const std::string& className, const FeatureContext& context) {
    // The factory is copied under the lock and called after its release, so it may use the
    // registry itself without deadlock.
    Factory make;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(ShortName(className));
        if (it == r.factories.end()) return nullptr;
        make = it->second;
    }
    return make(context);
}

const FeatureKind* FeatureTypes::KindOf(const std::string& name) { return feature_kinds::FindByName(ShortName(name)); }

bool FeatureTypes::IsInterface(const std::string& name) {
    const std::string s = ShortName(name);
    if (s == kTileFeature) return true;
    const FeatureKind* k = feature_kinds::FindByName(s);
    return k && k->interfaceName == s;
}

bool FeatureTypes::IsBehaviour(const std::string& name) {
    const std::string s = ShortName(name);
    const FeatureKind* k = feature_kinds::FindByName(s);
    return k && k->typeName == s;
}

bool FeatureTypes::IsAssignableFrom(const std::string& to, const std::string& from) {
    const std::string t = ShortName(to), f = ShortName(from);
    // Tested before equality, or two empty names would count as assignable.
    if (t.empty() || f.empty()) return false;
    if (t == f) return true;
    const FeatureKind* fk = feature_kinds::FindByName(f);
    if (!fk) return false;
    if (t == kTileFeature) return true;
    // A class implements its own interface; interfaces do not extend one another here.
    return fk->typeName == f && fk->interfaceName == t;
}

}  // namespace qb
