#pragma once
// The core scene's sounds: the named clips played on the scene's own audio source, the level's
// opening chord and the win jingle (templates copied at each play), with how many times each
// name was played in this visit.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"

namespace qb {

class SceneSounds {
public:
    /// The audio source on `owner`, the clips, and the opening chord's and jingle's templates
    /// under it.
    void Build(engine::GameObject* owner);
    /// Plays the named clip ("level_complete" also starts the win jingle); unknown names are quiet.
    void Play(const std::string& name);
    void BuildWinJingle();
    /// A copy of the win jingle: the music ducks under it.
    void PlayWinJingle();
    int Played(const std::string& name) const;
    /// Names played on every tap, found now: their sounds are then reached without the map's
    /// hash, bucket and nodes (a few lines fetched cold on a press after a drawn frame). Unknown
    /// names and those past the first four are left to the map.
    void KeepAtHand(const std::vector<std::string>& names);

private:
    /// A sound by name and how many times it was played (one look-up a sound).
    struct Sound {
        std::shared_ptr<engine::AudioClip> clip;
        int played = 0;
    };
    Sound* Find(const std::string& name);
    /// A name kept at hand and its sound in `clips_` (whose nodes stay put: nothing is erased).
    struct AtHand {
        std::string name;
        Sound* sound = nullptr;
    };
    /// A copy starts empty: its pointers would be into the other's map.
    struct AtHandList {
        std::array<AtHand, 4> items{};
        AtHandList() = default;
        AtHandList(const AtHandList&) {}
        AtHandList& operator=(const AtHandList&) {
            items = {};
            return *this;
        }
    };
    engine::GameObject* owner_ = nullptr;
    std::unordered_map<std::string, Sound> clips_;
    AtHandList atHand_;
    engine::AudioSource* audio_ = nullptr;
    engine::GameObject* winJingle_ = nullptr;  ///< inactive template, copied at each win
    engine::GameObject* levelStartSound_ = nullptr;  ///< inactive template of the opening chord
};

}  // namespace qb
