#pragma once
// The core scene's sounds: the named clips played on the scene's own audio source, the level's
// opening chord and the win jingle (templates copied at each play), with how many times each
// name was played in this visit.
#include <memory>
#include <string>
#include <unordered_map>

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

private:
    /// A sound by name and how many times it was played (one look-up a sound).
    struct Sound {
        std::shared_ptr<engine::AudioClip> clip;
        int played = 0;
    };
    engine::GameObject* owner_ = nullptr;
    std::unordered_map<std::string, Sound> clips_;
    engine::AudioSource* audio_ = nullptr;
    engine::GameObject* winJingle_ = nullptr;  ///< inactive template, copied at each win
    engine::GameObject* levelStartSound_ = nullptr;  ///< inactive template of the opening chord
};

}  // namespace qb
