#pragma once
// Event<> / Event<T>: a UI-style event whose calls can be bound in scene data (a target object,
// an operation by name and at most one argument) and which also takes run-time listeners.
//   "onClick": [{"target": "Canvas/Menu", "op": "SelectLevel", "arg": 3}]
// "component" may name the target's component type; without it the first component (or the
// object itself) that has the operation is used. An operation taking an argument with no "arg"
// given receives the event's own argument.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

struct PersistentCall {
    Ref<Object> target;
    const OpInfo* op = nullptr;
    OpArg arg;               // the bound argument
    bool passEventArg = false;  // call with the event's own argument instead
};

class EventBase {
public:
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    std::vector<PersistentCall>& persistentCalls() { return calls_; }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }

protected:
    void InvokePersistent(const OpArg& eventArg) const;
    std::vector<PersistentCall> calls_;
};

template <typename... Args>
class Event : public EventBase {
    static_assert(sizeof...(Args) <= 1, "bound events carry at most one argument");

public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener listener) { return listeners_.Add(std::move(listener)); }
    void RemoveListener(int token) { listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.Clear(); }

    void Invoke(Args... args) {
        if constexpr (sizeof...(Args) == 0) {
            InvokePersistent(OpArg{});
        } else {
            InvokePersistent(ToArg(args...));
        }
        listeners_.Invoke(args...);
    }

private:
    template <typename A> static OpArg ToArg(const A& a) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, bool>) return OpArg{a};
        else if constexpr (std::is_integral_v<D>) return OpArg{static_cast<int>(a)};
        else if constexpr (std::is_floating_point_v<D>) return OpArg{static_cast<float>(a)};
        else if constexpr (std::is_convertible_v<D, std::string>) return OpArg{std::string(a)};
        else if constexpr (std::is_pointer_v<D>) return OpArg{static_cast<Object*>(a)};
        else return OpArg{};
    }
    Action<Args...> listeners_;
};

}  // namespace engine
