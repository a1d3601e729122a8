/*
 * Turns a mixer version into its short name; a value outside the four enumerators also gives "v1".
 */
#include "board/field/level_interfaces.h"

namespace qb {

const char* MixerVersionName(ILevel::MixerVersion v) {
    switch (v) {
        case ILevel::MixerVersion::v1: return "v1";
        case ILevel::MixerVersion::v2: return "v2";
        case ILevel::MixerVersion::v3: return "v3";
        case ILevel::MixerVersion::v4: return "v4";
    }
    return "v1";
}

}  // namespace qb
