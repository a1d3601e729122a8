// The scene's named sounds: each name plays its own clip and counts on its own entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/scene/scene_sounds.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

TEST(SceneSoundsTest, EachNamePlaysAndCountsItsOwnClipAndAnUnknownNameStaysQuiet) {
    engine::HeadlessFixture fx;
    engine::GameObject* owner = engine::GameObject::Create("Sounds");
    SceneSounds sounds;
    sounds.Build(owner);
    const std::vector<std::string> names = {"tile_tap", "whoosh",  "drop_end", "combo_reset", "match_add", "star_1",
                                            "star_2",   "star_3",  "star_end", "level_failed", "match_0",   "match_5"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The k-th name played k + 1 times, so a look-up that lands on another entry shows.
        for (std::size_t n = 0; n <= k; ++n) sounds.Play(names[k]);
    }
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(sounds.Played(names[k]), static_cast<int>(k + 1)) << names[k];
    engine::AudioSystem& audio = engine::AudioSystem::Current();
    const int voices = audio.voiceCount();
    EXPECT_GT(voices, 0) << "the sounds were heard";
    sounds.Play("no_such_sound");
    sounds.Play("tile_ta");
    EXPECT_EQ(sounds.Played("no_such_sound"), 0);
    EXPECT_EQ(sounds.Played("tile_ta"), 0) << "a name is matched whole";
    EXPECT_EQ(audio.voiceCount(), voices) << "an unknown name plays nothing";
}

}  // namespace
}  // namespace qb::testing
