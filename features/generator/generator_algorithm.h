#pragma once
// The generator and the glued pair: tiles of their own (no colour) that carry data and a look but
// no rules of play. Activating one takes and breaks nothing; a generator taken into the tray by
// some other way hides on the field, and shows again when it comes back.
#include <memory>
#include <string>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {

inline bool HasGenerator(ITileModel& m) {
    static const FeatureTag tag("IGeneratorFeature");
    return m.Tags().Has(tag);
}
inline bool HasGlued(ITileModel& m) {
    static const FeatureTag tag("IGluedFeature");
    return m.Tags().Has(tag);
}

struct GeneratorFeatureMemento final : IFeatureMemento {
    std::unique_ptr<IFeatureMemento> Clone() const override { return std::make_unique<GeneratorFeatureMemento>(); }
    std::string ToString() const override { return ""; }
    std::string ToJson() const override { return "{}"; }
    void FromJson(const std::string&) override {}
};

enum class PairedSide : int { Top = 0, Right = 1, Bottom = 2, Left = 3 };

struct GluedFeatureMemento final : IFeatureMemento {
    PairedSide paired = PairedSide::Top;  // where the partner lies
    ITileBase* pairedTile = nullptr;      // the partner of the level asset; copies lose it
    std::unique_ptr<IFeatureMemento> Clone() const override {
        auto c = std::make_unique<GluedFeatureMemento>();
        c->paired = paired;
        return c;
    }
    std::string ToString() const override { return std::to_string(static_cast<int>(paired)); }
    std::string ToJson() const override { return IntJson("paired", static_cast<int>(paired)); }
    /// A side outside 0..3 keeps the one before.
    void FromJson(const std::string& json) override;
};

class IGeneratorFeature : public ITileFeature {};
class IGluedFeature : public ITileFeature {};

class GeneratorAlgorithm final : public FeatureAlgorithmWith<GeneratorFeatureMemento> {
public:
    static inline const std::string kTypeName = "GeneratorAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
};

class GluedAlgorithm final : public FeatureAlgorithmWith<GluedFeatureMemento> {
public:
    static inline const std::string kTypeName = "GluedAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
};

class GeneratorFeatureModel : public ObstacleFeatureModel<IGeneratorFeature, GeneratorFeatureMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Generator(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    /// Hidden on the field while it is in the tray.
    void CollectedWith(ITileCollector*) override;
    /// Back from the tray: shown again, and the field re-examines which tiles are free.
    void DroppedFromCollector(ITileCollector*) override;
};

class GluedFeatureModel : public ObstacleFeatureModel<IGluedFeature, GluedFeatureMemento> {
public:
    using ObstacleFeatureModel::ObstacleFeatureModel;
    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Glued(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
};

}  // namespace qb
