#pragma once
// Vibration on game events, only while the player's vibration setting is on.
#include <cstdint>
#include <memory>

#include "foundation/ecs/systems.h"
#include "platform/engine/component.h"
#include "platform/tween/tween.h"
#include "services/service.h"
#include "services/vibration_service.h"

namespace qb {

class EngineVibrationService : public Service, public IVibrationService {
public:
    explicit EngineVibrationService(Contexts& contexts) : Service(contexts) {}
    void Vibrate(std::int64_t milliseconds) override;
    void PlayEffect(VibrationEffectPredefines effect, std::int64_t milliseconds) override;
    bool VibrationEnabled() override;
    bool HasVibrator() override;

protected:
    void StartServiceImpl() override;
};

/// Stands in the settings feature with nothing to do: the setting is read at each vibration.
class VibrationSettingsSystem : public ecs::ISystem {};

struct PlayVibrationProperties {
    int _milliseconds = 5;
    float _delay = 0.f;
    VibrationEffectPredefines _effect = VibrationEffectPredefines::Effect_None;
    int Milliseconds() const { return _milliseconds; }
    float Delay() const { return _delay; }
    VibrationEffectPredefines Effect() const { return _effect; }
};

/// Plays one configured vibration after its delay; a disabled object's pending vibration never comes.
class PlayVibration : public engine::Behaviour {
public:
    bool _playOnAwake = true;
    std::shared_ptr<PlayVibrationProperties> _properties;

    void SetProperties(const PlayVibrationProperties& properties) {
        _properties = std::make_shared<PlayVibrationProperties>(properties);
    }
    void Play();
    /// Calls `callback` after `delay` seconds (a tween on this component).
    void Play(std::function<void()> callback, float delay);

    void Start() override;
    void OnDisable() override;
    ~PlayVibration() override;
};

/// Plays a vibration on entering an animation state.
class PlayVibrationState {
public:
    PlayVibrationProperties _properties;
    void OnStateEnter(engine::GameObject& object);
};

}  // namespace qb
