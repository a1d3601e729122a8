// The running game installs the shipped tile definitions: the core field's tiles show their
// pictures, and the bonus tiles' settings assets are read with them.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core_game/features/tile_look.h"
#include "core_game/scene/devovariz_scene.h"
#include "features/bonus/bonus_configs.h"
#include "game/game.h"
#include "levels/tiles/tiles_definition.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

class TilesDefinitionGameTest : public GameRunTest {};

TEST_F(TilesDefinitionGameTest, TheCoreFieldDrawsTheShippedPictures) {
    const TilesDefinitionSO* defs = ZRCoreOptions::TilesConfig();
    ASSERT_NE(defs, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<HintConfigSO>(defs->GetConfigFor("HintFeature")), nullptr);
    EXPECT_NE(ZRCoreOptions::RegularConfig(), nullptr);
    ASSERT_TRUE(run->StepUntil([] { return !engine::GameObject::FindObjectsOfType<DevoVarizBehaviour>().empty(); }, 2000));
    DevoVarizBehaviour* d = engine::GameObject::FindObjectsOfType<DevoVarizBehaviour>().front();
    ASSERT_TRUE(run->StepUntil([d] { return d->field() != nullptr; }, 600));
    int checked = 0;
    for (int i = 0; i < d->field()->TileCount(); ++i) {
        Tile& t = *d->field()->GetTile(i);
        if (!IsColored(t)) continue;
        EXPECT_EQ(TilePicture(t), defs->SpriteByName(t.Color())->picture) << t.Color();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace qb::testing
