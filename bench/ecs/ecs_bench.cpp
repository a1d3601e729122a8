// Costs of the generated accessors with warm pools, and of an idle frame of event systems.
// The allocs_per_op counter counts calls of the global operator new during the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "model/game/GameEventSystems.h"
#include "model/root/Contexts.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The counting operator new above takes its memory from malloc, so free is the matching release;
// GCC sees only the operator new call at the inlined sites and reports a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qb {
namespace {

class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state) {
        state_.counters["allocs_per_op"] = 0;  // the map node exists before counting starts
        start_ = g_allocations.load();
    }
    ~AllocationCounter() {
        const long made = g_allocations.load() - start_;
        state_.counters["allocs_per_op"] = benchmark::Counter(
            static_cast<double>(made), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    long start_;
};

/// FrictionTime: one float field, no group watches it.
void BM_ReplaceOneFieldComponent(benchmark::State& state) {
    Contexts contexts;
    GameEntity* e = contexts.game().CreateEntity();
    e->AddFrictionTime(1.f);
    e->ReplaceFrictionTime(2.f);  // warm: one instance in the pool
    float v = 0.f;
    AllocationCounter count(state);
    for (auto _ : state) {
        e->ReplaceFrictionTime(v += 1.f);
    }
    benchmark::DoNotOptimize(e->frictionTime().value);
}
BENCHMARK(BM_ReplaceOneFieldComponent);

/// Add then Remove of FrictionTime (two operations per iteration).
void BM_AddRemoveOneFieldComponent(benchmark::State& state) {
    Contexts contexts;
    GameEntity* e = contexts.game().CreateEntity();
    e->AddFrictionTime(1.f);
    e->RemoveFrictionTime();
    state.counters["ns_per_call"] = 0;
    {
        AllocationCounter count(state);
        for (auto _ : state) {
            e->AddFrictionTime(3.f);
            e->RemoveFrictionTime();
        }
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddRemoveOneFieldComponent);

/// Focus with the game's four event systems collecting it (groups, collectors and an index-free path).
void BM_ReplaceWatchedComponent(benchmark::State& state) {
    Contexts contexts;
    GameEventSystems events(contexts);
    GameEntity* e = contexts.game().CreateEntity();
    e->AddFocus(false);
    e->ReplaceFocus(true);
    events.Execute();
    bool v = false;
    AllocationCounter count(state);
    for (auto _ : state) {
        e->ReplaceFocus(v = !v);
    }
    events.Execute();
}
BENCHMARK(BM_ReplaceWatchedComponent);

/// 100 event systems (25 copies of the game's four), nothing collected.
void BM_IdleFrameOf100EventSystems(benchmark::State& state) {
    Contexts contexts;
    Feature frame;
    for (int i = 0; i < 25; ++i) frame.Add(std::make_unique<GameEventSystems>(contexts));
    frame.Execute();
    AllocationCounter count(state);
    for (auto _ : state) {
        frame.Execute();
    }
}
BENCHMARK(BM_IdleFrameOf100EventSystems);

}  // namespace
}  // namespace qb
