// A tile view that shows another view's face shows what a look-up of that face's picture
// would: the same sprite, the same picture, and nothing borrowed that is not that picture's.
#include "core_game/scene/scene_tile_view.h"

#include <gtest/gtest.h>

#include <string>

#include "core_game/scene/tile_palette.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

engine::SpritePtr Atlas(const std::string& picture) { return engine::EmojiAtlas::Instance().Get(picture); }

TEST(SceneTileViewFace, ShowingAnotherViewsFaceEqualsLookingItsPictureUp) {
    engine::HeadlessFixture fx;
    const std::string red = TilePalette::EmojiFor("1"), blue = TilePalette::EmojiFor("2");
    ASSERT_FALSE(red.empty());
    ASSERT_NE(red, blue);
    ASSERT_NE(Atlas(red), nullptr) << "the emoji font is needed to tell sprites apart";
    SceneTileView board = SceneTileView::Make(nullptr, "1", "Board");
    SceneTileView tray = SceneTileView::Make(nullptr, "2", "Tray");
    ASSERT_EQ(board.picture, red);

    tray.ShowPictureOf(board);
    EXPECT_EQ(tray.picture, red);
    EXPECT_EQ(tray.pic->sprite(), Atlas(red));

    // Shown already: nothing changes.
    tray.ShowPictureOf(board);
    EXPECT_EQ(tray.pic->sprite(), Atlas(red));

    // A board face whose sprite is not its picture's (put there by someone else): the tray
    // view looks its picture up instead of borrowing it.
    tray.ShowPicture(blue);
    auto other = engine::Sprite::Create(nullptr, 100.f, "not the picture");
    board.pic->sprite(other);
    tray.ShowPictureOf(board);
    EXPECT_EQ(tray.picture, red);
    EXPECT_EQ(tray.pic->sprite(), Atlas(red));

    // A board view without a face: the tray view keeps its sprite and forgets its picture, as
    // showing an empty picture does.
    SceneTileView bare = SceneTileView::Make(nullptr, "", "Bare");
    ASSERT_TRUE(bare.picture.empty());
    const engine::SpritePtr before = tray.pic->sprite();
    tray.ShowPictureOf(bare);
    EXPECT_TRUE(tray.picture.empty());
    EXPECT_EQ(tray.pic->sprite(), before);
}

}  // namespace
}  // namespace qb::testing
