#pragma once
// Small levels, feature classes and tiles for the level tests.
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_kind.h"
#include "board/regular/regular_algorithm.h"
#include "board/tile/tile_model.h"
#include "levels/asset/level.h"
#include "levels/tiles/feature_types.h"
#include "levels/tiles/tiles_definition.h"

namespace qb::testing {

constexpr float kTileScale = 0.2048f;
constexpr float kCell = 0.5f;

inline LevelFeature Regular(const std::string& color = "1") { return {"RegularFeature", "{\"color\":\"" + color + "\"}"}; }

/// A level of regular tiles at the given cells (x, y in cells), bottom to top.
inline std::unique_ptr<Level> GridLevel(const std::vector<std::pair<float, float>>& cells) {
    auto level = std::make_unique<Level>();
    level->name_ = "Test";
    for (auto [x, y] : cells)
        level->AddTile(Vec3(x * kCell, y * kCell, 0.f), Vec3(kTileScale, kTileScale, kTileScale), {Regular()});
    return level;
}

/// n side-by-side regular tiles in one row.
inline std::unique_ptr<Level> RowLevel(int n) {
    std::vector<std::pair<float, float>> cells;
    for (int i = 0; i < n; ++i) cells.emplace_back(static_cast<float>(i), 0.f);
    return GridLevel(cells);
}

/// A feature of a kind with no behaviour, as the special tiles' views will be.
template <const FeatureKind& (*K)()>
class KindFeature : public ITileFeature {
public:
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override { return nullptr; }
    const FeatureKind& Kind() const override { return K(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}
};

/// Registers a behaviourless class for a kind for the scope of a test.
template <const FeatureKind& (*K)()>
class ScopedFeatureClass {
public:
    ScopedFeatureClass() {
        FeatureTypes::Register(K().typeName, [](const FeatureContext&) { return std::make_unique<KindFeature<K>>(); });
    }
    ~ScopedFeatureClass() { FeatureTypes::Unregister(K().typeName); }
};

/// The shipped tiles definition, read once.
inline const TilesDefinitionSO& ShippedDefinition() {
    static const std::unique_ptr<TilesDefinitionSO> defs = TilesDefinitionSO::Load(TilesDefinitionSO::DefaultPath());
    return *defs;
}

inline std::vector<std::string> Colors(const std::vector<TileModel*>& tiles) {
    std::vector<std::string> out;
    for (TileModel* t : tiles) out.push_back(t->Color());
    return out;
}

}  // namespace qb::testing
