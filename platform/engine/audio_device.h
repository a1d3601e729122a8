#pragma once
// Where the mixer's output goes: SDL audio under a window back end, nowhere headless.

namespace qb::engine {

/// An output for mixed mono samples, fed from the main thread.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual int sampleRate() const = 0;
    /// Samples queued and not yet played.
    virtual int queued() const = 0;
    virtual void Queue(const float* samples, int count) = 0;
};

}  // namespace qb::engine
