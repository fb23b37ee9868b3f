/*
 * Forwards a component's calls to the two places that hold the real state: its game object for
 * name, tag and transform, and the engine for delayed calls, coroutines and enable changes. The
 * name belongs to the object, so setName renames the object itself. gameObject_ must be set before
 * the accessors that go through it are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
void Component::setName(std::string name) { gameObject_->setName(std::move(name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

std::string Component::ToString() const {
    const TypeInfo* info = typeInfo();
    return name() + " (" + (info ? info->name : std::string("Component")) + ")";
}

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Get().Of(*this); }

void Component::setEnabled(bool enabled) {
    // Setting the same value again stops here, so the engine hears only of real changes. The flag
    // is stored before the call so that OnEnabledChanged finds the new value; without an engine
    // just the flag changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (Engine::Exists()) Engine::Get().OnEnabledChanged(*this);
}

void Component::Invoke(std::string_view operation, float time) {
    // The single call passes -1 in the place where InvokeRepeating passes its repeat rate.
    Engine::Get().AddInvoke(*this, operation, time, -1.0f);
}

void Component::InvokeRepeating(std::string_view operation, float time, float repeatRate) {
    Engine::Get().AddInvoke(*this, operation, time, repeatRate);
}

void Component::CancelInvoke() { Engine::Get().CancelInvoke(*this, {}); }
void Component::CancelInvoke(std::string_view operation) { Engine::Get().CancelInvoke(*this, operation); }
bool Component::IsInvoking() const { return Engine::Get().IsInvoking(*this, {}); }
bool Component::IsInvoking(std::string_view operation) const { return Engine::Get().IsInvoking(*this, operation); }

CoroutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Get().StartCoroutine(*this, std::move(routine));
}
void Component::StopCoroutine(CoroutineHandle handle) { Engine::Get().StopCoroutine(*this, handle); }
void Component::StopAllCoroutines() { Engine::Get().StopAllCoroutines(*this); }

}  // namespace engine
