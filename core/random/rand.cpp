/*
 * Holds the global generator and decides where fresh seeds come from. The shared state sits in
 * function-local statics, built on first use. A seed comes from the installed source if there is
 * one, else from the fixed sequence, else from a per-thread engine; the weighted pick seeds itself
 * this way, while a default-constructed object draws from the global instance.
 */
#include "core/random/rand.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <random>

namespace qb {
namespace {

std::unique_ptr<Rand>& GlobalSlot() {
    static std::unique_ptr<Rand> global;
    return global;
}

std::function<std::int32_t()>& SeedSourceSlot() {
    static std::function<std::int32_t()> source;
    return source;
}

// The fixed sequence of FixSeeds, shared by every thread (a lock keeps it whole; the callers are
// on the main thread, so its order is the run's own).
struct FixedSeeds {
    std::mutex lock;
    std::optional<NetRandom> sequence;
};

FixedSeeds& Fixed() {
    static FixedSeeds fixed;
    return fixed;
}

std::int32_t DefaultSeed() {
    {
        FixedSeeds& fixed = Fixed();
        std::lock_guard<std::mutex> hold(fixed.lock);
        // Drawn while the lock is held, so two threads never take the same step of the sequence.
        if (fixed.sequence) return fixed.sequence->Next();
    }
    thread_local std::mt19937 engine([] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device()};
        return std::mt19937(seq);
    }());
    return static_cast<std::int32_t>(engine());
}

}  // namespace

Rand::Rand() : rng_(HasGlobal() ? global().Int() : 0) {}

// The old instance is destroyed here, so a reference kept from global() must not be used
// afterwards.
void Rand::InitState(std::int32_t seed) { GlobalSlot() = std::make_unique<Rand>(seed); }

Rand& Rand::global() {
    if (!GlobalSlot()) throw InvalidOperationException("Rand.global is used before Rand.InitState.");
    return *GlobalSlot();
}

bool Rand::HasGlobal() { return static_cast<bool>(GlobalSlot()); }

void Rand::ResetGlobal() { GlobalSlot().reset(); }

void Rand::SetSeedSource(std::function<std::int32_t()> source) { SeedSourceSlot() = std::move(source); }

std::int32_t Rand::NextSeed() { return SeedSourceSlot() ? SeedSourceSlot()() : DefaultSeed(); }

void Rand::FixSeeds(std::int32_t seed) {
    FixedSeeds& fixed = Fixed();
    std::lock_guard<std::mutex> hold(fixed.lock);
    fixed.sequence.emplace(seed);
}

void Rand::UnfixSeeds() {
    FixedSeeds& fixed = Fixed();
    std::lock_guard<std::mutex> hold(fixed.lock);
    fixed.sequence.reset();
}

bool Rand::SeedsFixed() {
    FixedSeeds& fixed = Fixed();
    std::lock_guard<std::mutex> hold(fixed.lock);
    return fixed.sequence.has_value();
}

int Rand::PickWeighted(const std::vector<std::int32_t>& weights) {
    struct Entry {
        int index;
        std::int64_t running;
    };
    std::vector<Entry> entries;
    entries.reserve(weights.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        if (total > INT32_MAX || total < INT32_MIN) throw OverflowException();
        entries.push_back({static_cast<int>(i), total});
    }
    // A negative weight leaves the sums out of ascending order, which the search below needs.
    // Stability keeps equal sums in index order: weights 2, 0, 3 give sums 2, 2, 5, and the zero
    // weight is never picked.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.running < b.running; });
    NetRandom fresh(NextSeed());
    // With that total of 5, r is 1 to 5: 1 and 2 pick index 0, the rest index 2. In an empty or
    // all-zero list no sum reaches 1, so the search ends in the throw.
    std::int64_t r = 1 + fresh.Next(static_cast<std::int32_t>(total));
    for (const auto& e : entries)
        if (e.running >= r) return e.index;
    throw InvalidOperationException("Sequence contains no matching element");
}

}  // namespace qb
