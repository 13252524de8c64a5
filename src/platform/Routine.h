#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/StdBridge.h"

namespace platform {

using RoutineId = std::uint64_t;

// A resumable routine: a C++20 coroutine that a component starts and the scene resumes.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};   // scaled game time: stands still while paused
//       co_await NextFrame{};
//   }
//
// The scene owns a started routine and destroys it when it finishes or its component goes.
class Routine {
  public:
    // What the routine waits for before it is resumed again.
    struct Wait {
        enum class Kind { None, Seconds, NextFrame } kind = Kind::None;
        float seconds = 0.0f;
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    const Wait& wait() const { return handle_.promise().wait; }

    // Runs the routine up to its next wait; rethrows anything the routine threw.
    void Resume() {
        handle_.promise().wait = {};
        handle_.resume();
        if (auto error = handle_.promise().error) {
            handle_.promise().error = nullptr;
            std::rethrow_exception(error);
        }
    }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// co_await WaitForSeconds{s}: resume once s seconds of scaled game time have passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = {Routine::Wait::Kind::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = {Routine::Wait::Kind::NextFrame, 0.0f};
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
