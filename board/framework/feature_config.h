#pragma once
// The settings asset of a feature kind (its templates, timings, palette). The tiles definition
// hands them out by feature type; feature code must cope with a missing one.
namespace qb {

class IFeatureConfig {
public:
    virtual ~IFeatureConfig() = default;
};

class FeatureConfig : public IFeatureConfig {};

}  // namespace qb
