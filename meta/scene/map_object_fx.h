#pragma once
// The map's objects come alive: an idle effect loops on a building, a tap effect interrupts it
// when the building is tapped and hands back to it, and the building effect brings a newly
// bought skin in from transparent, with particles drawn from the skin's own pictures.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render/color.h"
#include "ui/effects/fx_players.h"

namespace qb::engine {
class GameObject;
}

namespace qb {

class MapObjectIdleFx final : public engine::Behaviour {
public:
    /// Makes the player from `data` for this object (none: nothing plays).
    void Setup(FxDataPtr fx, float offset = 0.f);

    FxDataPtr data;
    float timeOffset = 0.f;
    bool loopActive = true;
    std::unique_ptr<IFxPlayer> loopPlayer;

    bool started() const { return _started; }
    /// Puts the object back in its rest pose at once; the loop starts again next frame when active.
    void StopNow();

    void Update() override;
    std::string TypeName() const override { return "MapObjectIdleFx"; }

private:
    bool _started = false;
};

class MapObjectTapFx final : public engine::Behaviour {
public:
    /// Makes the player from `data` and takes the idle effect of the same object.
    void Setup(FxDataPtr fx);

    FxDataPtr data;
    float maxAnimationTime = 2.f;
    std::unique_ptr<IFxPlayer> player;

    /// The building was tapped.
    void OnClick();
    bool running() const { return _startedTime >= 0.f; }

    void Update() override;
    std::string TypeName() const override { return "MapObjectTapFx"; }

private:
    MapObjectIdleFx* _idleFx = nullptr;
    float _startedTime = -1.f;
    /// Whether the idle loop ran before the tap that began the current run.
    bool _restoreIdle = false;
};

/// The settings of the particles a colorize spawns on each part.
struct ColorizeParticles {
    float duration = 1.f;
    float startLifetime = 0.8f;
    float startSpeed = 0.5f;
    float startSize = 0.1f;
    float gravityModifier = 0.f;
    /// Emitted at once as one burst; otherwise over the system's duration.
    bool burst = true;
    int sortingOrder = 30;
};

class BuildingEffectSO {
public:
    std::optional<ColorizeParticles> _colorizeEffect;
    std::optional<ColorizeParticles> _colorizeEffectSpine;

    /// Particles per second (or in the burst) for a part of this area: 30 per square unit.
    static int EmissionFor(float area);
    /// A part's area: its picture's world size, in its own axes, times its x scale; 0 without picture.
    static float PartArea(engine::GameObject* part);

    /// Makes every picture of the variant transparent, each on its own colour.
    void HideBuilding(engine::GameObject* variant) const;
    /// Particles over every picture of the variant, which comes back in; `onComplete` 1.2 s
    /// after. Without both particle settings nothing plays and the completion runs at once.
    void RunEffect(engine::GameObject* variant, std::function<void()> onComplete) const;

    /// The map's effect, from "settings/meta/building_effect.json" (logged fallback: no particles).
    static const BuildingEffectSO& Shared();
    static BuildingEffectSO Parse(const std::string& text, const std::string& source);
};

}  // namespace qb
