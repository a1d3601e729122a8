/*
 * Sends vibrations to the device while the player's setting is on, and lets scene objects and
 * animation states start them after a delay. A state hands its properties to the object's
 * PlayVibration, which waits on a tween and then calls the service. The service checks the setting
 * at that moment, not when the delay begins.
 */
#include "app/media/vibration_service.h"

#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/profile_settings.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/vibration.h"

namespace qb {

void EngineVibrationService::StartServiceImpl() { sdk::Vibration::Init(); }

bool EngineVibrationService::VibrationEnabled() {
    ProfileContext& profile = _contexts->profile();
    // A profile without the setting counts as vibration off.
    return profile.hasSettingsVibration() && ProfileSettings::IsOn(profile.settingsVibration().volume);
}

bool EngineVibrationService::HasVibrator() { return sdk::Vibration::HasVibrator(); }

void EngineVibrationService::Vibrate(std::int64_t milliseconds) {
    if (VibrationEnabled()) sdk::Vibration::Vibrate(static_cast<long>(milliseconds));
}

void EngineVibrationService::PlayEffect(VibrationEffectPredefines effect, std::int64_t milliseconds) {
    if (!VibrationEnabled()) return;
    if (effect == VibrationEffectPredefines::Effect_Click) {
        // The timed vibration stands in when the predefined click returns false. Effects other
        // than the click use only the duration.
        if (!sdk::Vibration::VibratePredefinedClick()) sdk::Vibration::Vibrate(static_cast<long>(milliseconds));
        return;
    }
    sdk::Vibration::Vibrate(static_cast<long>(milliseconds));
}

void PlayVibration::Play() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    IVibrationService* service = manage.hasVibrationService() ? manage.vibrationService().instance : nullptr;
    if (!_properties) return;
    // The callback gets its own copy, so properties set during the delay affect only later plays.
    PlayVibrationProperties properties = *_properties;
    Play(
        [service, properties] {
            if (!service) return;
            if (properties._effect == VibrationEffectPredefines::Effect_None) service->Vibrate(properties._milliseconds);
            else service->PlayEffect(properties._effect, properties._milliseconds);
        },
        properties._delay);
}

void PlayVibration::Play(std::function<void()> callback, float delay) {
    auto sequence = tween::Tweens::NewSequence();
    // The target lets OnDisable and the destructor kill every sequence still waiting, including
    // several from repeated plays.
    sequence->SetTarget(this);
    sequence->AppendInterval(delay);
    sequence->AppendCallback(std::move(callback));
}

void PlayVibration::Start() {
    if (_playOnAwake) Play();
}

void PlayVibration::OnDisable() { tween::Tweens::Kill(this); }

PlayVibration::~PlayVibration() { tween::Tweens::Kill(this); }

void PlayVibrationState::OnStateEnter(engine::GameObject& object) {
    PlayVibration* player = object.GetComponent<PlayVibration>();
    if (!player) player = object.AddComponent<PlayVibration>();
    player->SetProperties(_properties);
    player->Play();
}

}  // namespace qb
