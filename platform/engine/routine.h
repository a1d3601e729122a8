#pragma once
// Routines: C++20 coroutines that pause across frames. A behaviour starts one with
// StartCoroutine(MyRoutine()); its first part runs at once, up to the first co_await.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);      // scaled game time
//       co_await NextFrame();               // resumes after the next frame's Update
//       co_await WaitUntil([&] { return ready; });
//       co_await OtherRoutine();            // runs the nested routine to its end
//   }
//
// Resume points in a frame: fixed-step waits after each FixedUpdate pass; frames, seconds and
// conditions after Update; end-of-frame waits after drawing. A wait never ends in the frame
// it began, except WaitForEndOfFrame. A routine is cancelled (its frame destroyed, locals
// released) when its owner is disabled, deactivated or destroyed, or by StopCoroutine.
//
// Write routines as member functions or free functions taking their inputs by value. A lambda
// routine reads its captures through the lambda object, so that object must outlive the
// routine: `StartCoroutine([&]() -> Routine {...}())` dangles once the statement ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace qb::engine {

class RoutineScheduler;

namespace routine_wait {
struct Frames { int count; };
struct Seconds { float seconds; };
struct RealSeconds { float seconds; };
struct FixedStep {};
struct EndOfFrame {};
struct Until { std::function<bool()> condition; };
struct Child { std::uint64_t id; };
}  // namespace routine_wait

using RoutineWait = std::variant<std::monostate, routine_wait::Frames, routine_wait::Seconds,
                                 routine_wait::RealSeconds, routine_wait::FixedStep,
                                 routine_wait::EndOfFrame, routine_wait::Until, routine_wait::Child>;

/// The return type of a routine. Move-only; owns its coroutine until started.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        RoutineScheduler* scheduler = nullptr;  ///< set when started
        std::uint64_t id = 0;                   ///< the scheduler's entry id

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine inside a routine runs it nested, under the same owner.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{release()}; }

private:
    Handle handle_;
};

/// Identifies a started routine, for StopCoroutine and for awaiting it elsewhere.
struct RoutineHandle {
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    /// True while the routine is still running.
    bool running() const;

    struct Awaiter {
        std::uint64_t id;
        RoutineScheduler* scheduler;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = routine_wait::Child{id}; }
        void await_resume() const noexcept {}
    };
    /// Awaiting a started routine waits for its end.
    Awaiter operator co_await() const { return {id, scheduler}; }
};

/// Waits that a routine can co_await.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Resumes after Update of the next frame.
inline WaitAwaiter NextFrame() { return {routine_wait::Frames{1}}; }
/// Resumes after Update, `frames` frames from now (at least one).
inline WaitAwaiter WaitFrames(int frames) { return {routine_wait::Frames{frames < 1 ? 1 : frames}}; }
/// Resumes once `seconds` of scaled game time have passed.
inline WaitAwaiter WaitForSeconds(float seconds) { return {routine_wait::Seconds{seconds}}; }
/// Resumes once `seconds` of unscaled time have passed.
inline WaitAwaiter WaitForSecondsRealtime(float seconds) { return {routine_wait::RealSeconds{seconds}}; }
/// Resumes after the next FixedUpdate pass.
inline WaitAwaiter WaitForFixedUpdate() { return {routine_wait::FixedStep{}}; }
/// Resumes after this frame is drawn.
inline WaitAwaiter WaitForEndOfFrame() { return {routine_wait::EndOfFrame{}}; }
/// Resumes after Update of the first frame (from the next on) where `condition` is true.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return {routine_wait::Until{std::move(condition)}}; }
/// Resumes after Update of the first frame (from the next on) where `condition` is false.
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {routine_wait::Until{[c = std::move(condition)] { return !c(); }}};
}

}  // namespace qb::engine
