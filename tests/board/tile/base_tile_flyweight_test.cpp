/*
 * Checks a tile model that answers from its tile base instead of holding features of its own. The
 * fixture owns a plain feature list that a test edits directly, and the model, built on that same
 * base, must show each edit in its features and tags. Calls that would change the tile or ask for
 * its place among others must throw and leave the base as it was.
 */
#include "board/tile/base_tile_flyweight.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "tests/board/tile/board_fixtures.h"

namespace qb {
namespace {

using testing::HintFeature;
using testing::IceFeature;
using testing::RockFeature;

// A tile base whose features an editor may still change.
struct EditableBase final : IFeaturedTileBase {
    std::vector<std::unique_ptr<ITileFeature>> features;
    // Built from *this, so base and model refer to each other: StaticModel hands out the model,
    // and its Base() leads back here.
    BaseTileModelFlyweight model{*this};
    ITileModel* StaticModel() override { return &model; }
    Vec3 fieldPosition() const override { return Vec3::Zero; }
    Vec3 fieldScale() const override { return Vec3::One; }
    std::vector<ITileFeature*> BaseFeatures() override {
        std::vector<ITileFeature*> out;
        for (auto& f : features) out.push_back(f.get());
        return out;
    }
};

TEST(BaseTileModelFlyweight, AsksTheBaseOnEveryCallSoItFollowsTheBasesFeatures) {
    EditableBase base;
    ITileModel& model = *base.StaticModel();
    EXPECT_EQ(model.Base(), &base);
    // The flyweight is its own feature collection. The cast gives the address of that base part,
    // so that the two pointers compare like with like.
    EXPECT_EQ(&model.Features(), static_cast<ITileFeatures*>(&base.model));
    EXPECT_TRUE(model.Tags().AsEnumerable().empty());
    EXPECT_FALSE(model.Tags().Has(FeatureTag::HasObstacle));

    base.features.push_back(std::make_unique<IceFeature>());
    base.features.push_back(std::make_unique<HintFeature>());
    EXPECT_EQ(model.Features().AsEnumerable().size(), 2u);
    EXPECT_TRUE(model.Tags().Has(FeatureTag::HasObstacle));
    // Declared tags of every feature first, then each feature's interface name.
    const std::vector<FeatureTag> expected = BaseTileModelFlyweight::TagsOf(base.BaseFeatures());
    EXPECT_EQ(model.Tags().AsEnumerable(), expected);
    // Ice was added first and hint second, so the interface names close the list in that order,
    // and the first tag ice declares opens it.
    EXPECT_EQ(expected.back(), FeatureTag(feature_kinds::Hint().interfaceName));
    EXPECT_EQ(expected[expected.size() - 2], FeatureTag(feature_kinds::Ice().interfaceName));
    EXPECT_EQ(expected.front(), feature_kinds::Ice().tags.front());

    // Erasing destroys the ice, so a list or tag set remembered from the calls above would now be
    // stale; the next Tags() has to start from the hint alone.
    base.features.erase(base.features.begin());
    EXPECT_FALSE(model.Tags().Has(FeatureTag::HasObstacle)) << "the ice is gone from the base";
    EXPECT_FALSE(model.Tags().Has(FeatureTag(feature_kinds::Ice().interfaceName)));
}

TEST(BaseTileModelFlyweight, CopiesTheBasesFeaturesWhenTheyFit) {
    EditableBase base;
    base.features.push_back(std::make_unique<IceFeature>());
    base.features.push_back(std::make_unique<HintFeature>());
    base.features.push_back(std::make_unique<RockFeature>());
    testing::ExpectCopiesLikeAsEnumerable(base.model);
}

TEST(BaseTileModelFlyweight, AStaticModelRefusesWhatOnlyALiveTileDoes) {
    EditableBase base;
    base.features.push_back(std::make_unique<RockFeature>());
    ITileModel& model = *base.StaticModel();
    EXPECT_THROW(model.AttachFeature(std::make_unique<IceFeature>()), NotImplementedException);
    EXPECT_THROW(model.RemoveFeature(base.features.front().get()), NotImplementedException);
    EXPECT_THROW(model.Listeners(), NotImplementedException);
    EXPECT_THROW(model.Neighbours(), NotImplementedException);
    EXPECT_THROW(model.Parents(), NotImplementedException);
    EXPECT_THROW(model.Childs(), NotImplementedException);
    // The refused attach and remove must have no partial effect: one rock before, one rock after.
    EXPECT_EQ(base.features.size(), 1u);
}

}  // namespace
}  // namespace qb
