#pragma once
// Timed sequences as C++20 coroutines. A component method returning Routine can wait:
//   co_await Wait(1.5f);          game seconds (held while time scale is 0)
//   co_await WaitRealtime(1.5f);  unscaled seconds
//   co_await NextFrame();         resumes after the next frame calls
//   co_await NextPhysicsStep();   resumes after the next physics step
//   co_await EndOfFrame();        resumes after this frame has been rendered
//   co_await WaitUntil(pred);     resumes once pred() holds (checked each frame)
//   co_await OtherRoutine();      runs another sequence to its end
// and is started with Component::StartCoroutine, which runs it up to its first wait at once.
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct CoroutineState;
}

struct CoroutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        detail::CoroutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine inside another runs it as a nested step of the same sequence.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Wait kinds, resolved by the engine's scheduler.
enum class WaitKind { None, Seconds, RealSeconds, NextFrame, PhysicsStep, EndOfFrame, Until };

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0.0f;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline detail::WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0f, {}}; }
inline detail::WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0f, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0f, {}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0f, std::move(predicate)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0f, [p = std::move(predicate)] { return !p(); }};
}

}  // namespace engine
