#pragma once
// Component: a piece of behaviour on a scene object. The engine calls the virtual lifecycle
// methods in this order: Awake (when the object is first active), OnEnable, Start (before the
// first frame call), then FixedUpdate per physics step, Update per frame, LateUpdate after all
// frame calls; OnDisable and OnDestroy on the way out.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
struct Collision;
class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;
    void setName(std::string name) override;
    std::string ToString() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and set up (Awake has run).
    bool isActiveAndEnabled() const { return isLive_; }

    // The registered type of this component (its scene-data name, fields and operations).
    const TypeInfo* typeInfo() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Delayed calls of a registered operation by name, in game time (held while time scale is 0).
    void Invoke(std::string_view operation, float time);
    void InvokeRepeating(std::string_view operation, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view operation) const;

    // Timed sequences. They run until their first wait at once, stop when the component is
    // destroyed or its object is deactivated, and follow the time scale.
    CoroutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    // Whether the engine should call Update/FixedUpdate/LateUpdate; components without any of
    // them can opt out to keep the per-frame lists short. Read once when the component goes live.
    virtual bool WantsUpdates() const { return true; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool isLive_ = false;     // OnEnable has run and OnDisable not since
    bool destroyed_ = false;  // OnDestroy has run
    int liveSlot_ = -1;       // index in the engine's live list
    int startSlot_ = -1;      // index in the engine's list of components waiting for Start
};

}  // namespace engine

#include "engine/core/GameObject.h"
