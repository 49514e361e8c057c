#pragma once
// Frame routines: C++20 coroutines owned by a behaviour and resumed once per frame by the world.
//
//   Engine::Routine Blink() {
//       for (int i = 0; i < 3; ++i) { Toggle(); co_await Engine::WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());          // first step runs now
//   co_await OtherRoutine();        // inside a routine: runs another to its end, then goes on

#include <cstdint>
#include <memory>

#include "engine/Compat.h"

namespace Engine {

class Behaviour;

namespace detail {

/// One started routine: the chain of nested coroutines and what the innermost one waits for.
struct RoutineState {
    enum class Wait { None, Frame, Seconds };
    coro::coroutine_handle<> root;  // owned: destroyed when the routine ends or is stopped
    coro::coroutine_handle<> leaf;  // the innermost suspended coroutine of the chain
    Behaviour* owner = nullptr;
    Wait wait = Wait::None;
    double wakeTime = 0.0;
    std::uint64_t waitFrame = 0;
    std::uint64_t order = 0;
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

double CurrentGameClock();
std::uint64_t CurrentFrame();
void ReportRoutineException();

}  // namespace detail

/// The return type of a routine function.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<detail::RoutineState> state;
        coro::coroutine_handle<> continuation;
        bool failed = false;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#if ENGINE_SYMMETRIC_TRANSFER
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation && !p.failed) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state) p.state->done = true;
                return coro::noop_coroutine();
            }
#else
            // The caller goes on from here (nested on the stack); nothing touches h afterwards.
            void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation && !p.failed) {
                    p.state->leaf = p.continuation;
                    p.continuation.resume();
                    return;
                }
                if (p.state) p.state->done = true;
            }
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            failed = true;
            detail::ReportRoutineException();
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = other.handle;
            other.handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(handle); }
    /// Gives up ownership of the coroutine frame (the world takes it when the routine starts).
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    /// Awaiting a routine from another runs it inside the caller's chain until it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
#if ENGINE_SYMMETRIC_TRANSFER
        template <class P>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().state = parent.promise().state;
            child.promise().state->leaf = child;
            return child;
        }
#else
        template <class P>
        void await_suspend(coro::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().state = parent.promise().state;
            child.promise().state->leaf = child;
            Handle run = child;  // the parent, and with it this awaiter, may end inside
            run.resume();
        }
#endif
        void await_resume() noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{handle}; }

private:
    Handle handle;
};

/// Suspends until the next frame's routine step.
struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
        auto& s = *h.promise().state;
        s.wait = detail::RoutineState::Wait::Frame;
        s.waitFrame = detail::CurrentFrame();
        s.leaf = h;
    }
    void await_resume() noexcept {}
};

/// Suspends for a number of seconds of game time (scaled); resumes in a later frame at the earliest.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
        auto& s = *h.promise().state;
        s.wait = detail::RoutineState::Wait::Seconds;
        s.wakeTime = detail::CurrentGameClock() + static_cast<double>(seconds);
        s.waitFrame = detail::CurrentFrame();
        s.leaf = h;
    }
    void await_resume() noexcept {}
};

/// Weak reference to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state(std::move(s)) {}
    /// True while the routine has not ended and was not stopped.
    bool IsRunning() const {
        auto s = state.lock();
        return s && !s->done && !s->cancelled;
    }
    std::shared_ptr<detail::RoutineState> Lock() const { return state.lock(); }

private:
    std::weak_ptr<detail::RoutineState> state;
};

}  // namespace Engine
