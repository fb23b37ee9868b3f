/*
 * Links nested routines into one sequence, whose CoroutineState keeps the innermost routine as its
 * leaf. A wait records there what it waits for, while awaiting another routine or finishing one
 * moves the leaf down or up the parent chain.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Log.h"
#include "engine/core/SchedulerState.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
CoroutineState*& CurrentCoroutine() {
    static CoroutineState* current = nullptr;
    return current;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    CoroutineState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->kind = kind;
    s->predicate = std::move(predicate);
    switch (kind) {
        // With game time at 10, Wait(1.5f) sets resumeAt to 11.5.
        case WaitKind::Seconds: s->resumeAt = static_cast<double>(Time::time()) + seconds; break;
        case WaitKind::RealSeconds: s->resumeAt = static_cast<double>(Time::unscaledTime()) + seconds; break;
        default: break;
    }
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine that ends hands control straight back to its parent; the outermost one has
    // no parent and marks the sequence finished.
    if (p.parent) {
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    Debug::LogError("A timed sequence threw an exception and was stopped");
    if (state) state->finished = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = handle_.promise();
    // Sharing the awaiting routine's state makes the child's own waits register with the same
    // sequence.
    child.state = awaiting.promise().state;
    child.parent = awaiting;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

}  // namespace engine
