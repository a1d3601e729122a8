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

// The clip each voice plays, in the order the voices were started.
std::vector<std::string> VoiceClips() {
    std::vector<std::string> clips;
    for (const auto& v : engine::AudioSystem::Current().ActiveVoices()) clips.push_back(v.clip);
    return clips;
}

TEST(SceneSoundsTest, NamesKeptAtHandPlayTheirOwnClipsAndCountOnTheirOwnEntries) {
    engine::HeadlessFixture fx;
    SceneSounds sounds;
    sounds.Build(engine::GameObject::Create("Sounds"));
    // Unknown names are left out; they do not take the place of the known ones after them.
    sounds.KeepAtHand({"whoosh", "no_such_sound", "tile_tap", "match_3"});
    for (const char* name : {"tile_tap", "whoosh", "tile_tap", "star_2", "match_3", "no_such_sound", "whoosh", "tile_tap"})
        sounds.Play(name);
    EXPECT_EQ(VoiceClips(), (std::vector<std::string>{"tile_tap", "whoosh", "tile_tap", "star_2", "match_3", "whoosh", "tile_tap"}));
    EXPECT_EQ(sounds.Played("tile_tap"), 3);
    EXPECT_EQ(sounds.Played("whoosh"), 2);
    EXPECT_EQ(sounds.Played("match_3"), 1);
    EXPECT_EQ(sounds.Played("star_2"), 1);
    EXPECT_EQ(sounds.Played("no_such_sound"), 0);
    // A name is matched whole, at hand as in the map.
    sounds.Play("tile_ta");
    sounds.Play("whoosh2");
    EXPECT_EQ(sounds.Played("tile_tap"), 3);
    EXPECT_EQ(sounds.Played("whoosh"), 2);

    // A copy counts on its own entries, not on those of the sounds it was copied from.
    SceneSounds copy = sounds;
    copy.Play("tile_tap");
    EXPECT_EQ(copy.Played("tile_tap"), 4);
    EXPECT_EQ(sounds.Played("tile_tap"), 3);
    sounds.Play("whoosh");
    copy = sounds;
    copy.Play("whoosh");
    EXPECT_EQ(copy.Played("whoosh"), 4);
    EXPECT_EQ(sounds.Played("whoosh"), 3);
}

}  // namespace
}  // namespace qb::testing
