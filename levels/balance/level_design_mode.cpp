/*
 * Answers from one static override, which ScopedLevelDesignMode sets and then puts back, so scopes
 * can nest; while it is negative, the launch arguments decide.
 */
#include "levels/balance/level_design_mode.h"

#include "core/args/command_line_utils.h"

namespace qb {
namespace {
int& Forced() {
    static int forced = -1;  // -1: read the launch arguments
    return forced;
}
}  // namespace

bool IsLevelDesignMode() {
    if (Forced() >= 0) return Forced() == 1;
    return CommandLineUtils::Argument("--levelindex").has_value();
}

ScopedLevelDesignMode::ScopedLevelDesignMode(bool on) : previous_(Forced()) { Forced() = on ? 1 : 0; }
ScopedLevelDesignMode::~ScopedLevelDesignMode() { Forced() = previous_; }

}  // namespace qb
