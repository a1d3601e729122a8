#pragma once
// How the device settings stored in the profile read. A volume of at least 0.5 is "on"; a
// setting the player never touched reads as sound on, music on, vibration off.

namespace qb {

class ProfileContext;

struct ProfileSettings {
    /// The volume the settings screens write for on and for off.
    static constexpr float kOn = 1.0f;
    static constexpr float kOff = 0.0f;

    /// A stored volume as a switch.
    static constexpr bool IsOn(float volume) { return volume >= 0.5f; }
    /// The switch as the volume to store.
    static constexpr float VolumeOf(bool on) { return on ? kOn : kOff; }

    /// SettingsSound; on when absent.
    static bool IsSoundOn(ProfileContext& context);
    /// SettingsMusic; on when absent.
    static bool IsMusicOn(ProfileContext& context);
    /// SettingsVibration; off when absent.
    static bool IsVibrationOn(ProfileContext& context);
};

}  // namespace qb
