/*
 * Keeps one Rand, built on first use with seed 0 and replaced by InitState, behind static calls.
 */
#include "app/frame/engine_random.h"

#include <memory>

#include "core/random/rand.h"

namespace qb {
namespace {

Rand& Generator() {
    static std::unique_ptr<Rand> rand = std::make_unique<Rand>(0);
    return *rand;
}

}  // namespace

void EngineRandom::InitState(std::int32_t seed) { Generator() = Rand(seed); }

float EngineRandom::Range(float min, float max) { return Generator().Float(min, max); }

// Equal or reversed bounds return min without drawing, so the sequence does not advance.
int EngineRandom::Range(int min, int max) { return max <= min ? min : Generator().Int(min, max); }

}  // namespace qb
