// A field tile's shadow in the core scene: seen while the tile flies in, gone once it rests.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_game/effects/shadow_tile.h"
#include "core_game/field/field.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

TEST(ShadowTileTest, AMovingTilesShadowShowsBelowItAndAResterHasNone) {
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 12;
    o.seed = 2024;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    auto shown = [] {
        int n = 0;
        for (ShadowTile* s : engine::GameObject::FindObjectsOfType<ShadowTile>()) {
            engine::Transform* t = s->gameObject()->transform();
            if (s->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a <= 0.f) continue;
            ++n;
            EXPECT_LE(t->position().y, t->parent()->position().y + 1e-4f) << "a shadow falls below its tile";
        }
        return n;
    };
    fx.Step(10);  // the tiles fly in
    ASSERT_NE(d->field(), nullptr);
    EXPECT_GT(shown(), 0);
    for (int i = 0; i < 600 && !(d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i) fx.Step();
    fx.Step(3);
    // Every tile that has come to rest casts nothing.
    Field& f = *d->field();
    int resting = 0;
    for (ShadowTile* s : engine::GameObject::FindObjectsOfType<ShadowTile>()) {
        const std::string name = s->gameObject()->transform()->parent()->gameObject()->name();
        const Tile* tile = f.GetTile(std::stoi(name.substr(4)));
        if (!tile || !tile->IsAnimationDone() || tile->IsMoving()) continue;
        ++resting;
        EXPECT_EQ(s->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a, 0.f) << name;
    }
    EXPECT_GT(resting, 10);
    // The shuffle turns every tile over where it stands: the shadows of tiles that had come
    // to rest show again.
    const engine::Vector2 at = d->ButtonScreenPoint(1);
    fx.Click(at.x, at.y);
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        fx.Step();
        most = std::max(most, shown());
    }
    EXPECT_GT(most, 10);
}

}  // namespace
}  // namespace qb::testing
