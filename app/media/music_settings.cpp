/*
 * Builds the music settings from JSON and picks the next track of a selector. Clip names are
 * resolved to clips once, while the JSON is read, and NextMusic later chooses among those. In a
 * sequence each request moves the selector on, so asking twice for one playback skips a track.
 */
#include "app/media/music_settings.h"

#include "app/frame/engine_random.h"
#include "core/base/log.h"
#include "platform/engine/audio.h"

namespace qb {

std::shared_ptr<engine::AudioClip> MusicSettingsSO::MusicSelector::NextMusic() {
    if (_audioClips.empty()) return nullptr;
    switch (_selectorType) {
        case SelectorType::Sequence: {
            // The index and the clip list can both be changed from outside, so an index out of
            // range restarts at the first clip. With 3 clips, index 2 returns the last one and
            // leaves (2 + 1) % 3 = 0.
            if (curIndex < 0 || curIndex >= static_cast<int>(_audioClips.size())) curIndex = 0;
            auto clip = _audioClips[static_cast<std::size_t>(curIndex)];
            curIndex = (curIndex + 1) % static_cast<int>(_audioClips.size());
            return clip;
        }
        case SelectorType::Random:
            return _audioClips[static_cast<std::size_t>(EngineRandom::Range(0, static_cast<int>(_audioClips.size())))];
        case SelectorType::Null:
            return nullptr;
    }
    return nullptr;
}

namespace {

MusicSettingsSO::MusicSelector ReadSelector(const nlohmann::json& json) {
    using Selector = MusicSettingsSO::MusicSelector;
    Selector selector;
    // Anything but an object gives a sequence without clips, for which NextMusic returns null.
    if (!json.is_object()) return selector;
    std::string type = json.value("selectorType", std::string("Sequence"));
    if (type == "Random") selector._selectorType = Selector::SelectorType::Random;
    else if (type == "Null") selector._selectorType = Selector::SelectorType::Null;
    else if (type != "Sequence") Log::Warning("Audio", "unknown music selector type '" + type + "'; using Sequence");
    if (json.contains("clips") && json["clips"].is_array()) {
        // Order and repeats are kept: a name listed twice fills two places in a sequence and
        // doubles its chance in a random pick.
        for (const auto& name : json["clips"]) {
            if (!name.is_string()) continue;
            auto clip = engine::AudioSystem::Current().GetClip(name.get<std::string>());
            if (clip) selector._audioClips.push_back(std::move(clip));
            else Log::Warning("Audio", "music clip '" + name.get<std::string>() + "' is not registered");
        }
    }
    return selector;
}

}  // namespace

// A missing key keeps its default, but value() throws when `json` is not an object or a key holds
// a type that cannot be converted.
std::shared_ptr<IMusicSettings> MusicSettingsSO::FromJson(const nlohmann::json& json) {
    auto settings = std::make_shared<MusicSettingsSO>();
    settings->_musicMaxVolume = json.value("musicMaxVolume", settings->_musicMaxVolume);
    settings->_musicFadeInDuration = json.value("musicFadeInDuration", settings->_musicFadeInDuration);
    settings->_musicFadeOutDuration = json.value("musicFadeOutDuration", settings->_musicFadeOutDuration);
    settings->_musicJingleVolume = json.value("musicJingleVolume", settings->_musicJingleVolume);
    if (json.contains("musicMeta")) settings->_musicMeta = ReadSelector(json["musicMeta"]);
    if (json.contains("musicCore")) settings->_musicCore = ReadSelector(json["musicCore"]);
    return settings;
}

}  // namespace qb
