#pragma once
// One-shot timers and the buckets that fire them. A bucket keeps the pending timers of one clock
// in a min-heap by due moment and, on Update, fires in order every timer that has come due.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/base/log.h"
#include "core/collections/binary_min_heap.h"
#include "core/time/time_moment.h"

namespace qb {

class ITimerBucket;

class ITimer {
public:
    virtual ~ITimer() = default;
    /// The bucket the timer belongs to; null once it fired.
    virtual ITimerBucket* Bucket() const = 0;
    virtual void Bucket(ITimerBucket* bucket) = 0;
    virtual const ITimeMoment& Moment() const = 0;
    /// When due at now: runs the callback and answers true; otherwise false.
    virtual bool TryExecute(const ITimeMoment& now) = 0;
    /// Orders timers by due moment.
    virtual int CompareTo(const ITimer& other) const = 0;
};

class Timer : public ITimer {
public:
    /// A timer without a bucket.
    Timer(std::unique_ptr<ITimeMoment> moment, std::function<void()> onFinish)
        : _moment(std::move(moment)), _onFinish(std::move(onFinish)) {}
    /// A timer of that bucket (not yet in its heap).
    template <class M>
    static std::shared_ptr<Timer> Create(ITimerBucket* bucket, M moment, std::function<void()> onFinish) {
        auto timer = std::make_shared<Timer>(std::make_unique<M>(std::move(moment)), std::move(onFinish));
        timer->_bucket = bucket;
        return timer;
    }

    ITimerBucket* Bucket() const override { return _bucket; }
    void Bucket(ITimerBucket* bucket) override { _bucket = bucket; }
    const ITimeMoment& Moment() const override { return *_moment; }
    /// Due at or before now.
    bool ShouldExecute(const ITimeMoment& now) const { return _moment->CompareTo(now) <= 0; }
    bool TryExecute(const ITimeMoment& now) override {
        if (!ShouldExecute(now)) return false;
        if (_onFinish) _onFinish();
        return true;
    }
    int CompareTo(const ITimer& other) const override { return _moment->CompareTo(other.Moment()); }
    /// Who started the timer, for the log: the callback's type, which for a lambda names the
    /// function that made it ("qb::HeartsSystem::Schedule()::{lambda()#1}").
    std::string Name() const;

private:
    ITimerBucket* _bucket = nullptr;
    std::unique_ptr<ITimeMoment> _moment;
    std::function<void()> _onFinish;
};

class ITimerBucket {
public:
    /// Runs in a row after which a timer whose callback keeps throwing is dropped.
    static constexpr int kMaxFailures = 10;

    virtual ~ITimerBucket() = default;
    virtual void Add(std::shared_ptr<ITimer> timer) = 0;
    /// Takes that very timer out of the heap; nothing when it is not there.
    virtual void Remove(const std::shared_ptr<ITimer>& timer) = 0;
    /// Fires every due timer, in order of due moment.
    virtual void Update() = 0;
};

class TimerBucket {
public:
    /// The bucket of one clock; M is the moment class (TimeMoment_Tick, ...), getter reads the clock.
    template <class M>
    class Implementation final : public ITimerBucket {
    public:
        using T = typename M::ValueType;
        explicit Implementation(std::function<T()> getter) : _getter(std::move(getter)) {}

        T CurrentTime() const { return _getter(); }
        int Count() const { return _timers.Count(); }

        void Add(std::shared_ptr<ITimer> timer) override { _timers.Add(std::move(timer)); }
        void Remove(const std::shared_ptr<ITimer>& timer) override {
            _timers.FilterOne([&](const std::shared_ptr<ITimer>& t) { return t == timer; });
        }
        /// Reads the clock once and fires the due timers in order. A firing timer is still the
        /// root with its bucket set while its callback runs; then it loses its bucket and leaves.
        /// A callback that throws passes the error on (the caller's boundary logs it) and stays
        /// at the root, to run again at the next update; after kMaxFailures runs in a row it is
        /// dropped, and the log names it, so a broken timer cannot hold up its clock for good.
        void Update() override {
            M now(_getter());
            while (!_timers.IsEmpty()) {
                std::shared_ptr<ITimer> timer = _timers.Peek();
                bool fired = false;
                try {
                    fired = timer->TryExecute(now);
                } catch (...) {
                    Failed(timer);
                    throw;
                }
                if (!fired) break;
                if (timer == _failing) _failing.reset();
                timer->Bucket(nullptr);
                _timers.RemoveMin();
            }
        }

        /// How many runs in a row the timer now at the root has failed.
        int FailuresInARow() const { return _failing ? _failures : 0; }

    private:
        void Failed(const std::shared_ptr<ITimer>& timer) {
            if (timer != _failing) {
                _failing = timer;
                _failures = 0;
            }
            if (++_failures < kMaxFailures) return;
            timer->Bucket(nullptr);
            _timers.RemoveMin();
            _failing.reset();
            Log::Error("Timers", DescribeTimer(*timer) + " dropped after failing " + std::to_string(kMaxFailures) +
                                     " runs in a row");
        }
        std::string DescribeTimer(const ITimer& timer) const {
            std::string text = "timer due at ";
            if (auto* moment = dynamic_cast<const ITimeMomentT<T>*>(&timer.Moment())) {
                if constexpr (std::is_same_v<T, DateTime>) text += moment->Time().ToString();
                else if constexpr (std::is_integral_v<T>) text += "frame " + std::to_string(moment->Time());
                else text += std::to_string(moment->Time()) + " s";
            }
            if (auto* named = dynamic_cast<const Timer*>(&timer)) text += " (" + named->Name() + ")";
            return text;
        }

        std::shared_ptr<ITimer> _failing;
        int _failures = 0;
        std::function<T()> _getter;
        BinaryMinHeap<std::shared_ptr<ITimer>> _timers;
    };

    template <class M>
    static std::unique_ptr<Implementation<M>> Create(std::function<typename M::ValueType()> getter) {
        return std::make_unique<Implementation<M>>(std::move(getter));
    }
};

}  // namespace qb
