#pragma once
// The feature types a tiles definition may name, in place of run-time reflection: every feature
// interface ("IIceFeature"), every behaviour class ("IceFeature") with its kind, and for the
// classes that can be put on a tile a factory. The board registers the regular feature; the
// special tiles register theirs when their library starts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_kind.h"
#include "board/tile/tile_interfaces.h"

namespace qb {

class IField;

/// What a feature made by the spawner is put on.
struct FeatureContext {
    IField* field = nullptr;  ///< may be null (the solver's copies, tests)
    ITile* tile = nullptr;
};

class FeatureTypes {
public:
    using Factory = std::function<std::unique_ptr<ITileFeature>(const FeatureContext&)>;

    /// The base interface every feature implements.
    static constexpr const char* kTileFeature = "ITileFeature";

    /// Makes a behaviour class constructible by name; the class must be a known feature kind
    /// (ArgumentException otherwise). A second registration replaces the factory.
    static void Register(const std::string& className, Factory make);
    /// Forgets a registration (tests).
    static void Unregister(const std::string& className);
    static bool CanCreate(const std::string& className);
    /// A new feature of the class on the tile; null when the class has no factory.
    static std::unique_ptr<ITileFeature> Create(const std::string& className, const FeatureContext& context);

    /// The kind of a behaviour class or of an interface name; null when unknown.
    static const FeatureKind* KindOf(const std::string& name);
    static bool IsInterface(const std::string& name);
    static bool IsBehaviour(const std::string& name);
    /// A value of type from is usable as type to: the same type, a class implementing the
    /// interface to, or anything known as ITileFeature.
    static bool IsAssignableFrom(const std::string& to, const std::string& from);
    /// The name without a namespace prefix ("Vellmark.ZRCore.IIceFeature" -> "IIceFeature").
    static std::string ShortName(const std::string& name);
};

}  // namespace qb
