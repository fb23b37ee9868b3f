// Deferred work: timed sequences (coroutines) and delayed calls by name.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SchedulerState.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame times add up in floats; a wait due "at" 0.1 s must not slip a frame for a rounding error.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Runs the routine at once, up to its first wait or its end, before returning. An invalid routine
// or an inactive owner gives a default handle and nothing is queued.
CoroutineHandle Engine::StartCoroutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogError(Format("Coroutine couldn't be started because the the game object '{0}' is inactive!", owner.name()));
        return {};
    }
    auto state = std::make_unique<detail::CoroutineState>();
    state->id = nextCoroutineId_++;
    state->owner = &owner;
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    detail::CoroutineState* raw = state.get();
    coroutines_.push_back(std::move(state));
    // The id is copied first because a routine that ends without waiting can be freed by the sweep
    // below, and raw with it.
    const CoroutineHandle handle{raw->id};
    ResumeCoroutine(*raw);
    SweepCoroutines();
    return handle;
}

// Runs the innermost routine to its next wait or end. The previous current sequence is put back
// afterwards, because a routine may start another and still record waits of its own later.
void Engine::ResumeCoroutine(detail::CoroutineState& s) {
    if (s.finished || s.stopped || s.running) return;
    auto& current = detail::CurrentCoroutine();
    detail::CoroutineState* previous = current;
    current = &s;
    s.running = true;
    // The old wait is cleared before resuming, since the next wait writes its own kind into this
    // record while the routine runs.
    s.kind = WaitKind::None;
    s.predicate = nullptr;
    s.frame = detail::Clock().frameCount;
    s.leaf.resume();
    // The record is still alive here: running keeps nested sweeps from freeing it, and it sits
    // behind a unique_ptr, so growth of coroutines_ doesn't move it.
    s.running = false;
    current = previous;
}

void Engine::SweepCoroutines() {
    // Frames are destroyed only when not executing; a sequence that stops itself ends at its
    // next wait.
    bool any = false;
    for (auto& s : coroutines_) {
        if ((s->finished || s->stopped) && !s->running) {
            if (s->root) s->root.destroy();
            s->root = {};
            any = true;
        }
    }
    if (any) std::erase_if(coroutines_, [](const auto& s) { return !s->root; });
}

// Both id and owner must match, so a component can't stop another's sequence with its handle.
void Engine::StopCoroutine(Component& owner, CoroutineHandle handle) {
    for (auto& s : coroutines_) {
        if (s->id == handle.id && s->owner == &owner) s->stopped = true;
    }
    SweepCoroutines();
}

void Engine::StopAllCoroutines(const Component& owner) {
    for (auto& s : coroutines_) {
        if (s->owner == &owner) s->stopped = true;
    }
    SweepCoroutines();
}

void Engine::StopOwnedBy(const Component& owner, bool invokesToo) {
    bool any = false;
    for (auto& s : coroutines_) {
        if (s->owner == &owner) {
            s->stopped = true;
            any = true;
        }
    }
    if (any) SweepCoroutines();
    if (invokesToo) {
        // Calls are only marked: RunDueDeferred may be walking raw pointers to them, and erases
        // them when its calls are done.
        for (auto& inv : invokes_) {
            if (inv->owner == &owner) inv->cancelled = true;
        }
    }
}

void Engine::ResumeWaiting(WaitKind kind) {
    const size_t n = coroutines_.size();
    // Indexed, not iterated, because a resumed routine may add or remove sequences. Fixing n
    // beforehand keeps routines that start others from extending the pass.
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        detail::CoroutineState* s = coroutines_[i].get();
        if (s->kind == kind && !s->running) ResumeCoroutine(*s);
    }
    SweepCoroutines();
}

void Engine::RunDueDeferred() {
    auto& clk = detail::Clock();

    // Delayed destruction.
    if (!delayedDestroys_.empty()) {
        std::vector<PendingDestroy> due;
        for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
            if (!it->object) {
                it = delayedDestroys_.erase(it);
            } else if (clk.time + kTimeSlack >= it->at) {
                due.push_back(*it);
                it = delayedDestroys_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due) {
            if (Object* o = d.object.get()) ScheduleDestroy(*o, 0.0f);
        }
    }

    // Delayed calls, earliest first; ties in the order they were made.
    if (!invokes_.empty()) {
        // Calls added by the ones run here miss this list and wait for the next pass, even with
        // zero delay.
        std::vector<detail::PendingInvoke*> due;
        for (auto& inv : invokes_) {
            if (!inv->cancelled && clk.time + kTimeSlack >= inv->at) due.push_back(inv.get());
        }
        std::sort(due.begin(), due.end(), [](auto* a, auto* b) {
            return a->at != b->at ? a->at < b->at : a->order < b->order;
        });
        for (detail::PendingInvoke* inv : due) {
            // An earlier call may have cancelled this one; testing that first avoids touching an
            // owner that StopOwnedBy has dropped.
            if (inv->cancelled) continue;
            Component* owner = inv->owner;
            // Rescheduled before the call, so an operation can cancel its own repeat. The step
            // counts from the planned time, not from now: due at 1.0 with repeat 0.5 and run at
            // 1.03, it is next due at 1.5.
            if (inv->repeat > 0.0f) inv->at += inv->repeat;
            else inv->cancelled = true;
            if (!owner->IsPendingDestroy()) TypeRegistry::Call(*owner, *inv->info, OpArg{});
        }
        std::erase_if(invokes_, [](const auto& inv) { return inv->cancelled; });
    }

    // Timed sequences.
    const size_t n = coroutines_.size();
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        detail::CoroutineState* s = coroutines_[i].get();
        if (s->running || s->finished || s->stopped) continue;
        bool due = false;
        switch (s->kind) {
            case WaitKind::Seconds: due = clk.time + kTimeSlack >= s->resumeAt; break;
            case WaitKind::RealSeconds: due = clk.unscaledTime + kTimeSlack >= s->resumeAt; break;
            case WaitKind::NextFrame: due = clk.frameCount > s->frame; break;
            // The predicate is asked on each pass until it holds; an empty one is due at once.
            case WaitKind::Until: due = !s->predicate || s->predicate(); break;
            default: break;
        }
        if (due) ResumeCoroutine(*s);
    }
    SweepCoroutines();
}

// The operation must exist and take no argument, as RunDueDeferred passes an empty one; otherwise
// the request is logged and dropped.
void Engine::AddInvoke(Component& owner, std::string_view op, float delay, float repeat) {
    const TypeInfo* type = owner.typeInfo();
    const OpInfo* info = type ? type->FindOp(op) : nullptr;
    if (!info || info->arg != OpArgKind::None) {
        Debug::LogError(Format("Trying to Invoke method: {0}.{1} couldn't be called.",
                               type ? type->name : std::string("Component"), op));
        return;
    }
    static uint64_t order = 0;
    auto inv = std::make_unique<detail::PendingInvoke>();
    inv->owner = &owner;
    inv->op = std::string(op);
    inv->info = info;
    inv->at = detail::Clock().time + std::max(0.0f, delay);
    inv->repeat = repeat;
    inv->order = ++order;
    invokes_.push_back(std::move(inv));
}

// An empty name matches all of the owner's calls.
void Engine::CancelInvoke(const Component& owner, std::string_view op) {
    for (auto& inv : invokes_) {
        if (inv->owner == &owner && (op.empty() || inv->op == op)) inv->cancelled = true;
    }
}

bool Engine::IsInvoking(const Component& owner, std::string_view op) const {
    for (const auto& inv : invokes_) {
        // Cancelled records stay listed until the next RunDueDeferred, so they must be skipped
        // here.
        if (!inv->cancelled && inv->owner == &owner && (op.empty() || inv->op == op)) return true;
    }
    return false;
}

}  // namespace engine
