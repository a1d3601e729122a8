/*
 * Turns the two vibration requests into log lines and steps of one shared counter, with a settable
 * flag as the answer on hardware.
 */
#include "platform/sdk/vibration.h"

#include <string>

#include "core/base/log.h"

namespace qb::sdk {
namespace {
bool g_has = true;
int g_calls = 0;
}  // namespace

void Vibration::Init() { Log::Debug("vibration", "initialised"); }
bool Vibration::HasVibrator() { return g_has; }

void Vibration::Vibrate(long milliseconds) {
    ++g_calls;
    Log::Info("vibration", "vibrate " + std::to_string(milliseconds) + " ms");
}

// A false g_has changes just the result; the call is still counted and logged.
bool Vibration::VibratePredefinedClick() {
    ++g_calls;
    Log::Info("vibration", "click");
    return g_has;
}

int Vibration::callCount() { return g_calls; }
void Vibration::SetHasVibratorForTest(bool has) { g_has = has; }

}  // namespace qb::sdk
