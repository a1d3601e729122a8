#pragma once
// Vibration stand-in: a desktop has no vibrator, so every call is a log line (and a counter for tests).
namespace qb::sdk {

class Vibration {
public:
    static void Init();
    static bool HasVibrator();
    /// Vibrates for `milliseconds` at the default strength.
    static void Vibrate(long milliseconds);
    /// The predefined click effect; true when the device could play it.
    static bool VibratePredefinedClick();
    /// Calls made since start (tests).
    static int callCount();
    static void SetHasVibratorForTest(bool has);
};

}  // namespace qb::sdk
