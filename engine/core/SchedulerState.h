#pragma once
// Internal: the engine's records of running timed sequences and pending delayed calls.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Coroutine.h"

namespace engine {
class Component;
struct OpInfo;

namespace detail {

struct CoroutineState {
    int id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost nested routine, the one to resume
    WaitKind kind = WaitKind::None;
    double resumeAt = 0.0;
    int64_t frame = 0;     // frame or physics-step count when the wait began
    std::function<bool()> predicate;
    bool finished = false;
    bool running = false;
    bool stopped = false;
};

struct PendingInvoke {
    Component* owner = nullptr;
    std::string op;
    const OpInfo* info = nullptr;
    double at = 0.0;
    float repeat = -1.0f;  // < 0: once
    uint64_t order = 0;    // ties run in the order they were scheduled
    bool cancelled = false;
};

// The sequence being resumed right now (waits record themselves on it).
CoroutineState*& CurrentCoroutine();

}  // namespace detail
}  // namespace engine
