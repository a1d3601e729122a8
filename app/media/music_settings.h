#pragma once
// Music settings: volumes, fade durations and the track selectors of the map and the core scene.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/music_settings.h"

namespace qb::engine {
class AudioClip;
}

namespace qb {

class MusicSettingsSO : public IMusicSettings {
public:
    class MusicSelector {
    public:
        enum class SelectorType { Sequence = 0, Random = 1, Null = 2 };
        SelectorType _selectorType = SelectorType::Sequence;
        std::vector<std::shared_ptr<engine::AudioClip>> _audioClips;
        /// The next clip of a sequence; kept while the app runs.
        int curIndex = 0;

        /// Sequence: the clip at curIndex, then curIndex moves on (wrapping); Random: a uniform
        /// pick with the engine's generator; Null or no clips: none.
        std::shared_ptr<engine::AudioClip> NextMusic();
    };

    float _musicMaxVolume = 1.f;
    float _musicFadeInDuration = 1.f;
    float _musicFadeOutDuration = 1.f;
    float _musicJingleVolume = 0.3f;
    MusicSelector _musicMeta;
    MusicSelector _musicCore;

    float MusicMaxVolume() const override { return _musicMaxVolume; }
    float MusicFadeInDuration() const override { return _musicFadeInDuration; }
    float MusicFadeOutDuration() const override { return _musicFadeOutDuration; }
    float MusicJingleVolume() const override { return _musicJingleVolume; }
    std::shared_ptr<engine::AudioClip> MusicCore() override { return _musicCore.NextMusic(); }
    std::shared_ptr<engine::AudioClip> MusicMeta() override { return _musicMeta.NextMusic(); }

    /// {"musicMaxVolume": 0.8, ..., "musicMeta": {"selectorType": "Sequence", "clips": ["music_meta_1"]}};
    /// clips are named clips of the engine's audio system (an unknown name is logged and skipped).
    static std::shared_ptr<IMusicSettings> FromJson(const nlohmann::json& json);
};

}  // namespace qb
