/*
 * Supplies the board tests with features that do nothing but take notes, an owner for tiles, and
 * one shared check of feature copying. The tile set builds tiles with itself as their owner, so a
 * tile's questions about its index or removal come back to the set, where a test can change the
 * answer by hand. The copy check works on anything that lists features, so the live tile and the
 * static model are held to the same rule.
 */
#pragma once
// Small tiles and features for the board tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/framework/feature_kind.h"
#include "board/regular/regular_algorithm.h"
#include "board/tile/tile_model.h"

namespace qb::testing {

// A feature of a given kind with no behaviour; records what it hears.
template <const FeatureKind& (*K)()>
class KindFeature : public ITileFeature {
public:
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override { return nullptr; }
    // The kind comes from the function given as template argument, so features of different kinds
    // are distinct types with one shared body.
    const FeatureKind& Kind() const override { return K(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    // Each event adds one word, so a test can compare the order and the number of notifications at
    // once.
    void OnAvailability(bool available) override { heard.push_back(available ? "available" : "covered"); }
    void CollectedWith(ITileCollector*) override { heard.push_back("collected"); }
    void DroppedFromCollector(ITileCollector*) override { heard.push_back("dropped"); }
    void MatchedInCollector(ITileCollector*, const std::vector<ITile*>& tiles) override {
        // The number of tiles is part of the word: a match of three is heard as "matched3".
        heard.push_back("matched" + std::to_string(tiles.size()));
    }
    std::vector<std::string> heard;
};
using RockFeature = KindFeature<&feature_kinds::Rock>;
using HintFeature = KindFeature<&feature_kinds::Hint>;
using IceFeature = KindFeature<&feature_kinds::Ice>;

// Owns tiles and answers their questions about the field.
struct TileSet : ITileOwner {
    std::vector<std::unique_ptr<TileModel>> tiles;
    // Runs parallel to tiles: Plain pushes to both, so removed[i] speaks for tiles[i]. Tests flip
    // an entry to take a tile off the field without destroying it.
    std::vector<bool> removed;
    TileFeatureActions actions;

    // The feature goes in before InitializeFeatures, which also receives the actions shared by the
    // set. The returned pointer stays owned by the set.
    TileModel* Colored(const std::string& color) {
        TileModel* t = Plain();
        t->AddFeature<RegularFeatureModel>(color);
        t->InitializeFeatures(&actions);
        return t;
    }
    TileModel* Rock() {
        TileModel* t = Plain();
        t->AddFeature<RockFeature>();
        t->InitializeFeatures(&actions);
        return t;
    }
    TileModel* Bonus() {
        TileModel* t = Plain();
        t->AddFeature<HintFeature>();
        t->InitializeFeatures(&actions);
        return t;
    }
    // Leaves InitializeFeatures to the caller, who can add features first. The returned pointer
    // survives later additions, because a growing vector moves the unique_ptr and not the tile.
    TileModel* Plain() {
        tiles.push_back(std::make_unique<TileModel>(Vec3::Zero, Vec3::One, this));
        removed.push_back(false);
        return tiles.back().get();
    }
    int IndexOf(const ITileModel* tile) const override {
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].get() == tile) return static_cast<int>(i);
        return -1;
    }
    bool IsRemoved(const ITileModel* tile) const override {
        int i = IndexOf(tile);
        // A tile from elsewhere has index -1 and counts as not removed; the test for i >= 0 keeps
        // that -1 from being used as an index.
        return i >= 0 && removed[i];
    }
    std::vector<ITileModel*> GetNeighbours(ITileModel*) override { return {}; }
    std::vector<ITileModel*> GetParents(ITileModel*) override { return {}; }
    std::vector<ITileModel*> GetChilds(ITileModel*) override { return {}; }
};

// CopyFeatures against AsEnumerable for rooms too small, exact and large: the count always,
// the list only when it fits, and a room it does not fit left as it was.
inline void ExpectCopiesLikeAsEnumerable(ITileFeatures& features) {
    const std::vector<ITileFeature*> all = features.AsEnumerable();
    ASSERT_FALSE(all.empty());
    // Three features give rooms of 0, 2, 3 and 5. The list must not be empty, since size() - 1
    // would then wrap around to a huge number.
    for (const std::size_t room : {std::size_t{0}, all.size() - 1, all.size(), all.size() + 2}) {
        std::vector<ITileFeature*> out(room, nullptr);
        EXPECT_EQ(features.CopyFeatures(out), all.size()) << "room " << room;
        if (room < all.size()) {
            EXPECT_EQ(out, std::vector<ITileFeature*>(room, nullptr)) << "room " << room;
        } else {
            // A larger room gets the features in front and keeps its tail: three features in a
            // room of five leave the last two entries null.
            EXPECT_EQ(std::vector<ITileFeature*>(out.begin(), out.begin() + all.size()), all) << "room " << room;
            EXPECT_EQ(std::vector<ITileFeature*>(out.begin() + all.size(), out.end()),
                      std::vector<ITileFeature*>(room - all.size(), nullptr))
                << "room " << room;
        }
    }
}

}  // namespace qb::testing
