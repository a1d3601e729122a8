#pragma once
// The shared algorithm registry: one stateless algorithm object per type for the whole run,
// created on first Find under the registry lock (the solver's worker reaches it too).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "board/framework/tile_feature_listener.h"

namespace qb {

/// Base of every algorithm: no memento, Init and ActivateAction do nothing.
class FeatureAlgorithm : public IFeatureAlgorithm {
public:
    std::unique_ptr<IFeatureMemento> CreateDefaultData() const override { return nullptr; }
    void Init(ITileFeature*, IField*, ITile*) const override {}
    void ActivateAction(ITileFeature*, IField*, ITile*, const ActivateReason*) const override {}

    /// The shared algorithm of type T (T needs a default constructor and a static TypeName).
    template <typename T>
    static const T* Find() {
        // The registry never drops an algorithm, so the first answer stays the answer; taps ask
        // for theirs every time, and this spares them the lock and the look-ups.
        static const T* const found = static_cast<const T*>(FindOrCreate(
            std::type_index(typeid(T)), T::kTypeName, [] { return std::unique_ptr<IFeatureAlgorithm>(new T()); }));
        return found;
    }
    /// The shared algorithm of a registered type name; null when no such type is known.
    static const IFeatureAlgorithm* Find(const std::string& typeName);
    /// Makes a type findable by name (idempotent). The board registers its own algorithms; the
    /// features library registers the special tiles' ones.
    template <typename T>
    static void RegisterType() {
        RegisterFactory(T::kTypeName, std::type_index(typeid(T)),
                        [] { return std::unique_ptr<IFeatureAlgorithm>(new T()); });
    }

private:
    using Factory = std::function<std::unique_ptr<IFeatureAlgorithm>()>;
    static const IFeatureAlgorithm* FindOrCreate(std::type_index type, const std::string& name, const Factory& make);
    static void RegisterFactory(const std::string& name, std::type_index type, Factory make);
};

/// An algorithm whose features keep a memento of type TMemento.
template <typename TMemento>
class FeatureAlgorithmWith : public FeatureAlgorithm {
public:
    std::unique_ptr<IFeatureMemento> CreateDefaultData() const override { return std::make_unique<TMemento>(); }
};

template <typename TAlgorithm>
ActivateReason ActivateReason::Algorithm() {
    return ActivateReason(FeatureAlgorithm::Find<TAlgorithm>(), nullptr);
}

template <typename TAlgorithm>
ActivateReason ActivateReason::Algorithm(ITileFeature* feature, const ActivateReason*) {
    return ActivateReason(FeatureAlgorithm::Find<TAlgorithm>(), feature);
}

/// A feature description from stored text: the algorithm named by typeName and, when the
/// memento text is not empty, its default memento overwritten from the JSON. An unknown
/// type name gives a description without algorithm (logged).
AlgoData AlgoDataFromText(const std::string& typeName, const std::string& mementoJson);

}  // namespace qb
