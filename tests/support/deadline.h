#pragma once
// Wall-clock limits of tests that wait on something real: a child process, a window, a socket,
// a kill loop. A cross build's tests and the programs they start run under an emulator, many
// times slower than the machine itself, and a sanitizer build's programs run several times
// slower, so there every such limit is stretched; a plain native run keeps its limits as written.
#include <chrono>

namespace qb::testing {

/// How many times longer a wall-clock limit lasts in this test program: 8 in a cross build (its
/// programs run emulated), 3 in a sanitizer build, 1 natively. QB_TEST_TIME_SCALE=N (a whole number, 1 to 100) overrides
/// it, for a machine slower or faster than that.
int WallTimeScale();

/// The scale a QB_TEST_TIME_SCALE value asks for; `built` (with a line on stderr saying so) when
/// it is not a whole number from 1 to 100, and `built` silently when it is unset or empty.
int TimeScaleFrom(const char* text, int built);

/// `limit` stretched by WallTimeScale().
template <class Rep, class Period>
std::chrono::milliseconds Stretched(std::chrono::duration<Rep, Period> limit) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(limit) * WallTimeScale();
}

/// A limit in whole seconds (a command-line timeout, a socket's) stretched by WallTimeScale().
inline long StretchedSeconds(long seconds) { return seconds * WallTimeScale(); }

}  // namespace qb::testing
