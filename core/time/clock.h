#pragma once
// The one seam through which the game reads time. The engine installs its frame clock;
// tests install a ManualClock. Wall-clock values are .NET ticks (100 ns since 0001-01-01).
#include <cstdint>

namespace qb {

class IClock {
public:
    virtual ~IClock() = default;
    /// Universal wall-clock time, in .NET ticks.
    virtual std::int64_t UtcNowTicks() const = 0;
    /// Local wall-clock time (the device's time zone), in .NET ticks.
    virtual std::int64_t LocalNowTicks() const = 0;
    /// Frames begun since start (the engine's frame count).
    virtual std::int64_t frameCount() const = 0;
    /// Scaled game time since start, seconds.
    virtual float time() const = 0;
    /// Scaled duration of the last frame, seconds.
    virtual float deltaTime() const = 0;
    /// Unscaled time since start, seconds.
    virtual float unscaledTime() const = 0;
    /// Unscaled duration of the last frame, seconds.
    virtual float unscaledDeltaTime() const = 0;
    /// Factor from unscaled to scaled time.
    virtual float timeScale() const = 0;
    /// Offset of local time from universal time at the universal instant utcTicks, in ticks.
    /// The device's time zone through localtime_r unless a clock (a test's) says otherwise.
    virtual std::int64_t LocalOffsetTicks(std::int64_t utcTicks) const;
};

/// The device's local-time offset at a universal instant (.NET ticks), through localtime_r.
std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks);

/// The operating system's clock; frame values stay at zero until an engine clock is installed.
class SystemClock final : public IClock {
public:
    std::int64_t UtcNowTicks() const override;
    std::int64_t LocalNowTicks() const override;
    std::int64_t frameCount() const override { return 0; }
    float time() const override { return 0.f; }
    float deltaTime() const override { return 0.f; }
    float unscaledTime() const override { return 0.f; }
    float unscaledDeltaTime() const override { return 0.f; }
    float timeScale() const override { return 1.f; }
};

/// The installed clock (the system clock until someone installs another).
IClock& Clock();
/// Installs a clock (not owned; nullptr restores the system clock). Returns the previous one.
IClock* SetClock(IClock* clock);

/// Installs a clock for a scope and restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* previous_;
};

}  // namespace qb
