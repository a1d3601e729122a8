// The backdrop: the holder keeps exactly one copy, chosen by the player's level (or at random),
// and the core scene changes scenery with the level.
#include <gtest/gtest.h>

#include "core/random/rand.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/select_back.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

using engine::GameObject;

// SetUp runs after the members are built, so the world in fx already exists when the objects are
// created. The raw pointers refer to objects in that world and are not deleted here.
class SelectBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        templates = GameObject::Create("Templates");
        // The backdrops are parented to a switched-off object, so they stay inactive in the
        // hierarchy and only the copies under the holder can show.
        templates->SetActive(false);
        holder = GameObject::Create("Back");
        select = holder->AddComponent<SelectBack>();
        for (int i = 0; i < 3; ++i)
            select->_backs.push_back(GameObject::Create("Backdrop" + std::to_string(i), templates->transform()));
    }
    // With exactly one child this gives its name, otherwise a text such as "children: 2". A
    // leftover or missing copy therefore fails the name comparison and the message shows the
    // count.
    std::string Held() const {
        return holder->transform()->childCount() == 1 ? holder->transform()->GetChild(0)->gameObject()->name()
                                                     : "children: " + std::to_string(holder->transform()->childCount());
    }
    engine::HeadlessFixture fx;
    GameObject* templates = nullptr;
    GameObject* holder = nullptr;
    SelectBack* select = nullptr;
    Rand rnd{11};
};

TEST_F(SelectBackTest, TheHolderEndsWithOneCopyPickedByTheLevel) {
    // Two backdrops already there: both go.
    GameObject::Create("Old1", holder->transform());
    GameObject::Create("Old2", holder->transform());
    struct Case {
        int level;
        const char* held;
    };
    // With three backdrops the index is the level's magnitude modulo 3: 4 gives 1, 3 wraps to 0,
    // and -5 gives 2, where a floored modulo would give 1. The holder is shared by the cases, so
    // each Init must also remove what the one before it left. No frame is stepped in between, so
    // the old children have to be gone as soon as Init returns.
    for (Case c : {Case{0, "Backdrop0(Clone)"}, {4, "Backdrop1(Clone)"}, {-5, "Backdrop2(Clone)"}, {3, "Backdrop0(Clone)"}}) {
        select->Init(c.level, rnd);
        EXPECT_EQ(Held(), c.held) << c.level;
        EXPECT_TRUE(holder->transform()->GetChild(0)->gameObject()->activeSelf());
    }
    select->_selectType = SelectBack::SelectType::Random;
    for (int i = 0; i < 5; ++i) {
        select->Init(0, rnd);
        // The pick depends on the generator, so just the prefix is checked. That still fails on
        // "children: N", so the rule of one copy is tested in random mode too.
        EXPECT_EQ(Held().rfind("Backdrop", 0), 0u) << Held();
    }
}

TEST_F(SelectBackTest, WithoutBackdropsTheHolderIsLeftAlone) {
    GameObject::Create("Old", holder->transform());
    // An empty list offers nothing to choose and no valid modulus, so Init has to leave before it
    // clears the holder's old child.
    select->_backs.clear();
    select->Init(2, rnd);
    EXPECT_EQ(Held(), "Old");
}

TEST(CoreBackdropTest, TheCoreSceneShowsTheBackdropOfThePlayersLevel) {
    // The data outlives the world that holds the scene.
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSettingsSO settings;
    Contexts contexts;
    engine::HeadlessFixture fx;
    ProfileEntity* player = contexts.profile().CreateEntity();
    player->isCurrent(true);
    player->AddPermLevel(13);
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 13;
    o.seed = 2024;
    o.contexts = &contexts;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    // The field may not exist in the first frames, hence the null check before IsActive. The wait
    // is capped at 240 frames so a stuck scene cannot hang the run.
    for (int i = 0; i < 240 && !(d->field() && d->field()->IsActive()); ++i) fx.Step();
    GameObject* back = GameObject::Find("Back");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->transform()->childCount(), 1);
    EXPECT_EQ(back->transform()->GetChild(0)->gameObject()->name(), "Backdrop1(Clone)");  // 13 of 4 backdrops
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, ScreensDir() + "core_backdrop_level13.png"));
}

}  // namespace
}  // namespace qb::testing
