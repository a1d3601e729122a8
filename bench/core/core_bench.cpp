// Throughput of the hot utility paths: the timer service with many pending timers, the seeded
// generator, and decimal arithmetic.
#include <benchmark/benchmark.h>

#include "core/random/rand.h"
#include "core/time/clock.h"
#include "core/time/time_service.h"
#include "core/values/decimal.h"

namespace {

class StepClock : public qb::IClock {
public:
    std::int64_t UtcNowTicks() const override { return 638400000000000000LL; }
    std::int64_t LocalNowTicks() const override { return 638400000000000000LL; }
    std::int64_t frameCount() const override { return frame; }
    float time() const override { return static_cast<float>(frame) / 60.f; }
    float deltaTime() const override { return 1.f / 60.f; }
    float unscaledTime() const override { return time(); }
    float unscaledDeltaTime() const override { return 1.f / 60.f; }
    float timeScale() const override { return 1.f; }
    std::int64_t LocalOffsetTicks(std::int64_t) const override { return 0; }
    std::int64_t frame = 0;
};

// Steady state: every frame one timer fires and a new one starts, over N pending timers.
void BM_TimeServiceFrame(benchmark::State& state) {
    StepClock clock;
    qb::ScopedClock scope(clock);
    qb::EngineTimeService service;
    auto n = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t i = 0; i < n; ++i) service.StartUpdatesTimer(i + 1, [] {});
    for (auto _ : state) {
        ++clock.frame;
        service.StartUpdatesTimer(n, [] {});
        service.UpdateTimers();
    }
}
BENCHMARK(BM_TimeServiceFrame)->Arg(100)->Arg(10000);

void BM_RandInt(benchmark::State& state) {
    qb::Rand r(42);
    for (auto _ : state) benchmark::DoNotOptimize(r.Int(1000));
}
BENCHMARK(BM_RandInt);

void BM_DecimalMulDiv(benchmark::State& state) {
    qb::Decimal a = qb::Decimal::Parse("1234.5678"), b = qb::Decimal::Parse("3.14159");
    for (auto _ : state) benchmark::DoNotOptimize((a * b) / b);
}
BENCHMARK(BM_DecimalMulDiv);

}  // namespace
