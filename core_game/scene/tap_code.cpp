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

namespace {

struct Span {
    std::uintptr_t begin = 0, end = 0;
};

Span TapCode() {
    const auto begin = reinterpret_cast<std::uintptr_t>(&qb_tap_code_begin);
    const auto end = reinterpret_cast<std::uintptr_t>(&qb_tap_code_end);
    // Anywhere else (a link without the order) the marks lie apart at random.
    constexpr std::uintptr_t kMost = std::uintptr_t{1} << 20;
    if (end <= begin || end - begin > kMost) return {};
    return {begin, end};
}

}  // namespace

void PrefetchTapCode() {
    const Span code = TapCode();
    for (std::uintptr_t line = code.begin & ~std::uintptr_t{63}; line < code.end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

unsigned long TapCodeBytes() {
    const Span code = TapCode();
    return static_cast<unsigned long>(code.end - code.begin);
}

}  // namespace qb
