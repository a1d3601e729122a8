#pragma once
// The vibration service's interface.
#include <cstdint>

namespace qb {

enum class VibrationEffectPredefines { Effect_Click = 0, Effect_None = 1 };

class IVibrationService {
public:
    virtual ~IVibrationService() = default;
    /// Vibrates that long at the default strength, when vibration is on.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    /// Effect_Click: the click effect (a plain vibration where the device has none); others: plain.
    virtual void PlayEffect(VibrationEffectPredefines effect, std::int64_t milliseconds) = 0;
    /// The profile's SettingsVibration is present and at least 0.5.
    virtual bool VibrationEnabled() = 0;
    virtual bool HasVibrator() = 0;
};

}  // namespace qb
