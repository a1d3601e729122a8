/*
 * Works out the factor for test time limits once per process, from QB_TEST_TIME_SCALE or else the
 * build's own value.
 */
#include "tests/support/deadline.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#ifndef QB_BUILT_TIME_SCALE
#define QB_BUILT_TIME_SCALE 1
#endif

namespace qb::testing {

int TimeScaleFrom(const char* text, int built) {
    if (!text || !*text) return built;
    char* end = nullptr;
    errno = 0;
    const long asked = std::strtol(text, &end, 10);
    // "3x" fails because end stops on the x, and a number too big for long fails through errno,
    // hence its reset before strtol.
    if (end == text || *end != '\0' || errno != 0 || asked < 1 || asked > 100) {
        std::cerr << "QB_TEST_TIME_SCALE='" << text << "' is not a whole number from 1 to 100; the wall-clock limits stay "
                  << built << " times as written\n";
        return built;
    }
    return static_cast<int>(asked);
}

int WallTimeScale() {
    static const int scale = TimeScaleFrom(std::getenv("QB_TEST_TIME_SCALE"), QB_BUILT_TIME_SCALE);
    return scale;
}

}  // namespace qb::testing
