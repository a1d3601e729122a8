// The copy of a tile's look: taken at once while active, kept for the wake while inactive, and
// handing its place over to another object.
#include "core_game/scene/tile_impostor.h"

#include <gtest/gtest.h>

#include "core_game/scene/tile_palette.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "tests/board/tile/board_fixtures.h"

namespace qb::testing {
namespace {

using engine::GameObject;

// Any missing link, be it the copy, its "tilepic" child or the renderer, yields null, so callers
// assert on the result before reading the sprite.
engine::SpriteRenderer* Face(TileImpostor& impostor) {
    GameObject* copy = impostor.Copy();
    engine::Transform* pic = copy ? copy->transform()->Find("tilepic") : nullptr;
    return pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

TEST(TileImpostor, CopiesTheTilesFaceNowOrWhenItWakes) {
    engine::HeadlessFixture fx;
    TileSet tiles;
    TileModel& apple = *tiles.Colored("3");
    for (const bool activeFirst : {true, false}) {
        SCOPED_TRACE(activeFirst ? "active" : "asleep");
        auto* go = GameObject::Create("Flight");
        // The active state is set before the component is added, so in the second pass the
        // impostor has not woken when CopyFromTile is called.
        go->SetActive(activeFirst);
        auto* impostor = go->AddComponent<TileImpostor>();
        impostor->CopyFromTile(apple);
        // While asleep the impostor reports an empty picture, although it has already been given
        // the tile.
        EXPECT_EQ(impostor->Picture(), activeFirst ? TilePalette::EmojiFor("3") : "");
        // This changes nothing in the first pass. In the second it wakes the impostor, which must
        // build the copy within this call, as no frame is stepped before the checks.
        go->SetActive(true);
        EXPECT_EQ(impostor->Picture(), TilePalette::EmojiFor("3"));
        ASSERT_NE(impostor->Copy(), nullptr);
        EXPECT_EQ(impostor->Copy()->name(), "Impostor");
        ASSERT_NE(Face(*impostor), nullptr);
        // Equality here means the same sprite object, so the copy has to take its face from the
        // shared atlas.
        EXPECT_EQ(Face(*impostor)->sprite(), engine::EmojiAtlas::Instance().Get(TilePalette::EmojiFor("3")));
        GameObject::DestroyImmediate(go);
    }
}

TEST(TileImpostor, HandsItsPlaceOverAndHides) {
    engine::HeadlessFixture fx;
    TileSet tiles;
    auto* go = GameObject::Create("Flight");
    auto* impostor = go->AddComponent<TileImpostor>();
    impostor->CopyFromTile(*tiles.Colored("5"));
    go->transform()->position({1.f, 2.f, 0.f});
    impostor->Side(0.5f);
    // The world scale is measured after Side and before the handover, so the test does not assume
    // how 0.5 maps to a scale. The check above zero keeps a collapsed copy from matching a
    // collapsed target.
    const float side = impostor->Copy()->transform()->lossyScale().x;
    EXPECT_GT(side, 0.f);
    auto* target = GameObject::Create("Target");
    impostor->CopyTransformTo(*target->transform());
    EXPECT_NEAR(target->transform()->position().x, 1.f, 1e-4f);
    EXPECT_NEAR(target->transform()->position().y, 2.f, 1e-4f);
    // The target has no parent, so its local scale equals its world scale and can be compared with
    // the copy's lossy scale.
    EXPECT_NEAR(target->transform()->localScale().x, side, 1e-5f);
    // The handover also switches the copy off, so the tile is not drawn twice once the target
    // stands in its place.
    EXPECT_FALSE(impostor->Copy()->activeSelf());
}

}  // namespace
}  // namespace qb::testing
