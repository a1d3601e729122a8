#pragma once
// The regular colour: its memento and its algorithm, which sends a tapped tile to the tray.
#include <memory>
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/regular/regular_feature.h"

namespace qb {

struct RegularFeatureMemento final : IFeatureMemento {
    std::string color;

    RegularFeatureMemento() = default;
    explicit RegularFeatureMemento(std::string c) : color(std::move(c)) {}
    std::unique_ptr<IFeatureMemento> Clone() const override { return std::make_unique<RegularFeatureMemento>(color); }
    std::string ToString() const override { return "'" + color + "'"; }
    std::string ToJson() const override;
    void FromJson(const std::string& json) override;
};

class RegularAlgorithm final : public FeatureAlgorithmWith<RegularFeatureMemento> {
public:
    static inline const std::string kTypeName = "RegularAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// A pickaxe activation does nothing (the pickaxe decides); otherwise the tile goes to the
    /// tray under a state lock keyed by the tile, released on every path.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
};

/// A plain regular feature on a tile model: the colour in its memento, served by RegularAlgorithm.
class RegularFeatureModel : public IRegularFeature {
public:
    explicit RegularFeatureModel(std::string color = "", IField* field = nullptr, ITile* tile = nullptr)
        : memento_(std::move(color)), field_(field), tile_(tile) {}
    std::string Color() override { return memento_.color; }
    void Color(const std::string& color) override { memento_.color = color; }
    const std::string* ColorName() const override { return &memento_.color; }
    IFeatureMemento* Data() override { return &memento_; }
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override;
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    bool HasTurnActions() const override { return false; }
    void OnAvailability(bool) override {}
    void ActivateAction(const ActivateReason* reason) override;
    /// Taken by a collector: its tile model leaves the field's play (the solver's tiles ask it).
    void CollectedWith(ITileCollector* collector) override;
    void Bind(IField* field, ITile* tile) {
        field_ = field;
        tile_ = tile;
    }

private:
    RegularFeatureMemento memento_;
    IField* field_;
    ITile* tile_;
};

}  // namespace qb
