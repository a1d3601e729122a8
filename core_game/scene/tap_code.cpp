#include "core_game/scene/tap_code.h"

#include <cstdint>

// The first and last names of the tap's code in the link order. Each keeps a body of its own,
// so no link folds them into one.
extern "C" [[gnu::noinline, gnu::used]] int qb_tap_code_begin() {
    asm volatile("" ::: "memory");
    return 1;
}
extern "C" [[gnu::noinline, gnu::used]] int qb_tap_code_end() {
    asm volatile("" ::: "memory");
    return 2;
}

namespace qb {

unsigned long TapCodeBytes() {
    const auto begin = reinterpret_cast<std::uintptr_t>(&qb_tap_code_begin);
    const auto end = reinterpret_cast<std::uintptr_t>(&qb_tap_code_end);
    return end > begin ? static_cast<unsigned long>(end - begin) : 0;
}

}  // namespace qb
