#pragma once
// Small effects of the reward screens, drawn with the UI: sparkles that burst from a point,
// fireworks, and the screens' synthesised sounds. Each effect object counts its own time on
// the unscaled frame clock and removes itself when done.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb::engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb::reward_fx {

/// One moving glyph: flies from its start by `velocity` (units per second), scales from
/// `fromScale` to `toScale` and fades out over `seconds`, then goes.
class FxGlyph final : public engine::Behaviour {
public:
    engine::Vector2 start, velocity;
    float fromScale = 1.f, toScale = 1.f;
    float seconds = 1.f;
    float delay = 0.f;
    void Update() override;
    std::string TypeName() const override { return "FxGlyph"; }
    float age() const { return _age; }

private:
    float _age = 0.f;
};

/// `count` sparkles bursting from `at` (local to `parent`) out to about `radius`.
void SparkBurst(engine::Transform* parent, engine::Vector2 at, int count, float radius, float seconds = 0.8f,
                float delay = 0.f);
/// A firework at `at`: a rocket's bloom and its sparks, after `delay` seconds.
void Firework(engine::Transform* parent, engine::Vector2 at, float delay = 0.f);

/// A named burst at `at` (local to `parent`), about `size` across: "sparks", "puff" or
/// "firework"; false (nothing drawn) for another name.
bool Burst(engine::Transform* parent, const std::string& effect, engine::Vector2 at, float size, float delay = 0.f);

/// The named sound's clip (the names of PlaySound), null for an unknown name.
std::shared_ptr<engine::AudioClip> SoundClip(const std::string& name);

/// Plays the named sound of the reward screens on `on` ("wof_spin", "wof_click", "wof_land",
/// "wof_prize1x" .. "wof_prize3x", "win_fanfare", "win_firework", "star_fly", "star_land",
/// "reward_text", "tile_tap", "tile_wrong", "tile_fly", "tile_land", "chest_fly", "chest_land",
/// "chest_open", "chest_firework", "piggy_fly", "piggy_land", "piggy_denied"); an unknown name plays
/// nothing. The source is the object's own, so sounds on one object may overlap.
void PlaySound(engine::GameObject* on, const std::string& name, float pitch = 1.f);

}  // namespace qb::reward_fx
