/*
 * Synthesises the reward screens' sounds and draws their bursts out of short-lived emoji labels.
 * Burst, Firework and SparkBurst all come down to Glyph, which builds one label and fills in its
 * FxGlyph; from then on that component moves, scales, fades and destroys its own object in Update,
 * so callers have nothing to keep or clean up. Sounds take a separate path: PlaySound and
 * SoundClip look a name up in one table of clips, built on the first request and shared
 * afterwards.
 */
#include "ui/goods/reward_fx.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numbers>

#include "core/random/rand.h"
#include "core/time/clock.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"

namespace qb::reward_fx {

using namespace qb::engine;
using Wave = AudioClip::Wave;

namespace {

// The table is a function-local static, so the clips are synthesised once, on the first call for
// any name, and later calls only look up. Callers share the clip objects held here.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    static const std::map<std::string, std::shared_ptr<AudioClip>> clips = [] {
        std::map<std::string, std::shared_ptr<AudioClip>> m;
        // Entries that name no wave are sine tones.
        auto tone = [](const char* n, float hz, float s, float v, Wave w = Wave::Sine) { return AudioClip::Tone(n, hz, s, v, w); };
        m["wof_spin"] = AudioClip::Sequence("wof_spin", {tone("a", 392.f, 0.08f, 0.35f), tone("b", 523.f, 0.08f, 0.35f),
                                                          tone("c", 659.f, 0.12f, 0.35f)});
        m["wof_click"] = tone("wof_click", 1760.f, 0.025f, 0.25f, Wave::Triangle);
        m["wof_land"] = AudioClip::Layer("wof_land", {AudioClip::Noise("n", 0.12f, 0.2f, 7), tone("t", 196.f, 0.15f, 0.4f)});
        m["wof_prize1x"] = AudioClip::Chord("wof_prize1x", {523.f, 659.f, 784.f}, 0.5f, 0.45f);
        // Each further prize step drops the lowest note and adds a higher one: 523-659-784 alone
        // for 1x, then 659-784-1047 for 2x, then 784-1047-1319 for 3x.
        m["wof_prize2x"] = AudioClip::Sequence("wof_prize2x", {AudioClip::Chord("a", {523.f, 659.f, 784.f}, 0.25f, 0.45f),
                                                                AudioClip::Chord("b", {659.f, 784.f, 1047.f}, 0.5f, 0.45f)});
        m["wof_prize3x"] = AudioClip::Sequence(
            "wof_prize3x", {AudioClip::Chord("a", {523.f, 659.f, 784.f}, 0.2f, 0.45f), AudioClip::Chord("b", {659.f, 784.f, 1047.f}, 0.2f, 0.45f),
                            AudioClip::Chord("c", {784.f, 1047.f, 1319.f}, 0.6f, 0.5f)});
        m["win_fanfare"] = AudioClip::Sequence("win_fanfare", {tone("a", 523.f, 0.12f, 0.4f, Wave::Square), tone("b", 659.f, 0.12f, 0.4f, Wave::Square),
                                                                AudioClip::Chord("c", {784.f, 1047.f}, 0.45f, 0.45f, Wave::Square)});
        m["win_firework"] = AudioClip::Noise("win_firework", 0.35f, 0.25f, 11);
        m["star_fly"] = tone("star_fly", 880.f, 0.1f, 0.3f, Wave::Triangle);
        m["star_land"] = tone("star_land", 1175.f, 0.12f, 0.35f);
        m["reward_text"] = AudioClip::Chord("reward_text", {440.f, 554.f, 659.f}, 0.35f, 0.4f);
        m["tile_tap"] = tone("tile_tap", 660.f, 0.06f, 0.35f, Wave::Triangle);
        m["tile_wrong"] = tone("tile_wrong", 150.f, 0.15f, 0.35f, Wave::Square);
        m["tile_fly"] = AudioClip::Noise("tile_fly", 0.08f, 0.12f, 5);
        m["tile_land"] = tone("tile_land", 330.f, 0.06f, 0.3f);
        m["chest_fly"] = AudioClip::Noise("chest_fly", 0.2f, 0.15f, 3);
        m["chest_land"] = AudioClip::Layer("chest_land", {AudioClip::Noise("n", 0.1f, 0.2f, 9), tone("t", 147.f, 0.14f, 0.4f)});
        m["chest_open"] = AudioClip::Sequence("chest_open", {tone("a", 220.f, 0.06f, 0.3f, Wave::Square), tone("b", 330.f, 0.06f, 0.3f, Wave::Square),
                                                              AudioClip::Chord("c", {523.f, 659.f, 784.f, 1047.f}, 0.5f, 0.4f)});
        m["chest_firework"] = AudioClip::Noise("chest_firework", 0.4f, 0.25f, 13);
        m["piggy_fly"] = tone("piggy_fly", 988.f, 0.07f, 0.25f, Wave::Triangle);
        m["piggy_land"] = AudioClip::Chord("piggy_land", {1319.f, 1760.f}, 0.09f, 0.3f, Wave::Triangle);
        m["piggy_denied"] = AudioClip::Sequence("piggy_denied", {tone("a", 233.f, 0.1f, 0.3f, Wave::Square),
                                                                  tone("b", 175.f, 0.18f, 0.3f, Wave::Square)});
        return m;
    }();
    // A miss gives null, which PlaySound treats as silence.
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

float Random(Rand& rand, float lo, float hi) { return rand.Float(lo, hi); }

// Builds one label and hands its flight to an FxGlyph. The parent must not be null; the public
// functions check it before they get here. The box is 1.3 times the font size, so a 60 unit glyph
// gets 78 by 78.
FxGlyph* Glyph(Transform* parent, const char* text, float size, Vector2 at, Vector2 velocity, float from, float to,
               float seconds, float delay) {
    RectTransform* r = ui::AnchoredRect("Fx", parent, {0.5f, 0.5f}, at, {size * 1.3f, size * 1.3f});
    Text* label = ui::AddLabel(r, text, size);
    // The glyphs lie over the screen as decoration, and must not take the taps meant for what is
    // under them.
    label->raycastTarget(false);
    auto* g = r->gameObject()->AddComponent<FxGlyph>();
    g->start = at;
    g->velocity = velocity;
    g->fromScale = from;
    g->toScale = to;
    g->seconds = seconds;
    g->delay = delay;
    // A delayed glyph starts at scale 0: Update returns early until the delay is over, so at any
    // other scale it would stand visible at its start point while it waits.
    r->localScale({delay > 0.f ? 0.f : from, delay > 0.f ? 0.f : from, 1.f});
    return g;
}

}  // namespace

// Position, scale and alpha are worked out afresh from the age, not added up frame by frame, so an
// uneven frame rate does not change the path. The object must have a RectTransform, as the ones
// built by Glyph do.
void FxGlyph::Update() {
    _age += Clock().unscaledDeltaTime();
    auto* rect = static_cast<RectTransform*>(transform());
    const float t = _age - delay;
    if (t < 0.f) return;
    // Progress from 0 to 1. A duration of zero or less counts as finished at once, which also
    // avoids the division.
    const float k = seconds > 0.f ? std::min(t / seconds, 1.f) : 1.f;
    // Fast out, slowing down: the burst of a spark.
    const float travel = 1.f - (1.f - k) * (1.f - k);
    // Halfway through the time, k = 0.5 gives travel 0.75, so three quarters of the way is already
    // covered. The whole way is velocity * seconds.
    rect->anchoredPosition(start + velocity * (seconds * travel));
    const float s = fromScale + (toScale - fromScale) * travel;
    rect->localScale({s, s, 1.f});
    if (auto* text = gameObject()->GetComponent<Text>()) {
        Color c = text->color();
        // Opaque for the first 60% of the time, then a straight fade: k = 0.8 gives alpha 0.5.
        c.a = k < 0.6f ? 1.f : 1.f - (k - 0.6f) / 0.4f;
        text->color(c);
    }
    if (k >= 1.f) Object::Destroy(gameObject());
}

// The early return on a count of zero or less also protects the division by count below. Each
// burst takes a new seed, so two bursts at one point differ.
void SparkBurst(Transform* parent, Vector2 at, int count, float radius, float seconds, float delay) {
    if (!parent || count <= 0) return;
    Rand rand(Rand::NextSeed());
    for (int i = 0; i < count; ++i) {
        // Each spark gets its own slice of the circle and a random shift of up to 0.6 of it. With
        // 12 sparks a slice is 30 degrees and the shift at most 18, so neighbours stay at least 12
        // degrees apart.
        const float phi = 2.f * std::numbers::pi_v<float> * (static_cast<float>(i) + Random(rand, 0.f, 0.6f)) / static_cast<float>(count);
        // Speed is distance over time, so a spark ends 0.7 to 1.1 radii out whatever the duration:
        // radius 220 over 0.9 s with a draw of 1 gives about 244 units per second. The floor of
        // 0.01 keeps a zero duration from dividing by zero.
        const float speed = radius * Random(rand, 0.7f, 1.1f) / std::max(seconds, 0.01f);
        Glyph(parent, i % 3 == 0 ? "⭐" : "✨", Random(rand, 36.f, 60.f), at, {std::cos(phi) * speed, std::sin(phi) * speed},
              1.f, 0.4f, seconds, delay);
    }
}

void Firework(Transform* parent, Vector2 at, float delay) {
    if (!parent) return;
    // A bright core blooming, then its sparks flying out in two rings.
    Glyph(parent, "✨", 110.f, at, {0.f, 0.f}, 0.3f, 1.6f, 0.7f, delay);
    SparkBurst(parent, at, 12, 220.f, 0.9f, delay);
    // The inner ring starts 0.1 s late and lasts 0.7 s, so it is gone 0.8 s after the delay, just
    // before the outer ring at 0.9 s.
    SparkBurst(parent, at, 8, 120.f, 0.7f, delay + 0.1f);
}

std::shared_ptr<AudioClip> SoundClip(const std::string& name) { return Clip(name); }

// The effect is matched by its exact name, and a null parent gives false just as an unknown name
// does.
bool Burst(Transform* parent, const std::string& effect, Vector2 at, float size, float delay) {
    if (!parent) return false;
    if (effect == "sparks") {
        SparkBurst(parent, at, 6, size, 0.5f, delay);
        return true;
    }
    if (effect == "puff") {
        // A soft puff rising where a tile left.
        Rand rand(Rand::NextSeed());
        for (int i = 0; i < 4; ++i) {
            // One draw a statement: the order of a call's arguments differs between compilers' targets.
            const Vector2 velocity{Random(rand, -60.f, 60.f), Random(rand, 80.f, 160.f)};
            const float size = Random(rand, 40.f, 64.f);
            Glyph(parent, "💨", size, at, velocity, 0.6f, 1.2f, 0.45f, delay);
        }
        return true;
    }
    if (effect == "firework") {
        Firework(parent, at, delay);
        return true;
    }
    return false;
}

void PlaySound(GameObject* on, const std::string& name, float pitch) {
    std::shared_ptr<AudioClip> clip = Clip(name);
    if (!on || !clip) return;
    auto* source = on->GetComponent<AudioSource>();
    // The source is added on the first sound and found again by later calls, so an object does not
    // gather one per sound.
    if (!source) source = on->AddComponent<AudioSource>();
    // Pitch belongs to the source, so it is written on every call; otherwise the value of the
    // previous sound would carry over.
    source->pitch(pitch);
    source->PlayOneShot(clip);
}

}  // namespace qb::reward_fx
