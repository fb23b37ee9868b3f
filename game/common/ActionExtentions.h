#pragma once
// Raising an engine::Action only when someone listens, so callers never build arguments for
// nobody and a bare Invoke on an empty event is never written by accident.
#include <type_traits>

#include "engine/core/Action.h"

namespace game::ActionExtentions {

inline void SafeInvoke(engine::Action<>& action) {
    if (action.HasSubscribers()) action.Invoke();
}

// The arguments are not deduced from the call, so `this` of a derived vehicle or a literal 1
// for a float converts as it would for Invoke.
template <typename A>
void SafeInvoke(engine::Action<A>& action, std::type_identity_t<A> arg) {
    if (action.HasSubscribers()) action.Invoke(static_cast<A>(arg));
}

template <typename A, typename B>
void SafeInvoke(engine::Action<A, B>& action, std::type_identity_t<A> a, std::type_identity_t<B> b) {
    if (action.HasSubscribers()) action.Invoke(static_cast<A>(a), static_cast<B>(b));
}

}  // namespace game::ActionExtentions
