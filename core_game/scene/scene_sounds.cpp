// The scene's sounds, and the driver's sound and vibration hooks.
#include "core_game/scene/scene_sounds.h"

#include "core_game/scene/devovariz_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "board/framework/feature_queries.h"
#include "board/regular/regular_feature.h"
#include "board/tile/tile_view_constants.h"
#include "core/args/command_line_utils.h"
#include "core_game/anim/anim_func.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/dropfield/shadow_object.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/effects/shadow_tile.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/popups/level_popups.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/select_back.h"
#include "core_game/scene/tile_palette.h"
#include "core_game/hud/score_object.h"
#include "core_game/screen/core_cheat_panel.h"
#include "core_game/screen/profile_bridge.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "levels/balance/level_design_mode.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/liveops/level_stats.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/control_widgets.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "core_game/features/tile_look.h"
#include "platform/engine/render/particle_system.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "core_game/effects/destroy_by_time.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/manage/services.h"
#include "platform/engine/render/text.h"
#include "ui/effects/ripple_effect.h"
#include "ui/widgets/auto_size_full_screen.h"
#include "core_game/scene/devovariz_view_helpers.h"

namespace qb {

using namespace devovariz_views;

// Fills the clip table with synthesised sounds under the names that Play() looks up, then makes
// the two template objects for the level's opening and the win. The owner must not be null: it
// carries the shared audio source and is the parent of both templates, so it is stored before
// anything else.
void SceneSounds::Build(engine::GameObject* owner) {
    owner_ = owner;
    audio_ = owner_->AddComponent<engine::AudioSource>();
    using engine::AudioClip;
    clips_["level_start"].clip = AudioClip::Chord("level_start", {523.f, 659.f, 784.f}, 0.35f, 0.3f);
    clips_["level_complete"].clip = AudioClip::Sequence("level_complete", {AudioClip::Tone("c1", 523.f, 0.12f, 0.3f),
                                                                      AudioClip::Tone("c2", 659.f, 0.12f, 0.3f),
                                                                      AudioClip::Chord("c3", {784.f, 1046.f}, 0.4f, 0.3f)});
    clips_["level_failed"].clip = AudioClip::Chord("level_failed", {196.f, 233.f}, 0.6f, 0.3f, AudioClip::Wave::Triangle);
    clips_["tile_tap"].clip = AudioClip::Tone("tile_tap", 880.f, 0.04f, 0.2f, AudioClip::Wave::Triangle);
    clips_["whoosh"].clip = AudioClip::Noise("whoosh", 0.08f, 0.08f, 3);
    clips_["drop_end"].clip = AudioClip::Tone("drop_end", 440.f, 0.05f, 0.15f);
    clips_["combo_reset"].clip = AudioClip::Noise("combo_reset", 0.15f, 0.15f, 7);
    clips_["match_add"].clip = AudioClip::Tone("match_add", 1318.f, 0.08f, 0.15f);
    // Each lit star rings a little higher; a flying star lands with a soft tick.
    clips_["star_1"].clip = AudioClip::Chord("star_1", {784.f, 988.f}, 0.25f, 0.22f);
    clips_["star_2"].clip = AudioClip::Chord("star_2", {880.f, 1109.f}, 0.25f, 0.22f);
    clips_["star_3"].clip = AudioClip::Chord("star_3", {988.f, 1245.f, 1480.f}, 0.35f, 0.22f);
    clips_["star_end"].clip = AudioClip::Tone("star_end", 1568.f, 0.03f, 0.06f, AudioClip::Wave::Triangle);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "match_" + std::to_string(i);
        // Each step multiplies both notes by 1.122, about a whole tone, so the pair keeps its
        // interval as it climbs: match_0 is 523 and 659 Hz, match_5 about 930 and 1172 Hz. Only
        // the names match_0 to match_5 exist; a higher number finds no clip and stays silent.
        clips_[name].clip = AudioClip::Chord(name, {523.f * std::pow(1.122f, float(i)), 659.f * std::pow(1.122f, float(i))}, 0.2f, 0.25f);
    }
    BuildWinJingle();
    // The level's opening chord is a melody: it follows the music switch, not the sound one alone.
    levelStartSound_ = GameObject::Create("LevelStartSound", owner_->transform());
    // Switched off before the source gets its clip and playOnAwake, so that the template itself
    // stays quiet and only what Play() starts from it is heard.
    levelStartSound_->SetActive(false);
    levelStartSound_->tag("sound:melody");
    auto* opening = levelStartSound_->AddComponent<engine::AudioSource>();
    // Reads the table entry, so level_start has to be registered above before this runs.
    opening->clip(clips_["level_start"].clip);
    opening->playOnAwake(true);
    levelStartSound_->AddComponent<DestroySoundAfterPlay>();
}

// The won level's jingle: a template object that each win copies. The copy ducks the music while
// it plays, buzzes once and goes when it is done.
void SceneSounds::BuildWinJingle() {
    // A clip the audio system knows by this name wins; otherwise a half-second tone stands in, so
    // the length read further down always has a clip behind it.
    std::shared_ptr<engine::AudioClip> clip = engine::AudioSystem::Current().GetClip("jingle_win");
    if (!clip) clip = engine::AudioClip::Tone("jingle_win", 784.f, 0.5f, 0.3f);
    winJingle_ = GameObject::Create("WinJingle", owner_->transform());
    winJingle_->SetActive(false);
    auto* source = winJingle_->AddComponent<engine::AudioSource>();
    source->clip(clip);
    // Unlike the opening chord's source, this one does not start by itself on waking.
    source->playOnAwake(false);
    winJingle_->AddComponent<JinglePlayer>();
    auto* pitch = winJingle_->AddComponent<SoundRandomPitch>();
    pitch->_pitchRange[0] = 0.98f;
    pitch->_pitchRange[1] = 1.02f;
    auto* buzz = winJingle_->AddComponent<PlayVibration>();
    buzz->SetProperties(PlayVibrationProperties{5, 0.f, VibrationEffectPredefines::Effect_Click});
    // Long enough for the music to go down, the jingle and the music to come back.
    float duck = 1.f, back = 1.f;
    // Without an audio service both fades count as one second.
    if (IAudioService* audio = ServicesInstance::Audio()) {
        duck = audio->MusicFadeOutDuration();
        back = audio->MusicFadeInDuration();
    }
    // The lifetime is the sum of both fades and the clip plus a tenth of a second of slack. With
    // the fallback tone and no audio service that is 1 + 0.5 + 1 + 0.1 = 2.6 seconds.
    winJingle_->AddComponent<DestroyByTime>()->_time = duck + clip->length() + back + 0.1f;
}

// Does nothing until the template has been built.
void SceneSounds::PlayWinJingle() {
    if (winJingle_) Sounds::SoundPlay(winJingle_, owner_->transform());
}

namespace {

// By the name's bucket: a map this small is otherwise searched name by name through every
// node, each one a miss for a press after a drawn frame.
template <class Clips>
auto FindClip(Clips& clips, const std::string& name) -> decltype(&clips.begin()->second) {
    // bucket() needs a map with at least one bucket, which an empty one does not promise.
    if (clips.empty()) return nullptr;
    const std::size_t bucket = clips.bucket(name);
    // Different names can share a bucket, so the name is still compared on each entry.
    for (auto it = clips.begin(bucket); it != clips.end(bucket); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

}  // namespace

void SceneSounds::Play(const std::string& name) {
    // Compared as views: the length first, every tap plays two sounds.
    const std::string_view sound = name;
    // No return here: the jingle plays on top of the table's own level_complete clip, which the
    // code below starts and counts.
    if (sound == "level_complete") PlayWinJingle();
    // Returns early so the chord is not heard twice. Without the template the name falls through
    // to the ordinary one-shot.
    if (sound == "level_start" && levelStartSound_) {
        Sounds::SoundPlay(levelStartSound_, owner_->transform());
        // The template bypasses the shared source, so the play is counted by hand to keep Played()
        // right for this name.
        ++clips_[name].played;
        return;
    }
    Sound* found = Find(name);
    // An unknown name is silent and is not counted.
    if (!found || !audio_) return;
    audio_->PlayOneShot(found->clip);
    ++found->played;
}

// Tries the short at-hand list first and falls back to the table, so a name that was never kept at
// hand is still found, only by the longer way.
SceneSounds::Sound* SceneSounds::Find(const std::string& name) {
    for (const AtHand& h : atHand_.items)
        if (h.sound && h.name == name) return h.sound;
    return FindClip(clips_, name);
}

// Replaces the whole at-hand list, in the order given. Call it after Build(), since names missing
// from the table are skipped. The stored pointers stay good when the table grows, because an
// unordered map does not move its elements on a rehash; erasing an entry would leave its pointer
// dangling.
void SceneSounds::KeepAtHand(const std::vector<std::string>& names) {
    atHand_ = {};
    std::size_t next = 0;
    for (const std::string& name : names) {
        // The list has a fixed size: names beyond it are left out and still play through the
        // table.
        if (next == atHand_.items.size()) break;
        // The slot index moves on only for a name that was found, so unknown names leave no gaps.
        if (Sound* sound = FindClip(clips_, name)) atHand_.items[next++] = {name, sound};
    }
}

// Looks the name up without adding it, so asking about an unknown sound gives 0 and leaves the
// table as it was.
int SceneSounds::Played(const std::string& name) const {
    const auto* found = FindClip(clips_, name);
    return found ? found->played : 0;
}

void DevoVarizBehaviour::BuildWinJingle() { sounds_.BuildWinJingle(); }

void DevoVarizBehaviour::PlayWinJingle() { sounds_.PlayWinJingle(); }

// Without a vibration service the call does nothing.
void DevoVarizBehaviour::Vibrate(int milliseconds) {
    if (IVibrationService* vibration = ServicesInstance::Vibration()) vibration->Vibrate(milliseconds);
}

void DevoVarizBehaviour::PlaySound(const std::string& name) { sounds_.Play(name); }

int DevoVarizBehaviour::SoundsPlayed(const std::string& name) const { return sounds_.Played(name); }

}  // namespace qb
