/*
 * Each query tests that the setting's component exists before it reads the volume: `!has ||` makes
 * an absent one read as on, `has &&` as off.
 */
#include "model/profile/profile_settings.h"

#include "model/profile/ProfileContext.h"

namespace qb {

bool ProfileSettings::IsSoundOn(ProfileContext& context) {
    return !context.hasSettingsSound() || IsOn(context.settingsSound().volume);
}

bool ProfileSettings::IsMusicOn(ProfileContext& context) {
    return !context.hasSettingsMusic() || IsOn(context.settingsMusic().volume);
}

bool ProfileSettings::IsVibrationOn(ProfileContext& context) {
    return context.hasSettingsVibration() && IsOn(context.settingsVibration().volume);
}

}  // namespace qb
