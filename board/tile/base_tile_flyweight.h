#pragma once
// The read-only model of a tile that is not spawned yet: a level asset's tile base seen through
// the same interfaces as a live tile, so the level's counts and the spawner's checks ask it the
// questions they ask a field tile. It holds no state of its own: features come from the base on
// every call, and the tags are made anew from them.
#include <vector>

#include "board/framework/feature_tags.h"
#include "board/tile/tile_interfaces.h"

namespace qb {

/// A tile base that carries feature components (a tile of a level asset).
class IFeaturedTileBase : public ITileBase {
public:
    virtual std::vector<ITileFeature*> BaseFeatures() = 0;
};

/// The features of a tile base, looked up on the base on every call.
class BaseTileFeaturesFlyweight : public ITileFeatures {
public:
    explicit BaseTileFeaturesFlyweight(IFeaturedTileBase& tileBase) : _tileBase(&tileBase) {}
    std::vector<ITileFeature*> AsEnumerable() override { return _tileBase->BaseFeatures(); }

protected:
    IFeaturedTileBase* _tileBase;
};

/// The tile base as a model: Base is the base, Features itself, Tags new on every call (each
/// feature's declared tags, then each feature's interface name). A static model has no
/// listeners, no structure and takes no features: those throw NotImplementedException.
class BaseTileModelFlyweight final : public BaseTileFeaturesFlyweight, public ITileModel {
public:
    using BaseTileFeaturesFlyweight::BaseTileFeaturesFlyweight;

    ITileBase* Base() override { return _tileBase; }
    ITileFeatures& Features() override { return *this; }
    IFeatureTags& Tags() override;
    ITileFeature* AttachFeature(std::unique_ptr<ITileFeature> feature) override;
    void RemoveFeature(ITileFeature* feature) override;
    ITileFeatureListeners& Listeners() override;
    std::vector<ITileModel*> Neighbours() override;
    std::vector<ITileModel*> Parents() override;
    std::vector<ITileModel*> Childs() override;

    /// The tags of these features, in the order Tags gives them.
    static std::vector<FeatureTag> TagsOf(const std::vector<ITileFeature*>& features);

private:
    FeatureTags tags_;  // the last call's tags: the reference Tags hands out stays valid until the next
};

}  // namespace qb
